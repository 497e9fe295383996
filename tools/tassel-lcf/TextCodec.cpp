/*
 * Converts game text between one code page and UTF-8 through two iconv handles opened in the
 * constructor; ASCII passes through unconverted in both directions.
 */
#include "TextCodec.h"

#include <stdexcept>

#include "base/TextHelpers.h"

TTextCodec::TTextCodec(const std::string& codePage)
    : CodePage(codePage), ToUtf8("UTF-8", codePage.c_str()), FromUtf8(codePage.c_str(), "UTF-8") {
  if (!ToUtf8.IsOpen() || !FromUtf8.IsOpen()) throw std::runtime_error("Unknown encoding: " + codePage);
}

bool TTextCodec::Decode(std::string_view bytes, std::string& utf8) const {
  if (IsAscii(bytes)) {
    utf8.assign(bytes);
    return true;
  }
  std::string back;
  if (!ToUtf8.Convert(bytes, utf8) || !FromUtf8.Convert(utf8, back)) return false;
  // A decode counts only if re-encoding gives the exact input bytes, so lossy conversions are
  // rejected.
  return back == bytes;
}

bool TTextCodec::Encode(std::string_view utf8, std::string& bytes) const {
  if (IsAscii(utf8)) {
    bytes.assign(utf8);
    return true;
  }
  return FromUtf8.Convert(utf8, bytes);
}
