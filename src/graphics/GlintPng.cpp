#include "graphics/GlintPng.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "graphics/GlintImage.h"

// libpng reports errors by a long jump back to the setjmp of the reading function.
// Everything the jump could skip lives in one heap object created before the setjmp,
// so that no automatic object with a destructor is touched after it.

namespace {

constexpr uint8_t PngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

[[noreturn]] void Invalid() {
  throw EInvalidGraphic("Invalid PNG Image");
}

struct TPngJob {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  size_t Pos = 0;
  char Message[160] = {};
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  std::vector<png_bytep> Rows;
  bool ReadingRows = false;

  ~TPngJob() {
    if (Png) png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr);
  }
};

void OnError(png_structp png, png_const_charp message) {
  auto* job = static_cast<TPngJob*>(png_get_error_ptr(png));
  std::snprintf(job->Message, sizeof job->Message, "%s", message ? message : "");
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, size_t length) {
  auto* job = static_cast<TPngJob*>(png_get_io_ptr(png));
  if (job->Size - job->Pos < length) png_error(png, "Read Error");
  std::memcpy(out, job->Data + job->Pos, length);
  job->Pos += length;
}

// Sets the transformations and returns the bits per pixel the rows will have: 8 for
// palette indices, 32 (B, G, R, A) for everything else.
int ChooseOutput(png_structp png, png_infop info) {
  const int colourType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    // Index 0 is the transparent colour of sheets; other transparent entries need the
    // picture to be given a palette of its own.
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p unused = nullptr;
    bool otherTransparent = false;
    if (png_get_valid(png, info, PNG_INFO_tRNS) && png_get_tRNS(png, info, &alpha, &alphaCount, &unused)) {
      for (int i = 1; i < alphaCount && alpha; ++i)
        if (alpha[i] < 128) otherTransparent = true;
    }
    if (!otherTransparent) {
      if (depth < 8) png_set_packing(png);
      return 8;
    }
  }
  png_set_expand(png);  // palette to RGB, gray below 8 bits to 8, tRNS to alpha
  if (depth == 16) png_set_scale_16(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  return 32;
}

// Runs libpng over the file. False with job.Message set when libpng gave up; rows that
// were complete by then are in the bitmap.
bool RunLibpng(TPngJob& job, TGlintBitmap& bitmap) {
  if (setjmp(png_jmpbuf(job.Png))) return false;
  png_set_read_fn(job.Png, &job, ReadBytes);
  // Checksums are not checked: a file that decodes is shown.
  png_set_crc_action(job.Png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  // The ancillary chunks are passed over unread: nothing here uses their texts, colour
  // profiles or times, and libpng would allocate what a damaged length asks (gigabytes)
  // before the read fails.
  static const png_byte kIgnored[] =
      "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
  png_set_keep_unknown_chunks(job.Png, PNG_HANDLE_CHUNK_NEVER, kIgnored, (sizeof kIgnored) / 5);
  png_set_keep_unknown_chunks(job.Png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_chunk_malloc_max(job.Png, std::max<size_t>(job.Size, size_t{1} << 16));
  png_read_info(job.Png, job.Info);
  const png_uint_32 width = png_get_image_width(job.Png, job.Info);
  const png_uint_32 height = png_get_image_height(job.Png, job.Info);
  if (width == 0 || height == 0 || uint64_t(width) * height > MaxImagePixels) png_error(job.Png, "too large");
  // The rows as stored, each with its filter byte, against the whole file as data.
  const uint64_t stored = uint64_t(height) * (uint64_t(png_get_rowbytes(job.Png, job.Info)) + 1);
  if (!CompressedDataCanFill(stored, job.Size)) png_error(job.Png, "more rows than the data can hold");
  const int bits = ChooseOutput(job.Png, job.Info);
  png_set_interlace_handling(job.Png);
  png_read_update_info(job.Png, job.Info);
  if (png_get_rowbytes(job.Png, job.Info) != size_t(width) * (bits / 8)) png_error(job.Png, "row size");

  if (bits == 8) {
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(job.Png, job.Info, &colours, &count) && colours) {
      for (int i = 0; i < count && i < 256; ++i)
        bitmap.Palette[i] = {colours[i].red, colours[i].green, colours[i].blue, 0};
    }
  }
  bitmap.SetFormat(int(width), int(height), bits);
  job.Rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) job.Rows[y] = bitmap.Row(int(y));
  job.ReadingRows = true;
  png_read_image(job.Png, job.Rows.data());
  job.ReadingRows = false;
  png_read_end(job.Png, nullptr);
  return true;
}

}  // namespace

bool TGlintPng::HasSignature(const uint8_t* data, size_t size) {
  return size >= 4 && std::memcmp(data, PngSignature, 4) == 0;
}

void TGlintPng::LoadFromMemory(TGlintBitmap& bitmap, const uint8_t* data, size_t size) {
  bitmap = TGlintBitmap{};
  if (size < sizeof PngSignature || std::memcmp(data, PngSignature, sizeof PngSignature) != 0) Invalid();
  auto job = std::make_unique<TPngJob>();
  job->Data = data;
  job->Size = size;
  job->Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job.get(), OnError, OnWarning);
  if (!job->Png) throw EGameError("Out of memory");
  job->Info = png_create_info_struct(job->Png);
  if (!job->Info) throw EGameError("Out of memory");
  if (RunLibpng(*job, bitmap)) return;
  // Image data that stop early leave the rows they did not reach as they are (zero);
  // anything else is a damaged file.
  if (job->ReadingRows && std::strcmp(job->Message, "Not enough image data") == 0) return;
  bitmap = TGlintBitmap{};
  Invalid();
}
