#include "TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

namespace {

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

bool Convert(void* handle, std::string_view input, std::string& output) {
  auto cd = static_cast<iconv_t>(handle);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  output.clear();
  std::string buffer(input.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* out = buffer.data();
  size_t outLeft = buffer.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
      if (errno != E2BIG) return false;
      size_t used = buffer.size() - outLeft;
      buffer.resize(buffer.size() * 2);
      out = buffer.data() + used;
      outLeft = buffer.size() - used;
    }
  }
  if (iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) return false;
  buffer.resize(buffer.size() - outLeft);
  output = std::move(buffer);
  return true;
}

}  // namespace

TTextCodec::TTextCodec(const std::string& codePage) : CodePage(codePage) {
  iconv_t to = iconv_open("UTF-8", codePage.c_str());
  if (to == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("Unknown encoding: " + codePage);
  iconv_t from = iconv_open(codePage.c_str(), "UTF-8");
  if (from == reinterpret_cast<iconv_t>(-1)) {
    iconv_close(to);
    throw std::runtime_error("Unknown encoding: " + codePage);
  }
  ToUtf8 = to;
  FromUtf8 = from;
}

TTextCodec::~TTextCodec() {
  iconv_close(static_cast<iconv_t>(ToUtf8));
  iconv_close(static_cast<iconv_t>(FromUtf8));
}

bool TTextCodec::Decode(std::string_view bytes, std::string& utf8) const {
  if (IsAscii(bytes)) {
    utf8.assign(bytes);
    return true;
  }
  std::string back;
  if (!Convert(ToUtf8, bytes, utf8) || !Convert(FromUtf8, utf8, back)) return false;
  return back == bytes;
}

bool TTextCodec::Encode(std::string_view utf8, std::string& bytes) const {
  if (IsAscii(utf8)) {
    bytes.assign(utf8);
    return true;
  }
  return Convert(FromUtf8, utf8, bytes);
}
