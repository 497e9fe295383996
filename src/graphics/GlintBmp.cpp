#include "graphics/GlintBmp.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "base/Errors.h"
#include "graphics/GlintImage.h"

namespace {

[[noreturn]] void Invalid() {
  throw EInvalidGraphic("Invalid BMP Image");
}
[[noreturn]] void Unsupported(const std::string& what) {
  throw EInvalidGraphic("Unsupported BMP Image (" + what + ")");
}

uint32_t Le16(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

// RLE8 and RLE4: runs and literal stretches of indices (bytes or nibbles); rows go
// bottom-up unless topDown. Pixels that would fall outside the picture are dropped.
void DecodeRle(TGlintBitmap& bitmap, const uint8_t* p, const uint8_t* end, bool topDown, int bits) {
  int64_t x = 0, y = 0;  // y counts rows in file order
  auto put = [&](uint8_t index) {
    if (x < bitmap.Width && y < bitmap.Height)
      bitmap.Row(int(topDown ? y : bitmap.Height - 1 - y))[x] = index;
    ++x;
  };
  // The n-th index of a run or literal: a byte, or the high then low nibble.
  auto nth = [bits](uint8_t byte, int n) {
    return bits == 8 ? byte : uint8_t(n % 2 ? byte & 15 : byte >> 4);
  };
  while (end - p >= 2 && y < bitmap.Height) {
    uint8_t count = p[0], value = p[1];
    p += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(nth(value, i));
    } else if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return;
    } else if (value == 2) {  // delta
      if (end - p < 2) return;
      x += p[0];
      y += p[1];
      p += 2;
    } else {  // literal run, padded to an even number of bytes
      const size_t bytes = bits == 8 ? value : (size_t(value) + 1) / 2;
      const size_t padded = (bytes + 1) & ~size_t(1);
      if (size_t(end - p) < bytes) Invalid();
      for (int i = 0; i < value; ++i) put(nth(p[bits == 8 ? i : i / 2], i));
      p += std::min(padded, size_t(end - p));
    }
  }
}

// One colour channel of a packed pixel: where its bits are and how to widen them to 8.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;
  explicit TChannel(uint32_t mask = 0) : Mask(mask) {
    if (mask == 0) return;
    Shift = std::countr_zero(mask);
    Max = mask >> Shift;
  }
  uint8_t Get(uint32_t pixel) const {
    if (Max == 0) return 0;
    return uint8_t((uint64_t((pixel & Mask) >> Shift) * 255 + Max / 2) / Max);
  }
};

}  // namespace

void TGlintBmp::LoadFromMemory(TGlintBitmap& bitmap, const uint8_t* data, size_t size) {
  bitmap = TGlintBitmap{};
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') Invalid();
  uint32_t pixelOffset = Le32(data + 10);
  const uint8_t* info = data + 14;
  uint32_t headerSize = Le32(info);
  int64_t width, height;
  uint32_t bitCount, compression = BI_RGB, coloursUsed = 0;
  size_t paletteEntrySize = 4;
  if (headerSize == 12) {  // OS/2 core header
    width = Le16(info + 4);
    height = Le16(info + 6);
    bitCount = Le16(info + 10);
    paletteEntrySize = 3;
  } else if (headerSize >= 40 && headerSize <= 124) {
    if (size - 14 < headerSize) Invalid();
    width = int32_t(Le32(info + 4));
    height = int32_t(Le32(info + 8));
    bitCount = Le16(info + 14);
    compression = Le32(info + 16);
    coloursUsed = Le32(info + 32);
  } else {
    Invalid();
  }
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > MaxImagePixels) Invalid();

  const bool bitFields = compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS;
  if (compression != BI_RGB && compression != BI_RLE8 && compression != BI_RLE4 && !bitFields)
    Unsupported("compression " + std::to_string(compression));
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    Unsupported(std::to_string(bitCount) + " bits per pixel");
  if ((compression == BI_RLE8 && bitCount != 8) || (compression == BI_RLE4 && bitCount != 4) ||
      (bitFields && bitCount != 16 && bitCount != 32))
    Invalid();

  // Colour masks of 16- and 32-bit pictures: in the header from version 2 on, else
  // right after a 40-byte header; plain ones are 5-5-5 and 8-8-8 without alpha.
  size_t paletteStart = 14 + headerSize;
  uint32_t masks[4] = {0, 0, 0, 0};
  if (bitCount == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bitCount == 32) {
    masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
  }
  if (bitFields) {
    const size_t count = compression == BI_ALPHABITFIELDS ? 4 : 3;
    const uint8_t* at = info + 40;
    if (headerSize == 40) {
      if (size < paletteStart + 4 * count) Invalid();
      paletteStart += 4 * count;
    } else if (headerSize < 40 + 4 * count) {
      Invalid();
    }
    for (size_t i = 0; i < count; ++i) masks[i] = Le32(at + 4 * i);
  }
  if (headerSize >= 56 && bitCount >= 16) masks[3] = Le32(info + 52);  // alpha, from version 3 on

  size_t paletteCount = 0;
  if (bitCount <= 8) {
    paletteCount = coloursUsed == 0 ? size_t(1) << bitCount : coloursUsed;
    if (paletteCount > 256) Invalid();
  }
  size_t paletteEnd = paletteStart + paletteCount * paletteEntrySize;
  if (paletteEnd > size) Invalid();
  // Some writers leave the offset 0; the pixels then follow the palette.
  size_t dataStart = pixelOffset == 0 ? paletteEnd : pixelOffset;
  if (dataStart < 14 + 12 || dataStart > size) Invalid();

  const bool indexed = bitCount <= 8;
  bitmap.SetFormat(int(width), int(height), indexed ? 8 : 32);
  for (size_t i = 0; i < paletteCount; ++i) {
    const uint8_t* entry = data + paletteStart + i * paletteEntrySize;
    bitmap.Palette[i] = {entry[2], entry[1], entry[0], 0};
  }

  const uint8_t* pixels = data + dataStart;
  size_t available = size - dataStart;
  if (compression == BI_RLE8 || compression == BI_RLE4) {
    DecodeRle(bitmap, pixels, pixels + available, topDown, bitCount);
    return;
  }
  size_t stride = ((size_t(width) * bitCount + 31) / 32) * 4;
  size_t lastRow = (size_t(width) * bitCount + 7) / 8;
  if ((size_t(height) - 1) * stride + lastRow > available) Invalid();
  const TChannel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  bool anyAlpha = false;
  for (int64_t row = 0; row < height; ++row) {
    const uint8_t* source = pixels + size_t(row) * stride;
    uint8_t* target = bitmap.Row(int(topDown ? row : height - 1 - row));
    if (bitCount == 8) {
      std::memcpy(target, source, size_t(width));
    } else if (bitCount < 8) {
      const int perByte = 8 / int(bitCount);
      const uint8_t mask = uint8_t((1 << bitCount) - 1);
      for (int64_t x = 0; x < width; ++x) {
        const int shift = 8 - int(bitCount) * (1 + int(x % perByte));
        target[x] = uint8_t((source[x / perByte] >> shift) & mask);
      }
    } else if (bitCount == 24) {
      for (int64_t x = 0; x < width; ++x) {
        std::memcpy(target + x * 4, source + x * 3, 3);
        target[x * 4 + 3] = 255;
      }
    } else {
      for (int64_t x = 0; x < width; ++x) {
        const uint32_t v = bitCount == 16 ? Le16(source + x * 2) : Le32(source + x * 4);
        uint8_t* out = target + x * 4;
        out[0] = blue.Get(v);
        out[1] = green.Get(v);
        out[2] = red.Get(v);
        out[3] = alpha.Max ? alpha.Get(v) : 255;
        anyAlpha |= alpha.Max && out[3] != 0;
      }
    }
  }
  // Many writers leave the alpha byte zero: an alpha channel with nothing visible is none.
  if (alpha.Max && !anyAlpha)
    for (size_t i = 3; i < bitmap.Pixels.size(); i += 4) bitmap.Pixels[i] = 255;
}
