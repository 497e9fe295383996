// Code-page detection reads the text of an untrusted database file: the chunk walker
// and the decoders must stay within bounds and finish quickly on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/TextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> strings = TextEncoding::CollectLcfStrings(bytes);
  strings.emplace_back(bytes.substr(0, 4096));
  TextEncoding::DetectCodePage(strings);
  for (int page : {932, 936, 949, 950, 1252, 1251})
    for (size_t pos = 0; pos < bytes.size() && pos < 512;) pos += TextEncoding::CharLength(page, bytes, pos);
  TextEncoding::ToUtf8(932, bytes.substr(0, 4096));
  TextEncoding::ToUtf8(950, bytes.substr(0, 4096));
  return 0;
}
