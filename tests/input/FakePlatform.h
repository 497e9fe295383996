/*
 * Stands in for the real platform: a test sets key, mouse, pad and focus state directly in public
 * fields, and the code under test reads that state through the overrides. Events placed in Queue
 * are handed over once by PumpEvents. Time only moves when Sleep is called or Clock is set, and
 * video, audio and message boxes do nothing.
 */
#pragma once
// A platform whose devices the test sets by hand.

#include <array>
#include <vector>

#include "platform/Platform.h"

class TFakePlatform : public Platform::TPlatform {
 public:
  // Indexed by VK code; IsKeyDown returns false for codes outside the array rather than indexing
  // past it.
  std::array<bool, Platform::VK::Count> Keys{};
  bool LeftMouse = false, RightMouse = false;
  bool Pad = false;
  // Raw stick X and Y as the test writes them; PadAxis returns 0 for any other axis number.
  int Axis[2] = {0, 0};
  std::array<bool, static_cast<int>(Platform::PadButton::Count)> PadButtons{};
  bool Active = true;
  uint64_t Clock = 0;
  std::vector<Platform::Event> Queue;

  void OpenVideo(bool, bool) override {}
  void SetScreenMode(bool, bool) override {}
  void SetCaption(const std::string&) override {}
  void Present(const uint16_t*, int, int, int) override {}
  // A fixed 320x240 rectangle at the origin, whatever mode was asked for.
  void DisplayRect(int& left, int& top, int& width, int& height) const override {
    left = top = 0;
    width = 320;
    height = 240;
  }
  bool IsActive() const override { return Active; }
  // Moves the queued events out, so each one reaches the caller exactly once.
  void PumpEvents(std::vector<Platform::Event>& out) override {
    out.insert(out.end(), Queue.begin(), Queue.end());
    Queue.clear();
  }
  bool IsKeyDown(int key) const override { return key >= 0 && key < Platform::VK::Count && Keys[key]; }
  bool IsMouseButtonDown(int button) const override {
    return button == Platform::VK::LButton ? LeftMouse : button == Platform::VK::RButton ? RightMouse : false;
  }
  bool HasGamePad() const override { return Pad; }
  int PadAxis(int axis) const override { return axis >= 0 && axis < 2 ? Axis[axis] : 0; }
  bool IsPadButtonDown(Platform::PadButton button) const override {
    return PadButtons[static_cast<int>(button)];
  }
  uint64_t Milliseconds() override { return Clock; }
  // Advances the virtual clock instead of waiting, so a loop that sleeps out its frame time runs
  // at once.
  void Sleep(int milliseconds) override { Clock += milliseconds; }
  void WaitEvent() override {}
  // Opening audio always fails, so no audio callback is ever started.
  bool OpenAudio(int, Platform::AudioCallback) override { return false; }
  void CloseAudio() override {}
  int AudioSampleRate() const override { return 44100; }
  void LockAudio() override {}
  void UnlockAudio() override {}
  void MessageBox(const std::string&, const std::string&, Platform::MessageKind) override {}
};
