#pragma once
// Small picture files made in the tests: PNG (written here with zlib, with our own
// row filters), BMP (by hand). XYZ files come from TGlintXyz's writer.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "graphics/GlintBitmap.h"

namespace fixtures {

using TBytes = std::vector<uint8_t>;

inline void PutBe32(TBytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}
inline void PutLe16(TBytes& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void PutLe32(TBytes& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}

inline TBytes PngChunk(const std::string& type, const TBytes& data, bool goodCrc = true) {
  TBytes out;
  PutBe32(out, uint32_t(data.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
  if (!data.empty()) crc = crc32(crc, data.data(), uInt(data.size()));
  PutBe32(out, goodCrc ? uint32_t(crc) : uint32_t(crc) ^ 0xDEADBEEFu);
  return out;
}

inline TBytes IhdrData(uint32_t width, uint32_t height, int depth, int colourType, int interlace = 0) {
  TBytes d;
  PutBe32(d, width);
  PutBe32(d, height);
  d.push_back(uint8_t(depth));
  d.push_back(uint8_t(colourType));
  d.push_back(0);
  d.push_back(0);
  d.push_back(uint8_t(interlace));
  return d;
}

inline TBytes Compress(const TBytes& raw, int level = Z_DEFAULT_COMPRESSION) {
  uLongf size = compressBound(uLong(raw.size()));
  TBytes out(size);
  if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), level) != Z_OK) std::abort();
  out.resize(size);
  return out;
}

inline int Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Filters image rows as a PNG encoder does: each output row is the filter byte
// followed by the filtered bytes. filters[y % size] picks the filter of row y.
inline TBytes FilterRows(const TBytes& pixels, size_t rowBytes, size_t bpp, const std::vector<int>& filters) {
  TBytes out;
  size_t rows = rowBytes ? pixels.size() / rowBytes : 0;
  for (size_t y = 0; y < rows; ++y) {
    int f = filters.empty() ? 0 : filters[y % filters.size()];
    out.push_back(uint8_t(f));
    for (size_t i = 0; i < rowBytes; ++i) {
      int x = pixels[y * rowBytes + i];
      int a = i >= bpp ? pixels[y * rowBytes + i - bpp] : 0;
      int b = y > 0 ? pixels[(y - 1) * rowBytes + i] : 0;
      int c = (y > 0 && i >= bpp) ? pixels[(y - 1) * rowBytes + i - bpp] : 0;
      int predicted = f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? Paeth(a, b, c) : 0;
      out.push_back(uint8_t(x - predicted));
    }
  }
  return out;
}

struct TPngSpec {
  uint32_t Width = 4, Height = 3;
  int ColourType = 3, Depth = 8, Interlace = 0;
  TBytes Palette;            // RGB triples for PLTE (none when empty)
  TBytes Pixels;             // unfiltered rows, Width x (1 or 3) bytes each (RGB for true colour)
  std::vector<int> Filters;  // per row, cycling; empty = none
  size_t IdatPiece = 0;      // split the compressed data into IDATs of this size; 0 = one IDAT
  int Level = Z_DEFAULT_COMPRESSION;
  TBytes BeforeIdat;  // raw chunks inserted after PLTE
};

inline TBytes PngSignatureBytes() {
  return {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
}

inline TBytes MakePng(const TPngSpec& s) {
  TBytes out = PngSignatureBytes();
  auto append = [&](const TBytes& b) { out.insert(out.end(), b.begin(), b.end()); };
  append(PngChunk("IHDR", IhdrData(s.Width, s.Height, s.Depth, s.ColourType, s.Interlace)));
  if (!s.Palette.empty()) append(PngChunk("PLTE", s.Palette));
  append(s.BeforeIdat);
  size_t bpp = s.ColourType == 2 ? 3 : 1;
  TBytes packed = Compress(FilterRows(s.Pixels, s.Width * bpp, bpp, s.Filters), s.Level);
  size_t piece = s.IdatPiece ? s.IdatPiece : packed.size();
  for (size_t at = 0; at < packed.size(); at += piece)
    append(
        PngChunk("IDAT", TBytes(packed.begin() + at, packed.begin() + std::min(packed.size(), at + piece))));
  append(PngChunk("IEND", {}));
  return out;
}

inline TBytes Pattern(size_t count, uint32_t seed) {
  TBytes out(count);
  for (size_t i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    out[i] = uint8_t(seed >> 16);
  }
  return out;
}

// A BITMAPINFOHEADER BMP with a palette of paletteCount entries (BGRA order) and
// rows as given (already padded to 4 bytes, in file order).
inline TBytes MakeBmp(int32_t width, int32_t height, int bitCount, uint32_t compression,
                      const TBytes& palette, uint32_t paletteCount, const TBytes& rows) {
  TBytes out = {'B', 'M'};
  uint32_t offset = 14 + 40 + uint32_t(palette.size());
  PutLe32(out, offset + uint32_t(rows.size()));
  PutLe32(out, 0);
  PutLe32(out, offset);
  PutLe32(out, 40);
  PutLe32(out, uint32_t(width));
  PutLe32(out, uint32_t(height));
  PutLe16(out, 1);
  PutLe16(out, uint32_t(bitCount));
  PutLe32(out, compression);
  PutLe32(out, uint32_t(rows.size()));
  PutLe32(out, 2835);
  PutLe32(out, 2835);
  PutLe32(out, paletteCount);
  PutLe32(out, 0);
  out.insert(out.end(), palette.begin(), palette.end());
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

// A picture file read by one reader (its LoadFromMemory).
template <typename TReader>
TGlintBitmap DecodeWith(const TBytes& file) {
  TGlintBitmap bitmap;
  TReader::LoadFromMemory(bitmap, file.data(), file.size());
  return bitmap;
}

// The message of the error the reader raises, or "" when it loads.
template <typename TReader>
std::string DecodeErrorOf(const TBytes& file) {
  try {
    DecodeWith<TReader>(file);
    return "";
  } catch (const EInvalidGraphic& e) {
    return e.what();
  } catch (const EGameError& e) {
    return std::string("general: ") + e.what();
  }
}

}  // namespace fixtures
