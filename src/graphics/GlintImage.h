#pragma once
// Reading picture files into a TGlintBitmap. The reader is chosen by the first bytes
// of the file, never by its extension: PNG signature, "XYZ1", anything else is BMP.

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/GlintBitmap.h"

// Largest picture any reader accepts, in pixels (32 Mi: 8192 x 4096). Real games'
// pictures are a few hundred pixels wide; the cap keeps a damaged or hostile size
// field from asking for gigabytes.
constexpr uint64_t MaxImagePixels = uint64_t{1} << 25;
// Deflate gives at most 1032 bytes of output per byte of input (its longest match in the
// shortest code). A compressed picture whose data could not fill its stated size even so
// is damaged, and is refused before its pixels are allocated (a file of a hundred bytes
// must not take hundreds of megabytes to show a blank picture).
inline bool CompressedDataCanFill(uint64_t rawBytes, uint64_t compressedBytes) {
  return rawBytes <= compressedBytes * 1032 + 4096;
}
// Largest picture file read into memory.
constexpr uint64_t MaxImageFileBytes = uint64_t{256} << 20;

// Decodes an image held in memory into 8 bits per pixel (pictures of more colours or
// with an alpha channel are converted, see GlintQuantize.h); raises EInvalidGraphic
// (or EGameError "Zlib Error") when it cannot, including when the result would be empty.
void LoadImageMemory(TGlintBitmap& bitmap, const uint8_t* data, size_t size);
// Reads a file and decodes it as above; a file that cannot be opened raises EGameError.
void LoadImageFile(TGlintBitmap& bitmap, const std::string& fileName);
