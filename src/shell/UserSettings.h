#pragma once
// The player's own settings, beyond what a game decides: fast-forward, the volumes,
// the enlarged window's size and the scaling, kept in the user configuration file
// (base/UserConfig.h). None of them changes how a game plays.

#include <string>
#include <vector>

#include "base/KeyNames.h"

class TUserConfig;

struct TUserSettings {
  static constexpr int MinFastForward = 2, MaxFastForward = 10;
  static constexpr int MinWindowScale = 2, MaxWindowScale = 4;

  int FastForward = 4;                        // [Tassel] FastForward: frames run per frame shown
  bool FastForwardToggle = false;             // [Tassel] FastForwardToggle: a press switches it on and off
  std::vector<int> FastForwardKeys{VK::Tab};  // [Keys] FastForward
  int MusicVolume = 100;                      // [Audio] MusicVolume, 0..100, on top of the game's own
  int SoundVolume = 100;                      // [Audio] SoundVolume
  bool MuteWhenInactive = true;               // [Audio] MuteWhenInactive
  int WindowScale = 2;                        // [Display] WindowScale: the enlarged window (F5), 2..4
  bool SmoothScaling = false;                 // [Display] Scaling=smooth: full screen filled, not whole steps

  // Reads what the file holds; a value out of range is brought into it, one that cannot
  // be read keeps the default and adds a message to `problems` (when given).
  static TUserSettings Read(const TUserConfig& config, std::vector<std::string>* problems = nullptr);
  // Writes every setting (the file is saved by the caller).
  void Write(TUserConfig& config) const;
};

// Keys written as in [Keys] ("Tab, F7"): up to 8, each a name or code KeyCodeFromName
// reads, not Alt. False with a message when one cannot be read.
bool ParseKeyList(const std::string& text, std::vector<int>& keys, std::string& error);
std::string KeyListText(const std::vector<int>& keys);
// A name KeyCodeFromName reads back as `code`: the usual name of a key ("Tab", "F8",
// "Num4", "A"), else "0xNN"; "" for codes outside 1..255.
std::string KeyNameOf(int code);

// Where screenshots go: $XDG_PICTURES_DIR/tassel, else the pictures folder named in the
// desktop's user-dirs.dirs file, else ~/Pictures/tassel.
std::string PicturesFolder();

// The hot keys of the shell itself.
namespace ComfortKeys {
constexpr int Settings = VK::F1;
constexpr int Screenshot = VK::F1 + 7;  // F8 (F9 is the debug screen in test play)
}  // namespace ComfortKeys
