/*
 * Tests that the record tables load, answer and save as the rest of the program expects. Each test
 * builds a record from numbered chunks with the Record, Bytes and Packed helpers, loads it into a
 * table item, and checks the derived values or the chunks that Save writes back. A load resets
 * every field its record lacks, and saving can trim an item's own lists, so the order of Load,
 * Save and the checks matters. The last tests load whole databases from an optional corpus and
 * walk every table with ExpectSoundTables.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Errors.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "records/RecordBytes.h"
#include "records/RecordTables.h"

namespace {

// The field numbers of a record's chunks, in order.
std::vector<int> Fields(const std::string& record) {
  std::vector<int> fields;
  TLcfReadStream in(record);
  for (;;) {
    // A record is a run of chunks, each a packed field number, a packed length and that many
    // bytes; field number 0 ends it.
    int field = ReadPackedInt(in);
    if (field == 0) break;
    fields.push_back(field);
    // The payload is skipped unread, so the result keeps the stored order and any repeated field
    // numbers.
    in.Skip(ReadPackedLength(in));
  }
  return fields;
}

bool Has(const std::vector<int>& fields, int field) {
  return std::find(fields.begin(), fields.end(), field) != fields.end();
}

}  // namespace

TEST(Actors, CurvesRanksEquipmentAndCommands) {
  TLcfPlayerItem actor;
  // A fresh actor reads 1 for parameters 0 and 2 and 0 for parameter 1; level 100 and parameter 6
  // both give 0.
  EXPECT_EQ(actor.Curve(0, 1), 1);
  EXPECT_EQ(actor.Curve(1, 99), 0);
  EXPECT_EQ(actor.Curve(2, 50), 1);
  EXPECT_EQ(actor.Curve(0, 100), 0);
  EXPECT_EQ(actor.Curve(6, 1), 0);
  EXPECT_EQ(actor.StateRank(1), 2);
  EXPECT_EQ(actor.AttributeRank(40), 2);
  EXPECT_EQ(actor.BattleCommand(6), -1);
  TLcfJobItem job;
  // An actor and a class answer differently for the same command slot: -1 against 0 for slot 6.
  EXPECT_EQ(job.BattleCommand(6), 0);
  EXPECT_EQ(job.BattleCommand(0), -1);

  // Curves of the older edition: 50 levels per parameter; the rest keep their defaults.
  std::string old(600, '\0');
  // 600 bytes hold 6 parameters of 50 two-byte levels, each set in its first byte to p * 10 + 1,
  // so parameter 3 reads 31 and parameter 5 reads 51.
  for (int p = 0; p < 6; ++p)
    for (int l = 0; l < 50; ++l) old[(p * 50 + l) * 2] = static_cast<char>(p * 10 + 1);
  Load(
      actor,
      Record({{31, old}, {51, Bytes({5, 0, 0, 0, 7, 1, 0, 0, 0, 0})}, {71, Packed(3)}, {72, Bytes({0, 4})}}));
  EXPECT_EQ(actor.Curve(0, 1), 1);
  EXPECT_EQ(actor.Curve(3, 50), 31);
  // Level 51 is past the older table, so it keeps the default 1.
  EXPECT_EQ(actor.Curve(3, 51), 1);
  EXPECT_EQ(actor.Curve(5, 1), 51);
  // Chunk 51 holds five two-byte values, low byte first: the third is 7 + 1 * 256 = 263, and slot
  // 5 lies past the stored values and reads 0.
  EXPECT_EQ(actor.EquipmentOf(0), 5);
  EXPECT_EQ(actor.EquipmentOf(2), 263);
  EXPECT_EQ(actor.EquipmentOf(5), 0);
  // The missing third rank falls back to the default 2 seen before the load.
  EXPECT_EQ(actor.StateRank(1), 0);
  EXPECT_EQ(actor.StateRank(2), 4);
  EXPECT_EQ(actor.StateRank(3), 2);  // the count said 3, the block holds 2
  // A curve chunk of any other length keeps the defaults.
  Load(actor, Record({{31, std::string(10, '\x09')}}));
  EXPECT_EQ(actor.Curve(0, 1), 1);

  TLcfPlayerItem critical;
  // The default chance is 1/30; a critical rate of 0 gives no chance at all.
  EXPECT_DOUBLE_EQ(critical.CriticalChance(), 1.0 / 30);
  critical.CriticalRate = 0;
  EXPECT_EQ(critical.CriticalChance(), 0.0);
}

TEST(Monsters, RanksAreCutWhenSaved) {
  TLcfMonsterItem monster;
  EXPECT_EQ(monster.StateRank(3), 1);
  EXPECT_EQ(monster.AttributeRank(3), 2);
  // A fresh monster saves chunk 32 only; chunks 31 and 33 are left out.
  auto fields = Fields(Save(monster));
  EXPECT_FALSE(Has(fields, 31));
  EXPECT_TRUE(Has(fields, 32));
  EXPECT_FALSE(Has(fields, 33));
  EXPECT_EQ(monster.Actions.Count(), 1u);

  Load(monster, Record({{31, Packed(4)}, {32, Bytes({1, 3, 1, 1})}}));
  EXPECT_EQ(monster.StateRank(2), 3);
  // Saving drops the trailing ranks that equal the default 1, so the four loaded entries become
  // two; Save changes the item it writes.
  Save(monster);
  EXPECT_EQ(monster.StateRanks.Count, 2);
  monster.CanCritical = 1;
  monster.CriticalRate = 0;
  EXPECT_EQ(monster.CriticalChance(), 0);
  monster.CriticalRate = 30;
  // With critical hits allowed, a rate of 30 gives 3 and a rate of 0 gives 0.
  EXPECT_EQ(monster.CriticalChance(), 3);
}

TEST(SkillsAndItems, SetsCostsAndPermissions) {
  TLcfSkillItem skill;
  skill.SpCost = 7;
  // A flat cost ignores the maximum passed in.
  EXPECT_EQ(skill.SpCostFor(200), 7);
  skill.SpPercent = 1;
  skill.SpCostPercent = 15;
  // A 15 percent cost of 99 is 14.85, taken down to 14.
  EXPECT_EQ(skill.SpCostFor(99), 14);
  Load(skill, Record({{41, Packed(3)}, {42, Bytes({0, 1, 0})}}));
  EXPECT_FALSE(skill.HasState(1));
  EXPECT_TRUE(skill.HasState(2));
  // The set holds entries for states 1 to 3 only, so state 4 reads as absent here.
  EXPECT_FALSE(skill.HasState(4));
  EXPECT_EQ(skill.BattlerAnimations.Count(), 1u);

  TLcfItemItem item;
  Load(item,
       Record({{6, Packed(3)}, {61, Packed(2)}, {62, Bytes({1, 0})}, {72, Packed(2)}, {73, Bytes({1, 1})}}));
  EXPECT_EQ(item.Uses, 3);
  // The actor set {1, 0} admits actor 1 and refuses actor 2.
  EXPECT_TRUE(item.UsableByActor(1));
  EXPECT_FALSE(item.UsableByActor(2));
  EXPECT_TRUE(item.UsableByActor(3));  // beyond the stored entries: admitted
  // Class 0 is admitted even though no stored entry refuses or admits it.
  EXPECT_TRUE(item.UsableByClass(0));
  EXPECT_TRUE(item.UsableByClass(1));
  EXPECT_TRUE(item.UsableByClass(2));
  Load(item, Record({{72, Packed(3)}, {73, Bytes({1, 1, 0})}}));
  EXPECT_FALSE(item.UsableByClass(2));
  EXPECT_TRUE(item.UsableByActor(2));  // no actor set stored
  item.HitRate = -1;
  // A hit rate of -1 gives an effective rate of 90.
  EXPECT_EQ(item.EffectiveHitRate(), 90);
}

TEST(Troops, TerrainSetPagesAndTriggers) {
  TLcfMonGroupItem troop;
  EXPECT_EQ(troop.Pages.Count(), 1u);
  Load(troop, Record({{4, Packed(3)}, {5, Bytes({0, 1, 0})}}));
  // Terrain entries {0, 1, 0} forbid terrains 1 and 3, and every terrain past the third is
  // allowed.
  EXPECT_FALSE(troop.TerrainAllowed(1));
  EXPECT_TRUE(troop.TerrainAllowed(2));
  EXPECT_FALSE(troop.TerrainAllowed(3));
  EXPECT_TRUE(troop.TerrainAllowed(4));
  EXPECT_TRUE(troop.TerrainAllowed(5));
  // A fresh troop has no member at place 0.
  EXPECT_EQ(troop.MemberAt(0), nullptr);

  // A page writes its script length even at the reset value, as the games' files hold it.
  EXPECT_TRUE(Has(Fields(Save(*troop.Pages.ItemAt(0))), 11));

  TLcfBattleEventTrigger trigger;
  Load(trigger, Record({{1, Bytes({0x05})}}));  // the older edition's single byte
  EXPECT_EQ(trigger.Flags(), TLcfBattleEventTrigger::tfSwitchA | TLcfBattleEventTrigger::tfVariable);
  // In the two-byte form, a bit in the second byte alone yields tfCommand and nothing from the
  // first byte.
  Load(trigger, Record({{1, Bytes({0x00, 0x02})}}));
  EXPECT_EQ(trigger.Flags(), TLcfBattleEventTrigger::tfCommand);
  // The cases fit a match when the turn equals the third argument plus a multiple of the second: 7
  // = 1 + 3 * 2 matches, 8 does not; with 0 only turn 3 itself matches.
  EXPECT_TRUE(TLcfBattleEventTrigger::TurnMatches(3, 0, 3));
  EXPECT_FALSE(TLcfBattleEventTrigger::TurnMatches(4, 0, 3));
  EXPECT_TRUE(TLcfBattleEventTrigger::TurnMatches(7, 2, 1));
  EXPECT_FALSE(TLcfBattleEventTrigger::TurnMatches(8, 2, 1));
  // Turn 1 before the start 5, and the negative arguments, give no match.
  EXPECT_FALSE(TLcfBattleEventTrigger::TurnMatches(1, 4, 5));
  EXPECT_FALSE(TLcfBattleEventTrigger::TurnMatches(-3, -2, 1));
}

TEST(Battle, SettingsAndPlacement) {
  TLcfBattle battle;
  ASSERT_EQ(battle.Commands.Count(), 1u);
  EXPECT_EQ(battle.Commands.ItemAt(0)->Type, 0);
  Load(battle, Record({{4, Packed(0)}, {15, Packed(1)}}));
  EXPECT_EQ(battle.DefeatHandling, 1);
  // Both loaded chunks are written back, chunk 4 with its value 0.
  auto fields = Fields(Save(battle));
  EXPECT_TRUE(Has(fields, 4));
  EXPECT_TRUE(Has(fields, 15));

  int actorX[4], actorY[4], backX[4];
  for (int k = 0; k < 4; ++k) {
    actorX[k] = battle.ActorX(TLcfBattle::bcNormal, 0, 0, 4, k, 24);
    actorY[k] = battle.ActorY(TLcfBattle::bcNormal, 0, 0, 4, k) - 24;
    backX[k] = battle.ActorX(TLcfBattle::bcNormal, 0, 0, 4, k, 0);
  }
  // The last argument moves each actor left by that many pixels: 280 - 24 = 256 for the first.
  EXPECT_EQ(std::vector<int>(actorX, actorX + 4), (std::vector<int>{256, 262, 267, 272}));
  // The four actors stand 15 pixels apart, apart from rounding, downward from 112.
  EXPECT_EQ(std::vector<int>(actorY, actorY + 4), (std::vector<int>{88, 103, 118, 133}));
  EXPECT_EQ(std::vector<int>(backX, backX + 4), (std::vector<int>{280, 286, 291, 296}));
  // Three monsters with width 40 in the normal condition land at 104, 96 and 40.
  EXPECT_EQ(battle.MonsterX(0, 0, 0, 3, 0, 40), 104);
  EXPECT_EQ(battle.MonsterX(0, 0, 0, 3, 1, 40), 96);
  EXPECT_EQ(battle.MonsterX(0, 0, 0, 3, 2, 40), 40);
  EXPECT_EQ(battle.MonsterY(0, 0, 0, 3, 0), 112);
  EXPECT_EQ(battle.MonsterY(0, 0, 0, 3, 1), 157);
  EXPECT_EQ(battle.MonsterY(0, 0, 0, 3, 2), 134);
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(battle.MonsterX(TLcfBattle::bcSurround, 0, 0, 5, k, 30), k % 2 ? 176 : 144);
  // Past eight battlers the tables' last row serves, and a place past the count is the last.
  for (int condition : {int(TLcfBattle::bcNormal), int(TLcfBattle::bcBackAttack)}) {
    EXPECT_EQ(battle.MonsterX(condition, 0, 0, 11, 10, 40), battle.MonsterX(condition, 0, 0, 8, 7, 40));
    EXPECT_EQ(battle.MonsterX(condition, 0, 0, 3, 5, 40), battle.MonsterX(condition, 0, 0, 3, 2, 40));
  }
  // A pincer turns its two sides opposite ways, and an unknown condition 9 gives 0.
  EXPECT_EQ(TLcfBattle::MonsterFacing(TLcfBattle::bcPincer, 0), 1);
  EXPECT_EQ(TLcfBattle::MonsterFacing(TLcfBattle::bcPincer, 1), 0);
  EXPECT_EQ(TLcfBattle::MonsterFacing(TLcfBattle::bcInitiative, 1), 1);
  EXPECT_EQ(TLcfBattle::MonsterFacing(9, 1), 0);

  // With a terrain, its placement settings apply; a pincer uses the split depths.
  TLcfDataBase db;
  db.Terrains.Get(1).PlacementTop = 100;
  // The third argument is the terrain, so terrain 1's PlacementTop of 100 plus 45 places the third
  // of four monsters in a pincer.
  EXPECT_EQ(db.Battle.MonsterY(TLcfBattle::bcPincer, 0, 1, 4, 2), 100 + 45);
  // Terrain 7 in that place makes ActorY throw EGameError.
  EXPECT_THROW(db.Battle.ActorY(0, 0, 7, 1, 0), EGameError);

  TLcfAnimation2Item animation;
  EXPECT_EQ(animation.Poses.Count(), 32u);
  EXPECT_EQ(animation.Weapons.Count(), 32u);
  // The attack frame depends on Speed; a speed of 0 still gives frame 1.
  EXPECT_EQ(animation.AttackFrame(45), 2);
  EXPECT_EQ(animation.AttackFrame(25), 1);
  animation.Speed = 0;
  EXPECT_EQ(animation.AttackFrame(1), 1);
}

TEST(Tables, TerrainAttributesStatesAnimationsChipsets) {
  TLcfAttribItem attribute;
  // Attribute rate 0 is 300, and rates 4 and 5 read 0.
  EXPECT_EQ(attribute.Rate(0), 300);
  EXPECT_EQ(attribute.Rate(4), 0);
  EXPECT_EQ(attribute.Rate(5), 0);

  TLcfStatus states;
  states.SetCount(2);
  // State 1 resets to different values from the others: priority 100 and restriction 1 against
  // priority 50.
  EXPECT_EQ(states.Get(1).Priority, 100);
  EXPECT_EQ(states.Get(1).Restriction, 1);
  EXPECT_EQ(states.Get(2).Priority, 50);
  // Chunk 51 + i fills Messages[i]; the record lacks chunk 52.
  std::string texts = Record({{51, "a"}, {53, "c"}, {54, "d"}, {55, "e"}});
  Load(states.Get(1), texts);
  EXPECT_EQ(states.Get(1).Messages[0], "a");
  // State 1 takes only the first message from this record and keeps messages 2 and 3 empty, while
  // state 2 reads chunk 53.
  EXPECT_EQ(states.Get(1).Messages[2], "");
  EXPECT_EQ(states.Get(1).Messages[3], "");
  Load(states.Get(2), texts);
  EXPECT_EQ(states.Get(2).Messages[2], "c");
  // The death state's own colour survives a save even when it is the others' default;
  // a state renumbered to 1 keeps its data.
  states.Get(1).Color = 6;
  states.Get(2).Priority = 40;
  TLcfStatus back;
  Load(back, Save(states));
  EXPECT_EQ(back.Get(1).Color, 6);
  EXPECT_EQ(back.Get(1).Priority, 100);
  EXPECT_EQ(back.Get(2).Priority, 40);
  back.Delete(1);
  // After Delete(1) the former state 2 takes ID 1 with its priority 40, not state 1's reset
  // priority of 100.
  EXPECT_EQ(back.Get(1).Priority, 40);
  EXPECT_EQ(back.Get(1).Messages[2], "c");

  TLcfAnimationItem animation;
  // A fresh animation has 20 frames with no cells and no timings.
  EXPECT_EQ(animation.Frames.Count(), 20u);
  EXPECT_EQ(animation.Timings.Count(), 0u);
  EXPECT_EQ(animation.Frames.ItemAt(0)->Cells.Count(), 0u);
}

TEST(Animations, KeptBytesAreWrittenBackUntilTheFieldsChange) {
  // A record as another writer made it: the default of chunk 3 stored, an unknown chunk.
  std::string stored = Record({{1, "Fire"}, {3, Bytes({0})}, {10, Bytes({1})}, {99, "?"}});
  TLcfAnimationItem animation;
  Load(animation, stored);
  EXPECT_EQ(animation.Name, "Fire");
  EXPECT_EQ(animation.VerticalPosition, 1);
  // The raw bytes are kept as loaded, the default chunk 3 and the unknown chunk 99 included, and
  // Save returns them unchanged.
  EXPECT_EQ(animation.KeptBytes(), stored);
  EXPECT_EQ(Save(animation), stored);

  // A change, even one nobody marked, is serialised and kept.
  animation.Name = "Ice";
  std::string changed = Save(animation);
  EXPECT_NE(changed, stored);
  // A fresh serialisation leaves out chunk 3 at its default and the unknown chunk, and the new
  // bytes become the kept ones.
  EXPECT_FALSE(Has(Fields(changed), 3));
  EXPECT_EQ(animation.KeptBytes(), changed);
  TLcfAnimationItem copy;
  copy.Assign(animation);
  EXPECT_EQ(copy.Name, "Ice");

  // The list copy operations mark the item changed: it is serialised afresh.
  TLcfAnimation list;
  list.SetCount(1);
  TLcfReadStream in(stored);
  // Loading through the list leaves the item marked changed, so SaveItem does not reuse the stored
  // bytes.
  list.LoadItem(0, in);
  EXPECT_TRUE(list.ItemAt(0)->IsChanged());
  TLcfWriteStream out;
  list.SaveItem(0, out);
  EXPECT_FALSE(Has(Fields(out.Bytes()), 3));
}

TEST(Animations, ListReusesLoadedItemsAndDropsTheRest) {
  auto list = [](std::initializer_list<std::pair<int, std::string>> items) {
    TLcfWriteStream out;
    // A list is a packed count, then for each item a packed ID and its record, which is ended by
    // its own 0 field.
    WritePackedInt(out, static_cast<int32_t>(items.size()));
    for (const auto& [id, record] : items) {
      WritePackedInt(out, id);
      out.WriteBytes(record);
    }
    return out.Take();
  };
  TLcfAnimation animations;
  // The five earlier items do not survive: after the load only IDs 1, 2 and 4 are found, and the
  // gap at 3 stays empty.
  animations.SetCount(5);
  Load(animations, list({{1, Record({{1, "A"}})}, {2, Record({{1, "B"}})}, {4, Record({{1, "D"}})}}));
  ASSERT_EQ(animations.Count(), 3u);
  EXPECT_EQ(animations.Get(4).Name, "D");
  EXPECT_EQ(animations.Find(3), nullptr);

  // The same list again: nothing changes. Another list: records that differ are parsed
  // (whatever their length), items it lacks are gone.
  Load(animations, list({{1, Record({{1, "A"}})}, {2, Record({{1, "B"}})}, {4, Record({{1, "D"}})}}));
  EXPECT_EQ(animations.Get(2).Name, "B");
  Load(animations, list({{1, Record({{1, "X"}})}, {3, Record({{1, "C"}, {3, Bytes({1})}})}}));
  ASSERT_EQ(animations.Count(), 2u);
  EXPECT_EQ(animations.Get(1).Name, "X");
  // Chunk 3 of record 3 sets Large.
  EXPECT_EQ(animations.Get(3).Large, 1);
  EXPECT_EQ(animations.Find(2), nullptr);

  // A damaged list leaves the table empty.
  std::string damaged = list({{1, Record({{1, "A"}})}});
  // Removing the last byte cuts off the final record's terminating 0.
  damaged.pop_back();
  EXPECT_THROW(Load(animations, damaged), EReadError);
  // After the failed load the table keeps no items at all, not even the ones read before the
  // damage.
  EXPECT_EQ(animations.Count(), 0u);
}

TEST(DataBase, RankListsAreCutToTheStatesAndAttributesDefined) {
  TLcfDataBase db;
  db.States.SetCount(3);
  db.Attributes.SetCount(2);
  auto& actor = db.Actors.Get(1);
  // Each list is given entries up to ID 6, more than the three states and two attributes defined.
  for (int id = 1; id <= 6; ++id) {
    actor.StateRanks.Set(id, 0, 2);
    actor.AttributeRanks.Set(id, 4, 2);
  }
  db.Classes.Get(1).StateRanks.Set(5, 1, 2);
  db.Classes.Get(1).StateRanks.Set(2, 0, 2);
  db.Monsters.Get(1).AttributeRanks.Set(4, 0, 2);
  db.Monsters.Get(1).StateRanks.Set(3, 3, 1);

  TLcfDataBase back;
  back.LoadFromBytes(db.SaveToBytes());
  EXPECT_EQ(back.Actors.Get(1).StateRanks.Count, 3);
  EXPECT_EQ(back.Actors.Get(1).AttributeRanks.Count, 2);
  EXPECT_EQ(back.Actors.Get(1).StateRank(3), 0);
  // Entries past the cut read the default 2.
  EXPECT_EQ(back.Actors.Get(1).StateRank(4), 2);
  EXPECT_EQ(back.Classes.Get(1).StateRanks.Count, 2);  // cut at 3, then the trailing 2 goes
  // Both kept attribute entries equal the monster's default rank 2, so trimming the trailing
  // defaults leaves none.
  EXPECT_EQ(back.Monsters.Get(1).AttributeRanks.Count, 0);
  EXPECT_EQ(back.Monsters.Get(1).StateRanks.Count, 3);
  // Entries below ID 3 read 1, the monster's default state rank, yet stay because entry 3 differs.
  EXPECT_EQ(back.Monsters.Get(1).StateRank(1), 1);
  EXPECT_EQ(back.Monsters.Get(1).StateRank(3), 3);
}

TEST(Corpus, DatabasesLoadEveryTable) {
  namespace fs = std::filesystem;
  fs::path root(TASSEL_CORPUS_DIR);
  // The corpus folder comes from a build-time path; without it the test skips, and a missing game
  // is passed over.
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus";
  bool grown = false;
  for (const auto& game : {"circus", "dicehero", "molochcity", "offwide", "ten"}) {
    fs::path path = root / game / "Tassel.ldb";
    if (!fs::exists(path)) continue;
    SCOPED_TRACE(game);
    TLcfDataBase db;
    db.LoadFromFile(path.string());
    for (const TCatalog* list : std::initializer_list<const TCatalog*>{
             &db.Actors, &db.Skills, &db.Items, &db.Monsters, &db.Troops, &db.Terrains, &db.Attributes,
             &db.States, &db.Animations, &db.ChipSets, &db.Classes, &db.BattlerAnimations})
      EXPECT_GE(list->Count(), 1u) << list->TableName();
    EXPECT_GT(db.Animations.Count() + db.Items.Count(), 2u);
    // Curves were read: some actor's max HP grows above the reset value.
    for (size_t i = 0; i < db.Actors.Count(); ++i) grown |= db.Actors.ItemAt(i)->Curve(0, 50) > 1;
  }
  EXPECT_TRUE(grown);
}

TEST(Records, EveryTableIsSound) {
  std::set<std::string> seen;
  // Sub-records are checked on their own where they are made new: their owners may
  // reset them to other values.
  TLcfSound sound;
  ExpectSoundTables(sound, seen);
  TLcfMusic music;
  ExpectSoundTables(music, seen);
  TLcfDataBase db;
  ExpectSoundTables(db, seen);
  TLcfMap map;
  ExpectSoundTables(map, seen);
  TLcfMapTree tree;
  // The start positions and a fresh map tree item are walked on their own, as the existing note
  // explains.
  ExpectSoundTables(tree.Origins, seen);
  ExpectSoundTables(*tree.NewItem(1), seen);
  // The walk reaches the records of lists and sub-records too.
  EXPECT_TRUE(seen.count(typeid(TLcfAnimationCellItem).name()));
  EXPECT_TRUE(seen.count(typeid(TLcfEncountItem).name()));
}
