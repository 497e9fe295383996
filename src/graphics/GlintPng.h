#pragma once
// PNG reader: 8-bit indexed (colour type 3) and 8-bit true colour (colour type 2),
// non-interlaced. Other chunks than IHDR, PLTE, IDAT and IEND are skipped; CRCs are
// not checked.

#include <cstddef>
#include <cstdint>

#include "graphics/GlintBitmap.h"

class TGlintPng {
 public:
  // Raises EInvalidGraphic ("Invalid PNG Image", "Unsupported PNG Image") or
  // EGameError ("Zlib Error").
  static void LoadFromMemory(TGlintBitmap& bitmap, const uint8_t* data, size_t size);
  static bool HasSignature(const uint8_t* data, size_t size);
};
