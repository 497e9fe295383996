#pragma once
// Windows BMP reader: 1, 4 (plain or RLE4) and 8 bits (plain or RLE8) per pixel decode
// to 8-bit indices; 16, 24 and 32 bits (plain or with bit fields, alpha included when
// the header gives an alpha mask) to 32 bits (B, G, R, A). Other depths and
// compressions are refused with "Unsupported BMP Image (...)".

#include <cstddef>
#include <cstdint>

#include "graphics/GlintBitmap.h"

class TGlintBmp {
 public:
  // Raises EInvalidGraphic ("Invalid BMP Image", "Unsupported BMP Image ...").
  static void LoadFromMemory(TGlintBitmap& bitmap, const uint8_t* data, size_t size);
};
