#include "base/IniFile.h"

#include <cctype>
#include <climits>
#include <fstream>
#include <sstream>

namespace {
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}
// Ini files larger than this are not configuration files.
constexpr std::streamoff MaxIniSize = 1 << 20;
}  // namespace

TIniFile::TIniFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || size > MaxIniSize) return;
  in.seekg(0);
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), size);
  FExists = true;
  Parse(text);
}

TIniFile TIniFile::FromText(const std::string& text) {
  TIniFile ini;
  ini.FExists = true;
  ini.Parse(text);
  return ini;
}

void TIniFile::Parse(const std::string& text) {
  std::istringstream lines(text);
  std::string line, section;
  while (std::getline(lines, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      section = Lower(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Lower(Trim(line.substr(0, eq)));
    // The first occurrence of a key wins, as with the system's ini reader.
    FValues[section].try_emplace(key, Trim(line.substr(eq + 1)));
  }
}

bool TIniFile::HasKey(const std::string& section, const std::string& key) const {
  auto s = FValues.find(Lower(section));
  return s != FValues.end() && s->second.count(Lower(key)) > 0;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  auto s = FValues.find(Lower(section));
  if (s == FValues.end()) return def;
  auto k = s->second.find(Lower(key));
  return k == s->second.end() ? def : k->second;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  const std::string value = ReadString(section, key, "");
  if (value.empty()) return def;
  size_t i = 0;
  bool negative = false;
  if (value[i] == '-' || value[i] == '+') negative = value[i++] == '-';
  if (i >= value.size() || !std::isdigit(static_cast<unsigned char>(value[i]))) return def;
  long long n = 0;
  for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
    n = n * 10 + (value[i] - '0');
    if (n > INT_MAX) return def;
  }
  return static_cast<int>(negative ? -n : n);
}
