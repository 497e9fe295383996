// Screen effects: tint and flash gliding over frames, the shake's sine with its speed
// limit, the weather's particle counts and the strength clamp (scripts and saves), the
// weather field following the map, and the map animation that loses its target.
#include "state/LGD_Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "records/RecordBytes.h"
#include "state/FieldFixture.h"

namespace {

int LitPixels(const TGlintBoard& board) {
  int lit = 0;
  for (uint16_t pixel : board.Data()) lit += pixel != 0;
  return lit;
}

}  // namespace

TEST(Screen, TintGlidesToItsTargetOnTheLastFrame) {
  struct TCase {
    int32_t frames;
    int before;  // updates after which the tint is checked to be on its way
  };
  for (const TCase& c : {TCase{60, 59}, TCase{1, 0}, TCase{6, 3}}) {
    SCOPED_TRACE(c.frames);
    TLcfgScreen screen;
    screen.StartTint(0, 50, 200, 0, c.frames);
    for (int i = 0; i < c.before; ++i) screen.Update();
    if (c.before > 0) {
      EXPECT_GT(screen.TintRed, 0.0);
    }
    EXPECT_NE(screen.TintR(), 0);
    for (int i = c.before; i < c.frames; ++i) screen.Update();
    EXPECT_EQ(screen.TintRed, 0.0);
    EXPECT_EQ(screen.TintGreen, 50.0);
    EXPECT_EQ(screen.TintBlue, 200.0);
    EXPECT_EQ(screen.TintSaturation, 0.0);
    EXPECT_EQ(screen.Look(0).Red, 0);
    EXPECT_EQ(screen.Look(0).Blue, 200);
  }
  // No frames: the tint is there at once, before any update.
  TLcfgScreen screen;
  screen.StartTint(0, 0, 0, 0, 0);
  EXPECT_EQ(screen.TintR(), 0);
  EXPECT_EQ(screen.TintS(), 0);
  // Halfway through 60 frames the red channel has come down by half.
  screen.StartTint(100, 100, 100, 100, 60);
  for (int i = 0; i < 30; ++i) screen.Update();
  EXPECT_NEAR(screen.TintRed, 50.0, 1e-9);
}

TEST(Screen, FlashFadesOutOnceOrStartsAgainUntilStopped) {
  TLcfgScreen once;
  once.StartFlash(31, 0, 0, 31, 20, TLcfgScreen::fmOnce);
  for (int i = 0; i < 19; ++i) once.Update();
  EXPECT_GT(once.FlashLevel, 0.0);
  EXPECT_NEAR(once.FlashLevel, 31.0 / 20, 1e-9);  // falls in equal steps
  once.Update();
  EXPECT_EQ(once.FlashLevel, 0.0);
  EXPECT_EQ(once.Look(0).FlashLevel, 0);

  TLcfgScreen repeat;
  repeat.StartFlash(0, 31, 0, 31, 20, TLcfgScreen::fmRepeat);
  for (int i = 0; i < 20; ++i) repeat.Update();
  // The update that brings it to 0 starts it again.
  EXPECT_EQ(repeat.FlashLevel, 31.0);
  EXPECT_EQ(repeat.FlashFrames, 20);
  for (int i = 0; i < 5; ++i) repeat.Update();
  EXPECT_LT(repeat.FlashLevel, 31.0);
  repeat.StopFlash();
  repeat.Update();
  EXPECT_EQ(repeat.FlashLevel, 0.0);
  for (int i = 0; i < 40; ++i) repeat.Update();
  EXPECT_EQ(repeat.FlashLevel, 0.0);
}

TEST(Screen, ShakeFollowsTheSineAtBoundedSpeedAndStops) {
  struct TCase {
    int32_t power, speed;
  };
  for (const TCase& c : {TCase{9, 9}, TCase{5, 1}, TCase{1, 9}, TCase{0, 5}}) {
    SCOPED_TRACE(testing::Message() << c.power << " " << c.speed);
    TLcfgScreen screen;
    screen.StartShake(c.power, c.speed, 120, 0);
    const int step = c.power * c.speed / 4 + 1, reach = 2 * c.power + 1;
    int previous = 0, widest = 0, moved = 0;
    for (int frame = 0; frame < 119; ++frame) {
      screen.Update();
      EXPECT_LE(std::abs(screen.ShakeX - previous), step);
      EXPECT_LE(std::abs(screen.ShakeX), reach);
      EXPECT_EQ(screen.ShakeY, 0);
      widest = std::max(widest, std::abs(screen.ShakeX));
      moved += screen.ShakeX != previous;
      previous = screen.ShakeX;
    }
    if (c.power > 0) {
      EXPECT_GT(widest, c.power);
      EXPECT_GT(moved, 10);
    }
    screen.Update();  // the last frame
    EXPECT_EQ(screen.ShakeX, 0);
  }
  // Power 9, speed 9 may move 21 pixels in one frame; the sine's own steps stay below that.
  TLcfgScreen fast;
  fast.StartShake(9, 9, 600, 0);
  int biggest = 0, previous = 0;
  for (int i = 0; i < 600; ++i) {
    fast.Update();
    biggest = std::max(biggest, std::abs(fast.ShakeX - previous));
    previous = fast.ShakeX;
  }
  EXPECT_LE(biggest, 21);
  EXPECT_GT(biggest, 10);
  // A continuing shake runs on until stopped, which ends it at the next update.
  TLcfgScreen continuing;
  continuing.StartShake(5, 5, TLcfgScreen::ContinuingShake, 1);
  for (int i = 0; i < 3000; ++i) continuing.Update();
  EXPECT_EQ(continuing.ShakeFrames, TLcfgScreen::ContinuingShake - 3000);
  continuing.StopShake();
  continuing.Update();
  EXPECT_EQ(continuing.ShakeX, 0);
}

TEST(Screen, WeatherStrengthIsKeptWithinItsRangeFromScriptsAndSaves) {
  TLcfgScreen screen;
  for (auto [given, kept] :
       {std::pair{-5, 0}, std::pair{0, 0}, std::pair{2, 2}, std::pair{3, 2}, std::pair{1 << 30, 2}}) {
    screen.SetWeather(TLcfgScreen::wSandstorm, given);
    EXPECT_EQ(screen.WeatherStrength, kept) << given;
  }
  // A save holding strength 1000 and a weather offset far outside the field.
  TLcfgScreen loaded;
  Load(loaded, Record({{48, Packed(4)}, {49, Packed(1000)}, {41, Packed(-7)}, {42, Packed(99999)}}));
  EXPECT_EQ(loaded.Weather, 4);
  EXPECT_EQ(loaded.WeatherStrength, 2);
  EXPECT_EQ(loaded.WeatherOffsetX, 5120 - 7);
  EXPECT_EQ(loaded.WeatherOffsetY, 99999 % 2560);
  // The sandstorm's colours and fog opacities of the loaded strength.
  EXPECT_EQ(loaded.FogOpacity1, 96);
  EXPECT_EQ(loaded.FogOpacity2, 160);
  // Tint and flash far outside their ranges reach the colour tables within them.
  loaded.TintRed = 1e12;
  loaded.TintGreen = -5;
  loaded.FlashRed = 1 << 30;
  loaded.FlashLevel = 1e15;
  const TFieldLook look = loaded.Look(0);
  EXPECT_EQ(look.Red, 200);
  EXPECT_EQ(look.Green, 0);
  EXPECT_EQ(look.FlashRed, 31);
  EXPECT_EQ(look.FlashLevel, 31);
  loaded.StartTint(100, 100, 100, 100, 0);
  for (int i = 0; i < 200; ++i) loaded.Update();
  TGlintBoard board(320, 240);
  loaded.DrawWeather(board);  // every grain drawn is one of the table's
  EXPECT_GT(LitPixels(board), 0);
}

TEST(Screen, RainAndSnowDrawOnlyTheParticlesOfTheirStrength) {
  struct TCase {
    int32_t weather, strength, particle, life;
    bool drawn;
  };
  // Rain uses particles 1 .. 20 at strength 0, .. 100 at strength 2; a particle's life
  // beyond the kind's own (12 rain, 30 snow) is not drawn.
  for (const TCase& c : {TCase{1, 0, 20, 5, true}, TCase{1, 0, 21, 5, false}, TCase{1, 2, 100, 5, true},
                         TCase{1, 2, 101, 5, false}, TCase{1, 1, 10, 13, false}, TCase{2, 1, 60, 30, true},
                         TCase{2, 0, 30, 31, false}}) {
    SCOPED_TRACE(testing::Message() << c.weather << " " << c.strength << " " << c.particle);
    TLcfgScreen screen;
    screen.SetWeather(c.weather, c.strength);
    for (auto& p : screen.Particles) p.Life = 0;
    TLcfgScreen::TParticle& p = screen.Particles[static_cast<size_t>(c.particle)];
    p.Life = c.life;
    p.PX = 100;
    p.PY = 50;
    TGlintBoard board(320, 240);
    screen.DrawWeather(board);
    EXPECT_EQ(LitPixels(board) > 0, c.drawn);
  }
}

TEST(Screen, RainParticlesStayInTheirFieldAndTheFieldFollowsTheMap) {
  TLcfgScreen screen;
  screen.SetWeather(TLcfgScreen::wRain, 2);
  for (int frame = 0; frame < 500; ++frame) {
    screen.Update();
    for (int i = 1; i <= 100; ++i) {
      const auto& p = screen.Particles[static_cast<size_t>(i)];
      ASSERT_GE(p.Life, 0);
      ASSERT_LE(p.Life, 40);  // 12 once rain made it; up to 39 from the start
      ASSERT_GE(p.PX, -40);
      ASSERT_LT(p.PX, 320);
      ASSERT_GE(p.PY, 0);
      ASSERT_LT(p.PY, 160 + 4 * 40);
    }
  }
  // Scrolling the map moves the weather field the other way, wrapping in 320 x 160.
  screen.ScrollRight(16);
  EXPECT_EQ(screen.WeatherOffsetX, 5120 - 16);
  screen.ScrollLeft(32);
  EXPECT_EQ(screen.WeatherOffsetX, 16);
  screen.ScrollDown(2560 + 16);
  EXPECT_EQ(screen.WeatherOffsetY, 2560 - 16);
  screen.ScrollUp(16);
  EXPECT_EQ(screen.WeatherOffsetY, 0);
}

TEST(Screen, MapAnimationRunsTwoFramesPerPatternAndIsDroppedWhenItsTargetIsGone) {
  TFieldFixture field;
  TLcfAnimationItem& animation = *field.Db.Animations.GetOrCreate(3);
  animation.Frames.SetCount(10);  // a new animation has 20 empty frames
  TLcfAnimationTimingItem& timing = *animation.Timings.GetOrCreate(1);
  timing.Frame = 2;
  timing.Sound.Name = "Boom";
  timing.FlashScope = 2;
  timing.FlashRed = 31;
  timing.FlashStrength = 30;
  field.AddEvent(4, 6, 6);
  TLcfgScreen screen;
  screen.Context = &field.Context;
  screen.ShowAnimation(3, false, false, 4);
  EXPECT_EQ(screen.AnimationFrames(3), 20);
  int running = 0;
  for (int i = 0; i < 30; ++i) {
    screen.Update();
    running += screen.AnimationRunning;
    // Frame index 1 (counts 2 and 3) carries the screen flash: 30 x 7/6, at most 31;
    // index 6 the last sixth of it, 30 x 2/6.
    if (screen.AnimationCount == 1) {
      EXPECT_EQ(screen.FlashL(), 0);
    }
    if (screen.AnimationCount == 2) {
      EXPECT_EQ(screen.FlashL(), 31);
    }
    if (screen.AnimationCount == 12) {
      EXPECT_EQ(screen.FlashL(), 10);
    }
    if (screen.AnimationCount == 14) {
      EXPECT_EQ(screen.FlashL(), 0);
    }
  }
  EXPECT_EQ(running, 19);  // counts 1 .. 19 run, 20 ends it
  // Its sound played once, on the odd count of frame index 1.
  EXPECT_EQ(std::count_if(field.Audio.Calls.begin(), field.Audio.Calls.end(),
                          [](const std::string& call) { return call.rfind("sound Boom ", 0) == 0; }),
            1);

  // A saved animation whose event is gone after loading is dropped; one on the party stays.
  screen.ShowAnimation(3, false, false, 4);
  field.Map.Events.Clear();
  screen.ResumeAnimation();
  EXPECT_EQ(screen.AnimationRunning, 0);
  screen.ShowAnimation(3, false, false, 10001);
  screen.ResumeAnimation();
  EXPECT_EQ(screen.AnimationRunning, 1);
}
