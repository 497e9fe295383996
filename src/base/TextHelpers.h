#pragma once
// Small text rules the whole program shares: ASCII case folding (names of files,
// keys, ini sections), trimming, and telling UTF-8 from code-page bytes.

#include <string>
#include <string_view>

// Folds ASCII letters to lower case; every other byte is kept, so code-page text
// (whose trail bytes may be ASCII letters) is never folded by accident of locale.
std::string FoldAsciiCase(std::string_view text);
inline char FoldAsciiCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// True when both are equal once their ASCII letters are folded.
bool SameAsciiNoCase(std::string_view a, std::string_view b);
// Without leading and trailing ASCII white space (space, tab, CR, LF, VT, FF).
std::string_view TrimSpace(std::string_view text);
// Every byte below 0x80.
bool IsAscii(std::string_view text);
// Reads as UTF-8: every lead byte is C2..F4 with its number of continuation bytes
// (80..BF) after it. C0, C1 and F5..FF never are; code-page text (Shift-JIS, 125x)
// almost never passes, which is what the callers tell apart.
bool IsValidUtf8(std::string_view text);
