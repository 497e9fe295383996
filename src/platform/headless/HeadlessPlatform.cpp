/*
 * Runs the platform without devices. Time is a counter, FNow, moved forward only by Sleep and
 * WaitEvent, and input comes from a script parsed by ParseInputScript plus events the caller
 * injects. PumpEvents reports injected events first, then each scripted event whose time has come,
 * and updates the key, mouse and pad state that the query methods read. Audio comes from calling
 * the callback for the frames that virtual time has made due, optionally kept in memory for
 * WriteAudioWave.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "base/TextHelpers.h"

namespace Platform {

namespace {

// Names are case-insensitive, and an unknown name gives -1; the sticks' buttons have no name.
int PadButtonFromName(const std::string& name) {
  static const std::map<std::string, PadButton> names = {
      {"a", PadButton::A},
      {"b", PadButton::B},
      {"x", PadButton::X},
      {"y", PadButton::Y},
      {"back", PadButton::Back},
      {"start", PadButton::Start},
      {"guide", PadButton::Guide},
      {"lb", PadButton::LeftShoulder},
      {"rb", PadButton::RightShoulder},
      {"up", PadButton::DPadUp},
      {"down", PadButton::DPadDown},
      {"left", PadButton::DPadLeft},
      {"right", PadButton::DPadRight},
  };
  auto it = names.find(FoldAsciiCase(name));
  return it == names.end() ? -1 : static_cast<int>(it->second);
}

// Mouse buttons are virtual-key codes, so they share the key state table.
int MouseButtonFromName(const std::string& name) {
  const std::string n = FoldAsciiCase(name);
  if (n == "left") return VK::LButton;
  if (n == "right") return VK::RButton;
  if (n == "middle") return VK::MButton;
  return -1;
}

// 60 frames per second, in whole milliseconds rounded down: frame 1 is 16 ms, frame 3 is 50 ms.
uint64_t FrameTime(uint64_t frame) {
  return frame * 1000 / 60;
}

}  // namespace

// Each line is "<frame>[+<ms>] <action> [<argument> [<extra>]]", and words past the fourth are
// ignored. Any error throws std::invalid_argument naming the line.
std::vector<TScriptedEvent> ParseInputScript(const std::string& text) {
  std::vector<TScriptedEvent> events;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    auto fail = [&](const std::string& why) {
      throw std::invalid_argument("input script line " + std::to_string(lineNumber) + ": " + why);
    };
    std::istringstream words(line);
    std::string timeText, action, argument, extra;
    // Blank lines and lines whose first word starts with '#' are skipped.
    if (!(words >> timeText) || timeText[0] == '#') continue;
    if (!(words >> action)) fail("missing action");
    words >> argument >> extra;

    // Digits only (stoull would take a sign and wrap "-1" round), then the ranges.
    const size_t plus = timeText.find('+');
    const std::string frameText = timeText.substr(0, plus);
    const std::string msText = plus == std::string::npos ? "0" : timeText.substr(plus + 1);
    // At most 18 digits, so stoull cannot overflow; a "+" with nothing after it fails.
    auto digits = [](const std::string& s) {
      return !s.empty() && s.size() <= 18 &&
             std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(frameText) || !digits(msText)) fail("bad time '" + timeText + "'");
    const unsigned long long frame = std::stoull(frameText), ms = std::stoull(msText);
    if (frame > 100000000ULL || ms > 1000000ULL) fail("time out of range");
    // For example, "120+5" is 120 * 1000 / 60 + 5 = 2005 ms.
    const uint64_t time = FrameTime(frame) + ms;

    TScriptedEvent event;
    event.Time = time;
    action = FoldAsciiCase(action);
    auto key = [&](Event::Type type) {
      std::string name = argument;
      bool alt = false;
      // A trailing "+alt", in any case, marks Alt and is cut off, but only after a non-empty name:
      // "F4+Alt" is F4 with Alt, while "+alt" alone is looked up as a key name.
      const size_t plus = FoldAsciiCase(name).rfind("+alt");
      if (plus != std::string::npos && plus > 0 && plus + 4 == name.size()) {
        alt = true;
        name = name.substr(0, plus);
      }
      const int code = KeyCodeFromName(name);
      // KeyCodeFromName gives 0 for a name it does not know.
      if (code == 0) fail("unknown key '" + argument + "'");
      event.Data = Event{type, code, false, alt};
    };
    if (action == "down" || action == "up") {
      key(action == "down" ? Event::Type::KeyDown : Event::Type::KeyUp);
      events.push_back(event);
    } else if (action == "tap") {
      key(Event::Type::KeyDown);
      events.push_back(event);
      // The release comes one frame later unless the extra word gives a count from 0 to 100000.
      int frames = 1;
      if (!extra.empty()) {
        try {
          frames = std::stoi(extra);
        } catch (const std::logic_error&) {
          fail("bad frame count '" + extra + "'");
        }
        if (frames < 0 || frames > 100000) fail("bad frame count '" + extra + "'");
      }
      TScriptedEvent up = event;
      up.Data.Kind = Event::Type::KeyUp;
      // The delay is added to the press time: "10 tap Z 3" presses at 166 ms and releases at 166 +
      // 50 = 216 ms.
      up.Time = time + FrameTime(static_cast<uint64_t>(frames));
      // With zero frames the release still comes 1 ms after the press, never at the same time.
      if (frames == 0) up.Time = time + 1;
      events.push_back(up);
    } else if (action == "mouse-down" || action == "mouse-up") {
      const int button = MouseButtonFromName(argument);
      if (button < 0) fail("unknown mouse button '" + argument + "'");
      event.Data = Event{action == "mouse-down" ? Event::Type::MouseDown : Event::Type::MouseUp, button};
      events.push_back(event);
    } else if (action == "pad-down" || action == "pad-up") {
      const int button = PadButtonFromName(argument);
      if (button < 0) fail("unknown pad button '" + argument + "'");
      event.Data = Event{action == "pad-down" ? Event::Type::PadDown : Event::Type::PadUp, button};
      events.push_back(event);
    } else if (action == "axis") {
      try {
        // A missing or non-numeric axis number or value throws from stoi, and both cases get the
        // same error.
        event.Axis = std::stoi(argument);
        // The value is clamped to the stick range and kept in Code; PumpEvents picks the event out
        // by its non-negative Axis and never reports it.
        event.Data = Event{Event::Type::PadDown, std::clamp(std::stoi(extra), -32768, 32767)};
      } catch (const std::logic_error&) {
        fail("axis needs an axis number and a value");
      }
      if (event.Axis < 0 || event.Axis > 3) fail("axis number must be 0..3");
      events.push_back(event);
    } else if (action == "blur" || action == "focus" || action == "quit") {
      event.Data = Event{action == "blur"    ? Event::Type::Deactivated
                         : action == "focus" ? Event::Type::Activated
                                             : Event::Type::Quit};
      events.push_back(event);
    } else {
      fail("unknown action '" + action + "'");
    }
  }
  // Stable, so events with the same time keep their order in the file.
  std::stable_sort(events.begin(), events.end(),
                   [](const TScriptedEvent& a, const TScriptedEvent& b) { return a.Time < b.Time; });
  return events;
}

THeadlessPlatform::THeadlessPlatform() = default;

void THeadlessPlatform::SetScript(std::vector<TScriptedEvent> events) {
  FScript = std::move(events);
  // The new script starts from its first event.
  FNext = 0;
}

void THeadlessPlatform::Inject(const Event& event) {
  FInjected.push_back(event);
}

void THeadlessPlatform::OpenVideo(bool fullScreen, bool zoom) {
  SetScreenMode(fullScreen, zoom);
}

void THeadlessPlatform::SetScreenMode(bool fullScreen, bool zoom) {
  FFullScreen = fullScreen;
  FZoom = zoom;
}

void THeadlessPlatform::Present(const uint16_t* pixels, int width, int height, int pitch) {
  // Rows are copied without their padding, so FLastFrame holds width * height pixels whatever the
  // pitch.
  FLastFrame.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    std::copy(pixels + static_cast<size_t>(y) * pitch, pixels + static_cast<size_t>(y) * pitch + width,
              FLastFrame.begin() + static_cast<size_t>(y) * width);
  ++FPresentCount;
}

void THeadlessPlatform::DisplayRect(int& left, int& top, int& width, int& height) const {
  left = 0;
  top = 0;
  // The board is 320 x 240, doubled when zoomed.
  width = FZoom ? 640 : 320;
  height = FZoom ? 480 : 240;
}

void THeadlessPlatform::Apply(const Event& event) {
  switch (event.Kind) {
    case Event::Type::KeyDown:
    case Event::Type::KeyUp:
    case Event::Type::MouseDown:
    case Event::Type::MouseUp: {
      const bool down = event.Kind == Event::Type::KeyDown || event.Kind == Event::Type::MouseDown;
      // Codes outside 1 .. VK::Count - 1 change no state.
      if (event.Code > 0 && event.Code < VK::Count) FKeys[event.Code] = down;
      // The generic modifier follows either of its sides.
      if (event.Code == VK::LShift || event.Code == VK::RShift) FKeys[VK::Shift] = down;
      if (event.Code == VK::LControl || event.Code == VK::RControl) FKeys[VK::Control] = down;
      if (event.Code == VK::LMenu || event.Code == VK::RMenu) FKeys[VK::Menu] = down;
      break;
    }
    case Event::Type::PadDown:
    case Event::Type::PadUp:
      if (event.Code >= 0 && event.Code < static_cast<int>(PadButton::Count))
        FPadButtons[event.Code] = event.Kind == Event::Type::PadDown;
      break;
    case Event::Type::Activated:
      FActive = true;
      break;
    case Event::Type::Deactivated:
      FActive = false;
      break;
    case Event::Type::Quit:
      break;
  }
}

void THeadlessPlatform::PumpEvents(std::vector<Event>& out) {
  // Injected events are reported at once, whatever the time.
  for (const Event& event : FInjected) {
    Apply(event);
    out.push_back(event);
  }
  FInjected.clear();
  // Every scripted event due by now is released, in sorted order; FNext only moves forward.
  while (FNext < FScript.size() && FScript[FNext].Time <= FNow) {
    const TScriptedEvent& scripted = FScript[FNext++];
    // Axis events set the stick value without an event and mark the pad as connected.
    if (scripted.Axis >= 0) {
      FPadConnected = true;
      FAxes[scripted.Axis] = scripted.Data.Code;
      continue;
    }
    if (scripted.Data.Kind == Event::Type::PadDown || scripted.Data.Kind == Event::Type::PadUp)
      FPadConnected = true;
    Event event = scripted.Data;
    if (event.Kind == Event::Type::KeyDown || event.Kind == Event::Type::KeyUp)
      event.Alt = event.Alt || FKeys[VK::Menu];
    Apply(event);
    out.push_back(event);
  }
}

bool THeadlessPlatform::IsKeyDown(int virtualKey) const {
  return virtualKey > 0 && virtualKey < VK::Count && FKeys[virtualKey];
}

bool THeadlessPlatform::IsMouseButtonDown(int button) const {
  return IsKeyDown(button);
}

int THeadlessPlatform::PadAxis(int axis) const {
  // Axes outside 0..3 read as 0.
  return axis >= 0 && axis < 4 ? FAxes[axis] : 0;
}

bool THeadlessPlatform::IsPadButtonDown(PadButton button) const {
  const int index = static_cast<int>(button);
  return index >= 0 && index < static_cast<int>(PadButton::Count) && FPadButtons[index];
}

void THeadlessPlatform::Sleep(int milliseconds) {
  // A zero or negative sleep leaves the clock as it is but still renders any audio that is due.
  if (milliseconds > 0) FNow += static_cast<uint64_t>(milliseconds);
  RenderAudioUntilNow();
}

void THeadlessPlatform::WaitEvent() {
  // Jump to the next scripted event; with none left nothing can ever happen again,
  // so the run asks to close.
  if (FNext < FScript.size()) {
    // Time never goes backwards, even when the next scripted time has already passed.
    FNow = std::max(FNow, FScript[FNext].Time);
  } else if (FInjected.empty()) {
    // Queued only while nothing else is injected, so repeated waits before a pump add just one
    // Quit.
    FInjected.push_back(Event{Event::Type::Quit});
  }
  RenderAudioUntilNow();
}

bool THeadlessPlatform::OpenAudio(int sampleRate, AudioCallback callback) {
  if (sampleRate <= 0 || !callback) return false;
  FSampleRate = sampleRate;
  FAudioCallback = std::move(callback);
  // Audio starts at the current time, not at zero: opened at 1500 ms at 44100 Hz, 66150 frames
  // count as done.
  FAudioFramesDone = FNow * static_cast<uint64_t>(sampleRate) / 1000;
  return true;
}

void THeadlessPlatform::CloseAudio() {
  FAudioCallback = nullptr;
  // Rendering stops; the captured samples are kept.
  FSampleRate = 0;
}

void THeadlessPlatform::RenderAudioUntilNow() {
  if (!FAudioCallback) return;
  // Frames due by now: 1000 ms at 44100 Hz is 44100 frames.
  const uint64_t due = FNow * static_cast<uint64_t>(FSampleRate) / 1000;
  std::vector<int16_t> block;
  while (FAudioFramesDone < due) {
    // At most 4096 frames per call, two samples per frame, zeroed before the callback fills them.
    const int frames = static_cast<int>(std::min<uint64_t>(due - FAudioFramesDone, 4096));
    block.assign(static_cast<size_t>(frames) * 2, 0);
    FAudioCallback(block.data(), frames);
    if (FCaptureAudio) {
      // FCaptureLimit counts frames; once it is reached, later frames are dropped and FCaptureFull
      // records the loss.
      const uint64_t room = FCaptureLimit - std::min<uint64_t>(FAudio.size() / 2, FCaptureLimit);
      const size_t take = static_cast<size_t>(std::min<uint64_t>(room, static_cast<uint64_t>(frames)));
      FAudio.insert(FAudio.end(), block.begin(), block.begin() + 2 * static_cast<ptrdiff_t>(take));
      if (take < static_cast<size_t>(frames)) FCaptureFull = true;
    }
    // Counted whether or not they were captured, so rendering stays in step with the clock.
    FAudioFramesDone += static_cast<uint64_t>(frames);
  }
}

bool THeadlessPlatform::WriteAudioWave(const std::string& fileName) const {
  std::ofstream out(fileName, std::ios::binary);
  if (!out) return false;
  // After CloseAudio the rate is 0, so 44100 goes in the header.
  const uint32_t rate = FSampleRate > 0 ? static_cast<uint32_t>(FSampleRate) : 44100;
  const uint32_t dataBytes = static_cast<uint32_t>(FAudio.size() * 2);
  // Values are written byte by byte, least significant first, as WAV requires on any host.
  auto u32 = [&](uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.write(b, 4);
  };
  auto u16 = [&](uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(b, 2);
  };
  out.write("RIFF", 4);
  // The RIFF size counts the 36 header bytes after this field plus the data.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  // PCM, then 2 channels, the rate, bytes per second (rate * 4), bytes per frame (4) and 16 bits
  // per sample.
  u16(1);
  u16(2);
  u32(rate);
  u32(rate * 4);
  u16(4);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (int16_t sample : FAudio) u16(static_cast<uint16_t>(sample));
  out.flush();
  // The stream's state after the flush reports any failed write.
  return static_cast<bool>(out);
}

void THeadlessPlatform::MessageBox(const std::string& caption, const std::string& text, MessageKind) {
  // The kind is ignored; the text is kept in FMessages and printed to standard error.
  FMessages.push_back(caption + ": " + text);
  std::cerr << caption << ": " << text << std::endl;
}

}  // namespace Platform
