/*
 * Wraps one iconv descriptor: the constructor opens it, the destructor closes it unless it holds
 * the closed marker, and moves pass it on so each descriptor is closed once. Convert resets the
 * converter, then grows its output buffer until all input is consumed. ConvertCodePoint packs a
 * code point as four bytes and sends them through Convert without the final flush.
 */
#include "base/Iconv.h"

#include <iconv.h>

#include <cerrno>
#include <utility>

TIconv::TIconv(const char* to, const char* from) : FHandle(iconv_open(to, from)) {}

TIconv::~TIconv() {
  if (IsOpen()) iconv_close(static_cast<iconv_t>(FHandle));
}

// The moved-from object gets the closed marker, so its destructor skips iconv_close.
TIconv::TIconv(TIconv&& other) noexcept : FHandle(std::exchange(other.FHandle, Closed())) {}

TIconv& TIconv::operator=(TIconv&& other) noexcept {
  // Swapping hands this object's old handle to `other`, whose destructor then closes it.
  std::swap(FHandle, other.FHandle);
  return *this;
}

bool TIconv::Convert(std::string_view input, std::string& output, bool finish) const {
  output.clear();
  if (!IsOpen()) return false;
  const iconv_t cd = static_cast<iconv_t>(FHandle);
  // Null arguments return the converter to its initial state, so state left by an earlier call
  // cannot affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Four output bytes per input byte plus slack; 10 input bytes give a 56-byte buffer.
  std::string buffer(input.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* out = buffer.data();
  size_t outLeft = buffer.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
      // E2BIG only means the output ran out; any other error ends the conversion.
      if (errno != E2BIG) return false;
      // Resizing may move the buffer, so the write position is rebuilt from the count already
      // written.
      const size_t used = buffer.size() - outLeft;
      buffer.resize(buffer.size() * 2);
      out = buffer.data() + used;
      outLeft = buffer.size() - used;
    }
  }
  if (finish && iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) return false;
  buffer.resize(buffer.size() - outLeft);
  output = std::move(buffer);
  return true;
}

bool TIconv::ConvertCodePoint(char32_t codePoint, std::string& output) const {
  // Least significant byte first, as UTF-32LE expects: U+00E9 becomes E9 00 00 00.
  const char utf32[4] = {static_cast<char>(codePoint), static_cast<char>(codePoint >> 8),
                         static_cast<char>(codePoint >> 16), static_cast<char>(codePoint >> 24)};
  return Convert(std::string_view(utf32, 4), output, false);
}
