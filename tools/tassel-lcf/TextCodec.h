#pragma once
// Game text is bytes in the game's code page. The data tool shows it as UTF-8 and
// turns it back into the same bytes; text that does not survive the trip is kept as bytes.

#include <string>
#include <string_view>
#include <vector>

#include "base/Iconv.h"

class TTextCodec {
 public:
  // Raises std::runtime_error when the code page is unknown to iconv.
  explicit TTextCodec(const std::string& codePage);

  const std::string& Name() const { return CodePage; }
  // True when the bytes decode and encode back to exactly the same bytes.
  bool Decode(std::string_view bytes, std::string& utf8) const;
  bool Encode(std::string_view utf8, std::string& bytes) const;

 private:
  std::string CodePage;
  TIconv ToUtf8;
  TIconv FromUtf8;
};
