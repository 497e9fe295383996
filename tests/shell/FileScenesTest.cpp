// The title, the save/load screen and the save options of the command line, run in the
// headless program on a game of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DemoCopy.h"
#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "platform/headless/HeadlessPlatform.h"
#include "records/StreamUtils.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Title.h"
#include "shell/DemoOpening.h"
#include "shell/GameMain.h"
#include "shell/ShellFixtures.h"
#include "state/LGD_Party.h"
#include "state/LGD_System.h"
#include "state/SaveData.h"

namespace fs = std::filesystem;

namespace {

// A scene that records its updates and runs a step on one of them.
struct TStepScene : IGameScene {
  int Updates = 0;
  std::function<void(int)> OnUpdate;
  void Update() override {
    ++Updates;
    if (OnUpdate) OnUpdate(Updates);
  }
  void Draw() override {}
  void Reset() override {}
};

class FileScenes : public TScratchFolders {
 protected:
  fs::path Game;
  void SetUp() override {
    TScratchFolders::SetUp();
    Game = Root / "Quest";
    WriteNewGameData(Game);
    // The map the saves' party stands on.
    TLcfMap map;
    map.Width = 20;
    map.Height = 15;
    map.Lower.SetSize(20, 15);
    map.Upper.SetSize(20, 15);
    map.SaveToFile((Game / "Map0001.lmu").string());
  }
  TGameOptions Options(int64_t frames) {
    TGameOptions o;
    o.GameFolder = Game.string();
    o.Headless = true;
    o.Window = true;
    o.Frames = frames;
    o.Seed = 1;
    return o;
  }
  // A save made by the save data of a game like this one, with its time stamp and one variable.
  void WriteSave(const fs::path& path, double time, int32_t variable) {
    TLcfDataBase base;
    TGameContext context;
    context.DataBase = &base;
    TLcfgSaveData data(context);
    data.Clock = [time] { return time; };
    data.System.SetVariable(3, variable);
    data.Party.MapId = 1;
    data.SaveFile(path.string());
  }
};

}  // namespace

TEST_F(FileScenes, ContinueOpensTheLoadScreenOnTheLatestSlotAndLoadsIt) {
  WriteSave(Game / "Save02.lsd", 45000, 22);
  WriteSave(Game / "save05.LSD", 45002, 55);
  WriteSave(Game / "Save09.lsd", 44000, 99);
  Platform::THeadlessPlatform platform;
  // The title is open at about frame 40; continue; the load screen is open at about 70.
  platform.SetScript(Platform::ParseInputScript("60 tap Down\n62 tap Enter\n120 tap Enter\n"));
  TGameMain main(platform, Options(260));
  TStepScene field;
  main.SetScene(SceneField, &field);
  int32_t selected = 0;
  main.OnPass = [&] {
    if (auto* s = dynamic_cast<TLcfSaveFileScene*>(main.Scene(SceneSaveFile)); s && s->Started)
      selected = s->Selected;
  };
  EXPECT_EQ(main.Run(), 0);
  EXPECT_EQ(selected, 5);
  EXPECT_EQ(main.SaveData().System.GetVariable(3), 55);
  EXPECT_EQ(main.System().CurrentScene, SceneField);
  EXPECT_GT(field.Updates, 0);
}

TEST_F(FileScenes, ContinueWithoutSavesOnlyBuzzes) {
  Platform::THeadlessPlatform platform;
  platform.SetScript(Platform::ParseInputScript("60 tap Down\n62 tap Enter\n"));
  TGameMain main(platform, Options(150));
  EXPECT_EQ(main.Run(), 0);
  auto* title = dynamic_cast<TLcfTitleScene*>(main.Scene(SceneTitle));
  ASSERT_NE(title, nullptr);
  EXPECT_FALSE(title->HasSaves);
  EXPECT_EQ(main.System().CurrentScene, SceneTitle);
}

TEST_F(FileScenes, SavingWritesTheSlotOrStaysWhenTheFileCannotBeWritten) {
  Platform::THeadlessPlatform platform;
  // The field opens the save screen; slot 1 is chosen at once (the last saved slot).
  // The first try fails (a folder holds the slot's name), the second, after that folder
  // went away, succeeds.
  fs::create_directories(Game / "Save01.lsd" / "in the way");
  platform.SetScript(Platform::ParseInputScript("100 tap Enter\n140 tap Enter\n"));
  TGameMain main(platform, Options(260));
  TStepScene field;
  main.SetScene(SceneField, &field);
  int sceneAfterFirst = -1;
  int32_t countAfterFirst = -1;
  main.OnPass = [&] {
    if (main.System().CurrentScene == SceneTitle) {
      auto* saves = dynamic_cast<TLcfSaveFileScene*>(main.Scene(SceneSaveFile));
      saves->SaveMode = true;
      main.System().CurrentScene = SceneSaveFile;
    }
    // Script frames are frames of the virtual clock (the screen's fades take theirs too).
    if (sceneAfterFirst < 0 && platform.Milliseconds() >= 120 * 1000 / 60) {
      sceneAfterFirst = main.System().CurrentScene;
      countAfterFirst = main.System().SaveCount;
      fs::remove_all(Game / "Save01.lsd");
    }
  };
  EXPECT_EQ(main.Run(), 0);
  EXPECT_EQ(sceneAfterFirst, SceneSaveFile) << "a failed save stays on the screen";
  EXPECT_EQ(countAfterFirst, 0) << "and keeps the counters";
  EXPECT_EQ(main.System().SaveCount, 1);
  EXPECT_EQ(main.System().CurrentScene, SceneField);
  ASSERT_TRUE(fs::is_regular_file(Game / "Save01.lsd"));
}

TEST_F(FileScenes, LoadSaveStartsFromTheFileAndSaveOutWritesTheState) {
  WriteSave(Root / "in.lsd", 45000, 1234);
  Platform::THeadlessPlatform platform;
  TGameOptions options = Options(30);
  options.LoadSave = (Root / "in.lsd").string();
  options.SaveOuts = {{0, (Root / "zero.lsd").string()}, {-1, (Root / "end.lsd").string()}};
  TGameMain main(platform, options);
  TStepScene field;
  main.SetScene(SceneField, &field);
  EXPECT_EQ(main.Run(), 0);
  EXPECT_EQ(field.Updates, 30) << "no title";
  for (const char* name : {"zero.lsd", "end.lsd"}) {
    SCOPED_TRACE(name);
    TLcfDataBase base;
    TLcfMapTree tree;
    TLcfMap stored;
    TGameContext context;
    context.DataBase = &base;
    context.MapTree = &tree;
    context.StoredMap = &stored;
    context.GameFolder = Game.string() + "/";
    TLcfgSaveData data(context);
    data.LoadFile((Root / name).string());
    EXPECT_EQ(data.System.GetVariable(3), 1234);
  }
}

TEST_F(FileScenes, ADamagedLoadSaveEndsWithItsReason) {
  std::ofstream(Root / "bad.lsd") << "\x0bLcfSaveData\x65\x40";
  Platform::THeadlessPlatform platform;
  TGameOptions options = Options(30);
  options.LoadSave = (Root / "bad.lsd").string();
  TGameMain main(platform, options);
  EXPECT_EQ(main.Run(), 1);
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_NE(platform.Messages()[0].find("bad.lsd"), std::string::npos) << platform.Messages()[0];
}

// The whole way on the demo game: New Game on the title, a walk, a save from the field;
// then, in a second run, Continue loads it and play goes on where it was saved.
TEST_F(FileScenes, ANewGameSavedOnTheFieldContinuesWhereItWasSaved) {
  const fs::path demo = Root / "demo";
  CopyFreshDemo(demo);
  TGameOptions options = Options(400);
  options.GameFolder = demo.string();
  options.NoPackageCheck = true;
  int32_t map = 0, x = -1, y = -1;
  {
    Platform::THeadlessPlatform platform;
    // Frames of the virtual clock: New Game, a walk down, then the save screen's decision.
    platform.SetScript(
        Platform::ParseInputScript("60 tap Enter\n220 down Down\n250 up Down\n330 tap Enter\n"));
    TGameMain main(platform, options);
    bool opened = false, skipped = false;
    main.OnPass = [&] {
      if (!skipped && main.System().CurrentScene == SceneField) {
        skipped = true;
        SkipDemoOpening(main);
      }
      if (opened || platform.Milliseconds() < 300 * 1000 / 60 || main.System().CurrentScene != SceneField)
        return;
      opened = true;
      const TLcfgParty& party = main.SaveData().Party;
      map = party.MapId, x = party.X, y = party.Y;
      auto* saves = dynamic_cast<TLcfSaveFileScene*>(main.Scene(SceneSaveFile));
      saves->SaveMode = true;
      main.System().CurrentScene = SceneSaveFile;
    };
    ASSERT_EQ(main.Run(), 0);
    ASSERT_TRUE(opened);
    EXPECT_EQ(main.System().CurrentScene, SceneField);
    ASSERT_TRUE(fs::is_regular_file(demo / "Save01.lsd"));
  }
  ASSERT_GT(map, 0);
  {
    TLcfMapTree tree;
    tree.LoadFromFile((demo / "Tassel.lmt").string());
    EXPECT_NE(y, tree.Origins.StartY(0)) << "the party walked before it saved";
  }
  Platform::THeadlessPlatform platform;
  platform.SetScript(Platform::ParseInputScript("60 tap Down\n62 tap Enter\n120 tap Enter\n"));
  options.Frames = 200;
  TGameMain main(platform, options);
  ASSERT_EQ(main.Run(), 0);
  EXPECT_EQ(main.System().CurrentScene, SceneField);
  const TLcfgParty& party = main.SaveData().Party;
  EXPECT_EQ(party.MapId, map);
  EXPECT_EQ(party.X, x);
  EXPECT_EQ(party.Y, y);
  EXPECT_EQ(main.Display().Board().Brightness, 100) << "the field has faded in";
}

// A state written at the title, before any map was entered, loads with the party taken
// to its start position.
TEST_F(FileScenes, AGameSavedAtTheTitleLoadsOntoTheStartMap) {
  const fs::path demo = fs::path(TASSEL_BINARY_DIR) / "games" / "demo";
  TGameOptions options = Options(3);
  options.GameFolder = demo.string();
  options.NoPackageCheck = true;
  options.SaveOuts = {{0, (Root / "title.lsd").string()}};
  {
    Platform::THeadlessPlatform platform;
    TGameMain main(platform, options);
    ASSERT_EQ(main.Run(), 0);
    EXPECT_EQ(main.System().CurrentScene, SceneTitle);
  }
  options.SaveOuts.clear();
  options.LoadSave = (Root / "title.lsd").string();
  options.Frames = 30;
  Platform::THeadlessPlatform platform;
  TGameMain main(platform, options);
  ASSERT_EQ(main.Run(), 0);
  TLcfMapTree tree;
  tree.LoadFromFile((demo / "Tassel.lmt").string());
  EXPECT_EQ(main.System().CurrentScene, SceneField);
  EXPECT_EQ(main.SaveData().Party.MapId, tree.Origins.StartMap(0));
  EXPECT_EQ(main.SaveData().Party.X, tree.Origins.StartX(0));
}
