#pragma once
// Turning a picture of 24 or 32 bits into the 8-bit form every sheet holds.
//
// Index 0 is the transparent colour of sheets. A picture with an alpha channel gives
// index 0 to its transparent pixels (alpha below half; the rest count as opaque); a
// picture without one gives it to the colour of its top-left pixel, as the painters of
// 256-colour sheets did. The other colours get indices 1 to 255: exactly when there
// are no more than that, else the nearest of 255 colours chosen by libimagequant
// (with dithering).

#include "graphics/GlintBitmap.h"

// Converts the bitmap in place and records how in its Conversion; an 8-bit bitmap is
// left as it is. Raises EInvalidGraphic for another pixel format.
void ConvertToIndexed(TGlintBitmap& bitmap);
