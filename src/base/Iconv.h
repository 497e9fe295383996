#pragma once
// One direction of iconv, opened with the object and closed with it. The program's
// text conversions (code pages, font tables, the data tool) all go through it.

#include <string>
#include <string_view>

class TIconv {
 public:
  TIconv() : FHandle(Closed()) {}
  // Not open when iconv does not know the pair of encodings.
  TIconv(const char* to, const char* from);
  ~TIconv();
  TIconv(TIconv&& other) noexcept;
  TIconv& operator=(TIconv&& other) noexcept;
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  bool IsOpen() const { return FHandle != Closed(); }
  // Converts the whole input from its initial state; false when it is not open or a
  // sequence does not convert (invalid or incomplete input, a character the target
  // lacks), and then `output` holds nothing useful. Unless `finish`, what the converter
  // holds back at the end is not written: CP1258 keeps a letter waiting for a combining
  // mark, so that a lone letter decodes to nothing.
  bool Convert(std::string_view input, std::string& output, bool finish = true) const;
  // For a converter from "UTF-32LE": one code point to the target encoding (not finished).
  bool ConvertCodePoint(char32_t codePoint, std::string& output) const;

 private:
  static void* Closed() { return reinterpret_cast<void*>(-1); }
  void* FHandle;
};
