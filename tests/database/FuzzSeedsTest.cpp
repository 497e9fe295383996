// The fuzzers' seed files are made by our writer here. The test fails when a seed in
// fuzz/seeds/ differs from what the writer makes now; run it with TASSEL_WRITE_SEEDS=1
// to write them again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"

namespace fs = std::filesystem;

namespace {

// The script has three lines: a code-10110 text line, an indented line with six parameters
// including -1, and the line AddLine makes by default.
TLcfEventScriptList SampleScript() {
  TLcfEventScriptList script;
  auto& message = script.AddLine();
  message.Code = 10110;
  message.Text = "Hello";
  auto& variable = script.AddLine();
  variable.Code = 10220;
  variable.Indent = 1;
  variable.Params = {0, 1, 1, 0, 0, -1};
  script.AddLine();
  return script;
}

std::string SampleMoveCommands() {
  // The literal is split after "\x01" and "\x02" because a hex escape takes every hex digit that
  // follows: "\x01a" would be the single byte 0x1a. The parts add up to the explicit 14 bytes.
  return std::string(
      "\x01\x20\x05\x22\x01"
      "a"
      "\x02\x23\x01"
      "b"
      "\x50\x64\x32\x0b",
      14);
}

// This builds the database seed in memory and returns SaveToBytes. LoadFromBytes reads that output
// directly in the test below.
std::string DataBaseSeed() {
  TLcfDataBase db;
  db.System.SetStartingParty({1, 2});
  db.System.SetMenuCommands({1, 2, 3, 4});
  db.System.TitleMusic.Name = "Title";
  db.System.BattleTestParty.SetCount(2);
  db.Switches.Get(1).Name = "Door";
  db.Variables.SetCount(2);
  auto& common = db.CommonEvents.Get(1);
  common.Trigger = TLcfCommonEventItem::ctParallel;
  common.Script = SampleScript();
  db.Vocabulary.SetTerm(5, "Victory!");

  // Every table of the battle system holds something beyond its reset state.
  auto& actor = db.Actors.Get(1);
  actor.Name = "Hero";
  actor.Curves.SetCurve(0, 2, 120);
  actor.StateRanks.Set(1, 0, 2);
  actor.AttributeRanks.Set(1, 4, 2);
  actor.Skills.Add()->SkillID = 1;
  actor.InitialEquipment[0] = 1;
  auto& job = db.Classes.Get(1);
  job.Name = "Knight";
  job.Skills.Add()->Level = 3;
  auto& skill = db.Skills.Get(1);
  skill.Name = "Fire";
  skill.States.Set(1, 1, 0);
  skill.Attributes.Set(1, 1, 0);
  auto& item = db.Items.Get(1);
  item.Type = TLcfItemItem::itWeapon;
  item.Actors.Set(1, 1, 0);
  item.Classes.Set(2, 1, 0);
  auto& monster = db.Monsters.Get(1);
  monster.StateRanks.Set(1, 3, 1);
  monster.Actions.Add()->Kind = TLcfMonsterActItem::akSkill;
  auto& troop = db.Troops.Get(1);
  auto* member = troop.Members.Add();
  member->X = 100;
  member->Y = 120;
  troop.TerrainSet.Set(1, 0, 1);
  troop.Pages.ItemAt(0)->Trigger.SetFlags(TLcfBattleEventTrigger::tfTurn);
  troop.Pages.ItemAt(0)->Trigger.TurnA = 2;
  db.Terrains.Get(1).BackdropName = "Field";
  db.Attributes.Get(1).Rates[0] = 250;
  db.States.SetCount(2);
  db.States.Get(2).Messages[0] = " is poisoned";
  auto& animation = db.Animations.Get(1);
  animation.Frames.SetCount(2);
  animation.Frames.ItemAt(0)->Cells.Add()->Zoom = 150;
  animation.Timings.Add()->Sound.Name = "Fire";
  db.ChipSets.Get(1).LowerPassageTable[3] = 0;
  db.Battle.Commands.Add()->Type = TLcfBattleCMDItem::ctSkillSubset;
  db.BattlerAnimations.Get(1).Poses.ItemAt(0)->FileName = "Hero";
  return db.SaveToBytes();
}

std::string MapTreeSeed() {
  TLcfMapTree tree;
  tree.GetOrCreate(0);
  auto* map = tree.GetOrCreate(1);
  map->NodeKind = TLcfMapTreeItem::nkMap;
  map->MusicType = TLcfMapTreeItem::msOwn;
  map->Encounters.SetCount(1);
  auto* area = tree.GetOrCreate(2);
  area->NodeKind = TLcfMapTreeItem::nkArea;
  area->Parent = 1;
  area->AreaRect = {1, 1, 3, 3};
  tree.TreeOrder = {0, 1, 2};
  tree.Origins.Map[0] = 1;
  TLcfWriteStream out;
  // The seed starts with kMapTreeSignature ahead of SaveTree's bytes, so it holds the signature as
  // well as the tree.
  WritePackedString(out, kMapTreeSignature);
  tree.SaveTree(out);
  return out.Take();
}

std::string MapSeed() {
  TLcfMap map;
  map.Width = 4;
  map.Height = 3;
  // With wrBoth, TileAt(5, 4) on this 4 by 3 map reaches (1, 1), since 5 mod 4 = 1 and 4 mod 3 =
  // 1. That is where tile 5001 is set.
  map.Wrapping = TLcfMap::wrBoth;
  map.Lower.SetSize(4, 3);
  map.Upper.SetSize(4, 3);
  map.Lower.SetTile(1, 1, 5001);
  auto* event = map.Events.GetOrCreate(1);
  event->X = 2;
  auto& page = event->Pages.Get(1);
  page.CharsetName = "Hero";
  page.Script = SampleScript();
  std::string moves = SampleMoveCommands();
  page.MoveRoute.SetData(moves.data(), moves.size());
  TLcfWriteStream out;
  map.SaveUnit(out);
  return out.Take();
}

std::string ScriptSeed() {
  TLcfWriteStream out;
  // The script seed holds only the script. The test appends the move commands after it.
  SampleScript().WriteTo(out);
  return out.Take();
}

void CheckSeed(const std::string& name, const std::string& bytes) {
  fs::path path = fs::path(TASSEL_SOURCE_DIR) / "fuzz" / "seeds" / name / "seed1";
  // Any value of TASSEL_WRITE_SEEDS, even "0", rewrites the seed before the compare, so the
  // compare then passes. Without the variable, a missing seed fails the assert.
  if (std::getenv("TASSEL_WRITE_SEEDS")) {
    fs::create_directories(path.parent_path());
    // The temporary ofstream is flushed and closed at the end of this statement, before the file
    // is read back below.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << path;
  std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(stored, bytes) << name;
}

}  // namespace

TEST(FuzzSeeds, MatchWhatTheWriterMakesAndLoad) {
  std::string db = DataBaseSeed();
  TLcfDataBase loaded;
  loaded.LoadFromBytes(db);
  // Three lines come back, and the starting party {1, 2} gives 2 at index 1.
  EXPECT_EQ(loaded.CommonEvents.Get(1).Script.Count(), 3u);
  EXPECT_EQ(loaded.System.StartingParty(1), 2);

  std::string map = MapSeed();
  TLcfMap loadedMap;
  TLcfReadStream in(map);
  loadedMap.LoadUnit(in);
  EXPECT_EQ(loadedMap.Lower.TileAt(5, 4), 5001);
  // The five move commands parsed from SampleMoveCommands survive saving and loading the map.
  EXPECT_EQ(loadedMap.Events.Get(1).Pages.Get(1).MoveRoute.Count(), 5u);

  CheckSeed("database", db);
  CheckSeed("maptree", MapTreeSeed());
  CheckSeed("map", map);
  CheckSeed("script", ScriptSeed() + SampleMoveCommands());
}
