#pragma once
// The picture readers' fuzzers: arbitrary bytes go to a reader and what it decodes to
// the conversion into 8 bits, as loading a picture does. Each must raise an error or
// produce a bitmap whose pixel buffer matches its size, and never crash or
// over-allocate.
#include <cstdint>
#include <cstdlib>

#include "base/Errors.h"
#include "graphics/GlintQuantize.h"

// `load(bitmap, data, size)` is the reader's LoadFromMemory.
template <class TLoad>
int FuzzPictureReader(const uint8_t* data, size_t size, TLoad load) {
  TGlintBitmap bitmap;
  try {
    load(bitmap, data, size);
  } catch (const EGameError&) {
    return 0;
  }
  if (bitmap.Pixels.size() != static_cast<size_t>(bitmap.RowBytes()) * static_cast<size_t>(bitmap.Height))
    std::abort();
  try {
    ConvertToIndexed(bitmap);
  } catch (const EGameError&) {
    return 0;
  }
  if (bitmap.BitsPerPixel != 8 || bitmap.Pixels.size() != static_cast<size_t>(bitmap.Width) * bitmap.Height)
    std::abort();
  return 0;
}
