/*
 * Reads a picture from memory or from a file into an 8-bit indexed bitmap, choosing the decoder by
 * the leading bytes and checking size limits first.
 */
#include "graphics/GlintImage.h"

#include <fstream>
#include <vector>

#include "base/Errors.h"
#include "graphics/GlintBmp.h"
#include "graphics/GlintPng.h"
#include "graphics/GlintQuantize.h"
#include "graphics/GlintXyz.h"

void LoadImageMemory(TGlintBitmap& bitmap, const uint8_t* data, size_t size) {
  // Data matching neither the PNG nor the XYZ signature goes to the BMP reader.
  if (TGlintPng::HasSignature(data, size))
    TGlintPng::LoadFromMemory(bitmap, data, size);
  else if (TGlintXyz::HasSignature(data, size))
    TGlintXyz::LoadFromMemory(bitmap, data, size);
  else
    TGlintBmp::LoadFromMemory(bitmap, data, size);
  // The check comes after whichever reader ran, so an empty result raises here for every format.
  if (bitmap.Empty()) throw EInvalidGraphic("Invalid graphic: the image is empty");
  ConvertToIndexed(bitmap);
}

void LoadImageFile(TGlintBitmap& bitmap, const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) throw EGameError("Cannot open file \"" + fileName + "\"");
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  if (size < 0) throw EGameError("Cannot read file \"" + fileName + "\"");
  // The size is checked before the buffer is allocated, so an oversized file is refused unread.
  if (uint64_t(size) > MaxImageFileBytes) throw EInvalidGraphic("Invalid graphic: the file is too large");
  file.seekg(0, std::ios::beg);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // An empty file skips the read and reaches the decoders with zero bytes.
  if (!bytes.empty() && !file.read(reinterpret_cast<char*>(bytes.data()), size))
    throw EGameError("Cannot read file \"" + fileName + "\"");
  LoadImageMemory(bitmap, bytes.data(), bytes.size());
}
