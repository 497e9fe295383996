#pragma once
// PNG reader (libpng): every colour type, bit depth and interlace method. Palette
// pictures stay 8-bit indices (of 1, 2, 4 or 8 bits in the file) unless a colour
// other than index 0 is transparent; everything else decodes to 32 bits (B, G, R, A).
// CRCs are not checked; image data that end early leave the remaining rows zero.

#include <cstddef>
#include <cstdint>

#include "graphics/GlintBitmap.h"

class TGlintPng {
 public:
  // Raises EInvalidGraphic ("Invalid PNG Image").
  static void LoadFromMemory(TGlintBitmap& bitmap, const uint8_t* data, size_t size);
  static bool HasSignature(const uint8_t* data, size_t size);
};
