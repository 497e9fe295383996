#include "graphics/GlintRowsX86.h"

#ifdef TASSEL_ROWS_X86

#include <immintrin.h>

#include <cstring>
#include <type_traits>

#include "graphics/GlintRows.h"

// Each form is compiled for its own instruction set by function attributes, so that
// nothing outside these functions (no shared inline code) is built for more than plain
// x86-64. Helpers are forced inline into the form that calls them and take its
// instruction set there.
#define TASSEL_INLINE inline __attribute__((always_inline))
#define TASSEL_AVX2 __attribute__((target("avx2")))
#define TASSEL_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace {

typedef uint16_t V8 __attribute__((vector_size(16)));
typedef uint16_t V16 __attribute__((vector_size(32)));
typedef uint16_t V32 __attribute__((vector_size(64)));

// GlintBlend565 on a vector of pixels in 16-bit lanes, the source replaced by the
// result; every sum stays below 63 * 257. (Vectors go by reference: this template is
// not built for one instruction set, and wide vectors by value would change its ABI.)
template <class V>
TASSEL_INLINE void Blend(V& s, const V& d, const V& a, const V& w) {
  const V r = (((s >> 11) * a + (d >> 11) * w) >> 8) << 11;
  const V g = ((((s >> 5) & 63) * a + ((d >> 5) & 63) * w) >> 8) << 5;
  const V b = ((s & 31) * a + (d & 31) * w) >> 8;
  s = r | g | b;
}

// Calls f with the blit's mode as compile-time flags, so that each mode gets a loop
// without tests inside.
template <class F>
void ByMode(const TGlintRowWrite& how, F f) {
  if (how.Alpha) {
    if (how.Transparent)
      f(std::true_type{}, std::true_type{});
    else
      f(std::false_type{}, std::true_type{});
  } else {
    if (how.Transparent)
      f(std::true_type{}, std::false_type{});
    else
      f(std::false_type{}, std::false_type{});
  }
}

// ---------------------------------------------------------------- 128-bit (SSE2)
// Without a vector table lookup the colours are fetched one by one, straight into
// vector lanes; the indices come from one 8-byte load. On the processors measured
// this beats both the plain loop and 256-bit shuffle lookups, so the AVX2 form uses
// it as well.

TASSEL_INLINE __m128i Lookup8(const uint16_t* t, const uint8_t* s) {
  uint64_t k;
  std::memcpy(&k, s, 8);
  __m128i v = _mm_cvtsi32_si128(t[k & 255]);
  v = _mm_insert_epi16(v, t[(k >> 8) & 255], 1);
  v = _mm_insert_epi16(v, t[(k >> 16) & 255], 2);
  v = _mm_insert_epi16(v, t[(k >> 24) & 255], 3);
  v = _mm_insert_epi16(v, t[(k >> 32) & 255], 4);
  v = _mm_insert_epi16(v, t[(k >> 40) & 255], 5);
  v = _mm_insert_epi16(v, t[(k >> 48) & 255], 6);
  return _mm_insert_epi16(v, t[k >> 56], 7);
}

// All ones in the lanes whose index is 0.
TASSEL_INLINE __m128i Clear8(const uint8_t* s) {
  const __m128i k = _mm_cmpeq_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), _mm_setzero_si128());
  return _mm_unpacklo_epi8(k, k);
}

template <bool Transparent, bool Alpha>
TASSEL_INLINE __m128i Step8(const uint16_t* t, const uint8_t* s, const uint16_t* d, V8 a, V8 w) {
  __m128i c = Lookup8(t, s);
  if constexpr (Transparent || Alpha) {
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    if constexpr (Alpha) {
      V8 v = (V8)c;
      Blend(v, (V8)u, a, w);
      c = (__m128i)v;
    }
    if constexpr (Transparent) {
      const __m128i keep = Clear8(s);
      c = _mm_or_si128(_mm_and_si128(keep, u), _mm_andnot_si128(keep, c));
    }
  }
  return c;
}

// Rows of at least 8 pixels in steps of 8. The last step ends at the row's end and
// may overlap the one before: it is worked out first, from the destination as it
// was, so that no pixel is blended twice and nothing outside the row is touched.
template <bool Transparent, bool Alpha>
void RectSse(const TGlintRowWrite& how, uint16_t* dstRows, ptrdiff_t dstStride, const uint8_t* srcRows,
             ptrdiff_t srcStride, int n, int rows) {
  const uint16_t* t = how.Table;
  const V8 a = (V8)_mm_set1_epi16(static_cast<short>(how.Alpha));
  const V8 w = (V8)_mm_set1_epi16(static_cast<short>(257 - how.Alpha));
  const int last = n - 8;
  for (int row = 0; row < rows; ++row) {
    uint16_t* dst = dstRows + row * dstStride;
    const uint8_t* src = srcRows + row * srcStride;
    const __m128i tail = Step8<Transparent, Alpha>(t, src + last, dst + last, a, w);
    for (int i = 0; i < last; i += 8)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                       Step8<Transparent, Alpha>(t, src + i, dst + i, a, w));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + last), tail);
  }
}

// Copies of colours already looked up: a load, the holes of a transparent picture
// masked, a store. The overlapping last step of a row only writes the same pixels again.
template <bool Holes>
TASSEL_INLINE void CopyStep8(uint16_t* d, const uint16_t* c, const uint8_t* holes, int i) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
  if constexpr (Holes) {
    const __m128i keep = Clear8(holes + i);
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    v = _mm_or_si128(_mm_and_si128(keep, u), _mm_andnot_si128(keep, v));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
}

template <bool Holes>
void CopySse(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
             ptrdiff_t srcStride, int n, int rows) {
  const int last = n - 8;
  for (int row = 0; row < rows; ++row) {
    uint16_t* d = dst + row * dstStride;
    const uint16_t* c = colours + row * srcStride;
    const uint8_t* h = Holes ? holes + row * srcStride : nullptr;
    for (int i = 0; i < last; i += 8) CopyStep8<Holes>(d, c, h, i);
    CopyStep8<Holes>(d, c, h, last);
  }
}

// ---------------------------------------------------------------- 256-bit (AVX2)
// Lookups as in the 128-bit form, two at a time; masks and blends on 16 pixels.

template <bool Transparent, bool Alpha>
TASSEL_AVX2 TASSEL_INLINE __m256i Step16(const uint16_t* t, const uint8_t* s, const uint16_t* d, V16 a,
                                         V16 w) {
  __m256i c = _mm256_inserti128_si256(_mm256_castsi128_si256(Lookup8(t, s)), Lookup8(t, s + 8), 1);
  if constexpr (Transparent || Alpha) {
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    if constexpr (Alpha) {
      V16 v = (V16)c;
      Blend(v, (V16)u, a, w);
      c = (__m256i)v;
    }
    if constexpr (Transparent) {
      const __m256i index = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
      c = _mm256_blendv_epi8(c, u, _mm256_cmpeq_epi16(index, _mm256_setzero_si256()));
    }
  }
  return c;
}

// Rows of at least 16 pixels, with the overlapping last step of RectSse.
template <bool Transparent, bool Alpha>
TASSEL_AVX2 void RectAvx2(const TGlintRowWrite& how, uint16_t* dstRows, ptrdiff_t dstStride,
                          const uint8_t* srcRows, ptrdiff_t srcStride, int n, int rows) {
  const uint16_t* t = how.Table;
  const V16 a = (V16)_mm256_set1_epi16(static_cast<short>(how.Alpha));
  const V16 w = (V16)_mm256_set1_epi16(static_cast<short>(257 - how.Alpha));
  const int last = n - 16;
  for (int row = 0; row < rows; ++row) {
    uint16_t* dst = dstRows + row * dstStride;
    const uint8_t* src = srcRows + row * srcStride;
    const __m256i tail = Step16<Transparent, Alpha>(t, src + last, dst + last, a, w);
    for (int i = 0; i < last; i += 16)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                          Step16<Transparent, Alpha>(t, src + i, dst + i, a, w));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + last), tail);
  }
}

template <bool Holes>
TASSEL_AVX2 TASSEL_INLINE void CopyStep16(uint16_t* d, const uint16_t* c, const uint8_t* holes, int i) {
  __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + i));
  if constexpr (Holes) {
    const __m256i index = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(holes + i)));
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    v = _mm256_blendv_epi8(v, u, _mm256_cmpeq_epi16(index, _mm256_setzero_si256()));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), v);
}

// Tile pieces are 8 or 16 pixels wide: rows below 16 take the 8-pixel steps here too
// rather than a call to the 128-bit form.
template <bool Holes>
TASSEL_AVX2 void CopyAvx2(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                          ptrdiff_t srcStride, int n, int rows) {
  for (int row = 0; row < rows; ++row) {
    uint16_t* d = dst + row * dstStride;
    const uint16_t* c = colours + row * srcStride;
    const uint8_t* h = Holes ? holes + row * srcStride : nullptr;
    if (n < 16) {
      CopyStep8<Holes>(d, c, h, 0);
      if (n > 8) CopyStep8<Holes>(d, c, h, n - 8);
      continue;
    }
    for (int i = 0; i < n - 16; i += 16) CopyStep16<Holes>(d, c, h, i);
    CopyStep16<Holes>(d, c, h, n - 16);
  }
}

// Each row of the block in one step: its left and right quarter side by side.
template <bool Holes>
TASSEL_AVX2 void CopyQuartersAvx2(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours,
                                  const uint8_t* holes, ptrdiff_t srcStride, const ptrdiff_t at[4]) {
  for (int row = 0; row < 16; ++row) {
    const ptrdiff_t left = at[row < 8 ? 0 : 2] + (row & 7) * srcStride;
    const ptrdiff_t right = at[row < 8 ? 1 : 3] + (row & 7) * srcStride;
    uint16_t* d = dst + row * dstStride;
    __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + left))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + right)), 1);
    if constexpr (Holes) {
      const __m128i bytes =
          _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(holes + left)),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(holes + right)));
      const __m256i index = _mm256_cvtepu8_epi16(bytes);
      const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
      v = _mm256_blendv_epi8(v, u, _mm256_cmpeq_epi16(index, _mm256_setzero_si256()));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
  }
}

// ---------------------------------------------------------------- 512-bit (AVX-512 BW)
// 32 pixels per step. The 256-entry table sits in eight registers; two-register word
// permutes pick from 64 entries by the low six index bits, and bits 6 and 7 choose
// among the four results. Loads and stores run under masks, so no byte outside the
// rows is touched.

// GCC's headers leave the upper half of a 256-to-512-bit cast undefined, which its own
// flow analysis then reports; the value is never used.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

struct TTable512 {
  __m512i Part[8];
};

// The colours of 32 indices in 16-bit lanes; `store` loses the lanes of index 0 on a
// transparent sheet. `under` is the destination (read only when blending).
template <bool Transparent, bool Alpha>
TASSEL_AVX512 TASSEL_INLINE __m512i Colour32(const TTable512& t, __m512i index, __m512i under, V32 a, V32 w,
                                             __mmask32& store) {
  const __m512i bit6 = _mm512_set1_epi16(64), bit7 = _mm512_set1_epi16(128);
  const __m512i c0 = _mm512_permutex2var_epi16(t.Part[0], index, t.Part[1]);
  const __m512i c1 = _mm512_permutex2var_epi16(t.Part[2], index, t.Part[3]);
  const __m512i c2 = _mm512_permutex2var_epi16(t.Part[4], index, t.Part[5]);
  const __m512i c3 = _mm512_permutex2var_epi16(t.Part[6], index, t.Part[7]);
  const __mmask32 high6 = _mm512_test_epi16_mask(index, bit6);
  const __mmask32 high7 = _mm512_test_epi16_mask(index, bit7);
  __m512i colour = _mm512_mask_blend_epi16(high7, _mm512_mask_blend_epi16(high6, c0, c1),
                                           _mm512_mask_blend_epi16(high6, c2, c3));
  if constexpr (Transparent) store &= _mm512_test_epi16_mask(index, index);
  if constexpr (Alpha) {
    V32 v = (V32)colour;
    Blend(v, (V32)under, a, w);
    colour = (__m512i)v;
  }
  return colour;
}

// Row k of a packed step (Lanes pixels each) moved to the bottom lanes, for its store.
template <int Lanes>
TASSEL_AVX512 TASSEL_INLINE __m512i Group(__m512i v, int k) {
  if constexpr (Lanes == 16)
    return k ? _mm512_shuffle_i64x2(v, v, 0xEE) : v;
  else
    return _mm512_permutexvar_epi64(
        _mm512_add_epi64(_mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0), _mm512_set1_epi64(2 * k)), v);
}

// Tiles are drawn in rows of 8 and 16 pixels: 4 or 2 such rows fill one step.
template <bool Transparent, bool Alpha, int Width>
TASSEL_AVX512 TASSEL_INLINE void PackedStep(const TTable512& t, uint16_t* dst, ptrdiff_t dstStride,
                                            const uint8_t* src, ptrdiff_t srcStride, V32 a, V32 w) {
  constexpr int Count = 32 / Width;
  __m256i bytes;
  __m512i under = _mm512_setzero_si512();
  if constexpr (Width == 16) {
    bytes = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + srcStride)), 1);
    if constexpr (Alpha)
      under = _mm512_inserti64x4(
          _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst))),
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + dstStride)), 1);
  } else {
    uint64_t k[4];
    for (int r = 0; r < 4; ++r) std::memcpy(&k[r], src + r * srcStride, 8);
    bytes = _mm256_set_epi64x(static_cast<long long>(k[3]), static_cast<long long>(k[2]),
                              static_cast<long long>(k[1]), static_cast<long long>(k[0]));
    if constexpr (Alpha) {
      under = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst)));
      under =
          _mm512_inserti32x4(under, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + dstStride)), 1);
      under = _mm512_inserti32x4(under,
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 2 * dstStride)), 2);
      under = _mm512_inserti32x4(under,
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 3 * dstStride)), 3);
    }
  }
  __mmask32 store = 0xFFFFFFFFu;
  const __m512i colour = Colour32<Transparent, Alpha>(t, _mm512_cvtepu8_epi16(bytes), under, a, w, store);
  constexpr __mmask32 rowMask = (1u << Width) - 1u;
  for (int r = 0; r < Count; ++r)
    _mm512_mask_storeu_epi16(dst + r * dstStride, (store >> (r * Width)) & rowMask, Group<Width>(colour, r));
}

template <bool Transparent, bool Alpha>
TASSEL_AVX512 void RectAvx512(const TGlintRowWrite& how, uint16_t* dstRows, ptrdiff_t dstStride,
                              const uint8_t* srcRows, ptrdiff_t srcStride, int n, int rows) {
  TTable512 t;
  for (int i = 0; i < 8; ++i) t.Part[i] = _mm512_loadu_si512(how.Table + 32 * i);
  const V32 a = (V32)_mm512_set1_epi16(static_cast<short>(how.Alpha));
  const V32 w = (V32)_mm512_set1_epi16(static_cast<short>(257 - how.Alpha));
  int row = 0;
  if (n == 16) {
    for (; row + 2 <= rows; row += 2)
      PackedStep<Transparent, Alpha, 16>(t, dstRows + row * dstStride, dstStride, srcRows + row * srcStride,
                                         srcStride, a, w);
  } else if (n == 8) {
    for (; row + 4 <= rows; row += 4)
      PackedStep<Transparent, Alpha, 8>(t, dstRows + row * dstStride, dstStride, srcRows + row * srcStride,
                                        srcStride, a, w);
  }
  for (; row < rows; ++row) {
    uint16_t* dst = dstRows + row * dstStride;
    const uint8_t* src = srcRows + row * srcStride;
    for (int i = 0; i < n; i += 32) {
      const int left = n - i;
      const __mmask32 live = left >= 32 ? 0xFFFFFFFFu : ((1u << left) - 1u);
      // Masked-off bytes are neither read nor able to fault.
      const __m512i index =
          _mm512_cvtepu8_epi16(_mm512_castsi512_si256(_mm512_maskz_loadu_epi8(live, src + i)));
      const __m512i under = Alpha ? _mm512_maskz_loadu_epi16(live, dst + i) : _mm512_setzero_si512();
      __mmask32 store = live;
      const __m512i colour = Colour32<Transparent, Alpha>(t, index, under, a, w, store);
      _mm512_mask_storeu_epi16(dst + i, store, colour);
    }
  }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

bool GlintProcessorHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool GlintProcessorHasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

void GlintWriteRectSse(const TGlintRowWrite& how, uint16_t* dst, ptrdiff_t dstStride, const uint8_t* src,
                       ptrdiff_t srcStride, int n, int rows) {
  if (n < 8) return GlintWriteRectPlain(how, dst, dstStride, src, srcStride, n, rows);
  ByMode(how, [&](auto transparent, auto alpha) {
    RectSse<transparent(), alpha()>(how, dst, dstStride, src, srcStride, n, rows);
  });
}

void GlintWriteRectAvx2(const TGlintRowWrite& how, uint16_t* dst, ptrdiff_t dstStride, const uint8_t* src,
                        ptrdiff_t srcStride, int n, int rows) {
  if (n < 16) return GlintWriteRectSse(how, dst, dstStride, src, srcStride, n, rows);
  ByMode(how, [&](auto transparent, auto alpha) {
    RectAvx2<transparent(), alpha()>(how, dst, dstStride, src, srcStride, n, rows);
  });
}

void GlintWriteRectAvx512(const TGlintRowWrite& how, uint16_t* dst, ptrdiff_t dstStride, const uint8_t* src,
                          ptrdiff_t srcStride, int n, int rows) {
  ByMode(how, [&](auto transparent, auto alpha) {
    RectAvx512<transparent(), alpha()>(how, dst, dstStride, src, srcStride, n, rows);
  });
}

void GlintCopyRectSse(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                      ptrdiff_t srcStride, int n, int rows) {
  if (n < 8)
    GlintCopyRectPlain(dst, dstStride, colours, holes, srcStride, n, rows);
  else if (holes)
    CopySse<true>(dst, dstStride, colours, holes, srcStride, n, rows);
  else
    CopySse<false>(dst, dstStride, colours, holes, srcStride, n, rows);
}

void GlintCopyQuartersSse(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                          ptrdiff_t srcStride, const ptrdiff_t at[4]) {
  for (int q = 0; q < 4; ++q) {
    uint16_t* d = dst + (q / 2) * 8 * dstStride + (q % 2) * 8;
    if (holes)
      CopySse<true>(d, dstStride, colours + at[q], holes + at[q], srcStride, 8, 8);
    else
      CopySse<false>(d, dstStride, colours + at[q], nullptr, srcStride, 8, 8);
  }
}

void GlintCopyRectAvx2(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                       ptrdiff_t srcStride, int n, int rows) {
  if (n < 8)
    GlintCopyRectPlain(dst, dstStride, colours, holes, srcStride, n, rows);
  else if (holes)
    CopyAvx2<true>(dst, dstStride, colours, holes, srcStride, n, rows);
  else
    CopyAvx2<false>(dst, dstStride, colours, holes, srcStride, n, rows);
}

void GlintCopyQuartersAvx2(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                           ptrdiff_t srcStride, const ptrdiff_t at[4]) {
  if (holes)
    CopyQuartersAvx2<true>(dst, dstStride, colours, holes, srcStride, at);
  else
    CopyQuartersAvx2<false>(dst, dstStride, colours, holes, srcStride, at);
}

#endif
