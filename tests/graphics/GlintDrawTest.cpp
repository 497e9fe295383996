#include <gtest/gtest.h>

#include "graphics/GlintDraw.h"
#include "platform/headless/HeadlessPlatform.h"

using Platform::Event;
using Platform::THeadlessPlatform;

namespace {
struct Display {
  THeadlessPlatform platform;
  TGlintDraw draw{platform};
  Display() {
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.Initialize();
  }
};
}  // namespace

TEST(GlintDraw, PropertiesKeepTheirRules) {
  THeadlessPlatform platform;
  TGlintDraw draw(platform);
  EXPECT_EQ(draw.FrameRate(), 20);
  EXPECT_EQ(draw.MaxLag(), 4);
  for (auto [given, stored] : {std::pair{0, 1}, {1, 1}, {2, 2}, {-5, 1}, {20, 20}}) {
    draw.SetMaxLag(given);
    EXPECT_EQ(draw.MaxLag(), stored);
  }
  draw.SetFrameRate(0);
  draw.SetFrameRate(-3);
  EXPECT_EQ(draw.FrameRate(), 20);
  EXPECT_EQ(draw.Board().Width(), 320);
  EXPECT_EQ(draw.Board().Height(), 240);
}

TEST(GlintDraw, SixtyWaitsTakeOneSecondWithoutDrift) {
  Display d;
  const int64_t start = d.draw.Elapsed();
  for (int second = 1; second <= 3; ++second) {
    for (int i = 0; i < 60; ++i) {
      d.draw.Wait();
      // Right after a wait the next frame is not due yet: one frame ahead at most.
      EXPECT_LE(d.draw.Lag(), 0);
      EXPECT_GE(d.draw.Lag(), -1);
    }
    // The first wait returns at once; wait 60 k returns when frame 60 k - 1 is due, and
    // the base moves by exactly 1000 ms a second, so nothing drifts.
    EXPECT_NEAR(static_cast<double>(d.draw.Elapsed() - start), 1000.0 * second - 1000.0 / 60, 1.5);
  }
}

TEST(GlintDraw, LagResetsBeyondMaxLag) {
  Display d;
  d.draw.Wait();
  const int ahead = d.draw.Lag();
  d.platform.Sleep(150);  // 9 frames behind: kept, the loop catches up a frame per wait
  EXPECT_EQ(d.draw.Lag(), ahead + 9);
  d.draw.Wait();
  EXPECT_EQ(d.draw.Lag(), ahead + 8);
  d.platform.Sleep(500);  // far behind: timing restarts instead of catching up
  EXPECT_GT(d.draw.Lag(), 20);
  d.draw.Wait();
  EXPECT_LE(d.draw.Lag(), 0);
}

TEST(GlintDraw, StandsStillWhileInactive) {
  Display d;
  d.platform.SetScript(Platform::ParseInputScript("600 focus\n"));
  d.draw.Wait();
  d.platform.SetActive(false);
  d.draw.Wait();  // blocks until the focus comes back at 10 s, then restarts timing
  EXPECT_GE(d.platform.Milliseconds(), 10000u);
  EXPECT_TRUE(d.platform.IsActive());
  EXPECT_LE(d.draw.Lag(), 0);
}

TEST(GlintDraw, HotKeysOnlyWhileBusyAndCloseRequest) {
  Display d;
  d.draw.SetScreenMode(TScreenMode::smWindow);
  d.platform.Inject(Event{Event::Type::KeyDown, Platform::VK::F4});
  d.draw.Wait();
  EXPECT_EQ(d.draw.ScreenMode(), TScreenMode::smWindow) << "outside the game loop F4 does nothing";

  int passes = 0;
  d.draw.OnMain = [&] {
    ++passes;
    if (passes == 1) {
      d.platform.Inject(Event{Event::Type::KeyDown, Platform::VK::F4, false, true});  // Alt+F4: no toggle
      d.draw.Wait();
      EXPECT_EQ(d.draw.ScreenMode(), TScreenMode::smWindow);
      d.platform.Inject(Event{Event::Type::KeyDown, Platform::VK::Return, false, true});  // Alt+Enter
      d.draw.Wait();
      EXPECT_EQ(d.draw.ScreenMode(), TScreenMode::smFullScreen);
      EXPECT_TRUE(d.platform.FullScreen());
      d.platform.Inject(Event{Event::Type::KeyDown, Platform::VK::F5});
      d.draw.Wait();
      EXPECT_TRUE(d.draw.ScreenZoom());
      EXPECT_TRUE(d.platform.Zoom());
      d.platform.Inject(Event{Event::Type::KeyDown, Platform::VK::F12});
      d.draw.Wait();
      ADD_FAILURE() << "F12 must unwind the loop";
    }
  };
  d.draw.Idle();  // the reset is swallowed by the idle handler
  EXPECT_EQ(passes, 1);
  EXPECT_FALSE(d.draw.Busy());
  d.platform.Inject(Event{Event::Type::Quit});
  EXPECT_THROW(d.draw.Idle(), EGlintDrawAbort);
}

TEST(GlintDraw, PresentCountsFramesPerSecond) {
  Display d;
  for (int i = 0; i < 130; ++i) {
    d.draw.Present();
    d.draw.Wait();
  }
  EXPECT_EQ(d.platform.PresentCount(), 130);
  EXPECT_NEAR(d.draw.FramesPerSecond(), 60, 1);
}
