#include "graphics/GlintRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TASSEL_ROWS_AVX512 1
#endif

namespace {

#ifdef TASSEL_ROWS_AVX512

// GCC's headers leave the upper half of a 512-to-256-bit cast undefined, which its own
// flow analysis then reports; the value is never used.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// 32 pixels per step. The 256-entry table sits in eight registers; two-register word
// permutes pick from 64 entries by the low six index bits, and bits 6 and 7 choose
// among the four results. The last step of a row reads and writes under a mask, so no
// byte outside the row is touched.
__attribute__((target("avx512f,avx512bw"))) void WriteRectAvx512(const TGlintRowWrite& how, uint16_t* dstRows,
                                                                 ptrdiff_t dstStride, const uint8_t* srcRows,
                                                                 ptrdiff_t srcStride, int n, int rows) {
  const uint16_t* t = how.Table;
  const __m512i t0 = _mm512_loadu_si512(t), t1 = _mm512_loadu_si512(t + 32);
  const __m512i t2 = _mm512_loadu_si512(t + 64), t3 = _mm512_loadu_si512(t + 96);
  const __m512i t4 = _mm512_loadu_si512(t + 128), t5 = _mm512_loadu_si512(t + 160);
  const __m512i t6 = _mm512_loadu_si512(t + 192), t7 = _mm512_loadu_si512(t + 224);
  const __m512i bit6 = _mm512_set1_epi16(64), bit7 = _mm512_set1_epi16(128);
  const __m512i five = _mm512_set1_epi16(31), six = _mm512_set1_epi16(63);
  const __m512i alpha = _mm512_set1_epi16(static_cast<short>(how.Alpha));
  const __m512i weight = _mm512_set1_epi16(static_cast<short>(257 - how.Alpha));
  for (int row = 0; row < rows; ++row) {
    uint16_t* dst = dstRows + row * dstStride;
    const uint8_t* src = srcRows + row * srcStride;
    for (int i = 0; i < n; i += 32) {
      const int left = n - i;
      const __mmask32 live = left >= 32 ? 0xFFFFFFFFu : ((1u << left) - 1u);
      // Masked-off bytes are neither read nor able to fault.
      const __m256i bytes = _mm512_castsi512_si256(_mm512_maskz_loadu_epi8(live, src + i));
      const __m512i index = _mm512_cvtepu8_epi16(bytes);
      const __m512i a = _mm512_permutex2var_epi16(t0, index, t1);
      const __m512i b = _mm512_permutex2var_epi16(t2, index, t3);
      const __m512i c = _mm512_permutex2var_epi16(t4, index, t5);
      const __m512i d = _mm512_permutex2var_epi16(t6, index, t7);
      const __mmask32 high6 = _mm512_test_epi16_mask(index, bit6);
      const __mmask32 high7 = _mm512_test_epi16_mask(index, bit7);
      __m512i colour = _mm512_mask_blend_epi16(high7, _mm512_mask_blend_epi16(high6, a, b),
                                               _mm512_mask_blend_epi16(high6, c, d));
      __mmask32 store = live;
      if (how.Transparent) store &= _mm512_test_epi16_mask(index, index);
      if (how.Alpha) {
        const __m512i under = _mm512_maskz_loadu_epi16(store, dst + i);
        const __m512i r =
            _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(colour, 11), alpha),
                                               _mm512_mullo_epi16(_mm512_srli_epi16(under, 11), weight)),
                              8);
        const __m512i g = _mm512_srli_epi16(
            _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi16(colour, 5), six), alpha),
                             _mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi16(under, 5), six), weight)),
            8);
        const __m512i bl =
            _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(colour, five), alpha),
                                               _mm512_mullo_epi16(_mm512_and_si512(under, five), weight)),
                              8);
        colour = _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(r, 11), _mm512_slli_epi16(g, 5)), bl);
      }
      _mm512_mask_storeu_epi16(dst + i, store, colour);
    }
  }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

bool DetectAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

const bool Avx512Present = DetectAvx512();
bool UseVector = Avx512Present;

#else

const bool Avx512Present = false;
bool UseVector = false;

#endif

}  // namespace

void GlintWriteRowScalar(const TGlintRowWrite& how, uint16_t* dst, const uint8_t* src, int n) {
  const uint16_t* table = how.Table;
  if (!how.Alpha) {
    if (!how.Transparent) {
      for (int i = 0; i < n; ++i) dst[i] = table[src[i]];
    } else {
      for (int i = 0; i < n; ++i) {
        const uint8_t k = src[i];
        if (k) dst[i] = table[k];
      }
    }
    return;
  }
  // Blending: look a stretch of colours up first, then blend it without lookups or
  // branches.
  const int a = how.Alpha, w = 257 - a;
  for (int start = 0; start < n; start += 256) {
    const int count = n - start < 256 ? n - start : 256;
    uint16_t colours[256];
    uint16_t keep[256];  // 0xFFFF where the destination stays
    for (int i = 0; i < count; ++i) {
      const uint8_t k = src[start + i];
      colours[i] = table[k];
      keep[i] = how.Transparent && k == 0 ? 0xFFFF : 0;
    }
    uint16_t* d = dst + start;
    int i = 0;
#ifdef __SSE2__
    // Eight pixels per step in 16-bit lanes; every product stays below 63 * 257.
    const __m128i va = _mm_set1_epi16(static_cast<short>(a)), vw = _mm_set1_epi16(static_cast<short>(w));
    const __m128i five = _mm_set1_epi16(31), six = _mm_set1_epi16(63);
    for (; i + 8 <= count; i += 8) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + i));
      const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + i));
      const __m128i r = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(s, 11), va),
                                                     _mm_mullo_epi16(_mm_srli_epi16(u, 11), vw)),
                                       8);
      const __m128i g =
          _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(s, 5), six), va),
                                       _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(u, 5), six), vw)),
                         8);
      const __m128i b = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(s, five), va),
                                                     _mm_mullo_epi16(_mm_and_si128(u, five), vw)),
                                       8);
      const __m128i blended = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                       _mm_or_si128(_mm_andnot_si128(k, blended), _mm_and_si128(u, k)));
    }
#endif
    for (; i < count; ++i)
      if (!keep[i]) d[i] = GlintBlend565(colours[i], d[i], a);
  }
}

void GlintWriteRow(const TGlintRowWrite& how, uint16_t* dst, const uint8_t* src, int n) {
  GlintWriteRect(how, dst, 0, src, 0, n, 1);
}

void GlintWriteRect(const TGlintRowWrite& how, uint16_t* dst, ptrdiff_t dstStride, const uint8_t* src,
                    ptrdiff_t srcStride, int n, int rows) {
#ifdef TASSEL_ROWS_AVX512
  if (UseVector) {
    WriteRectAvx512(how, dst, dstStride, src, srcStride, n, rows);
    return;
  }
#endif
  for (int row = 0; row < rows; ++row)
    GlintWriteRowScalar(how, dst + row * dstStride, src + row * srcStride, n);
}

bool GlintVectorRowsAvailable() {
  return Avx512Present;
}

void GlintUseVectorRows(bool use) {
  UseVector = use && Avx512Present;
}
