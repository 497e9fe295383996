/*
 * Drives TMultiInput through a TFakePlatform whose keys, mouse, pad and focus each test sets by
 * hand. A frame is a Sample (taken while the loop waits) followed by an Update that builds the
 * frame's held, pressed and repeated bits. Key-down events arrive through HandleEvent. The tests
 * cover direction priority, taps shorter than a frame, repeat timing, keys bound to several
 * buttons, Alt masking, focus loss, Flush, the 10 ms sample period, the controller dead zone, and
 * rebinding from text and from a configuration file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "input/FakePlatform.h"
#include "input/MultiInput.h"
#include "shell/GameMain.h"

using namespace InputButton;
using Platform::Event;

namespace {
class MultiInputTest : public ::testing::Test {
 protected:
  TFakePlatform Device;
  // Members are built in declaration order, so Device already exists when Input takes it; swapping
  // these two lines would hand Input an unconstructed device.
  TMultiInput Input{Device};

  // One frame: a sample while waiting, then the frame's snapshot.
  void Frame() {
    Input.Sample();
    Input.Update();
  }
  void Key(int code, bool down) { Device.Keys[code] = down; }
  void KeyEvent(int code, bool alt = false) {
    Event event{Event::Type::KeyDown, code};
    event.Alt = alt;
    Input.HandleEvent(event);
  }
};
}  // namespace

// Directions use 2, 4, 6 and 8 for down, left, right and up, and 0 for none. Of two held axes, the
// one added later wins, but when both appear in the same sample the vertical one is kept.
TEST_F(MultiInputTest, DirectionOfTheAxisAddedLast) {
  struct Step {
    std::vector<int> Down;  // keys held during this frame
    int Direction;
  };
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
  };
  const std::vector<Case> cases = {
      {"right then up", {{{VK::Right}, 6}, {{VK::Right, VK::Up}, 8}}},
      {"up then right", {{{VK::Up}, 8}, {{VK::Up, VK::Right}, 6}}},
      {"left and right cancel", {{{VK::Left, VK::Right}, 0}}},
      {"left and right cancel, up stays", {{{VK::Left, VK::Right, VK::Up}, 8}}},
      {"down alone", {{{VK::Down}, 2}}},
      {"both axes at once keep the vertical preference", {{{VK::Down, VK::Left}, 4}}},
      {"release the later axis", {{{VK::Up}, 8}, {{VK::Up, VK::Left}, 4}, {{VK::Up}, 8}}},
      {"vi keys", {{{'H'}, 4}, {{'H', 'K'}, 8}}},
  };
  for (const auto& c : cases) {
    // Each case gets its own device and input, so the key history of one case cannot affect the
    // next.
    TFakePlatform device;
    TMultiInput input(device);
    for (const auto& step : c.Steps) {
      // Every step clears the keys first, so any key not listed in the step counts as released.
      device.Keys.fill(false);
      for (int key : step.Down) device.Keys[key] = true;
      input.Sample();
      input.Update();
    }
    EXPECT_EQ(input.Direction(), c.Steps.back().Direction) << c.Name;
  }
}

TEST_F(MultiInputTest, TapShorterThanAFrameAppearsOnceInTheNextFrame) {
  // Seen by one sample, released before the next one.
  Key('Z', true);
  // The first sample sees Z down and the second sees it up, yet the Update that follows still
  // reports the press without a hold.
  Input.Sample();
  Key('Z', false);
  Input.Sample();
  Input.Update();
  EXPECT_TRUE(Input.IsPressed(Decision));
  EXPECT_FALSE(Input.IsHeld(Decision));
  Frame();
  EXPECT_EQ(Input.Pressed(), 0u);

  // Shorter than a sample period: only the key-down event saw it.
  KeyEvent(VK::Escape);
  Frame();
  EXPECT_EQ(Input.Pressed(), Bit(Cancel));
  Frame();
  EXPECT_EQ(Input.Pressed(), 0u);

  // The event and the samples that follow it count the press once.
  KeyEvent(VK::Space);
  Key(VK::Space, true);
  // The event and the sample both see Space, and the press is still counted only once.
  Frame();
  EXPECT_EQ(Input.Pressed(), Bit(Decision));
  Frame();
  Frame();
  EXPECT_EQ(Input.Pressed(), 0u);
  EXPECT_TRUE(Input.IsHeld(Decision));
}

TEST_F(MultiInputTest, RepeatOnPressThen23FramesLaterThenEvery4) {
  Key(VK::Down, true);
  std::vector<int> repeated;
  for (int frame = 0; frame < 40; ++frame) {
    Frame();
    if (Input.IsRepeated(Down)) repeated.push_back(frame);
    EXPECT_EQ(Input.Repeated() & ~Bit(Down), 0u);
  }
  // The first repeat is on the press frame (0), the next 23 frames later, then every 4: 27, 31,
  // 35, 39.
  EXPECT_EQ(repeated, (std::vector<int>{0, 23, 27, 31, 35, 39}));

  // A new press restarts the count on the new button; the old one stops repeating.
  Key('K', true);
  // K is bound to Up, so pressing it while Down is still held moves the repeat to Up, starting
  // from its own press frame.
  Frame();
  EXPECT_EQ(Input.Repeated(), Bit(Up));
  for (int frame = 1; frame < 23; ++frame) {
    Frame();
    EXPECT_EQ(Input.Repeated(), 0u) << frame;
  }
  Frame();
  EXPECT_EQ(Input.Repeated(), Bit(Up));

  // Released: nothing repeats, and holding it again starts from the press.
  Device.Keys.fill(false);
  Frame();
  EXPECT_EQ(Input.Repeated(), 0u);
  Key(VK::Return, true);
  Key(VK::Escape, true);
  Frame();
  EXPECT_EQ(Input.Repeated(), Bit(Cancel)) << "the highest-numbered button pressed repeats";
}

TEST_F(MultiInputTest, KeysThatStandInSeveralRows) {
  // Numpad 2 is in both the Down row and the Digit2 row, so it sets both bits and gives direction
  // 2.
  Key(VK::Numpad0 + 2, true);
  Frame();
  EXPECT_EQ(Input.Held(), Bit(Down) | Bit(Digit0 + 2));
  EXPECT_EQ(Input.Direction(), 2);
  Device.Keys.fill(false);
  Key(VK::Numpad0, true);
  Key('7', true);
  Key(VK::Divide, true);
  Frame();
  EXPECT_EQ(Input.Held(), Bit(Cancel) | Bit(Digit0) | Bit(Digit0 + 7) | Bit(InputButton::Divide));
}

TEST_F(MultiInputTest, AltMasksTheTableButNotModifiersOrMouse) {
  // With Menu (Alt) held, Z and Left are masked, while Shift, Ctrl and the right mouse button
  // (Cancel) still count.
  Key(VK::Menu, true);
  Key('Z', true);
  Key(VK::Left, true);
  Key(VK::LShift, true);
  Key(VK::Control, true);
  Device.RightMouse = true;
  Frame();
  EXPECT_EQ(Input.Held(), Bit(Shift) | Bit(Ctrl) | Bit(Cancel));
  EXPECT_EQ(Input.Direction(), 0);
  // Key-down events that came with Alt are masked the same way.
  Device.Keys.fill(false);
  Device.RightMouse = false;
  Frame();
  KeyEvent('X', true);
  KeyEvent(VK::Shift, true);
  // A mouse-down event is not masked by Alt; the left button gives Decision.
  Input.HandleEvent({Event::Type::MouseDown, VK::LButton});
  Input.Update();
  EXPECT_EQ(Input.Pressed(), Bit(Shift) | Bit(Decision));
}

TEST_F(MultiInputTest, NothingWhileInactive) {
  Key(VK::Up, true);
  Frame();
  ASSERT_TRUE(Input.IsHeld(Up));
  KeyEvent('Z');
  Device.Active = false;
  // While inactive, a sample clears every bit, and key-down events that arrive then are dropped
  // too.
  Input.Sample();
  EXPECT_EQ(Input.Held() | Input.Pressed() | Input.Repeated(), 0u);
  KeyEvent('X');
  Input.Update();
  EXPECT_EQ(Input.Held() | Input.Pressed() | Input.Repeated(), 0u);
  EXPECT_EQ(Input.Direction(), 0);
  // Back in front with the key still held: it counts as a new press.
  Device.Active = true;
  Frame();
  EXPECT_EQ(Input.Pressed(), Bit(Up));
}

TEST_F(MultiInputTest, FlushDropsPresses) {
  KeyEvent('Z');
  Key(VK::Space, true);
  Input.Sample();
  // Flush clears pressed and repeated bits but keeps what is held.
  Input.Flush();
  EXPECT_EQ(Input.Pressed(), 0u);
  EXPECT_TRUE(Input.IsHeld(Decision));
  EXPECT_EQ(Input.Repeated(), 0u);
}

TEST_F(MultiInputTest, SamplesEvery10Milliseconds) {
  // The first call samples at 100 ms, so the next sample is due at 110; at 109 Z has not been
  // sampled yet.
  Input.SampleIfDue(100);
  Key('Z', true);
  Input.SampleIfDue(109);
  Input.Update();
  EXPECT_FALSE(Input.IsHeld(Decision));
  Input.SampleIfDue(110);
  Input.Update();
  EXPECT_TRUE(Input.IsHeld(Decision));
  EXPECT_TRUE(Input.IsPressed(Decision));
}

TEST_F(MultiInputTest, GameControllerWithDeadZone) {
  Device.Pad = true;
  TMultiInput input(Device);
  ASSERT_TRUE(input.HasJoystick());
  struct Case {
    int X, Y;
    uint32_t Held;
  };
  // The dead zone is a quarter of the half range: |value| up to about 8191 is centre.
  const Case cases[] = {
      {0, 0, 0},
      {-8192, 8190, 0},
      {-8193, 0, Bit(Left)},
      {8191, 0, Bit(Right)},
      {8190, 0, 0},
      {0, -32768, Bit(Up)},
      {32767, 32767, Bit(Right) | Bit(Down)},
  };
  for (const auto& c : cases) {
    Device.Axis[0] = c.X;
    Device.Axis[1] = c.Y;
    input.Sample();
    input.Update();
    EXPECT_EQ(input.Held(), c.Held) << c.X << "," << c.Y;
  }
  Device.Axis[0] = Device.Axis[1] = 0;
  using Platform::PadButton;
  // A gives Decision, B gives Cancel, RightShoulder gives Shift and DPadLeft gives Left.
  Device.PadButtons[static_cast<int>(PadButton::A)] = true;
  Device.PadButtons[static_cast<int>(PadButton::B)] = true;
  Device.PadButtons[static_cast<int>(PadButton::RightShoulder)] = true;
  Device.PadButtons[static_cast<int>(PadButton::DPadLeft)] = true;
  input.Sample();
  input.Update();
  EXPECT_EQ(input.Held(), Bit(Decision) | Bit(Cancel) | Bit(Shift) | Bit(Left));
  // Unplugged, the same state contributes nothing; plugged in later, it counts.
  Device.Pad = false;
  // Built while no pad is present, HasJoystick is false; once Pad becomes true, the next sample
  // reads the controller without a new TMultiInput.
  TMultiInput later(Device);
  later.Sample();
  later.Update();
  EXPECT_EQ(later.Held(), 0u);
  EXPECT_FALSE(later.HasJoystick());
  Device.Pad = true;
  later.Sample();
  later.Update();
  EXPECT_EQ(later.Held(), Bit(Decision) | Bit(Cancel) | Bit(Shift) | Bit(Left));
}

TEST_F(MultiInputTest, ReboundKeys) {
  std::string error;
  // Keys may be separated by commas or spaces, and a hex code is accepted: 0x0D lands in the row
  // as VK::Return.
  ASSERT_TRUE(SetKeyRowFromText(Input, "Decision", "A, Numpad5 0x0D", error)) << error;
  // A row holds eight keys, and unused places are 0.
  EXPECT_EQ(Input.KeyRow(Decision), (TMultiInput::TKeyRow{'A', VK::Numpad0 + 5, VK::Return, 0, 0, 0, 0, 0}));
  Key('Z', true);
  Frame();
  EXPECT_FALSE(Input.IsHeld(Decision));
  Key('A', true);
  Frame();
  EXPECT_TRUE(Input.IsPressed(Decision));
  // A row that had no keys gets some; an empty value unbinds a row.
  auto errors = ApplyKeyBindings(Input, {{"ctrl", "F3"}, {"Digit0", ""}, {"cancel", "q w"}});
  EXPECT_TRUE(errors.empty());
  Device.Keys.fill(false);
  Key(VK::F1 + 2, true);
  Key('0', true);
  Key('W', true);
  Frame();
  EXPECT_EQ(Input.Held(), Bit(Ctrl) | Bit(Cancel));

  struct Bad {
    const char* Row;
    const char* Value;
  };
  const std::string longWord(40, 'x');
  // Rejected values: an unknown row, an unknown key name, codes 0x00 and 0x100, F25, punctuation,
  // nine keys for an eight-key row, Digit10, and a 40-letter word.
  const Bad bad[] = {
      {"Jump", "Z"}, {"Up", "Hyperspace"},        {"Up", "0x100"},  {"Up", "0x00"},           {"Up", "F25"},
      {"Up", "!"},   {"Up", "1 2 3 4 5 6 7 8 9"}, {"Digit10", "1"}, {"Up", longWord.c_str()},
  };
  for (const auto& b : bad) {
    TMultiInput::TKeyRow before = Input.KeyRow(Up);
    EXPECT_FALSE(SetKeyRowFromText(Input, b.Row, b.Value, error)) << b.Row << "=" << b.Value;
    EXPECT_FALSE(error.empty());
    // A rejected value leaves the row exactly as it was.
    EXPECT_EQ(Input.KeyRow(Up), before);
  }
  // ApplyKeyBindings goes on after a bad entry: one error is returned, and Down is still rebound.
  EXPECT_EQ(ApplyKeyBindings(Input, {{"Up", "bogus"}, {"Down", "S"}}).size(), 1u);
  EXPECT_EQ(Input.KeyRow(Down)[0], 'S');
  Input.SetDefaultKeys();
  EXPECT_EQ(Input.KeyRow(Decision), (TMultiInput::TKeyRow{VK::Space, VK::Return, 'Z', 0, 0, 0, 0, 0}));
}

TEST_F(MultiInputTest, KeyBindingsFromTheConfigurationFile) {
  namespace fs = std::filesystem;
  // The process id in the name keeps parallel test runs from sharing one file.
  const fs::path file = fs::temp_directory_path() / ("tassel_keys_" + std::to_string(getpid()) + ".ini");
  // Only the [keys] section is read, so Decision=Q under [Tassel] is ignored. Enter and Num5 are
  // accepted names, "Cancel=" empties its row, and Up appears twice. Banana is an unknown key, so
  // Left keeps its defaults.
  std::ofstream(file) << "[Tassel]\nDecision=Q\n\n[keys]\ndecision = Enter, Num5\nCancel=\nUp=W\nUp=I\n"
                         "Jump=Space\nLeft=Banana\n";
  std::vector<std::string> problems = LoadKeyBindings(Input, file.string());
  // The file is removed before any assertion, so a failure does not leave it behind.
  fs::remove(file);
  ASSERT_EQ(problems.size(), 1u) << "Jump is no button of the table and is not looked for";
  EXPECT_NE(problems[0].find("Banana"), std::string::npos);
  EXPECT_EQ(Input.KeyRow(Decision), (TMultiInput::TKeyRow{VK::Return, VK::Numpad0 + 5, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Input.KeyRow(Cancel), TMultiInput::TKeyRow{});
  EXPECT_EQ(Input.KeyRow(Up), (TMultiInput::TKeyRow{'W', 0, 0, 0, 0, 0, 0, 0})) << "the first line counts";
  EXPECT_EQ(Input.KeyRow(Left), (TMultiInput::TKeyRow{VK::Left, VK::Numpad0 + 4, 'H', 0, 0, 0, 0, 0}));
  EXPECT_EQ(Input.KeyRow(Down), (TMultiInput::TKeyRow{VK::Down, VK::Numpad0 + 2, 'J', 0, 0, 0, 0, 0}));
  // A missing file changes nothing.
  EXPECT_TRUE(LoadKeyBindings(Input, (fs::temp_directory_path() / "no-such-tassel.ini").string()).empty());
}
