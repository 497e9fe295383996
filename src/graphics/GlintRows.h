#pragma once
// The row loop of every sheet-to-board blit: look each index up in the sheet's colour
// table and write it, skipping index 0 on transparent sheets and blending when the
// sheet is translucent. Several forms of the loop exist, one per kind of vector unit;
// the best one the processor has is chosen at start-up (the environment variable
// TASSEL_BLIT=plain|sse|avx2|avx512 forces one). All forms give the same pixels.

#include <cstddef>
#include <cstdint>
#include <string_view>

struct TGlintRowWrite {
  const uint16_t* Table = nullptr;  // 256 colours
  bool Transparent = false;         // index 0 is never written
  int Alpha = 0;                    // 0: opaque; else 1..256, weight of the source (destination: 257 - Alpha)
};

// One pixel: a (1..256) weighs the source, 257 - a the destination, per channel.
inline uint16_t GlintBlend565(uint16_t s, uint16_t d, int a) {
  const int w = 257 - a;
  const int r = ((s >> 11) * a + (d >> 11) * w) >> 8;
  const int g = (((s >> 5) & 63) * a + ((d >> 5) & 63) * w) >> 8;
  const int b = ((s & 31) * a + (d & 31) * w) >> 8;
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

void GlintWriteRow(const TGlintRowWrite& how, uint16_t* dst, const uint8_t* src, int n);
// A rectangle of rows of n pixels; strides count pixels of each picture.
void GlintWriteRect(const TGlintRowWrite& how, uint16_t* dst, ptrdiff_t dstStride, const uint8_t* src,
                    ptrdiff_t srcStride, int n, int rows);

// Copies a rectangle of colours already looked up (a picture resolved once through its
// colour table), leaving the destination where `holes`, when given, has index 0: the
// picture's own indices, laid out as `colours` (one stride for both, counting pixels).
void GlintCopyRect(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                   ptrdiff_t srcStride, int n, int rows);
// The same for a 16 x 16 block put together from four 8 x 8 quarters of the picture
// (top-left, top-right, bottom-left, bottom-right), `at` their offsets in pixels.
void GlintCopyQuarters(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                       ptrdiff_t srcStride, const ptrdiff_t at[4]);

// The plain per-pixel forms of the first two (always available; the reference for the others,
// which also use them for rows too short for their steps).
void GlintWriteRectPlain(const TGlintRowWrite& how, uint16_t* dst, ptrdiff_t dstStride, const uint8_t* src,
                         ptrdiff_t srcStride, int n, int rows);
void GlintCopyRectPlain(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                        ptrdiff_t srcStride, int n, int rows);

// The forms of the row loop, slowest first: the plain loop, 128-bit (SSE2), 256-bit
// (AVX2) and 512-bit (AVX-512 with word permutes) vectors.
enum class TGlintRowForm { Plain, Sse, Avx2, Avx512 };
inline constexpr TGlintRowForm GlintRowForms[] = {TGlintRowForm::Plain, TGlintRowForm::Sse,
                                                  TGlintRowForm::Avx2, TGlintRowForm::Avx512};

const char* GlintRowFormName(TGlintRowForm form);  // "plain", "sse", "avx2", "avx512"
// The form of a name as GlintRowFormName gives it; false for any other text.
bool GlintParseRowForm(std::string_view name, TGlintRowForm& form);
bool GlintRowFormAvailable(TGlintRowForm form);
TGlintRowForm GlintBestRowForm();
TGlintRowForm GlintRowFormInUse();
// Switches the form of every later blit (tests, benchmarks); a form this processor
// lacks leaves the form unchanged and returns false.
bool GlintUseRowForm(TGlintRowForm form);
