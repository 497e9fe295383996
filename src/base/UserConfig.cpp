/*
 * Keeps the user's ini file as raw lines so that unknown lines survive a save. Each read parses
 * the lines again through ParseIniLine, each write replaces or inserts a single line, and Save
 * joins the lines with LF.
 */
#include "base/UserConfig.h"

#include <filesystem>
#include <fstream>

#include "base/Files.h"
#include "base/IniFile.h"
#include "base/TextHelpers.h"

std::string TUserConfig::DefaultFileName() {
  return ConfigFolder() + "/tassel.ini";
}

TUserConfig::TUserConfig(std::string fileName) : Name(std::move(fileName)) {
  std::error_code error;
  if (!std::filesystem::exists(Name, error)) return;
  auto size = std::filesystem::file_size(Name, error);
  std::ifstream file(Name, std::ios::binary);
  // A file that is too large or fails to open marks the config unreadable, so that Save refuses to
  // overwrite it with empty Lines.
  if (error || size > MaxIniFileBytes || !file) {
    Readable = false;
    return;
  }
  std::string line;
  while (std::getline(file, line)) Lines.push_back(line);
}

int TUserConfig::FindKey(const std::string& section, const std::string& key, int* sectionEnd) const {
  bool inSection = false;
  int found = -1;
  *sectionEnd = -1;
  for (int i = 0; i < int(Lines.size()); ++i) {
    const TIniLine line = ParseIniLine(Lines[i]);
    if (line.Kind == TIniLine::Section) {
      // The scan stops at the next section header, so a later section of the same name is never
      // searched. sectionEnd points after the last non-blank line, e.g. [Tassel] at 0, a key at 1
      // and a blank line at 2 give 2.
      if (inSection) return found;
      inSection = SameAsciiNoCase(line.Name, section);
      if (inSection) *sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (!TrimSpace(Lines[i]).empty()) *sectionEnd = i + 1;
    if (found < 0 && line.Kind == TIniLine::Key && SameAsciiNoCase(line.Name, key)) found = i;
  }
  return found;
}

std::string TUserConfig::ReadString(const std::string& section, const std::string& key,
                                    const std::string& fallback) const {
  int sectionEnd;
  int at = FindKey(section, key, &sectionEnd);
  return at < 0 ? fallback : ParseIniLine(Lines[at]).Value;
}

int TUserConfig::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
  return IniInteger(ReadString(section, key, ""), fallback);
}

void TUserConfig::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  std::string clean = value;
  // A line break would split the value over several lines on the next read, so each one becomes a
  // space.
  for (char& c : clean)
    if (c == '\n' || c == '\r') c = ' ';
  std::string line = key + "=" + clean;
  int sectionEnd;
  int at = FindKey(section, key, &sectionEnd);
  if (at >= 0) {
    Lines[at] = line;
  } else if (sectionEnd >= 0) {
    Lines.insert(Lines.begin() + sectionEnd, line);
  } else {
    // A new section goes after a blank line, unless the file already ends with one.
    if (!Lines.empty() && !TrimSpace(Lines.back()).empty()) Lines.push_back("");
    Lines.push_back("[" + section + "]");
    Lines.push_back(line);
  }
}

bool TUserConfig::Save() const {
  if (!Readable) return false;
  std::error_code error;
  std::filesystem::path path(Name);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  std::string text;
  for (const std::string& line : Lines) text += line + '\n';
  return WriteFileReplacing(Name, text);
}
