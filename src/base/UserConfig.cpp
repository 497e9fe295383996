#include "base/UserConfig.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Platform.h"

namespace {

// A configuration file larger than this is not ours to read (or to overwrite).
constexpr std::uintmax_t MaxConfigBytes = 1 << 20;

std::string Trim(const std::string& s) {
  size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  size_t end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// "[name]" gives name; anything else gives false.
bool SectionOf(const std::string& line, std::string& name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  name = Trim(t.substr(1, t.size() - 2));
  return true;
}

bool KeyOf(const std::string& line, std::string& key, std::string& value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '#') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return true;
}

}  // namespace

std::string TUserConfig::DefaultFileName() {
  return Platform::ConfigFolder() + "/tassel.ini";
}

TUserConfig::TUserConfig(std::string fileName) : Name(std::move(fileName)) {
  std::error_code error;
  if (!std::filesystem::exists(Name, error)) return;
  auto size = std::filesystem::file_size(Name, error);
  std::ifstream file(Name, std::ios::binary);
  if (error || size > MaxConfigBytes || !file) {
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
    std::string name, k, v;
    if (SectionOf(Lines[i], name)) {
      if (inSection) return found;
      inSection = SameName(name, section);
      if (inSection) *sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (!Trim(Lines[i]).empty()) *sectionEnd = i + 1;
    if (found < 0 && KeyOf(Lines[i], k, v) && SameName(k, key)) found = i;
  }
  return found;
}

std::string TUserConfig::ReadString(const std::string& section, const std::string& key,
                                    const std::string& fallback) const {
  int sectionEnd;
  int at = FindKey(section, key, &sectionEnd);
  if (at < 0) return fallback;
  std::string k, v;
  KeyOf(Lines[at], k, v);
  return v;
}

int TUserConfig::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
  std::string text = ReadString(section, key, "");
  if (text.empty()) return fallback;
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return fallback;
  return int(value);
}

void TUserConfig::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  std::string clean = value;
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
    if (!Lines.empty() && !Trim(Lines.back()).empty()) Lines.push_back("");
    Lines.push_back("[" + section + "]");
    Lines.push_back(line);
  }
}

bool TUserConfig::Save() const {
  if (!Readable) return false;
  std::error_code error;
  std::filesystem::path path(Name);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  std::string temporary = Name + ".new" + std::to_string(getpid());
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    for (const std::string& line : Lines) file << line << '\n';
    if (!file.flush()) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), Name.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
