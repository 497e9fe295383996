#pragma once
// Windows BMP reader. 8-bit pictures (uncompressed or RLE8) are what sheets use;
// 24- and 32-bit ones decode to 24-bit bitmaps (which sheets refuse); other depths
// and compressions are refused here with "Unsupported BMP Image".

#include <cstddef>
#include <cstdint>

#include "graphics/GlintBitmap.h"

class TGlintBmp {
 public:
  // Raises EInvalidGraphic ("Invalid BMP Image", "Unsupported BMP Image ...").
  static void LoadFromMemory(TGlintBitmap& bitmap, const uint8_t* data, size_t size);
};
