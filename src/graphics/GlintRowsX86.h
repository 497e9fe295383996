#pragma once
// The vector forms of the blit row loop on x86-64 (see GlintRows.h). Each is compiled
// for its own instruction set while the rest of the program stays plain x86-64, and
// runs only where the processor has it. n and rows are at least 1. Copies of ready
// colours are bound by memory, not by arithmetic: the 512-bit form copies with the
// 256-bit one (its masked stores cost more than they save on rows of tile pieces).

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

void GlintCopyRectSse(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                      ptrdiff_t srcStride, int n, int rows);
void GlintCopyRectAvx2(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                       ptrdiff_t srcStride, int n, int rows);
void GlintCopyQuartersSse(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                          ptrdiff_t srcStride, const ptrdiff_t at[4]);
void GlintCopyQuartersAvx2(uint16_t* dst, ptrdiff_t dstStride, const uint16_t* colours, const uint8_t* holes,
                           ptrdiff_t srcStride, const ptrdiff_t at[4]);
#endif
