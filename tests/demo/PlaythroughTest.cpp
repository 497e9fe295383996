// The demo game played from the title to the ending by its input script
// (games/demo/playthrough.txt, written by tools/demo-data/make_playthrough.py), headless
// with a fixed seed, as the command line runs it: at each checkpoint the run writes the
// game's state (--save-out) and the screen (--screenshot) into build/playthrough/, and
// the state must be where the story has got to: the map and the party's cell, the
// switches, the gold, the items and the heroes' levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "DemoCopy.h"
#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/GameScenes.h"
#include "shell/CommandLine.h"
#include "shell/GameMain.h"
#include "state/GameContext.h"
#include "state/LGD_Party.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/SaveData.h"

namespace fs = std::filesystem;

#ifdef TASSEL_DEMO_DATA
namespace {

fs::path DemoFolder() {
  return fs::path(TASSEL_BINARY_DIR) / "games" / "demo";
}

// Switches of the demo's story (tools/demo-data/database.py).
enum : int32_t {
  swTownChest = 1,
  swElder,
  swCaveChest,
  swGolem,
  swDoorOpen,
  swOpening,
  swCrystalWest,
  swCrystalEast,
  swCrystalHall,
  swEnding
};
enum : int32_t { itPotion = 1, itStarCharm = 11, itCaveKey = 12 };

struct TCheckpoint {
  std::string Name;
  int64_t Frame;  // pass of the run
  uint8_t Scene;
  int32_t Map, X, Y;
  std::vector<int32_t> On;  // switches on; every other story switch is off
  int32_t Gold;
  std::map<int32_t, int32_t> Items;  // item -> count held
  std::vector<int32_t> Members;      // actor IDs in party order
  std::vector<int32_t> Levels;       // their levels, in the same order
};

// The state a checkpoint's save file holds, read back with the game's own data.
class TSavedGame {
 public:
  explicit TSavedGame(const fs::path& file) : Data(Context) {
    const fs::path folder = DemoFolder();
    Base.LoadFromFile((folder / "Tassel.ldb").string());
    Tree.LoadFromFile((folder / "Tassel.lmt").string());
    Context.DataBase = &Base;
    Context.MapTree = &Tree;
    Context.StoredMap = &Stored;
    Context.Random = &Random;
    Context.GameFolder = folder.string() + "/";
    Data.LoadFile(file.string());
  }
  TLcfDataBase Base;
  TLcfMapTree Tree;
  TLcfMap Stored;
  TGameRandom Random;
  TGameContext Context;
  TLcfgSaveData Data;
};

const std::vector<TCheckpoint>& Checkpoints() {
  // Frames found by running the script (the clock runs on while scenes fade).
  static const std::vector<TCheckpoint> list = {
      // After the opening and the name input: the hero alone on the square.
      {"01-named", 1400, SceneField, 1, 14, 10, {swOpening}, 0, {}, {1}, {1}},
      // The elder gave the Cave Key and 100 G, and Ilse joined.
      {"02-elder", 2350, SceneField, 1, 3, 6, {swOpening, swElder}, 100, {{itCaveKey, 1}}, {1, 2}, {1, 1}},
      // Two Potions bought; the save screen is open at the crystal.
      {"03-save",
       3650,
       SceneSaveFile,
       1,
       17,
       8,
       {swOpening, swElder},
       60,
       {{itPotion, 2}, {itCaveKey, 1}},
       {1, 2},
       {1, 1}},
      // Quit to the title: a new game's state, on no map yet.
      {"04-title", 4250, SceneTitle, 0, 0, 0, {}, 0, {}, {1, 2, 3, 4}, {1, 1, 1, 1}},
      // Continue from slot 1: back at the crystal, as saved.
      {"05-continued",
       4600,
       SceneField,
       1,
       17,
       8,
       {swOpening, swElder},
       60,
       {{itPotion, 2}, {itCaveKey, 1}},
       {1, 2},
       {1, 1}},
      // A night at the inn for 10 G.
      {"06-inn",
       5200,
       SceneField,
       1,
       7,
       19,
       {swOpening, swElder},
       50,
       {{itPotion, 2}, {itCaveKey, 1}},
       {1, 2},
       {1, 1}},
      // Out in the rain, aboard the boat at the lake's landing.
      {"07-boat",
       5650,
       SceneField,
       2,
       14,
       16,
       {swOpening, swElder},
       50,
       {{itPotion, 2}, {itCaveKey, 1}},
       {1, 2},
       {1, 1}},
      // Into the cave with the Cave Key; the hall's crystal is before the party.
      {"08-cave",
       6150,
       SceneField,
       3,
       13,
       19,
       {swOpening, swElder},
       50,
       {{itPotion, 2}, {itCaveKey, 1}},
       {1, 2},
       {1, 1}},
      // A battle won in the passage (its gold and a Potion); the three crystals lit, the
      // sealed door open.
      {"09-door",
       8500,
       SceneField,
       3,
       19,
       10,
       {swOpening, swElder, swDoorOpen, swCrystalWest, swCrystalEast, swCrystalHall},
       62,
       {{itPotion, 3}, {itCaveKey, 1}},
       {1, 2},
       {1, 1}},
      // The golem beaten (its 300 G and the Star Charm): the ending in the village.
      {"10-ending",
       13450,
       SceneField,
       1,
       14,
       10,
       {swOpening, swElder, swDoorOpen, swCrystalWest, swCrystalEast, swCrystalHall, swGolem, swEnding},
       373,
       {{itPotion, 3}, {itStarCharm, 1}, {itCaveKey, 1}},
       {1, 2},
       {3, 3}},
      // The ending returned to the title.
      {"11-title", 14100, SceneTitle, 0, 0, 0, {}, 0, {}, {1, 2, 3, 4}, {1, 1, 1, 1}},
  };
  return list;
}

TEST(DemoPlaythrough, FromTheTitleToTheEnding) {
  const fs::path script = fs::path(TASSEL_SOURCE_DIR) / "games" / "demo" / "playthrough.txt";
  ASSERT_TRUE(fs::is_regular_file(script));
  // The game plays in a copy of its folder: the run saves into slot 1.
  const fs::path out = fs::path(TASSEL_BINARY_DIR) / "playthrough";
  const fs::path game = out / "game";
  fs::remove_all(out);
  fs::create_directories(out);
  CopyFreshDemo(game);

  std::vector<std::string> args = {"--headless", "--game",  game.string(),   "--seed",
                                   "7",          "--input", script.string(), "--no-package-check"};
  int64_t last = 0;
  for (const TCheckpoint& point : Checkpoints()) {
    const std::string at = std::to_string(point.Frame) + ":" + (out / point.Name).string();
    args.insert(args.end(), {"--save-out", at + ".lsd", "--screenshot", at + ".png"});
    last = std::max(last, point.Frame);
  }
  args.insert(args.end(), {"--frames", std::to_string(last + 1)});
  const TGameOptions options = ParseCommandLine(args);
  {
    Platform::THeadlessPlatform platform;
    platform.SetScript(Platform::ParseInputScript([&] {
      std::ifstream in(script);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }()));
    TGameMain main(platform, options);
    ASSERT_EQ(main.Run(), 0);
  }

  const std::vector<int32_t> story = {swTownChest, swElder,       swCaveChest,   swGolem,       swDoorOpen,
                                      swOpening,   swCrystalWest, swCrystalEast, swCrystalHall, swEnding};
  for (const TCheckpoint& point : Checkpoints()) {
    SCOPED_TRACE("checkpoint " + point.Name + " (frame " + std::to_string(point.Frame) + ")");
    ASSERT_TRUE(fs::is_regular_file(out / (point.Name + ".png")));
    if (point.Scene == SceneTitle) {
      EXPECT_TRUE(fs::is_regular_file(game / "Save01.lsd")) << "the game was saved";
    }
    TSavedGame saved(out / (point.Name + ".lsd"));
    const TLcfgSaveData& data = saved.Data;
    EXPECT_EQ(data.System.CurrentScene, point.Scene);
    EXPECT_EQ(data.Party.MapId, point.Map);
    EXPECT_EQ(data.Party.X, point.X);
    EXPECT_EQ(data.Party.Y, point.Y);
    for (int32_t s : story) {
      const bool on = std::find(point.On.begin(), point.On.end(), s) != point.On.end();
      EXPECT_EQ(data.System.GetSwitch(s), on ? 1 : 0) << "switch " << s;
    }
    EXPECT_EQ(data.PartyInfo.Gold, point.Gold);
    for (const auto& [item, count] : point.Items)
      EXPECT_EQ(data.PartyInfo.ItemInInventory(item), count) << "item " << item;
    EXPECT_EQ(data.PartyInfo.Members, point.Members);
    for (size_t i = 0; i < point.Levels.size() && i < point.Members.size(); ++i)
      EXPECT_EQ(data.Actors.Find(point.Members[i])->Level, point.Levels[i]) << "actor " << point.Members[i];
    // The hero keeps the name typed at the start (the title holds a new game's state).
    if (point.Scene != SceneTitle) {
      EXPECT_EQ(data.Actors.Find(1)->GetName(), "ADA");
    }
    if (point.Name == "07-boat") {
      EXPECT_EQ(data.Party.VehicleKind, TLcfgParty::vkBoat);
    }
  }

  // The game-over path: from the checkpoint with the door open, a party worn down to
  // 1 HP stands before the golem's crystal and fights; the lost battle (it cannot be
  // escaped and has no defeat branch) ends in the game over scene, then the title.
  std::string taps;
  for (int frame = 30; frame < 3000; frame += 10) taps += std::to_string(frame) + " tap Enter\n";
  Platform::THeadlessPlatform platform;
  platform.SetScript(Platform::ParseInputScript(taps));
  TGameMain main(platform,
                 ParseCommandLine({"--headless", "--game", game.string(), "--seed", "7", "--load-save",
                                   (out / "09-door.lsd").string(), "--frames", "3000"}));
  bool set = false, gameOver = false, titleAfter = false;
  main.OnPass = [&] {
    if (!set) {
      set = true;
      TLcfgPartyInfo& party = main.SaveData().PartyInfo;
      for (int i = 0; i < party.MemberCount(); ++i) party.Member(i)->Hp = 1;
      main.SaveData().Party.SetPosition(3, 15, 4);
      main.SaveData().Party.MoveDirection = main.SaveData().Party.FacingDirection = TLcfgCharacter::dUp;
    }
    titleAfter |= gameOver && main.System().CurrentScene == SceneTitle;
    gameOver |= main.System().CurrentScene == SceneGameOver;
  };
  ASSERT_EQ(main.Run(), 0);
  EXPECT_TRUE(gameOver);
  EXPECT_TRUE(titleAfter) << "the game over scene leads to the title";
}

}  // namespace
#endif
