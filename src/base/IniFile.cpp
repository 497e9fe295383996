/*
 * Reads ini text line by line. ParseIniLine classifies each line; Parse tracks the current section
 * and stores keys under case-folded section and key names; the readers fold their arguments the
 * same way before looking up. Keys before any section header go under the empty section name.
 * ReadInteger parses the stored string with IniInteger, so a missing key and an unreadable number
 * both give the default.
 */
#include "base/IniFile.h"

#include <climits>
#include <fstream>

#include "base/TextHelpers.h"

TIniLine ParseIniLine(std::string_view line) {
  TIniLine result;
  const std::string_view text = TrimSpace(line);
  // Blank and comment lines stay Other, which Parse skips.
  if (text.empty() || text[0] == ';' || text[0] == '#') return result;
  if (text[0] == '[') {
    // A missing ']' ends the name at the line's end.
    const size_t close = text.find(']');
    result.Kind = TIniLine::Section;
    result.Name =
        TrimSpace(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return result;
  }
  const size_t eq = text.find('=');
  // A line with neither a header nor '=' is Other.
  if (eq == std::string_view::npos) return result;
  std::string_view value = TrimSpace(text.substr(eq + 1));
  // Quotes go only when they enclose the whole value: "\"a" keeps its quote.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  result.Kind = TIniLine::Key;
  result.Name = TrimSpace(text.substr(0, eq));
  result.Value = value;
  return result;
}

int IniInteger(std::string_view value, int fallback) {
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  // A lone sign or a leading non-digit gives the fallback: "-x" and "" both do.
  if (i >= value.size() || value[i] < '0' || value[i] > '9') return fallback;
  long long n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    // Checking after each digit keeps n far inside long long: "2147483648" returns the fallback at
    // its last digit.
    if (n > INT_MAX) return fallback;
  }
  return static_cast<int>(negative ? -n : n);
}

TIniFile::TIniFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 when the size cannot be read; that and an oversized file both leave FExists
  // false.
  if (size < 0 || size > static_cast<std::streamoff>(MaxIniFileBytes)) return;
  in.seekg(0);
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), size);
  FExists = true;
  Parse(text);
}

TIniFile TIniFile::FromText(std::string_view text) {
  TIniFile ini;
  ini.FExists = true;
  ini.Parse(text);
  return ini;
}

void TIniFile::Parse(std::string_view text) {
  std::string section;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line needs no newline.
    if (end == std::string_view::npos) end = text.size();
    const TIniLine line = ParseIniLine(text.substr(start, end - start));
    if (line.Kind == TIniLine::Section)
      section = FoldAsciiCase(line.Name);
    else if (line.Kind == TIniLine::Key)
      FValues[section].try_emplace(FoldAsciiCase(line.Name), line.Value);  // the first one counts
    // end + 1 may pass the text's end, which ends the loop.
    start = end + 1;
  }
}

bool TIniFile::HasKey(const std::string& section, const std::string& key) const {
  auto s = FValues.find(FoldAsciiCase(section));
  return s != FValues.end() && s->second.count(FoldAsciiCase(key)) > 0;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  auto s = FValues.find(FoldAsciiCase(section));
  if (s == FValues.end()) return def;
  auto k = s->second.find(FoldAsciiCase(key));
  return k == s->second.end() ? def : k->second;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  return IniInteger(ReadString(section, key, ""), def);
}
