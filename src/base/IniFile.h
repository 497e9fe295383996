#pragma once
// Windows-style ini files ("[Section]" and "Key=Value" lines), read one way wherever
// they come from (a game's Tassel.ini, the user's tassel.ini): section and key names
// compare without regard to ASCII case, the first occurrence of a key counts, values
// are the file's bytes without surrounding white space or one pair of enclosing
// double quotes, and lines starting with ';' or '#' are comments.

#include <map>
#include <string>
#include <string_view>

// One line of an ini file as the reader sees it.
struct TIniLine {
  enum TKind { Other, Section, Key };
  TKind Kind = Other;
  std::string Name;   // the section's or the key's name, as written
  std::string Value;  // a key's value
};
TIniLine ParseIniLine(std::string_view line);

// A value as an integer, as the system reads one: an optional sign and the leading
// decimal digits ("12abc" is 12); `fallback` when there are none or the number does
// not fit in 32 bits.
int IniInteger(std::string_view value, int fallback);

// Ini files larger than this are not configuration files: they read as empty.
constexpr size_t MaxIniFileBytes = 1 << 20;

class TIniFile {
 public:
  TIniFile() = default;
  // Reads the file; a missing, unreadable or oversized file gives an empty ini
  // (defaults everywhere).
  explicit TIniFile(const std::string& fileName);
  static TIniFile FromText(std::string_view text);

  bool Exists() const { return FExists; }
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  bool HasKey(const std::string& section, const std::string& key) const;

 private:
  bool FExists = false;
  std::map<std::string, std::map<std::string, std::string>> FValues;  // folded names
  void Parse(std::string_view text);
};
