#pragma once
// Runs one of the game's own scenes in the headless program on the demo game: the
// title's first pass hands over to the scene (after a set-up step on the new game's
// state), scripted keys drive it, and the screen is kept at chosen frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "graphics/GlintSheet.h"
#include "platform/headless/HeadlessPlatform.h"
#include "shell/GameMain.h"
#include "shell/ShellFixtures.h"
#include "state/LGD_System.h"

// A scene that counts its updates (it stands in for the field).
struct TCountingScene : IGameScene {
  int Updates = 0;
  void Update() override { ++Updates; }
  void Draw() override {}
  void Reset() override {}
};

inline std::filesystem::path DemoGameFolder() {
  return std::filesystem::path(TASSEL_BINARY_DIR) / "games" / "demo";
}

class TSceneRun : public TScratchFolders {
 protected:
  std::filesystem::path Game;
  std::unique_ptr<Platform::THeadlessPlatform> PlatformLayer;
  TCountingScene Field;
  std::map<int, TGlintBoard> Shots;  // by script frame
  int LastScene = -1;

  void SetUp() override {
    TScratchFolders::SetUp();
    if (!std::filesystem::exists(DemoGameFolder() / "Tassel.ldb"))
      GTEST_SKIP() << "the demo game is not built";
    // A copy, so that saves go to a folder of this test's own.
    Game = Root / "demo";
    std::filesystem::copy(DemoGameFolder(), Game, std::filesystem::copy_options::recursive);
  }

  // Runs `frames` passes: at the title's first pass `prepare` runs and the scene
  // `scene` takes over; `script` drives the keys; `shots` names the frames to keep.
  // `during` runs after every pass.
  void Run(int scene, const std::string& script, int frames, const std::function<void(TGameMain&)>& prepare,
           std::initializer_list<int> shots = {}, const std::function<void(TGameMain&)>& during = {}) {
    TGameOptions o;
    o.GameFolder = Game.string();
    o.Headless = true;
    o.Window = true;
    o.Frames = frames;
    o.Seed = 1;
    PlatformLayer = std::make_unique<Platform::THeadlessPlatform>();
    PlatformLayer->SetScript(Platform::ParseInputScript(script));
    TGameMain main(*PlatformLayer, o);
    main.SetScene(SceneField, &Field);
    bool handedOver = false;
    std::map<int, bool> wanted;
    for (int shot : shots) wanted[shot] = false;
    main.OnPass = [&] {
      if (!handedOver && main.System().CurrentScene == SceneTitle) {
        handedOver = true;
        if (prepare) prepare(main);
        main.System().CurrentScene = static_cast<uint8_t>(scene);
      }
      const int frame = static_cast<int>(PlatformLayer->Milliseconds() * 60 / 1000);
      for (auto& [at, taken] : wanted) {
        if (taken || frame < at) continue;
        taken = true;
        Shots[at] = main.Display().Board();
      }
      if (during) during(main);
    };
    EXPECT_EQ(main.Run(), 0);
    LastScene = main.System().CurrentScene;
    if (after) after(main);
  }
  // Runs at the end of Run, while the program still exists.
  std::function<void(TGameMain&)> after;
};
