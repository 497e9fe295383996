/*
 * Sends every sheet-to-board blit through one of several forms of the row loop. The plain loops
 * here are the reference and the fallback, FunctionsOf maps a form to its three functions, and
 * three atomic pointers hold the functions in use. ChooseAtStartUp runs while this unit's statics
 * are initialised and picks the best available form unless TASSEL_BLIT names another.
 * GlintUseRowForm can swap forms later. The public entry points drop empty rectangles and call
 * through the current pointers with relaxed loads, so a switch reaches later blits without a lock.
 */
#include "graphics/GlintRows.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/GlintRowsX86.h"

namespace {

void WriteRowPlain(const TGlintRowWrite& how, uint16_t* dst, const uint8_t* src, int n) {
  const uint16_t* table = how.Table;
  if (!how.Alpha) {
    if (!how.Transparent) {
      for (int i = 0; i < n; ++i) dst[i] = table[src[i]];
    } else {
      // A select rather than a branch: holes in pictures are too irregular to predict.
      for (int i = 0; i < n; ++i) {
        const uint8_t k = src[i];
        const uint16_t c = table[k];
        // Index 0 keeps the pixel already on the board; any other index writes its colour.
        dst[i] = k ? c : dst[i];
      }
    }
    return;
  }
  // Blending: look a stretch of colours up first, then blend the whole stretch without
  // lookups or branches; a fixed length lets the compiler use vector code of its own.
  constexpr int Stretch = 32;
  const int a = how.Alpha;
  const bool skipZero = how.Transparent;
  for (int start = 0; start < n; start += Stretch) {
    const int count = n - start < Stretch ? n - start : Stretch;
    // Lanes past count stay index 0 over a destination of 0, so the full-length loops below run
    // over them harmlessly (table[0] is always in range). Only count results are copied back.
    uint8_t index[Stretch] = {};
    uint16_t colours[Stretch], under[Stretch] = {}, out[Stretch];
    std::memcpy(index, src + start, static_cast<size_t>(count));
    std::memcpy(under, dst + start, static_cast<size_t>(count) * 2);
    for (int i = 0; i < Stretch; ++i) colours[i] = table[index[i]];
    for (int i = 0; i < Stretch; ++i) {
      // With a = 256 the destination weighs 1 and each channel comes out as the source (31 * 1 <
      // 256); with a = 1 it comes out as the destination.
      const uint16_t blended = GlintBlend565(colours[i], under[i], a);
      out[i] = skipZero && index[i] == 0 ? under[i] : blended;
    }
    std::memcpy(dst + start, out, static_cast<size_t>(count) * 2);
  }
}

void CopyRowPlain(uint16_t* dst, const uint16_t* colours, const uint8_t* holes, int n) {
  if (!holes) {
    std::memcpy(dst, colours, static_cast<size_t>(n) * 2);
    return;
  }
  // holes is laid out like colours; a zero there leaves the destination pixel as it was.
  for (int i = 0; i < n; ++i) dst[i] = holes[i] ? colours[i] : dst[i];
}

}  // namespace

void GlintWriteRectPlain(const TGlintRowWrite& how, uint16_t* dst, ptrdiff_t dstStride, const uint8_t* src,
                         ptrdiff_t srcStride, int n, int rows) {
  for (int row = 0; row < rows; ++row) WriteRowPlain(how, dst + row * dstStride, src + row * srcStride, n);
}

void GlintCopyRectPlain(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                        ptrdiff_t srcStride, int n, int rows) {
  for (int row = 0; row < rows; ++row)
    CopyRowPlain(dst + row * dstStride, colours + row * srcStride, holes ? holes + row * srcStride : nullptr,
                 n);
}

namespace {

void CopyQuartersPlain(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                       ptrdiff_t srcStride, const ptrdiff_t at[4]) {
  // Quarter q goes to block row q / 2 and block column q % 2: q = 3 lands 8 rows down and 8 pixels
  // right.
  for (int q = 0; q < 4; ++q)
    GlintCopyRectPlain(dst + (q / 2) * 8 * dstStride + (q % 2) * 8, dstStride, colours + at[q],
                       holes ? holes + at[q] : nullptr, srcStride, 8, 8);
}

}  // namespace

namespace {

using TRectWriter = void (*)(const TGlintRowWrite&, uint16_t*, ptrdiff_t, const uint8_t*, ptrdiff_t, int,
                             int);
using TRectCopier = void (*)(uint16_t*, ptrdiff_t, const uint16_t*, const uint8_t*, ptrdiff_t, int, int);
using TQuarterCopier = void (*)(uint16_t*, ptrdiff_t, const uint16_t*, const uint8_t*, ptrdiff_t,
                                const ptrdiff_t*);

struct TForm {
  TRectWriter Write;
  TRectCopier Copy;
  TQuarterCopier CopyQuarters;
};

TForm FunctionsOf(TGlintRowForm form) {
  switch (form) {
#ifdef TASSEL_ROWS_X86
    case TGlintRowForm::Sse:
      return {GlintWriteRectSse, GlintCopyRectSse, GlintCopyQuartersSse};
    case TGlintRowForm::Avx2:
      return {GlintWriteRectAvx2, GlintCopyRectAvx2, GlintCopyQuartersAvx2};
    case TGlintRowForm::Avx512:
      // Only writing has a 512-bit form; the copies reuse the AVX2 functions.
      return {GlintWriteRectAvx512, GlintCopyRectAvx2, GlintCopyQuartersAvx2};
#endif
    // This takes Plain, and every form when the x86 forms are not built.
    default:
      return {GlintWriteRectPlain, GlintCopyRectPlain, CopyQuartersPlain};
  }
}

// Blits that run before the choice below (other units' start-up) take the plain loop.
std::atomic<TRectWriter> Writer{GlintWriteRectPlain};
std::atomic<TRectCopier> Copier{GlintCopyRectPlain};
std::atomic<TQuarterCopier> QuarterCopier{CopyQuartersPlain};
// FormInUse only reports the form; blits go through the three pointers above.
std::atomic<TGlintRowForm> FormInUse{TGlintRowForm::Plain};

// The best form, or the one TASSEL_BLIT names (a benchmark or a bug report may want to
// compare forms on one machine).
bool ChooseAtStartUp() {
  TGlintRowForm form = GlintBestRowForm();
  // An empty TASSEL_BLIT counts as unset. An unknown or unavailable form is reported on stderr,
  // and the best form is kept.
  if (const char* forced = std::getenv("TASSEL_BLIT"); forced && *forced) {
    TGlintRowForm wanted;
    if (!GlintParseRowForm(forced, wanted))
      std::fprintf(stderr, "TASSEL_BLIT: unknown form \"%s\" (plain, sse, avx2 or avx512); using %s\n",
                   forced, GlintRowFormName(form));
    else if (!GlintRowFormAvailable(wanted))
      std::fprintf(stderr, "TASSEL_BLIT: this processor has no %s; using %s\n", forced,
                   GlintRowFormName(form));
    else
      form = wanted;
  }
  return GlintUseRowForm(form);
}

const bool Chosen = ChooseAtStartUp();

}  // namespace

void GlintWriteRow(const TGlintRowWrite& how, uint16_t* dst, const uint8_t* src, int n) {
  // A single row needs no strides, so both are 0.
  GlintWriteRect(how, dst, 0, src, 0, n, 1);
}

void GlintWriteRect(const TGlintRowWrite& how, uint16_t* dst, ptrdiff_t dstStride, const uint8_t* src,
                    ptrdiff_t srcStride, int n, int rows) {
  // Empty rectangles stop here, so no form ever sees n or rows below 1.
  if (n <= 0 || rows <= 0) return;
  Writer.load(std::memory_order_relaxed)(how, dst, dstStride, src, srcStride, n, rows);
}

void GlintCopyRect(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                   ptrdiff_t srcStride, int n, int rows) {
  if (n <= 0 || rows <= 0) return;
  Copier.load(std::memory_order_relaxed)(dst, dstStride, colours, holes, srcStride, n, rows);
}

void GlintCopyQuarters(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                       ptrdiff_t srcStride, const ptrdiff_t at[4]) {
  // There is no size check here because the block is always 16 x 16.
  QuarterCopier.load(std::memory_order_relaxed)(dst, dstStride, colours, holes, srcStride, at);
}

const char* GlintRowFormName(TGlintRowForm form) {
  switch (form) {
    case TGlintRowForm::Sse:
      return "sse";
    case TGlintRowForm::Avx2:
      return "avx2";
    case TGlintRowForm::Avx512:
      return "avx512";
    default:
      return "plain";
  }
}

bool GlintParseRowForm(std::string_view name, TGlintRowForm& form) {
  for (TGlintRowForm f : GlintRowForms) {
    // The match is exact and case-sensitive, so "SSE" is rejected.
    if (name == GlintRowFormName(f)) {
      form = f;
      return true;
    }
  }
  return false;
}

bool GlintRowFormAvailable(TGlintRowForm form) {
  switch (form) {
    case TGlintRowForm::Plain:
      return true;
#ifdef TASSEL_ROWS_X86
    case TGlintRowForm::Sse:
      return true;  // every x86-64 processor has SSE2
    case TGlintRowForm::Avx2:
      return GlintProcessorHasAvx2();
    case TGlintRowForm::Avx512:
      return GlintProcessorHasAvx512();
#endif
    // Without the x86 forms, only Plain is available.
    default:
      return false;
  }
}

TGlintRowForm GlintBestRowForm() {
  TGlintRowForm best = TGlintRowForm::Plain;
  // GlintRowForms runs slowest first, so the last available form wins: a processor with AVX2 but
  // no AVX-512 gets Avx2.
  for (TGlintRowForm f : GlintRowForms)
    if (GlintRowFormAvailable(f)) best = f;
  return best;
}

TGlintRowForm GlintRowFormInUse() {
  (void)Chosen;
  return FormInUse.load(std::memory_order_relaxed);
}

bool GlintUseRowForm(TGlintRowForm form) {
  // An unavailable form returns before any store, so the pointers stay as they were.
  if (!GlintRowFormAvailable(form)) return false;
  const TForm functions = FunctionsOf(form);
  Writer.store(functions.Write, std::memory_order_relaxed);
  Copier.store(functions.Copy, std::memory_order_relaxed);
  QuarterCopier.store(functions.CopyQuarters, std::memory_order_relaxed);
  // The pointers are stored one at a time, so a blit on another thread may meanwhile take
  // functions of two forms.
  FormInUse.store(form, std::memory_order_relaxed);
  return true;
}
