// Feeds arbitrary bytes to the PNG reader and what it decodes to the conversion into
// 8 bits, as loading a picture does: each must raise an error or produce a bitmap
// whose pixel buffer matches its size, and never crash or over-allocate.
#include <cstdint>
#include <cstdlib>

#include "graphics/GlintPng.h"
#include "graphics/GlintQuantize.h"
#include "base/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TGlintBitmap bitmap;
  try {
    TGlintPng::LoadFromMemory(bitmap, data, size);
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
