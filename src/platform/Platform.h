#pragma once
// The one interface between the game and the operating system. Core code reaches
// the window, the keyboard, the clock, the audio device and the user folders only
// through this class; the SDL back end and the headless back end implement it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// Key codes are the Windows virtual-key codes, so that the key tables of the input
// unit mean the same physical keys on every back end.
namespace VK {
constexpr int LButton = 0x01, RButton = 0x02, MButton = 0x04;
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12;
constexpr int Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22;
constexpr int End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
constexpr int Insert = 0x2D, Delete = 0x2E;
constexpr int Key0 = 0x30;  // '0'..'9' = 0x30..0x39, 'A'..'Z' = 0x41..0x5A
constexpr int KeyA = 0x41;
constexpr int Numpad0 = 0x60;  // 0x60..0x69
constexpr int Multiply = 0x6A, Add = 0x6B, Separator = 0x6C, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F;
constexpr int F1 = 0x70;  // F1..F24 = 0x70..0x87
constexpr int F4 = 0x73, F5 = 0x74, F9 = 0x78, F10 = 0x79, F12 = 0x7B;
constexpr int NumLock = 0x90, Scroll = 0x91;
constexpr int LShift = 0xA0, RShift = 0xA1, LControl = 0xA2, RControl = 0xA3, LMenu = 0xA4, RMenu = 0xA5;
constexpr int Count = 256;
}  // namespace VK

// Buttons of the first game controller (SDL game-controller layout).
enum class PadButton : int {
  A = 0, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight, Count
};

enum class MessageKind { Information, Error, Warning };

struct Event {
  enum class Type { KeyDown, KeyUp, MouseDown, MouseUp, PadDown, PadUp, Quit, Activated, Deactivated };
  Type Kind;
  int Code = 0;        // virtual-key code, mouse button (VK::LButton ...), or PadButton
  bool Repeat = false; // key auto-repeat from the system
  bool Alt = false;    // Alt was held when the key went down
};

// Audio output: one stereo stream of signed 16-bit samples pulled by a callback.
// The callback may run on another thread.
using AudioCallback = std::function<void(int16_t* frames, int frameCount)>;

class TPlatform {
 public:
  virtual ~TPlatform() = default;

  // Video. The board is 5-6-5 pixels, `pitch` is in pixels.
  virtual void OpenVideo(bool fullScreen, bool zoom) = 0;
  virtual void SetScreenMode(bool fullScreen, bool zoom) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void Present(const uint16_t* pixels, int width, int height, int pitch) = 0;
  // Where the board is shown, in window (or screen) pixels; used to map the mouse.
  virtual void DisplayRect(int& left, int& top, int& width, int& height) const = 0;
  virtual bool IsActive() const = 0;

  // Events and device state.
  virtual void PumpEvents(std::vector<Event>& out) = 0;
  virtual bool IsKeyDown(int virtualKey) const = 0;
  virtual bool IsMouseButtonDown(int button) const = 0;
  virtual bool HasGamePad() const = 0;
  // Axis values in -32768..32767; 0 = left stick x, 1 = left stick y.
  virtual int PadAxis(int axis) const = 0;
  virtual bool IsPadButtonDown(PadButton button) const = 0;

  // Time.
  virtual uint64_t Milliseconds() = 0;
  virtual void Sleep(int milliseconds) = 0;
  // Blocks until something happens (an event, or a short time-out on real back ends).
  virtual void WaitEvent() = 0;

  // Audio. Returns false when no device can be opened (the game then runs silently).
  virtual bool OpenAudio(int sampleRate, AudioCallback callback) = 0;
  virtual void CloseAudio() = 0;
  virtual int AudioSampleRate() const = 0;
  virtual void LockAudio() = 0;
  virtual void UnlockAudio() = 0;

  // Modal message box (headless: standard error).
  virtual void MessageBox(const std::string& caption, const std::string& text, MessageKind kind) = 0;

  virtual bool IsHeadless() const = 0;
};

// User folders following the XDG base-directory conventions (created on demand by callers).
std::string ConfigFolder();  // $XDG_CONFIG_HOME/tassel or ~/.config/tassel
std::string DataFolder();    // $XDG_DATA_HOME/tassel or ~/.local/share/tassel
std::vector<std::string> SystemDataFolders();  // $XDG_DATA_DIRS entries + "/tassel"

}  // namespace Platform
