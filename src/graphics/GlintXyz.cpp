/*
 * Reads and writes the XYZ picture format. LoadFromMemory checks the 8-byte header, inflates the
 * single zlib stream into one zero-filled buffer, and splits that buffer into the 256-entry
 * palette and the index pixels of an 8-bit TGlintBitmap. SaveToBuffer packs the palette and
 * indices the same way with compress2 behind the header, and SaveToFile writes that buffer out.
 * TInflateStream owns the z_stream, so inflateEnd runs on every exit, including the throws.
 */
#include "graphics/GlintXyz.h"

#include <zlib.h>

#include <cstring>
#include <fstream>

#include "base/Errors.h"
#include "graphics/GlintImage.h"

namespace {

constexpr uint8_t XyzSignature[4] = {'X', 'Y', 'Z', '1'};
constexpr size_t PaletteBytes = 768;

class TInflateStream {
 public:
  // Zeroing the stream before inflateInit leaves zalloc, zfree and opaque null, so zlib uses its
  // default allocator. The destructor frees the inflate state even when LoadFromMemory throws
  // after construction.
  TInflateStream() {
    std::memset(&Stream, 0, sizeof Stream);
    if (inflateInit(&Stream) != Z_OK) throw EGameError("Zlib Error");
  }
  ~TInflateStream() { inflateEnd(&Stream); }
  TInflateStream(const TInflateStream&) = delete;
  TInflateStream& operator=(const TInflateStream&) = delete;
  z_stream Stream;
};

}  // namespace

bool TGlintXyz::HasSignature(const uint8_t* data, size_t size) {
  return size >= 4 && std::memcmp(data, XyzSignature, 4) == 0;
}

void TGlintXyz::LoadFromMemory(TGlintBitmap& bitmap, const uint8_t* data, size_t size) {
  // The bitmap is reset first, so a throw below leaves it in its default state rather than holding
  // an earlier picture.
  bitmap = TGlintBitmap{};
  if (size < 8 || !HasSignature(data, size)) throw EInvalidGraphic("Invalid XYZ Image");
  // Little-endian: bytes 0x40 and 0x01 give 0x40 | 0x100 = 320.
  int width = data[4] | data[5] << 8;
  int height = data[6] | data[7] << 8;
  uint64_t pixels = uint64_t(width) * uint64_t(height);
  if (pixels > MaxImagePixels || !CompressedDataCanFill(PaletteBytes + pixels, size - 8))
    throw EInvalidGraphic("Invalid XYZ Image");
  // The stream is inflated in one call, so its size must fit zlib's 32-bit counters.
  if (size - 8 > 0xFFFFFFFFu) throw EInvalidGraphic("Invalid XYZ Image");

  TInflateStream inflater;
  // For a 320 x 200 picture this is 768 + 64000 = 64768 bytes.
  std::vector<uint8_t> raw(PaletteBytes + pixels, 0);  // what the data do not reach stays zero
  z_stream& z = inflater.Stream;
  z.next_in = const_cast<Bytef*>(data + 8);
  z.avail_in = uInt(size - 8);
  z.next_out = raw.data();
  z.avail_out = uInt(raw.size());
  if (inflate(&z, Z_FINISH) < 0) throw EGameError("Zlib Error");

  bitmap.SetFormat(width, height, 8);
  // Each entry takes three bytes in red, green, blue order, and the fourth field is set to 0.
  for (int i = 0; i < 256; ++i) bitmap.Palette[i] = {raw[i * 3], raw[i * 3 + 1], raw[i * 3 + 2], 0};
  if (pixels > 0) std::memcpy(bitmap.Pixels.data(), raw.data() + PaletteBytes, pixels);
}

std::vector<uint8_t> TGlintXyz::SaveToBuffer(const TGlintBitmap& bitmap) {
  if (bitmap.BitsPerPixel != 8 || bitmap.Width < 0 || bitmap.Height < 0 || bitmap.Width > 0xFFFF ||
      bitmap.Height > 0xFFFF || bitmap.Pixels.size() < size_t(bitmap.Width) * size_t(bitmap.Height))
    throw EInvalidGraphic("Invalid XYZ Image");
  size_t pixels = size_t(bitmap.Width) * size_t(bitmap.Height);
  std::vector<uint8_t> raw(PaletteBytes + pixels);
  for (int i = 0; i < 256; ++i) {
    raw[i * 3] = bitmap.Palette[i].Red;
    raw[i * 3 + 1] = bitmap.Palette[i].Green;
    raw[i * 3 + 2] = bitmap.Palette[i].Blue;
  }
  if (pixels > 0) std::memcpy(raw.data() + PaletteBytes, bitmap.Pixels.data(), pixels);

  // compressBound is zlib's worst case, so the output buffer never runs short; the resize below
  // trims it to the size compress2 reports.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> out(8 + packedSize);
  std::memcpy(out.data(), XyzSignature, 4);
  out[4] = uint8_t(bitmap.Width);
  out[5] = uint8_t(bitmap.Width >> 8);
  out[6] = uint8_t(bitmap.Height);
  out[7] = uint8_t(bitmap.Height >> 8);
  if (compress2(out.data() + 8, &packedSize, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    throw EGameError("Zlib Error");
  out.resize(8 + packedSize);
  return out;
}

void TGlintXyz::SaveToFile(const TGlintBitmap& bitmap, const std::string& fileName) {
  std::vector<uint8_t> bytes = SaveToBuffer(bitmap);
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!file.flush()) throw EGameError("Cannot write file \"" + fileName + "\"");
}
