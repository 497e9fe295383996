#pragma once
// The headless back end: no window, a virtual clock that only moves when the game
// sleeps (so a run is bit-for-bit repeatable whatever the machine's speed), input
// from a script, and audio rendered into memory as the clock advances.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace Platform {

// One scripted input event at a virtual time in milliseconds.
struct TScriptedEvent {
  uint64_t Time = 0;
  Event Data{Event::Type::KeyDown};
  int Axis = -1;  // for axis moves: which axis; Data.Code holds the value
};

// Parses an input script. Each non-empty line is "TIME ACTION [ARGUMENTS]":
//   TIME     frame number N (the start of frame N, N * 1000 / 60 ms), optionally "+MS"
//            milliseconds into that frame, e.g. "30" or "30+5".
//   ACTION   down KEY | up KEY | tap KEY [FRAMES] (down, then up FRAMES later, default 1)
//            | mouse-down BUTTON | mouse-up BUTTON (left, right, middle)
//            | pad-down BUTTON | pad-up BUTTON (a, b, x, y, back, start, up, down, left, right ...)
//            | axis N VALUE | blur | focus | quit
//   KEY      a key name or code as KeyCodeFromName reads it (base/KeyNames.h: Up, Enter,
//            Space, Escape, Shift, Alt, F1..F24, A..Z, 0..9, Num0..Num9, NumAdd, 0xNN ...).
//            Add "+Alt" to a key name to press it with Alt held (e.g. Enter+Alt).
// Lines starting with '#' are comments. Throws std::invalid_argument naming the line.
std::vector<TScriptedEvent> ParseInputScript(const std::string& text);

class THeadlessPlatform : public TPlatform {
 public:
  THeadlessPlatform();

  void SetScript(std::vector<TScriptedEvent> events);
  // Queues an event at the current virtual time (tests).
  void Inject(const Event& event);
  void SetActive(bool active) { FActive = active; }
  void SetPadConnected(bool connected) { FPadConnected = connected; }

  // What the last Present showed, and how many presents there were.
  const std::vector<uint16_t>& LastFrame() const { return FLastFrame; }
  int PresentCount() const { return FPresentCount; }
  bool FullScreen() const { return FFullScreen; }
  bool Zoom() const { return FZoom; }
  const std::string& Caption() const { return FCaption; }
  const std::vector<std::string>& Messages() const { return FMessages; }

  // The most stereo frames a 16-bit WAVE file can hold (its sizes are 32-bit): about
  // 6 h 45 min at 44.1 kHz.
  static constexpr uint64_t MaxWaveFrames = (0xFFFFFFFFull - 36) / 4;
  // Audio rendered so far (interleaved stereo) when capture is on; capture stops after
  // `maxFrames` frames.
  void CaptureAudio(bool on, uint64_t maxFrames = MaxWaveFrames) {
    FCaptureAudio = on;
    FCaptureLimit = std::min(maxFrames, MaxWaveFrames);
  }
  const std::vector<int16_t>& RenderedAudio() const { return FAudio; }
  // True once capture stopped at its limit while the run went on playing.
  bool AudioCaptureFull() const { return FCaptureFull; }
  // Writes the captured audio as a 16-bit stereo WAVE file; false on failure.
  bool WriteAudioWave(const std::string& fileName) const;

  void OpenVideo(bool fullScreen, bool zoom) override;
  void SetScreenMode(bool fullScreen, bool zoom) override;
  void SetCaption(const std::string& caption) override { FCaption = caption; }
  void Present(const uint16_t* pixels, int width, int height, int pitch) override;
  void DisplayRect(int& left, int& top, int& width, int& height) const override;
  bool IsActive() const override { return FActive; }

  void PumpEvents(std::vector<Event>& out) override;
  bool IsKeyDown(int virtualKey) const override;
  bool IsMouseButtonDown(int button) const override;
  bool HasGamePad() const override { return FPadConnected; }
  int PadAxis(int axis) const override;
  bool IsPadButtonDown(PadButton button) const override;

  uint64_t Milliseconds() override { return FNow; }
  void Sleep(int milliseconds) override;
  void WaitEvent() override;

  bool OpenAudio(int sampleRate, AudioCallback callback) override;
  void CloseAudio() override;
  int AudioSampleRate() const override { return FSampleRate; }
  void LockAudio() override {}
  void UnlockAudio() override {}

  void MessageBox(const std::string& caption, const std::string& text, MessageKind kind) override;

 private:
  uint64_t FNow = 0;
  bool FActive = true;
  bool FFullScreen = false;
  bool FZoom = false;
  bool FPadConnected = false;
  std::string FCaption;
  std::vector<TScriptedEvent> FScript;  // sorted by time
  size_t FNext = 0;
  std::vector<Event> FInjected;
  std::array<bool, VK::Count> FKeys{};
  std::array<bool, static_cast<int>(PadButton::Count)> FPadButtons{};
  std::array<int, 4> FAxes{};
  std::vector<uint16_t> FLastFrame;
  int FPresentCount = 0;
  std::vector<std::string> FMessages;
  AudioCallback FAudioCallback;
  int FSampleRate = 0;
  uint64_t FAudioFramesDone = 0;
  bool FCaptureAudio = false;
  bool FCaptureFull = false;
  uint64_t FCaptureLimit = MaxWaveFrames;
  std::vector<int16_t> FAudio;

  void Apply(const Event& event);
  void RenderAudioUntilNow();
};

}  // namespace Platform
