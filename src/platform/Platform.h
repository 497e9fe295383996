#pragma once
// The one interface between the game and its devices. Core code reaches the window,
// the keyboard, the mouse, the game controller, the clock and the audio device only
// through this class; the SDL back end and the headless back end implement it. (Files,
// folders and the environment are the base layer's: base/Files.h.)

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/KeyNames.h"

namespace Platform {

// Key codes are the Windows virtual-key codes (base/KeyNames.h).
namespace VK = ::VK;

// Buttons of the first game controller (SDL game-controller layout).
enum class PadButton : int {
  A = 0,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};

enum class MessageKind { Information, Error, Warning };

struct Event {
  enum class Type { KeyDown, KeyUp, MouseDown, MouseUp, PadDown, PadUp, Quit, Activated, Deactivated };
  Type Kind;
  int Code = 0;         // virtual-key code, mouse button (VK::LButton ...), or PadButton
  bool Repeat = false;  // key auto-repeat from the system
  bool Alt = false;     // Alt was held when the key went down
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
};

}  // namespace Platform
