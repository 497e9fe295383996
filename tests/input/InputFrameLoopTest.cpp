#include <gtest/gtest.h>

#include <filesystem>

#include "platform/headless/HeadlessPlatform.h"
#include "shell/GameMain.h"
#include "shell/ShellFixtures.h"

using namespace InputButton;

namespace {
// A title scene that notes, every frame, the virtual time and the input snapshot.
struct TInputProbe : IGameScene {
  struct Frame {
    uint64_t Time;
    uint32_t Held, Pressed, Repeated;
  };
  std::vector<Frame> Frames;
  Platform::TPlatform* Device = nullptr;
  void Update() override {
    TMultiInput& input = Game().Input();
    Frames.push_back({Device->Milliseconds(), input.Held(), input.Pressed(), input.Repeated()});
  }
  void Draw() override {}
  void Reset() override {}
};

std::vector<TInputProbe::Frame> RunScript(const std::string& script, int frames) {
  TScratchGame game("tassel_input");
  Platform::THeadlessPlatform platform;
  platform.SetScript(Platform::ParseInputScript(script));
  TGameOptions options;
  options.GameFolder = game.Folder.string();
  options.Headless = true;
  options.Window = true;
  options.Frames = frames;
  options.Seed = 1;
  TGameMain main(platform, options);
  TInputProbe probe;
  probe.Device = &platform;
  main.SetScene(SceneTitle, &probe);
  EXPECT_EQ(main.Run(), 0);
  return probe.Frames;
}

// The first frame whose update runs after `ms` of virtual time (after an event at `ms`).
size_t FrameAfter(const std::vector<TInputProbe::Frame>& frames, uint64_t ms) {
  size_t i = 0;
  while (i < frames.size() && frames[i].Time <= ms) ++i;
  return i;
}
}  // namespace

// The frame loop samples while it waits and counts key-down events: a press shorter
// than a sample period still reaches the next frame, once.
TEST(InputFrameLoop, ScriptedTapsReachTheNextFrameOnce) {
  // Frame 40 is 666 ms: a 3 ms tap of Z, a 1 ms tap of Escape, a held Down.
  auto frames = RunScript("40+2 down Z\n40+5 up Z\n50 tap Escape 0\n60 down Down\n", 120);
  ASSERT_EQ(frames.size(), 120u);
  size_t z = FrameAfter(frames, 666 + 2), esc = FrameAfter(frames, 833), down = FrameAfter(frames, 1000);
  ASSERT_LT(down + 30, frames.size());
  EXPECT_TRUE(frames[z].Pressed & Bit(Decision));
  EXPECT_TRUE(frames[esc].Pressed & Bit(Cancel));
  EXPECT_TRUE(frames[down].Pressed & Bit(Down));
  int decisions = 0, cancels = 0, downs = 0;
  for (const auto& f : frames) {
    decisions += (f.Pressed & Bit(Decision)) != 0;
    cancels += (f.Pressed & Bit(Cancel)) != 0;
    downs += (f.Pressed & Bit(Down)) != 0;
  }
  EXPECT_EQ(decisions, 1);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(downs, 1);
  // The held key repeats on its press frame, 23 frames later, then every 4.
  EXPECT_TRUE(frames[down].Repeated & Bit(Down));
  EXPECT_FALSE(frames[down + 22].Repeated & Bit(Down));
  EXPECT_TRUE(frames[down + 23].Repeated & Bit(Down));
  EXPECT_TRUE(frames[down + 27].Repeated & Bit(Down));
  EXPECT_TRUE(frames[down + 30].Held & Bit(Down));
}

TEST(InputFrameLoop, AltAndBackgroundThroughTheScript) {
  // Alt held: Z does nothing, Shift still counts. Then the window loses the focus with
  // Down held: nothing is held until it comes back.
  auto frames = RunScript(
      "30 down Alt\n31 tap Z 2\n32 down Shift\n40 up Alt\n41 up Shift\n"
      "50 down Down\n55 blur\n70 focus\n",
      100);
  uint32_t pressed = 0;
  for (size_t i = FrameAfter(frames, 500); i < FrameAfter(frames, 666); ++i) pressed |= frames[i].Pressed;
  EXPECT_EQ(pressed, Bit(Shift));
  // The game stands still while in the background, and the input forgets what was
  // held then: back in front, the key still held is a new press.
  const uint64_t blurTime = 55 * 1000 / 60, focusTime = 70 * 1000 / 60;
  size_t first = FrameAfter(frames, 50 * 1000 / 60), back = FrameAfter(frames, blurTime);
  ASSERT_LT(back, frames.size());
  EXPECT_GE(frames[back].Time, focusTime) << "no frame runs in the background";
  EXPECT_TRUE(frames[first].Pressed & Bit(Down));
  EXPECT_TRUE(frames[back - 1].Held & Bit(Down));
  EXPECT_TRUE(frames[back].Pressed & Bit(Down));
}

// A controller that appears during the run (the script's first pad line plugs it in); the
// stick is read by the 10 ms samples.
TEST(InputFrameLoop, ScriptedControllerCountsOnceItAppears) {
  auto frames = RunScript("30 pad-down a\n31 pad-up a\n40 axis 0 -30000\n45 axis 0 -5000\n", 60);
  size_t a = FrameAfter(frames, 500), left = FrameAfter(frames, 666 + 10),
         centre = FrameAfter(frames, 750 + 10);
  ASSERT_LT(centre, frames.size());
  EXPECT_TRUE(frames[a].Pressed & Bit(Decision));
  EXPECT_TRUE(frames[left].Held & Bit(Left));
  EXPECT_TRUE((frames[left - 1].Pressed | frames[left].Pressed) & Bit(Left));
  EXPECT_EQ(frames[centre].Held, 0u) << "inside the dead zone";
}
