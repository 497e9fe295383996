#pragma once
// Golden screenshots for tests: boards written as 24-bit PNG files and read back
// (only what this writer produces is read: 8-bit RGB, no interlace).
// Set TASSEL_UPDATE_GOLDEN=1 to (re)write the golden files in the source tree.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/GlintSheet.h"

namespace BoardPng {

inline void PutU32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

inline void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// 5-6-5 to 8 bits per channel by repeating the top bits, so that the way back is a shift.
inline void Expand(uint16_t c, uint8_t* rgb) {
  int r = Red5(c), g = Green6(c), b = Blue5(c);
  rgb[0] = static_cast<uint8_t>(r << 3 | r >> 2);
  rgb[1] = static_cast<uint8_t>(g << 2 | g >> 4);
  rgb[2] = static_cast<uint8_t>(b << 3 | b >> 2);
}

inline std::string Encode(const TGlintBoard& board) {
  std::string raw;
  for (int y = 0; y < board.Height(); ++y) {
    raw += '\0';
    for (int x = 0; x < board.Width(); ++x) {
      uint8_t rgb[3];
      Expand(board.Pixel(x, y), rgb);
      raw.append(reinterpret_cast<char*>(rgb), 3);
    }
  }
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            raw.size(), 9);
  packed.resize(size);
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutU32(header, board.Width());
  PutU32(header, board.Height());
  header += std::string("\x08\x02\x00\x00\x00", 5);
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", "");
  return out;
}

inline void Write(const TGlintBoard& board, const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << Encode(board);
}

// Reads a file made by Encode into 5-6-5 pixels; false when it is not one.
inline bool Read(const std::filesystem::path& path, int& width, int& height, std::vector<uint16_t>& pixels) {
  std::ifstream in(path, std::ios::binary);
  std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 8 || d.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  auto u32 = [&](size_t p) {
    return static_cast<uint32_t>(static_cast<uint8_t>(d[p])) << 24 | static_cast<uint8_t>(d[p + 1]) << 16 |
           static_cast<uint8_t>(d[p + 2]) << 8 | static_cast<uint8_t>(d[p + 3]);
  };
  std::string idat;
  width = height = 0;
  for (size_t p = 8; p + 12 <= d.size();) {
    uint32_t length = u32(p);
    if (length > d.size() - p - 12) return false;
    std::string type = d.substr(p + 4, 4);
    if (type == "IHDR") {
      width = static_cast<int>(u32(p + 8));
      height = static_cast<int>(u32(p + 12));
      if (d[p + 16] != 8 || d[p + 17] != 2 || width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return false;
    } else if (type == "IDAT") {
      idat += d.substr(p + 8, length);
    }
    p += 12 + length;
  }
  size_t stride = static_cast<size_t>(width) * 3 + 1;
  std::string raw(stride * height, '\0');
  uLongf size = raw.size();
  if (width == 0 ||
      uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(idat.data()),
                 idat.size()) != Z_OK ||
      size != raw.size())
    return false;
  pixels.assign(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    if (raw[y * stride] != 0) return false;  // only unfiltered rows, as written above
    const uint8_t* row = reinterpret_cast<const uint8_t*>(raw.data()) + y * stride + 1;
    for (int x = 0; x < width; ++x)
      pixels[y * width + x] = Rgb565(row[3 * x] >> 3, row[3 * x + 1] >> 2, row[3 * x + 2] >> 3);
  }
  return true;
}

// Compares a board with the golden file tests/<relative>; with TASSEL_UPDATE_GOLDEN
// set, writes it instead. The board is always written next to the build for a look.
inline void ExpectMatchesGolden(const TGlintBoard& board, const std::string& relative) {
  std::filesystem::path golden = std::filesystem::path(TASSEL_SOURCE_DIR) / "tests" / relative;
  Write(board, std::filesystem::path(TASSEL_BINARY_DIR) / "golden-out" / relative);
  const char* update = std::getenv("TASSEL_UPDATE_GOLDEN");
  if (update && *update && std::string(update) != "0") {
    Write(board, golden);
    return;
  }
  int width, height;
  std::vector<uint16_t> pixels;
  ASSERT_TRUE(Read(golden, width, height, pixels)) << "missing or unreadable golden " << golden;
  ASSERT_EQ(width, board.Width());
  ASSERT_EQ(height, board.Height());
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (pixels[y * width + x] != board.Pixel(x, y)) {
        if (!differing++) firstX = x, firstY = y;
      }
  EXPECT_EQ(differing, 0) << relative << ": first difference at (" << firstX << ", " << firstY << ")";
}

}  // namespace BoardPng
