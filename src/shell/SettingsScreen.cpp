/*
 * Runs a two-page settings screen: page 0 edits a private copy of the user settings and the
 * full-screen flag, and page 1 writes key bindings straight into the shared input's key table. The
 * window asks the screen for each line's label and value, so a Redraw after any change shows the
 * new state. Update reads one frame of input and passes Decision, Cancel and Left/Right to Decide
 * and Change. While a key is being captured, KeyPressed takes the next device key. Afterwards
 * Update ignores input until the buttons have been quiet for two frames.
 */
#include "shell/SettingsScreen.h"

#include <algorithm>

#include "input/MultiInput.h"
#include "scenes/GameWindows.h"

namespace {

// Lines of the first page.
enum : int {
  // The order here is the line order of page 0: it indexes the labels array in Label and the cases
  // in Value and Change. lCount is the page's line count.
  lWindowSize,
  lFullScreen,
  lScaling,
  lMusic,
  lSound,
  lMute,
  lSpeed,
  lMode,
  lKeys,
  lClose,
  lCount
};
// Lines of the key page: the bound buttons, the fast-forward key, then these.
constexpr int KeyFastForward = TSettingsScreen::BoundButtonCount;
constexpr int KeyDefaults = KeyFastForward + 1, KeyBack = KeyFastForward + 2,
              KeyLineCount = KeyFastForward + 3;

constexpr int WindowX = 24, WindowY = 8, WindowWidth = 272, WindowHeight = 224;
constexpr int ValueColumn = 132;  // where values start, in the window
constexpr int VolumeStep = 5;

const char* OnOff(bool on) {
  return on ? "On" : "Off";
}

// Text that fits `width` pixels of 6-pixel characters.
std::string Fit(std::string text, int width) {
  // For a width of 128, most is 21, so a 25-character text becomes its first 18 characters plus
  // "...". The floor of 4 keeps most - 3 at 1 or more.
  const size_t most = static_cast<size_t>(std::max(width / 6, 4));
  if (text.size() > most) text = text.substr(0, most - 3) + "...";
  return text;
}

// A window whose lines the screen writes.
class TSettingsWindow : public TLcfWindow {
 public:
  TSettingsWindow(TWindowServices& services, const TSettingsScreen& screen)
      : TLcfWindow(services), Screen(screen) {}
  // The label goes at the line's own x and the value at a fixed column. The line waiting for a key
  // is drawn in colour 2.
  void DrawItem(int32_t x, int32_t y, int32_t index) override {
    DrawText(x, y, Screen.Label(index), 0, false);
    DrawText(ValueColumn, y, Fit(Screen.Value(index), Width - ValueColumn - 12),
             Screen.Capturing() && index == CursorIndex ? 2 : 0, false);
  }
  void Refresh() override {
    TLcfWindow::Refresh();
    // The last line of the window tells the keys.
    const char* help =
        Screen.Page() == 0 ? "Left/Right: change   Cancel: close" : "Decision: bind a key   Cancel: back";
    // The help text sits on the last visible row, below the item rows.
    DrawText(ItemLeft + 4, ItemTop + (VisibleRows - 1) * RowHeight, help, 1, true);
    DrawCell(VisibleRows - 1, false);
  }

 private:
  const TSettingsScreen& Screen;
};

}  // namespace

const std::array<int, TSettingsScreen::BoundButtonCount> TSettingsScreen::BoundButtons = {
    InputButton::Up,       InputButton::Down,   InputButton::Left, InputButton::Right,
    InputButton::Decision, InputButton::Cancel, InputButton::Shift};

TSettingsScreen::TSettingsScreen(TWindowServices& services, TMultiInput& input, TUserSettings settings,
                                 bool fullScreen, int largestWindowScale,
                                 std::function<std::vector<int>(int)> defaultKeys)
    : FServices(services),
      FInput(input),
      FSettings(std::move(settings)),
      FFullScreen(fullScreen),
      FLargestScale(
          std::clamp(largestWindowScale, TUserSettings::MinWindowScale, TUserSettings::MaxWindowScale)),
      FDefaultKeys(std::move(defaultKeys)) {
  // The window keeps a reference back to this screen for its labels and values, so it is built
  // once the members it reads are set.
  FWindow = std::make_unique<TSettingsWindow>(services, *this);
  ShowPage(0, 0);
}

TSettingsScreen::~TSettingsScreen() = default;

int TSettingsScreen::Line() const {
  return FWindow->CursorIndex;
}

int TSettingsScreen::LineCount() const {
  return FPage == 0 ? lCount : KeyLineCount;
}

// ItemCount is set before Refresh so that the window draws the new page's number of lines. The
// cursor is placed last, on the line the caller asks for.
void TSettingsScreen::ShowPage(int page, int line) {
  FPage = page;
  FWindow->Setup(WindowX, WindowY, WindowWidth, WindowHeight, false);
  FWindow->ItemCount = LineCount();
  FWindow->Refresh();
  FWindow->SetActive(true);
  FWindow->SetInputEnabled(true);
  FWindow->SetCursor(line);
}

void TSettingsScreen::Redraw() {
  FWindow->Refresh();
  FWindow->DrawCell(FWindow->CursorIndex, true);
}

std::string TSettingsScreen::Label(int line) const {
  if (FPage == 0) {
    static const char* const labels[lCount] = {
        "Window size",    "Full screen",  "Scaling",         "Music volume", "Sound volume",
        "Mute when away", "Fast-forward", "Fast-forward by", "Keys",         "Close"};
    // Out-of-range lines answer an empty label on both pages instead of reading past the table.
    return line >= 0 && line < lCount ? labels[line] : "";
  }
  if (line >= 0 && line < BoundButtonCount) return InputRowName(BoundButtons[line]);
  if (line == KeyFastForward) return "Fast-forward";
  if (line == KeyDefaults) return "Default keys";
  if (line == KeyBack) return "Back";
  return "";
}

std::string TSettingsScreen::Value(int line) const {
  if (FPage == 1) {
    // While capturing, only the line under the cursor shows the prompt in place of its keys.
    if (FCapturing && line == FWindow->CursorIndex) return "Press a key";
    if (line >= 0 && line < BoundButtonCount) {
      std::string keys = KeyListText(ButtonKeys(BoundButtons[line]));
      // Shift always counts as itself, whatever the table holds.
      if (BoundButtons[line] == InputButton::Shift) keys = keys.empty() ? "Shift" : "Shift, " + keys;
      return keys;
    }
    if (line == KeyFastForward) return KeyListText(FSettings.FastForwardKeys);
    return "";
  }
  switch (line) {
    case lWindowSize:
      return std::to_string(FSettings.WindowScale) + "x";
    case lFullScreen:
      return OnOff(FFullScreen);
    case lScaling:
      return FSettings.SmoothScaling ? "Smooth" : "Whole steps";
    case lMusic:
      return std::to_string(FSettings.MusicVolume);
    case lSound:
      return std::to_string(FSettings.SoundVolume);
    case lMute:
      return OnOff(FSettings.MuteWhenInactive);
    case lSpeed:
      return std::to_string(FSettings.FastForward) + "x";
    case lMode:
      return FSettings.FastForwardToggle ? "Toggle" : "Holding";
    default:
      return "";
  }
}

std::vector<int> TSettingsScreen::ButtonKeys(int button) const {
  std::vector<int> keys;
  // A zero slot in the key row is an unused slot, so it is skipped.
  for (uint8_t key : FInput.KeyRow(button))
    if (key) keys.push_back(key);
  return keys;
}

void TSettingsScreen::SetButtonKeys(int button, const std::vector<int>& keys) {
  // The row starts all zero, so slots past the given keys are left empty, and keys beyond the
  // row's size are dropped.
  TMultiInput::TKeyRow row{};
  for (size_t i = 0; i < keys.size() && i < row.size(); ++i) row[i] = static_cast<uint8_t>(keys[i]);
  FInput.SetKeyRow(button, row);
  FKeysChanged = true;
}

void TSettingsScreen::Sound(int which) {
  if (FServices.PlaySystemSound) FServices.PlaySystemSound(which);
}

void TSettingsScreen::Change(int line, int step) {
  TUserSettings& s = FSettings;
  switch (line) {
    case lWindowSize:
      // Each step moves the scale by one, and the result is kept between MinWindowScale and the
      // largest scale the display allows.
      s.WindowScale = std::clamp(s.WindowScale + step, TUserSettings::MinWindowScale, FLargestScale);
      break;
    case lFullScreen:
      FFullScreen = !FFullScreen;
      break;
    case lScaling:
      s.SmoothScaling = !s.SmoothScaling;
      break;
    case lMusic:
      // Each step moves the volume by 5, clamped to 0–100: 98 plus one step gives 100.
      s.MusicVolume = std::clamp(s.MusicVolume + step * VolumeStep, 0, 100);
      break;
    case lSound:
      s.SoundVolume = std::clamp(s.SoundVolume + step * VolumeStep, 0, 100);
      break;
    case lMute:
      s.MuteWhenInactive = !s.MuteWhenInactive;
      break;
    case lSpeed:
      s.FastForward =
          std::clamp(s.FastForward + step, TUserSettings::MinFastForward, TUserSettings::MaxFastForward);
      break;
    case lMode:
      s.FastForwardToggle = !s.FastForwardToggle;
      break;
    // An unknown line changes nothing, plays no sound and does not call OnChange.
    default:
      return;
  }
  // The change is already stored, so the redraw and OnChange see the new value.
  Sound(WindowSound::Cursor);
  Redraw();
  if (OnChange) OnChange(*this);
}

void TSettingsScreen::Decide(int line) {
  if (FPage == 0) {
    if (line == lKeys) {
      Sound(WindowSound::Decision);
      ShowPage(1, 0);
    } else if (line == lClose) {
      Sound(WindowSound::Decision);
      FClosed = true;
    } else if (line == lWindowSize) {
      // Cycles through the sizes.
      const int next =
          FSettings.WindowScale >= FLargestScale ? TUserSettings::MinWindowScale : FSettings.WindowScale + 1;
      Change(line, next - FSettings.WindowScale);
    } else if (line != lMusic && line != lSound && line != lSpeed) {
      Change(line, 1);
    }
    return;
  }
  if (line == KeyBack) {
    Sound(WindowSound::Cancel);
    ShowPage(0, lKeys);
  } else if (line == KeyDefaults) {
    Sound(WindowSound::Decision);
    // Every bound button gets its default keys back. The fast-forward keys take the value a
    // default-built TUserSettings holds.
    for (int button : BoundButtons) SetButtonKeys(button, FDefaultKeys(button));
    FSettings.FastForwardKeys = TUserSettings().FastForwardKeys;
    Redraw();
    if (OnChange) OnChange(*this);
  } else {
    // Any other line on the key page is a button or the fast-forward key, so Decision starts
    // waiting for the key to bind.
    Sound(WindowSound::Decision);
    FCapturing = true;
    Redraw();
  }
}

bool TSettingsScreen::KeyPressed(int virtualKey) {
  // Answering false when not capturing leaves the key to the caller.
  if (!FCapturing) return false;
  FCapturing = false;
  const int line = FWindow->CursorIndex;
  // Alt silences the key table, Escape keeps the old keys, and the hot keys (settings,
  // screen mode, zoom, screenshot, reset) keep their own meaning: none of them is bound.
  const bool hotKey = virtualKey == ComfortKeys::Settings || virtualKey == ComfortKeys::Screenshot ||
                      virtualKey == VK::F4 || virtualKey == VK::F5 || virtualKey == VK::F12;
  // Values at or below 0, or at or above VK::Count, are outside the key table. Like the reserved
  // keys, they only play the cancel sound and leave the binding as it was.
  if (hotKey || virtualKey == VK::Menu || virtualKey == VK::LMenu || virtualKey == VK::RMenu ||
      virtualKey == VK::Escape || virtualKey <= 0 || virtualKey >= VK::Count) {
    Sound(WindowSound::Cancel);
  } else if (line == KeyFastForward) {
    // One key replaces all keys the line had.
    FSettings.FastForwardKeys = {virtualKey};
    Sound(WindowSound::Decision);
  } else if (line >= 0 && line < BoundButtonCount) {
    SetButtonKeys(BoundButtons[line], {virtualKey});
    Sound(WindowSound::Decision);
  }
  // The key may now be a button's: it must not act on the screen before it is let go.
  FWaitRelease = true;
  // The quiet count starts over for the new wait.
  FQuietFrames = 0;
  Redraw();
  if (OnChange) OnChange(*this);
  return true;
}

void TSettingsScreen::Update() {
  if (FCapturing) return;
  if (FWaitRelease) {
    // The bound key reaches the buttons only when the devices are next sampled, so its
    // press may come a frame or two later: the screen listens again after two frames
    // without any button.
    FQuietFrames = FInput.Held() == 0 && FInput.Pressed() == 0 ? FQuietFrames + 1 : 0;
    if (FQuietFrames >= 2) FWaitRelease = false;
    return;
  }
  const int before = FWindow->CursorIndex;
  FWindow->Update();
  // A frame that moved the cursor does nothing else, so the same press cannot also act on the new
  // line.
  if (FWindow->CursorIndex != before) return;
  const int line = FWindow->CursorIndex;
  if (FInput.IsPressed(InputButton::Decision)) {
    Decide(line);
  } else if (FInput.IsPressed(InputButton::Cancel)) {
    // Cancel on the key page returns to page 0 with the cursor on Keys; on page 0 it closes the
    // screen.
    if (FPage == 1) {
      Sound(WindowSound::Cancel);
      ShowPage(0, lKeys);
    } else {
      Sound(WindowSound::Cancel);
      FClosed = true;
    }
  } else if (FPage == 0 && (FInput.IsRepeated(InputButton::Left) || FInput.IsRepeated(InputButton::Right))) {
    // Both buttons act on repeat so that holding one keeps stepping. If both repeat in the same
    // frame, Right wins.
    Change(line, FInput.IsRepeated(InputButton::Right) ? 1 : -1);
  }
}

void TSettingsScreen::Draw() {
  FWindow->Draw();
}
