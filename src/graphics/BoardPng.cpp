/*
 * Turns a board's 16-bit pixels into the bytes of an 8-bit RGB PNG file. Each row gets a filter
 * byte of 0, and each red, green and blue channel is widened to 8 bits. The whole picture is
 * compressed with zlib and wrapped in the signature and the IHDR, IDAT and IEND chunks.
 * WriteBoardPng writes those bytes to a file.
 */
#include "graphics/BoardPng.h"

#include <zlib.h>

#include <string_view>

#include "base/Files.h"

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The length field counts only the data, while the CRC covers the type and the data; start marks
// the spot just after the length.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> EncodeBoardPng(const TGlintBoard& board) {
  const int w = board.Width(), h = board.Height();
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(h) * (1 + 3 * static_cast<size_t>(w)));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // filter: none
    const uint16_t* row = board.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const uint16_t c = row[x];
      const int r = Red5(c), g = Green6(c), b = Blue5(c);
      // Repeating the top bits spreads 0–31 over 0–255: 31 becomes 248 | 7 = 255 and 16 becomes
      // 128 | 4 = 132. Green uses 6 bits, so 63 becomes 252 | 3 = 255.
      raw.push_back(static_cast<uint8_t>(r << 3 | r >> 2));
      raw.push_back(static_cast<uint8_t>(g << 2 | g >> 4));
      raw.push_back(static_cast<uint8_t>(b << 3 | b >> 2));
    }
  }
  // compressBound gives the largest size the output can reach; compress2 (level 6) then lowers
  // packedSize to the real length, and the resize trims the buffer to it.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6);
  packed.resize(packedSize);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(w));
  PutU32(header, static_cast<uint32_t>(h));
  // The five bytes are bit depth 8, colour type 2, compression method 0, filter method 0 and
  // interlace 0.
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

bool WriteBoardPng(const TGlintBoard& board, const std::string& fileName) {
  const std::vector<uint8_t> png = EncodeBoardPng(board);
  return WriteFileReplacing(fileName,
                            std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}
