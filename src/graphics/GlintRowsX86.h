#pragma once
// The vector forms of the blit row loop on x86-64 (see GlintRows.h). Each is compiled
// for its own instruction set while the rest of the program stays plain x86-64, and
// runs only where the processor has it. n and rows are at least 1.

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TASSEL_ROWS_X86 1

struct TGlintRowWrite;

bool GlintProcessorHasAvx2();
bool GlintProcessorHasAvx512();

void GlintWriteRectSse(const TGlintRowWrite& how, uint16_t* dst, ptrdiff_t dstStride, const uint8_t* src,
                       ptrdiff_t srcStride, int n, int rows);
void GlintWriteRectAvx2(const TGlintRowWrite& how, uint16_t* dst, ptrdiff_t dstStride, const uint8_t* src,
                        ptrdiff_t srcStride, int n, int rows);
void GlintWriteRectAvx512(const TGlintRowWrite& how, uint16_t* dst, ptrdiff_t dstStride, const uint8_t* src,
                          ptrdiff_t srcStride, int n, int rows);
#endif
