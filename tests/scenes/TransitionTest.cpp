#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "GoldenImage.h"
#include "base/GameRandom.h"
#include "scenes/GameScenes.h"
#include "scenes/TestScene.h"
#include "state/LGD_System.h"

using Dir = TTransitionDirection;

namespace {
// The scene's picture as the screen shows it at full brightness.
std::vector<uint16_t> PictureOf(int picture) {
  TTestScene scene(picture);
  TGlintBoard board(320, 240);
  board.Draw(0, 0, scene.Sheet, scene.Sheet.GetRect());
  return board.Data();
}

// Shows picture 1 on the screen, then brings the scene (picture 0) in; or takes the
// scene off the screen.
struct TEffectRun {
  TRecordingPlatform Platform;
  TTestScene Scene{0};
  TTestScene Before{1};
  int Frames = 0;
  int BrightnessAfter = -1;
  std::vector<uint16_t> BoardAfter;

  void In(uint8_t type, int startBrightness = 100) {
    Frames = RunInScene(Platform, Scene, [&] {
      TGlintBoard& screen = Game().Display().Board();
      screen.Brightness = 100;
      Before.Draw();
      screen.Brightness = startBrightness;
      Scene.ShowScreen(type);
      After();
    });
  }
  void Out(uint8_t type) {
    Frames = RunInScene(Platform, Scene, [&] {
      Game().Display().Board().Brightness = 100;
      Scene.Draw();
      Scene.EraseScreen(type);
      After();
    });
  }
  void After() {
    BrightnessAfter = Game().Display().Board().Brightness;
    BoardAfter = Game().Display().Board().Data();
  }
  const std::vector<std::vector<uint16_t>>& Shown() const { return Platform.Frames; }
};

bool AllBlack(const std::vector<uint16_t>& pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [](uint16_t p) { return p == 0; });
}
}  // namespace

// Frames taken, pictures presented and the screen left behind, for every type both ways.
TEST(Transition, FrameCountsAndEndStates) {
  const auto scene = PictureOf(0), before = PictureOf(1);
  for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 255}) {
    SCOPED_TRACE("type " + std::to_string(type));
    bool instant = type == 19, none = type >= 20;
    TEffectRun in;
    in.In(static_cast<uint8_t>(type));
    EXPECT_EQ(in.Frames, instant ? 0 : 41);
    ASSERT_EQ(in.Shown().size(), instant ? 1u : 41u);
    EXPECT_EQ(in.BrightnessAfter, 100);
    if (none) {
      for (const auto& frame : in.Shown()) EXPECT_TRUE(frame == before) << "types 20 and up change nothing";
    } else if (type != Transition::Wave) {
      // The wave still ripples by up to 2 pixels on its last frame.
      EXPECT_TRUE(in.Shown().back() == scene) << "the last frame shows the scene";
    }

    TEffectRun out;
    out.Out(static_cast<uint8_t>(type));
    EXPECT_EQ(out.Frames, instant ? 0 : 41);
    ASSERT_EQ(out.Shown().size(), instant ? 1u : 41u);
    EXPECT_EQ(out.BrightnessAfter, 0);
    EXPECT_TRUE(AllBlack(out.BoardAfter)) << "the scene is drawn black afterwards";
    if (none) {
      for (const auto& frame : out.Shown()) EXPECT_TRUE(frame == scene);
    } else if (type <= Transition::SplitQuarters || instant) {
      EXPECT_TRUE(AllBlack(out.Shown().back()));
    }
  }
}

TEST(Transition, FadesReachTheirEndsExactly) {
  const auto scene = PictureOf(0), before = PictureOf(1);
  // From black: brightness 3, 6, ... 99, then 100 is clamped: 34 frames, and a last
  // present at full brightness.
  TEffectRun fadeIn;
  fadeIn.In(Transition::Fade, 0);
  EXPECT_EQ(fadeIn.Frames, 34);
  ASSERT_EQ(fadeIn.Shown().size(), 35u);
  EXPECT_EQ(fadeIn.BrightnessAfter, 100);
  EXPECT_TRUE(fadeIn.Shown().back() == scene);
  EXPECT_TRUE(fadeIn.Shown()[33] == scene) << "frame 34 is at 100 already";
  EXPECT_FALSE(fadeIn.Shown()[32] == scene) << "frame 33 is at 99";

  // Already at full brightness: a cross-fade from the old picture, 41 frames.
  TEffectRun cross;
  cross.In(Transition::Fade, 100);
  EXPECT_EQ(cross.Frames, 41);
  ASSERT_EQ(cross.Shown().size(), 41u);
  EXPECT_TRUE(cross.Shown().front() == before);
  EXPECT_TRUE(cross.Shown().back() == scene);
  // Step 20: e = 128, weights 128 and 129, per channel.
  const uint16_t a = before[0], b = scene[0], mixed = cross.Shown()[20][0];
  EXPECT_EQ(Red5(mixed), (128 * Red5(a) + 129 * Red5(b)) / 256);
  EXPECT_EQ(Green6(mixed), (128 * Green6(a) + 129 * Green6(b)) / 256);
  EXPECT_EQ(Blue5(mixed), (128 * Blue5(a) + 129 * Blue5(b)) / 256);

  TEffectRun fadeOut;
  fadeOut.Out(Transition::Fade);
  EXPECT_EQ(fadeOut.Frames, 34);
  ASSERT_EQ(fadeOut.Shown().size(), 35u);
  EXPECT_EQ(fadeOut.BrightnessAfter, 0);
  EXPECT_TRUE(AllBlack(fadeOut.Shown().back()));
  EXPECT_FALSE(AllBlack(fadeOut.Shown()[30])) << "frame 31 is at 7";
}

// A step that never moves the brightness would fade forever; it ends at once instead.
TEST(Transition, FadeWithAStepThatDoesNotMoveEnds) {
  for (double step : {0.0, -2.0, std::nan("")}) {
    TEffectRun run;
    run.Frames = RunInScene(run.Platform, run.Scene, [&] {
      Game().Display().Board().Brightness = 0;
      run.Scene.FadeIn(step);
      EXPECT_EQ(Game().Display().Board().Brightness, 100);
      run.Scene.FadeOut(step);
      EXPECT_EQ(Game().Display().Board().Brightness, 0);
    });
    EXPECT_EQ(run.Frames, 2) << step;
  }
}

TEST(Transition, FlashIsTwentyFramesOfWhiteDecaying) {
  const auto scene = PictureOf(0);
  TEffectRun run;
  run.Frames = RunInScene(run.Platform, run.Scene, [&] {
    Game().Display().Board().Brightness = 100;
    run.Scene.Flash();
    run.After();
  });
  EXPECT_EQ(run.Frames, 20);
  ASSERT_EQ(run.Shown().size(), 21u);
  EXPECT_EQ(run.BrightnessAfter, 100);
  // Brightness 200 draws white; 190 is nearly white; the last present is the scene.
  EXPECT_TRUE(
      std::all_of(run.Shown()[0].begin(), run.Shown()[0].end(), [](uint16_t p) { return p == 0xFFFF; }));
  EXPECT_TRUE(run.Shown()[10] == run.Shown()[0]) << "the second round starts white again";
  EXPECT_FALSE(run.Shown()[9] == scene);
  EXPECT_TRUE(run.Shown()[20] == scene);
}

// Types 1-8 copy their parts on every step, drawn or not: on a machine too slow to
// draw most frames the picture still arrives whole.
TEST(Transition, PartialCopiesAccumulateWhileLagging) {
  const auto scene = PictureOf(0);
  for (int type = 1; type <= 8; ++type) {
    TEffectRun run;
    run.Platform.PresentCost = 150;
    run.In(static_cast<uint8_t>(type));
    EXPECT_LT(run.Shown().size(), 20u) << type;
    EXPECT_TRUE(run.BoardAfter == scene) << type;
  }
}

TEST(Transition, PressesDuringAnEffectDoNotActAfterIt) {
  TRecordingPlatform platform;
  TTestScene scene;
  // The first update runs at frame 21 (after 20 black frames); the effect lasts 41.
  platform.SetScript(Platform::ParseInputScript("30 tap Z\n40 down X\n"));
  uint32_t pressedAfter = 1, heldAfter = 0;
  RunInScene(platform, scene, [&] {
    scene.ShowScreen(Transition::BlocksFromTop);
    Game().Input().Update();
    pressedAfter = Game().Input().Pressed();
    heldAfter = Game().Input().Held();
  });
  EXPECT_EQ(pressedAfter, 0u);
  EXPECT_EQ(heldAfter, InputButton::Bit(InputButton::Cancel)) << "still held, but not a new press";
}

TEST(Transition, BlockOrders) {
  TGameRandom random(5);
  for (uint8_t type : {Transition::RandomBlocks, Transition::BlocksFromTop, Transition::BlocksFromBottom}) {
    std::vector<int> order = TLcfScene::BlockOrder(type, random);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(4800);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all) << "every block exactly once, type " << int(type);
    // Mean block row of the first and the last quarter of the order.
    auto meanRow = [&](int from, int to) {
      double sum = 0;
      for (int k = from; k < to; ++k) sum += order[k] / 80;
      return sum / (to - from);
    };
    double early = meanRow(0, 1200), late = meanRow(3600, 4800);
    if (type == Transition::BlocksFromTop) {
      EXPECT_LT(early, 12);
      EXPECT_GT(late, 48);
    } else if (type == Transition::BlocksFromBottom) {
      EXPECT_GT(early, 48);
      EXPECT_LT(late, 12);
    } else {
      EXPECT_NEAR(early, 29.5, 3);
      EXPECT_NEAR(late, 29.5, 3);
    }
  }
  // The same seed gives the same order.
  TGameRandom a(9), b(9);
  auto first = TLcfScene::BlockOrder(Transition::RandomBlocks, a);
  EXPECT_EQ(TLcfScene::BlockOrder(Transition::RandomBlocks, b), first);
}

TEST(Transition, ZoomSourceStaysInsideThePicture) {
  struct Case {
    Dir Direction;
    int Step, X, Y;
    TRect Expected;
  };
  const Case cases[] = {
      {Dir::In, 0, 160, 128, Bounds(160, 120, 0, 0)},
      {Dir::In, 40, 160, 128, Bounds(0, 0, 320, 240)},
      {Dir::In, 20, 160, 128, Bounds(80, 60, 160, 120)},
      // Focus in a corner: the rectangle is pushed back inside.
      {Dir::In, 10, 0, 0, Bounds(0, 0, 80, 60)},
      {Dir::In, 10, 319, 239, Bounds(240, 180, 80, 60)},
      {Dir::Out, 0, 0, 0, Bounds(0, 0, 320, 240)},
      {Dir::Out, 20, 160, 128, Bounds(80, 60, 160, 120)},
      {Dir::Out, 30, 0, 0, Bounds(0, 0, 80, 60)},
      {Dir::Out, 30, 319, 239, Bounds(240, 180, 80, 60)},
      {Dir::Out, 40, 160, 128, Bounds(160, 120, 0, 0)},
  };
  for (const auto& c : cases) {
    TRect got = TLcfScene::ZoomSource(c.Direction, c.Step, c.X, c.Y);
    EXPECT_EQ(got, c.Expected) << (c.Direction == Dir::In ? "in " : "out ") << c.Step << " at " << c.X << ","
                               << c.Y;
  }
  // Every step, every focus on the screen: inside the picture.
  for (Dir d : {Dir::In, Dir::Out}) {
    for (int step = 0; step <= 40; ++step) {
      for (int x = -16; x <= 336; x += 8) {
        for (int y = -16; y <= 256; y += 8) {
          TRect r = TLcfScene::ZoomSource(d, step, x, y);
          ASSERT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= 320 && r.Bottom <= 240)
              << step << " " << x << "," << y;
        }
      }
    }
  }
}

TEST(Transition, ZoomClosesInOnThePartyOnTheField) {
  TEffectRun centre, party;
  centre.In(Transition::Zoom);
  party.Frames = RunInScene(party.Platform, party.Scene, [&] {
    Game().PartyPosition = [](int& x, int& y) {
      x = 24;
      y = 40;
    };
    Game().Display().Board().Brightness = 100;
    party.Before.Draw();
    Game().System().CurrentScene = SceneField;
    party.Scene.ShowScreen(Transition::Zoom);
    Game().System().CurrentScene = SceneTitle;
  });
  ASSERT_EQ(party.Shown().size(), 41u);
  // Step 10 shows source rectangle ZoomSource(in, 10, 24, 40) stretched.
  const auto scene = PictureOf(0);
  TRect r = TLcfScene::ZoomSource(Dir::In, 10, 24, 40);
  EXPECT_EQ(r, Bounds(3, 14, 80, 60));
  const auto& frame = party.Shown()[10];
  for (int y = 0; y < 240; y += 7)
    for (int x = 0; x < 320; x += 5)
      ASSERT_EQ(frame[y * 320 + x], scene[(r.Top + y * 60 / 240) * 320 + r.Left + x * 80 / 320])
          << x << "," << y;
  EXPECT_FALSE(centre.Shown()[10] == frame);
}

TEST(Transition, MosaicAndWaveRows) {
  TGlintBoard source(320, 240), screen(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) source.Pixel(x, y) = static_cast<uint16_t>(y * 320 + x + 1);
  TGameRandom random(3);
  TLcfScene::Mosaic(screen, source, 1, random);
  EXPECT_EQ(screen.Data(), source.Data()) << "blocks of 1 pixel copy the picture";
  TLcfScene::Mosaic(screen, source, 8, random);
  // Some phase p in [4, 12) places every pixel: column clamp(8 ((p + x) div 8) - 4).
  int phases = 0;
  for (int p = 4; p < 12; ++p) {
    bool fits = true;
    for (int y = 0; y < 240 && fits; ++y) {
      for (int x = 0; x < 320 && fits; ++x) {
        int sx = std::clamp(8 * ((p + x) / 8) - 4, 0, 319), sy = std::clamp(8 * ((p + y) / 8) - 4, 0, 239);
        fits = screen.Pixel(x, y) == source.Pixel(sx, sy);
      }
    }
    phases += fits;
  }
  EXPECT_EQ(phases, 1);

  // Amplitude 16: row 0 has phase 0 (no shift); row 8 has phase 64 (sine 1): shifted
  // left by 32 with black on the right; row 24 has phase 192 (sine -1): shifted right.
  TLcfScene::Wave(screen, source, 16);
  EXPECT_EQ(screen.Pixel(0, 0), source.Pixel(0, 0));
  EXPECT_EQ(screen.Pixel(0, 8), source.Pixel(32, 8));
  EXPECT_EQ(screen.Pixel(287, 8), source.Pixel(319, 8));
  EXPECT_EQ(screen.Pixel(288, 8), 0);
  EXPECT_EQ(screen.Pixel(31, 24), 0);
  EXPECT_EQ(screen.Pixel(32, 24), source.Pixel(0, 24));
}

// First, middle and last frame of every visible effect, in (top row) and out (bottom
// row), with a fixed seed. Fades: fade-in from black, cross-fade, fade-out.
TEST(Transition, GoldenFrames) {
  auto pick = [](const std::vector<std::vector<uint16_t>>& frames) {
    std::vector<const std::vector<uint16_t>*> row;
    if (frames.empty()) return row;
    row = {&frames.front(), &frames[frames.size() / 2], &frames.back()};
    return row;
  };
  {
    TEffectRun fadeIn, cross, fadeOut;
    fadeIn.In(Transition::Fade, 0);
    cross.In(Transition::Fade, 100);
    fadeOut.Out(Transition::Fade);
    ExpectMatchesGolden(ContactSheet({pick(fadeIn.Shown()), pick(cross.Shown()), pick(fadeOut.Shown())}),
                        "scenes/golden/transition00.png");
  }
  for (int type = 1; type <= 18; ++type) {
    TEffectRun in, out;
    in.In(static_cast<uint8_t>(type));
    out.Out(static_cast<uint8_t>(type));
    char name[48];
    std::snprintf(name, sizeof name, "scenes/golden/transition%02d.png", type);
    ExpectMatchesGolden(ContactSheet({pick(in.Shown()), pick(out.Shown())}), name);
  }
}
