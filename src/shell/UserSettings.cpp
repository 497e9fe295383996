/*
 * Reads and writes the player's settings in the user configuration file, and turns key codes into
 * the names that file uses. Read starts from the struct's defaults and lets each present key
 * override one field through ReadRange, ReadFlag or the key-list parser, collecting a message for
 * each value it rejects. Write puts every field back in a form Read accepts. PicturesFolder finds
 * the screenshot folder from the environment and the desktop's user-dirs file, falling back to the
 * home folder.
 */
#include "shell/UserSettings.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "base/Files.h"
#include "base/IniFile.h"
#include "base/TextHelpers.h"
#include "base/UserConfig.h"

namespace {

// The most keys one list may hold; ParseKeyList passes it on as the limit.
constexpr int MaxKeys = 8;

// An integer setting: absent keeps `value`; digits are clamped to the range.
void ReadRange(const TUserConfig& config, const char* section, const char* key, int low, int high, int& value,
               std::vector<std::string>* problems) {
  const std::string text(TrimSpace(config.ReadString(section, key, "")));
  if (text.empty()) return;
  // INT32_MIN is the fallback that marks text which does not parse as an integer; such text is
  // reported and the value keeps what it had.
  const int read = IniInteger(text, INT32_MIN);
  if (read == INT32_MIN) {
    if (problems) problems->push_back(std::string(key) + " is not a number: \"" + text + "\"");
    return;
  }
  // A number outside the range is clamped, not rejected: FastForward=15 becomes 10, FastForward=1
  // becomes 2, and no message is added.
  value = std::clamp(read, low, high);
}

// A flag is false only for 0, no, false or off in any letter case; any other non-empty text, such
// as "yes", "2" or "maybe", turns it on, and an empty or absent value keeps it.
void ReadFlag(const TUserConfig& config, const char* section, const char* key, bool& value) {
  const std::string text(TrimSpace(config.ReadString(section, key, "")));
  if (text.empty()) return;
  const std::string folded = FoldAsciiCase(text);
  value = !(folded == "0" || folded == "no" || folded == "false" || folded == "off");
}

// One entry of the name table that KeyNameOf searches in order; the first entry with the code
// wins.
struct TKeyName {
  const char* Name;
  int Code;
};

// An absolute folder from the environment, or "".
std::string AbsoluteVariable(const char* name) {
  // Only a value starting with '/' counts; an unset or relative variable gives "" so the caller
  // falls back.
  const std::string value = EnvironmentValue(name);
  return !value.empty() && value[0] == '/' ? value : "";
}

}  // namespace

std::string KeyNameOf(int code) {
  // Codes 0 and below, and from VK::Count up, have no name.
  if (code <= 0 || code >= VK::Count) return "";
  // Digits, letters, numpad digits and function keys are computed from their ranges before the
  // table is searched: F1+7 gives "F8", Numpad0+4 gives "Num4".
  if (code >= VK::Key0 && code <= VK::Key0 + 9)
    return std::string(1, static_cast<char>('0' + code - VK::Key0));
  if (code >= VK::KeyA && code < VK::KeyA + 26)
    return std::string(1, static_cast<char>('A' + code - VK::KeyA));
  if (code >= VK::Numpad0 && code <= VK::Numpad0 + 9) return "Num" + std::to_string(code - VK::Numpad0);
  if (code >= VK::F1 && code < VK::F1 + 24) return "F" + std::to_string(code - VK::F1 + 1);
  static constexpr TKeyName Names[] = {{"Backspace", VK::Back},
                                       {"Tab", VK::Tab},
                                       {"Enter", VK::Return},
                                       {"Pause", VK::Pause},
                                       {"CapsLock", VK::Capital},
                                       {"Escape", VK::Escape},
                                       {"Space", VK::Space},
                                       {"PageUp", VK::Prior},
                                       {"PageDown", VK::Next},
                                       {"End", VK::End},
                                       {"Home", VK::Home},
                                       {"Left", VK::Left},
                                       {"Up", VK::Up},
                                       {"Right", VK::Right},
                                       {"Down", VK::Down},
                                       {"Insert", VK::Insert},
                                       {"Delete", VK::Delete},
                                       {"NumAdd", VK::Add},
                                       {"NumSubtract", VK::Subtract},
                                       {"NumMultiply", VK::Multiply},
                                       {"NumDivide", VK::Divide},
                                       {"NumDecimal", VK::Decimal},
                                       {"NumLock", VK::NumLock},
                                       {"ScrollLock", VK::Scroll},
                                       {"Shift", VK::Shift},
                                       {"Ctrl", VK::Control},
                                       {"Alt", VK::Menu},
                                       {"LShift", VK::LShift},
                                       {"RShift", VK::RShift},
                                       {"LCtrl", VK::LControl},
                                       {"RCtrl", VK::RControl}};
  for (const TKeyName& entry : Names)
    if (entry.Code == code) return entry.Name;
  // A code found in none of the ranges and not in the table is written as two hex digits of its
  // value.
  static const char Hex[] = "0123456789ABCDEF";
  return std::string("0x") + Hex[code >> 4] + Hex[code & 15];
}

std::string PicturesFolder() {
  std::string home = EnvironmentValue("HOME");
  // Without HOME, /tmp serves as the home folder for both the config path and the last fallback.
  if (home.empty()) home = "/tmp";
  std::string folder = AbsoluteVariable("XDG_PICTURES_DIR");
  if (folder.empty()) {
    // The desktop's own choice, written as XDG_PICTURES_DIR="$HOME/Bilder".
    std::string config = AbsoluteVariable("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    std::string line;
    // At most 200 lines are read, and a missing file yields none; each matching line replaces the
    // earlier choice, so the last valid one wins.
    for (int lines = 0; lines < 200 && std::getline(file, line); ++lines) {
      // Only lines of the exact form XDG_PICTURES_DIR="..." with the closing quote as the last
      // character are used; anything else is skipped.
      if (line.compare(0, key.size(), key) != 0 || line.size() <= key.size() || line.back() != '"') continue;
      std::string value = line.substr(key.size(), line.size() - key.size() - 1);
      // substr(5) keeps the slash: with HOME=/home/u, "$HOME/Bilder" becomes "/home/u/Bilder". A
      // value that is still not absolute after this is ignored.
      if (value.compare(0, 6, "$HOME/") == 0) value = home + value.substr(5);
      if (!value.empty() && value[0] == '/') folder = value;
    }
  }
  if (folder.empty()) folder = home + "/Pictures";
  // The program's own subfolder is appended whichever source chose the folder.
  return folder + "/tassel";
}

bool ParseKeyList(const std::string& text, std::vector<int>& keys, std::string& error) {
  return ParseKeyNames(text, MaxKeys, keys, error);
}

std::string KeyListText(const std::vector<int>& keys) {
  std::string text;
  // Names are joined with ", " and an empty list gives "", the same form ParseKeyList reads.
  for (int key : keys) text += (text.empty() ? "" : ", ") + KeyNameOf(key);
  return text;
}

TUserSettings TUserSettings::Read(const TUserConfig& config, std::vector<std::string>* problems) {
  TUserSettings s;
  ReadRange(config, "Tassel", "FastForward", MinFastForward, MaxFastForward, s.FastForward, problems);
  ReadFlag(config, "Tassel", "FastForwardToggle", s.FastForwardToggle);
  // The "\x01" default tells an absent key from one that is present but empty; only a present
  // value, even an empty one, reaches the parser, and an absent key keeps the default list.
  const std::string keys = config.ReadString("Keys", "FastForward", "\x01");
  if (keys != "\x01") {
    std::string error;
    // A parse failure is reported with its section and key; without a problems list it passes
    // silently.
    if (!ParseKeyList(keys, s.FastForwardKeys, error) && problems)
      problems->push_back("[Keys] FastForward: " + error);
  }
  ReadRange(config, "Audio", "MusicVolume", 0, 100, s.MusicVolume, problems);
  ReadRange(config, "Audio", "SoundVolume", 0, 100, s.SoundVolume, problems);
  ReadFlag(config, "Audio", "MuteWhenInactive", s.MuteWhenInactive);
  ReadRange(config, "Display", "WindowScale", MinWindowScale, MaxWindowScale, s.WindowScale, problems);
  // Case and surrounding spaces are ignored; an empty value keeps the current choice.
  const std::string scaling =
      FoldAsciiCase(std::string(TrimSpace(config.ReadString("Display", "Scaling", ""))));
  if (scaling == "smooth")
    s.SmoothScaling = true;
  else if (scaling == "integer")
    s.SmoothScaling = false;
  else if (!scaling.empty() && problems)
    problems->push_back("Scaling is \"integer\" or \"smooth\", not \"" + scaling + "\"");
  return s;
}

void TUserSettings::Write(TUserConfig& config) const {
  // Every field is written unconditionally, the flags as "1" or "0", which ReadFlag reads back as
  // they were.
  config.WriteString("Tassel", "FastForward", std::to_string(FastForward));
  config.WriteString("Tassel", "FastForwardToggle", FastForwardToggle ? "1" : "0");
  config.WriteString("Keys", "FastForward", KeyListText(FastForwardKeys));
  config.WriteString("Audio", "MusicVolume", std::to_string(MusicVolume));
  config.WriteString("Audio", "SoundVolume", std::to_string(SoundVolume));
  config.WriteString("Audio", "MuteWhenInactive", MuteWhenInactive ? "1" : "0");
  config.WriteString("Display", "WindowScale", std::to_string(WindowScale));
  config.WriteString("Display", "Scaling", SmoothScaling ? "smooth" : "integer");
}
