#include "graphics/GlintBmp.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/GlintImage.h"
#include "base/Errors.h"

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

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;

// RLE8: runs and literal stretches; rows go bottom-up unless topDown. Pixels that
// would fall outside the picture are dropped.
void DecodeRle8(TGlintBitmap& bitmap, const uint8_t* p, const uint8_t* end, bool topDown) {
  int64_t x = 0, y = 0;  // y counts rows in file order
  auto put = [&](uint8_t index) {
    if (x < bitmap.Width && y < bitmap.Height)
      bitmap.Row(int(topDown ? y : bitmap.Height - 1 - y))[x] = index;
    ++x;
  };
  while (end - p >= 2 && y < bitmap.Height) {
    uint8_t count = p[0], value = p[1];
    p += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(value);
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
    } else {  // literal run, padded to an even length
      size_t padded = (size_t(value) + 1) & ~size_t(1);
      if (size_t(end - p) < value) Invalid();
      for (int i = 0; i < value; ++i) put(p[i]);
      p += std::min(padded, size_t(end - p));
    }
  }
}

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

  if (compression == BI_RLE4 ||
      (compression != BI_RGB && compression != BI_RLE8 && compression != BI_BITFIELDS))
    Unsupported("compression " + std::to_string(compression));
  if (bitCount != 8 && bitCount != 24 && bitCount != 32)
    Unsupported(std::to_string(bitCount) + " bits per pixel");
  if ((compression == BI_RLE8 && bitCount != 8) || (compression == BI_BITFIELDS && bitCount != 32)) Invalid();

  size_t paletteStart = 14 + headerSize;
  if (compression == BI_BITFIELDS && headerSize == 40) paletteStart += 12;  // the three masks
  size_t paletteCount = 0;
  if (bitCount == 8) {
    paletteCount = coloursUsed == 0 ? 256 : coloursUsed;
    if (paletteCount > 256) Invalid();
  }
  size_t paletteEnd = paletteStart + paletteCount * paletteEntrySize;
  if (paletteEnd > size) Invalid();
  // Some writers leave the offset 0; the pixels then follow the palette.
  size_t dataStart = pixelOffset == 0 ? paletteEnd : pixelOffset;
  if (dataStart < 14 + 12 || dataStart > size) Invalid();

  if (compression == BI_BITFIELDS) {
    // Only the plain 8-8-8 layout (what BI_RGB means for 32 bits) is read.
    const uint8_t* masks = info + 40;
    if (Le32(masks) != 0x00FF0000 || Le32(masks + 4) != 0x0000FF00 || Le32(masks + 8) != 0x000000FF)
      Unsupported("bit fields");
  }

  bitmap.SetFormat(int(width), int(height), bitCount == 8 ? 8 : 24);
  for (size_t i = 0; i < paletteCount; ++i) {
    const uint8_t* entry = data + paletteStart + i * paletteEntrySize;
    bitmap.Palette[i] = {entry[2], entry[1], entry[0], 0};
  }

  const uint8_t* pixels = data + dataStart;
  size_t available = size - dataStart;
  if (compression == BI_RLE8) {
    DecodeRle8(bitmap, pixels, pixels + available, topDown);
    return;
  }
  size_t stride = ((size_t(width) * bitCount + 31) / 32) * 4;
  size_t lastRow = size_t(width) * bitCount / 8;
  if ((size_t(height) - 1) * stride + lastRow > available) Invalid();
  for (int64_t row = 0; row < height; ++row) {
    const uint8_t* source = pixels + size_t(row) * stride;
    uint8_t* target = bitmap.Row(int(topDown ? row : height - 1 - row));
    if (bitCount == 8) {
      std::memcpy(target, source, size_t(width));
    } else if (bitCount == 24) {
      std::memcpy(target, source, size_t(width) * 3);
    } else {
      for (int64_t x = 0; x < width; ++x) std::memcpy(target + x * 3, source + x * 4, 3);
    }
  }
}
