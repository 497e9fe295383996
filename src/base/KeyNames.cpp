/*
 * Turns key names into virtual-key codes. KeyCodeFromName folds case, then tries single
 * characters, hexadecimal codes, the name table, numpad digits and function keys, in that order.
 * ParseKeyNames splits the user's list on separators, turns each word into a code with
 * KeyCodeFromName, and collects distinct codes up to a limit, refusing unknown words and Alt.
 */
#include "base/KeyNames.h"

#include <algorithm>
#include <string>

#include "base/TextHelpers.h"

namespace {

struct TNamedKey {
  const char* Name;
  int Code;
};

// Several names may share a code (enter and return); names are lowercase because lookup compares
// folded text.
constexpr TNamedKey Names[] = {
    {"backspace", VK::Back},
    {"tab", VK::Tab},
    {"enter", VK::Return},
    {"return", VK::Return},
    {"pause", VK::Pause},
    {"capslock", VK::Capital},
    {"escape", VK::Escape},
    {"esc", VK::Escape},
    {"space", VK::Space},
    {"pageup", VK::Prior},
    {"pagedown", VK::Next},
    {"end", VK::End},
    {"home", VK::Home},
    {"left", VK::Left},
    {"up", VK::Up},
    {"right", VK::Right},
    {"down", VK::Down},
    {"insert", VK::Insert},
    {"delete", VK::Delete},
    {"numadd", VK::Add},
    {"numsubtract", VK::Subtract},
    {"nummultiply", VK::Multiply},
    {"numdivide", VK::Divide},
    {"numdecimal", VK::Decimal},
    {"numpadplus", VK::Add},
    {"numpadminus", VK::Subtract},
    {"numpadmultiply", VK::Multiply},
    {"numpaddivide", VK::Divide},
    {"numpaddecimal", VK::Decimal},
    {"numlock", VK::NumLock},
    {"scrolllock", VK::Scroll},
    {"shift", VK::Shift},
    {"ctrl", VK::Control},
    {"control", VK::Control},
    {"alt", VK::Menu},
    {"lshift", VK::LShift},
    {"rshift", VK::RShift},
    {"lctrl", VK::LControl},
    {"rctrl", VK::RControl},
};

// Only lowercase letters count, which works because KeyCodeFromName folds the name before calling
// this.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "N" with 1 <= N <= last, digits only; 0 otherwise.
int SmallNumber(std::string_view digits, int last) {
  // At most two digits, so "f007" names no key.
  if (digits.empty() || digits.size() > 2) return 0;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= last ? n : 0;
}

}  // namespace

int KeyCodeFromName(std::string_view name) {
  const std::string key = FoldAsciiCase(name);
  // One character: "7" gives 0x37, "q" gives 0x51; punctuation gives 0.
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= '0' && c <= '9') return VK::Key0 + (c - '0');
    if (c >= 'a' && c <= 'z') return VK::KeyA + (c - 'a');
    return 0;
  }
  // One or two hex digits after "0x": "0x7b" is 7*16+11 = 123, F12.
  if (key.size() >= 3 && key.size() <= 4 && key[0] == '0' && key[1] == 'x') {
    int code = 0;
    for (size_t i = 2; i < key.size(); ++i) {
      const int digit = HexDigit(key[i]);
      if (digit < 0) return 0;
      code = code * 16 + digit;
    }
    return code >= 1 && code < VK::Count ? code : 0;
  }
  for (const TNamedKey& entry : Names)
    if (key == entry.Name) return entry.Code;
  // Exactly one digit after the prefix: "num5" gives 0x65, and "num10" falls through to 0.
  for (std::string_view prefix : {"numpad", "num"}) {
    if (key.size() == prefix.size() + 1 && key.compare(0, prefix.size(), prefix) == 0 && key.back() >= '0' &&
        key.back() <= '9')
      return VK::Numpad0 + (key.back() - '0');
  }
  if (!key.empty() && key[0] == 'f') {
    // "f12" gives n = 12 and 0x70 + 11 = 0x7B; a bare "f" gives n = 0 and so no key.
    if (const int n = SmallNumber(std::string_view(key).substr(1), 24)) return VK::F1 + n - 1;
  }
  return 0;
}

bool ParseKeyNames(std::string_view text, size_t maxKeys, std::vector<int>& keys, std::string& error) {
  std::vector<int> result;
  size_t start = 0;
  // `<=` lets the last word, after the final separator, be read; a trailing separator only yields
  // an empty word, which is skipped.
  while (start <= text.size()) {
    size_t end = text.find_first_of(" \t,\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    // Key names are short; a long word is garbage, not a key.
    const int code = word.size() <= 32 ? KeyCodeFromName(word) : 0;
    if (code == 0 || code == VK::Menu) {
      error = "unknown key \"" + std::string(word.substr(0, 32)) + "\"";
      return false;
    }
    // Repeats are dropped before the limit check, so they never count against maxKeys.
    if (std::find(result.begin(), result.end(), code) != result.end()) continue;
    // With maxKeys 2, "A B C" fails on C; "A A B" succeeds.
    if (result.size() == maxKeys) {
      error = "more than " + std::to_string(maxKeys) + " keys";
      return false;
    }
    result.push_back(code);
  }
  // `keys` changes only here, after every word has been accepted.
  keys = std::move(result);
  return true;
}
