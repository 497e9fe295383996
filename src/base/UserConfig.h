#pragma once
// The user's configuration file: tassel.ini in the configuration folder
// (ConfigFolder()), an ini file read as every ini file is (base/IniFile.h).
// Keys live in section [Tassel] unless a caller says otherwise; section and key names
// compare case-insensitively, the first occurrence of a key counts. Lines this
// program does not know (comments, other keys) are kept when the file is saved.

#include <string>
#include <vector>

constexpr const char* UserConfigSection = "Tassel";

class TUserConfig {
 public:
  // Reads the file; a missing or unreadable file reads as empty.
  explicit TUserConfig(std::string fileName = DefaultFileName());
  static std::string DefaultFileName();
  const std::string& FileName() const { return Name; }

  std::string ReadString(const std::string& key, const std::string& fallback = "") const {
    return ReadString(UserConfigSection, key, fallback);
  }
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;
  // As every ini file's integers: the leading decimal digits (IniInteger).
  int ReadInteger(const std::string& section, const std::string& key, int fallback) const;

  void WriteString(const std::string& key, const std::string& value) {
    WriteString(UserConfigSection, key, value);
  }
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  // Writes a new file and renames it over the old one (creating the folder first).
  // False when that fails, or when the file could not be read in the first place.
  bool Save() const;

 private:
  // Line index of the key's line in the section, or -1; sectionEnd gets the index
  // after the section's last line (or -1 when the section is missing).
  int FindKey(const std::string& section, const std::string& key, int* sectionEnd) const;

  std::string Name;
  std::vector<std::string> Lines;
  bool Readable = true;
};
