// Feeds arbitrary bytes to the XYZ reader: it must raise an error or produce a
// bitmap whose pixel buffer matches its size, and never crash or over-allocate.
#include <cstdint>
#include <cstdlib>

#include "base/Errors.h"
#include "graphics/GlintXyz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TGlintBitmap bitmap;
  try {
    TGlintXyz::LoadFromMemory(bitmap, data, size);
  } catch (const EGameError&) {
    return 0;
  }
  if (bitmap.Pixels.size() != static_cast<size_t>(bitmap.RowBytes()) * static_cast<size_t>(bitmap.Height))
    std::abort();
  return 0;
}
