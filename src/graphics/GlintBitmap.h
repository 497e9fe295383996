#pragma once
// The in-memory picture the image readers produce and sheets load from:
// 8 bits per pixel with a 256-entry palette, or 24 bits per pixel (B, G, R order).

#include <array>
#include <cstdint>
#include <vector>

struct TGlintPaletteEntry {
  uint8_t Red = 0, Green = 0, Blue = 0, Flags = 0;
  bool operator==(const TGlintPaletteEntry&) const = default;
};

struct TGlintBitmap {
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 8;  // 8 or 24 (BMP readers may report others to be refused)
  std::vector<uint8_t> Pixels;  // top-down rows, stride = RowBytes()
  std::array<TGlintPaletteEntry, 256> Palette{};

  int RowBytes() const { return Width * (BitsPerPixel / 8); }
  uint8_t* Row(int y) { return Pixels.data() + static_cast<size_t>(y) * RowBytes(); }
  const uint8_t* Row(int y) const { return Pixels.data() + static_cast<size_t>(y) * RowBytes(); }
  bool Empty() const { return Width <= 0 || Height <= 0; }
  // Sets the size and format and zero-fills the pixels.
  void SetFormat(int width, int height, int bitsPerPixel) {
    Width = width;
    Height = height;
    BitsPerPixel = bitsPerPixel;
    Pixels.assign(static_cast<size_t>(width) * height * (bitsPerPixel / 8), 0);
  }
};
