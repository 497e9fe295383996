#pragma once
// The settings screen (F1 while playing): the player's own settings and key bindings,
// shown in a window of the game's skin over the paused game. Up and Down choose a line,
// Left and Right change its value, Decision toggles or opens, Cancel goes back; on the
// key page Decision waits for the key to bind. What changes takes effect at once
// (through OnChange); the owner saves it when the screen closes.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/UserSettings.h"

class TLcfWindow;
class TMultiInput;
struct TWindowServices;

class TSettingsScreen {
 public:
  // The game buttons whose keys the screen binds, in its order.
  static constexpr int BoundButtonCount = 7;
  static const std::array<int, BoundButtonCount> BoundButtons;

  // `defaultKeys` answers a button's keys as they are before any binding.
  TSettingsScreen(TWindowServices& services, TMultiInput& input, TUserSettings settings, bool fullScreen,
                  int largestWindowScale, std::function<std::vector<int>(int button)> defaultKeys);
  ~TSettingsScreen();
  TSettingsScreen(const TSettingsScreen&) = delete;
  TSettingsScreen& operator=(const TSettingsScreen&) = delete;

  // Called after every change with the screen's present state.
  std::function<void(const TSettingsScreen&)> OnChange;

  // One frame: the input's snapshot of this frame is read.
  void Update();
  // Onto the services' screen.
  void Draw();
  // A key went down (from the device events): while the screen waits for a key to
  // bind, it takes it and answers true.
  bool KeyPressed(int virtualKey);
  void Close() { FClosed = true; }

  bool Closed() const { return FClosed; }
  bool Capturing() const { return FCapturing; }
  bool KeysChanged() const { return FKeysChanged; }
  const TUserSettings& Settings() const { return FSettings; }
  bool FullScreen() const { return FFullScreen; }
  // The line under the cursor and the page (0 settings, 1 keys).
  int Line() const;
  int Page() const { return FPage; }
  // What a line shows (tests read the screen through these).
  std::string Label(int line) const;
  std::string Value(int line) const;
  int LineCount() const;

 private:
  TWindowServices& FServices;
  TMultiInput& FInput;
  TUserSettings FSettings;
  bool FFullScreen;
  int FLargestScale;
  std::function<std::vector<int>(int)> FDefaultKeys;
  std::unique_ptr<TLcfWindow> FWindow;
  int FPage = 0;
  bool FCapturing = false;
  bool FClosed = false;
  bool FKeysChanged = false;
  bool FWaitRelease = false;
  int FQuietFrames = 0;

  void ShowPage(int page, int line);
  void Redraw();
  void Change(int line, int step);
  void Decide(int line);
  void Sound(int which);
  std::vector<int> ButtonKeys(int button) const;
  void SetButtonKeys(int button, const std::vector<int>& keys);
};
