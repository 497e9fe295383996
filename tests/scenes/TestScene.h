#pragma once
// A scene that draws a known picture, and a headless program around it that records
// every frame presented while an effect runs.

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "scenes/GameScenes.h"
#include "shell/GameMain.h"
#include "shell/ShellFixtures.h"

// Picture 0: four coloured quarters under a white 40-pixel grid, with a black
// diagonal from the top-left corner, so that every movement and stretch shows.
// Picture 1: grey and dark blue horizontal bands with magenta columns.
class TTestScene : public TLcfScene {
 public:
  explicit TTestScene(int picture = 0) {
    Sheet.SetSize(ScreenWidth, ScreenHeight);
    const uint8_t colours[][3] = {{0, 0, 0},       {255, 255, 255}, {224, 48, 48},
                                  {48, 192, 64},   {56, 88, 232},   {240, 216, 40},
                                  {128, 128, 128}, {24, 32, 96},    {200, 56, 200}};
    for (int i = 0; i < 9; ++i) Sheet.SetPaletteEntry(i, colours[i][0], colours[i][1], colours[i][2]);
    Sheet.UpdateColorTable();
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        uint8_t index;
        if (picture == 0) {
          index = static_cast<uint8_t>(2 + (x >= 160) + 2 * (y >= 120));
          if (x % 40 == 0 || y % 40 == 0) index = 1;
          if (std::abs(x * 3 - y * 4) < 4) index = 0;
        } else {
          index = (y / 12) % 2 ? 7 : 6;
          if (x % 64 < 8) index = 8;
        }
        Sheet.ScanLine(y)[x] = index;
      }
    }
  }

  void Update() override {
    ++Updates;
    if (OnUpdate) OnUpdate();
  }
  void Draw() override {
    ++Draws;
    Game().Display().Board().Draw(0, 0, Sheet, Sheet.GetRect());
  }

  TGlintSheet Sheet;
  std::function<void()> OnUpdate;
  int Updates = 0, Draws = 0;
};

// Keeps every frame it is asked to show.
class TRecordingPlatform : public Platform::THeadlessPlatform {
 public:
  bool Recording = false;
  std::vector<std::vector<uint16_t>> Frames;
  // Virtual milliseconds added by every present (a slow machine).
  int PresentCost = 0;

  void Present(const uint16_t* pixels, int width, int height, int pitch) override {
    THeadlessPlatform::Present(pixels, width, height, pitch);
    if (Recording) Frames.push_back(LastFrame());
    if (PresentCost > 0) Sleep(PresentCost);
  }
};

// Runs `body` inside the first update of a title scene in a headless program, with
// the recording switched on; returns the number of frames (waits) it took.
inline int RunInScene(TRecordingPlatform& platform, TTestScene& scene, const std::function<void()>& body,
                      uint32_t seed = 7) {
  TScratchGame game("tassel_scenes");
  TGameOptions options;
  options.GameFolder = game.Folder.string();
  options.Headless = true;
  options.Window = true;
  options.Frames = 1;
  options.Seed = seed;
  TGameMain main(platform, options);
  main.SetScene(SceneTitle, &scene);
  double frames = -1;
  scene.OnUpdate = [&] {
    if (scene.Updates != 1) return;
    uint64_t start = platform.Milliseconds();
    platform.Recording = true;
    body();
    platform.Recording = false;
    frames = static_cast<double>(platform.Milliseconds() - start) * 60.0 / 1000.0;
  };
  EXPECT_EQ(main.Run(), 0);
  return static_cast<int>(frames + 0.5);
}
