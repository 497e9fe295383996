#pragma once
// The display: owns the 320 x 240 screen board, shows it through the platform in a
// window or full screen, paces the game to a fixed frame rate with frame skipping,
// runs the per-frame callback, handles the display hot keys (F4 / Alt+Enter screen
// mode, F5 zoom, F12 reset) and plays movies into a rectangle of the screen.

#include <cstdint>
#include <functional>
#include <string>

#include "base/Errors.h"
#include "graphics/GlintMovie.h"
#include "graphics/GlintSheet.h"
#include "platform/Platform.h"

enum class TScreenMode { smWindow = 0, smFullScreen = 1 };

// A silent abort: the program is closing (a close request arrived inside a wait).
class EGlintDrawAbort : public EGameError {
 public:
  EGlintDrawAbort() : EGameError("") {}
};

// Restart signal: unwinds the frame loop, which then starts over at the title.
class EGlintDrawReset : public EGameError {
 public:
  EGlintDrawReset() : EGameError("") {}
};

class TGlintDraw {
 public:
  static constexpr int ScreenWidth = 320;
  static constexpr int ScreenHeight = 240;

  explicit TGlintDraw(Platform::TPlatform& platform);

  int FrameRate() const { return FFrameRate; }
  void SetFrameRate(int value);  // values <= 0 are ignored
  int MaxLag() const { return FMaxLag; }
  void SetMaxLag(int value);  // values below 2 are stored as 1
  TScreenMode ScreenMode() const { return FScreenMode; }
  void SetScreenMode(TScreenMode value);
  bool ScreenZoom() const { return FScreenZoom; }
  void SetScreenZoom(bool value);
  // Fast-forward: `multiple` frames run for each frame tick (1: normal speed). Every
  // frame still runs and pumps the events; only the last of each group waits for the
  // tick and reaches the screen.
  int FastForward() const { return FFastForward; }
  void SetFastForward(int multiple);
  // False for the frames of a fast-forward group that are not shown.
  bool ShowsThisFrame() const { return FFastForward <= 1 || FGroupFrame + 1 >= FFastForward; }

  // Per-frame work, called from the idle handler; it may not return while the game runs.
  std::function<void()> OnMain;
  std::function<void()> OnModeChange;
  // Called on every round of the wait loop (about once a millisecond): input sampling.
  std::function<void()> OnWaitTick;
  // Every platform event, after the display's own key handling.
  std::function<void(const Platform::Event&)> OnEvent;

  // Where a movie's sound goes (the audio front end); none: movies play silently.
  IMovieSound* MovieSound = nullptr;

  TGlintBoard& Board() { return FBoard; }
  Platform::TPlatform& PlatformLayer() { return FPlatform; }

  void Initialize();
  void Present();
  int64_t Elapsed();
  int Lag();
  void Wait();
  void ResetTiming();
  void ProcessMessages();
  // The idle handler: runs OnMain and one Wait; a reset leaving OnMain ends the call quietly.
  void Idle();
  bool Busy() const { return FBusy; }
  // Plays a movie file into (left, top, width, height) of the screen (the movie's own
  // size when width or height is not positive), frame by frame on the display's clock,
  // until it ends; F12 (the reset signal) and a close request end it early. The last
  // picture stays on the screen. Raises EGameError when the file cannot be played.
  void PlayMovie(const std::string& fileName, int left, int top, int width, int height);
  // The rectangle of the movie playing, empty when none plays.
  TRect MovieRect() const { return FMovieRect; }
  // Frames presented during the last whole second.
  int FramesPerSecond() const { return FLastSecondFrames; }
  int64_t PresentedFrames() const { return FPresentedTotal; }

 private:
  Platform::TPlatform& FPlatform;
  TGlintBoard FBoard;
  int FFrameRate = 20;
  int FMaxLag = 4;
  TScreenMode FScreenMode = TScreenMode::smFullScreen;
  bool FScreenZoom = false;
  int FFastForward = 1;
  int FGroupFrame = 0;  // frames of the current fast-forward group already run
  bool FInitialized = false;
  bool FBusy = false;
  uint64_t FStartTime = 0;
  int64_t FBase = 0;
  int FCounter = 0;
  double FInterval = 50.0;
  int64_t FLastSecond = 0;
  int FSecondFrames = 0;
  int FLastSecondFrames = 0;
  int64_t FPresentedTotal = 0;
  TRect FMovieRect;

  void ApplyScreenMode();
  void HandleKey(const Platform::Event& event);
};
