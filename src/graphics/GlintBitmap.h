#pragma once
// The in-memory picture the image readers produce and sheets load from: 8 bits per
// pixel with a 256-entry palette, or 24 (B, G, R) or 32 (B, G, R, A) bits per pixel,
// which LoadImageMemory turns into 8 bits before anything else sees them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct TGlintPaletteEntry {
  uint8_t Red = 0, Green = 0, Blue = 0, Flags = 0;
  bool operator==(const TGlintPaletteEntry&) const = default;
};

// How a picture of more than 256 colours or with an alpha channel became 8 bits.
struct TGlintConversion {
  int SourceBits = 0;      // 24 or 32; 0: the picture was 8 bits already
  int Colours = 0;         // distinct opaque colours of the source (counted up to 1 << 24)
  bool Quantised = false;  // more colours than a palette holds: the nearest of 255 chosen ones
  bool Alpha = false;      // some pixels were transparent (alpha below half): they are colour 0
  bool Converted() const { return SourceBits != 0; }
};

struct TGlintBitmap {
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 8;         // 8, 24 or 32
  std::vector<uint8_t> Pixels;  // top-down rows, stride = RowBytes()
  std::array<TGlintPaletteEntry, 256> Palette{};
  TGlintConversion Conversion;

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
