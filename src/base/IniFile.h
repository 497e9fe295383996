#pragma once
// Windows-style ini files ("[Section]" and "Key=Value" lines). Section and key
// names compare without regard to case; values are kept as the file's bytes.

#include <map>
#include <string>

class TIniFile {
 public:
  TIniFile() = default;
  // Reads the file; a missing or unreadable file gives an empty ini (defaults everywhere).
  explicit TIniFile(const std::string& fileName);
  static TIniFile FromText(const std::string& text);

  bool Exists() const { return FExists; }
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // Leading decimal integer of the value (as the system reads it); def when absent or not a number.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  bool HasKey(const std::string& section, const std::string& key) const;

 private:
  bool FExists = false;
  std::map<std::string, std::map<std::string, std::string>> FValues;  // lower-case names
  void Parse(const std::string& text);
};
