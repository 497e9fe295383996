// Feeds arbitrary bytes to the BMP reader and what it decodes to the conversion into
// 8 bits (PictureFuzz.h).
#include "PictureFuzz.h"
#include "graphics/GlintBmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzPictureReader(data, size, &TGlintBmp::LoadFromMemory);
}
