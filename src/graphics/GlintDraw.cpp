/*
 * Paces and shows the game's frames. A screen-sized board is handed to the platform on Present,
 * and Wait holds each frame to the rate's schedule, measured as a base time plus a frame counter
 * times the interval. Idle runs one OnMain step and one Wait. FBusy blocks re-entry and enables
 * the hot keys, which ProcessMessages passes on along with every other event. Until Initialize has
 * opened the video, screen-mode and zoom changes are only stored. A quit event ends the loop
 * through EGlintDrawAbort, and F12 ends the current step through EGlintDrawReset.
 */
#include "graphics/GlintDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

TGlintDraw::TGlintDraw(Platform::TPlatform& platform) : FPlatform(platform) {
  FStartTime = FPlatform.Milliseconds();
  FBoard.SetSize(ScreenWidth, ScreenHeight);
}

void TGlintDraw::SetFrameRate(int value) {
  if (value <= 0) return;
  FFrameRate = value;
  // The interval is in milliseconds: 60 frames per second gives 16.67 ms per frame.
  FInterval = 1000.0 / value;
}

void TGlintDraw::SetMaxLag(int value) {
  // Values below 2 become 1.
  FMaxLag = value < 2 ? 1 : value;
}

void TGlintDraw::SetScreenMode(TScreenMode value) {
  if (value == FScreenMode) return;
  FScreenMode = value;
  if (!FInitialized) return;
  ApplyScreenMode();
  ResetTiming();
}

void TGlintDraw::SetScreenZoom(bool value) {
  if (value == FScreenZoom) return;
  FScreenZoom = value;
  if (!FInitialized) return;
  FPlatform.SetScreenMode(FScreenMode == TScreenMode::smFullScreen, FScreenZoom);
  ResetTiming();
}

void TGlintDraw::SetFastForward(int multiple) {
  multiple = std::max(multiple, 1);
  if (multiple == FFastForward) return;
  FFastForward = multiple;
  FGroupFrame = 0;
}

void TGlintDraw::ApplyScreenMode() {
  FPlatform.SetScreenMode(FScreenMode == TScreenMode::smFullScreen, FScreenZoom);
  if (OnModeChange) OnModeChange();
}

void TGlintDraw::Initialize() {
  FPlatform.OpenVideo(FScreenMode == TScreenMode::smFullScreen, FScreenZoom);
  FInitialized = true;
  if (OnModeChange) OnModeChange();
  ResetTiming();
}

void TGlintDraw::Present() {
  if (!ShowsThisFrame()) return;
  FPlatform.Present(FBoard.ScanLine(0), FBoard.Width(), FBoard.Height(), FBoard.Width());
  ++FPresentedTotal;
  ++FSecondFrames;
  const int64_t second = Elapsed() / 1000;
  if (second != FLastSecond) {
    FLastSecondFrames = FSecondFrames;
    FSecondFrames = 0;
    FLastSecond = second;
  }
}

int64_t TGlintDraw::Elapsed() {
  return static_cast<int64_t>(FPlatform.Milliseconds() - FStartTime);
}

int TGlintDraw::Lag() {
  // Counts whole frames behind schedule, rounded to nearest. With a 16.67 ms interval, 100 ms past
  // the base and a counter of 3, the lag is (100 − 50) / 16.67 = 3.
  return static_cast<int>(std::nearbyint((Elapsed() - FBase - FCounter * FInterval) / FInterval));
}

void TGlintDraw::ResetTiming() {
  FBase = Elapsed();
  FCounter = 0;
}

void TGlintDraw::HandleKey(const Platform::Event& event) {
  // The hot keys only act while the game loop runs.
  if (!FBusy || event.Kind != Platform::Event::Type::KeyDown || event.Repeat) return;
  if ((event.Code == Platform::VK::F4 && !event.Alt) || (event.Code == Platform::VK::Return && event.Alt)) {
    SetScreenMode(FScreenMode == TScreenMode::smWindow ? TScreenMode::smFullScreen : TScreenMode::smWindow);
  } else if (event.Code == Platform::VK::F5) {
    SetScreenZoom(!FScreenZoom);
  } else if (event.Code == Platform::VK::F12) {
    throw EGlintDrawReset();
  }
}

void TGlintDraw::ProcessMessages() {
  std::vector<Platform::Event> events;
  FPlatform.PumpEvents(events);
  bool quit = false;
  for (const Platform::Event& event : events) {
    if (event.Kind == Platform::Event::Type::Quit) {
      quit = true;
      continue;
    }
    if (OnEvent) OnEvent(event);
    HandleKey(event);
  }
  if (quit) throw EGlintDrawAbort();
}

void TGlintDraw::Wait() {
  // With a multiple of 4, the first three frames of each group return at once and only the fourth
  // is paced, so the game runs four frames per scheduled slot.
  if (FFastForward > 1 && ++FGroupFrame < FFastForward) {
    // Inside a fast-forward group: no pause, but the devices are read as in any wait.
    ProcessMessages();
    if (OnWaitTick) OnWaitTick();
    return;
  }
  FGroupFrame = 0;
  for (;;) {
    FPlatform.Sleep(1);
    // Once the lag passes FMaxLag, the schedule restarts from now, dropping the backlog instead of
    // rushing frames to catch up.
    if (Lag() > FMaxLag) ResetTiming();
    const int64_t t0 = Elapsed();
    for (;;) {
      ProcessMessages();
      if (OnWaitTick) OnWaitTick();
      // Loops with 1 ms sleeps until the scheduled time of frame FCounter has passed, reading
      // events on each turn.
      if (FBase + FCounter * FInterval < Elapsed()) break;
      FPlatform.Sleep(1);
    }
    // After a full second of frames, the base moves on by 1000 ms and the counter restarts, so
    // FCounter · FInterval stays within one second.
    if (++FCounter >= FFrameRate) {
      FBase += 1000;
      FCounter = 0;
    }
    // A wait that overran by more than two intervals restarts the schedule instead of shortening
    // the frames that follow.
    if (Elapsed() > t0 + 2 * FInterval) ResetTiming();
    if (FPlatform.IsActive()) return;
    // Inactive: the game stands still until something happens, then timing restarts.
    FPlatform.WaitEvent();
    ProcessMessages();
    ResetTiming();
  }
}

void TGlintDraw::Idle() {
  // A call made from inside OnMain returns at once instead of nesting another game step.
  if (FBusy) return;
  FBusy = true;
  try {
    if (OnMain) OnMain();
    Wait();
  } catch (const EGlintDrawReset&) {
    // The next idle call starts the game loop afresh.
  } catch (...) {
    // Other exceptions clear FBusy before propagating, so a later Idle call can run again.
    FBusy = false;
    throw;
  }
  FBusy = false;
}

void TGlintDraw::PlayMovie(const std::string& fileName, int left, int top, int width, int height) {
  // However the movie ends (its end, F12, a close request, an error), its sound stops,
  // the rectangle empties and timing starts afresh, since the movie took its own time.
  struct TEnd {
    TGlintDraw& Display;
    bool SoundOpen = false;
    ~TEnd() {
      if (SoundOpen) Display.MovieSound->Close();
      Display.FMovieRect = TRect{};
      Display.ResetTiming();
    }
  } end{*this};
  // The rate returned by Open goes to the movie; without MovieSound the movie gets a rate of 0.
  const int rate = MovieSound ? MovieSound->Open() : 0;
  end.SoundOpen = MovieSound != nullptr;
  TGlintMovie movie(fileName, rate);
  if (width <= 0 || height <= 0) {
    width = movie.Width();
    height = movie.Height();
  }
  FMovieRect = Bounds(left, top, width, height);
  // The movie's clock follows the display's, but a long stall (the window dragged, the
  // program inactive) pauses it instead of skipping pictures.
  int64_t clock = 0, last = Elapsed();
  for (;;) {
    movie.Advance(clock);
    const std::vector<int16_t> sound = movie.TakeSound();
    // The count passed is half the number of samples taken.
    if (!sound.empty() && MovieSound) MovieSound->Push(sound.data(), sound.size() / 2);
    if (movie.HasPicture()) movie.Draw(FBoard, FMovieRect);
    Present();
    if (movie.Finished(clock)) break;
    Wait();
    const int64_t now = Elapsed();
    // Each step adds the real time passed, capped at 100 ms. A 3-second stall therefore moves the
    // movie on by only 100 ms, and a clock that ran backwards adds 0.
    clock += std::clamp<int64_t>(now - last, 0, 100);
    last = now;
  }
}
