#pragma once
// The system's own picture format: "XYZ1", width and height (16-bit little-endian),
// then one zlib stream holding a 256 x RGB palette and width x height indices.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GlintBitmap.h"

class TGlintXyz {
 public:
  // Raises EInvalidGraphic ("Invalid XYZ Image") or EGameError ("Zlib Error").
  static void LoadFromMemory(TGlintBitmap& bitmap, const uint8_t* data, size_t size);
  static bool HasSignature(const uint8_t* data, size_t size);
  // Writes an 8-bit bitmap (at most 65535 x 65535); raises EInvalidGraphic otherwise.
  static std::vector<uint8_t> SaveToBuffer(const TGlintBitmap& bitmap);
  static void SaveToFile(const TGlintBitmap& bitmap, const std::string& fileName);
};
