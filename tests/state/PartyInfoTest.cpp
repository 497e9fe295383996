// The party: members, inventory, gold, timers, counters, the party figures, the
// teleport list, and both saved forms.
#include <gtest/gtest.h>

#include <climits>

#include "../records/RecordBytes.h"
#include "PartyFixture.h"
#include "database/LD_MapTree.h"

namespace {

TEST(PartyInfo, NewGameTakesTheStartingPartyAndTheirFaces) {
  TPartyFixture f;
  EXPECT_EQ(f.Party.Members, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(f.Party.Member(0), &f.Actor(1));
  EXPECT_EQ(f.Party.Member(2), nullptr);
  // Ann's face is cell 5 of her face picture; Bob has none.
  EXPECT_NE(std::find(f.Host.Calls.begin(), f.Host.Calls.end(), "face Faces1 48 48"), f.Host.Calls.end());
  EXPECT_EQ(f.Party.Faces[0].ScanLine(0)[0], 1);
  EXPECT_EQ(f.Party.Faces[1].ScanLine(0)[0], 0);

  // Starting-party entries the actor table lacks are left out.
  f.Data.System.SetStartingParty({0, 3, 9, 3, 1});
  f.Party.ResetFromDataBase();
  EXPECT_EQ(f.Party.Members, (std::vector<int32_t>{3, 1}));
}

TEST(PartyInfo, MembersAreUniqueAtMostFourAndOfTheActorTable) {
  TPartyFixture f;
  f.Party.AddMember(2);      // already in
  f.Party.AddMember(0);      // no actor 0
  f.Party.AddMember(6);      // beyond the table
  f.Party.AddMember(65537);  // would be 1 as a 16-bit value
  EXPECT_EQ(f.Party.Members, (std::vector<int32_t>{1, 2}));
  f.Party.AddMember(3);
  f.Party.AddMember(4);
  f.Party.AddMember(5);  // a fifth
  EXPECT_EQ(f.Party.Members, (std::vector<int32_t>{1, 2, 3, 4}));

  // Removing the leader moves everyone up; the faces follow their members.
  f.Party.RemoveMember(1);
  EXPECT_EQ(f.Party.Members, (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(f.Party.Faces[0].ScanLine(0)[0], 0);
  EXPECT_FALSE(f.Party.IsMember(1));
  EXPECT_EQ(f.Party.PositionOf(4), 2);
}

TEST(PartyInfo, InventoryCountsStayWithinOneTo99) {
  TPartyFixture f;
  TLcfgPartyInfo& p = f.Party;
  p.GainItem(f.Helm, 50);
  p.GainItem(f.Helm, 60);
  EXPECT_EQ(p.ItemInInventory(f.Helm), 99);
  p.GainItem(f.Helm, INT32_MAX);
  EXPECT_EQ(p.ItemInInventory(f.Helm), 99);
  p.GainItem(f.Sword, 200);
  EXPECT_EQ(p.ItemInInventory(f.Sword), 99);
  // Entries stay in ID order.
  p.GainItem(f.Shield, 1);
  EXPECT_EQ(p.ItemIdAt(0), f.Sword);
  EXPECT_EQ(p.ItemIdAt(1), f.Shield);
  EXPECT_EQ(p.ItemIdAt(2), f.Helm);
  EXPECT_EQ(p.ItemIdAt(3), 0);
  EXPECT_EQ(p.ItemCountAt(-1), 0);

  // Refused: item 0, IDs beyond the item table, amounts of 0 or less.
  p.GainItem(0, 5);
  p.GainItem(11, 5);
  p.GainItem(65536 + f.Ring, 5);
  p.GainItem(f.Ring, 0);
  p.GainItem(f.Ring, -3);
  EXPECT_EQ(p.ItemEntries(), 3);
  p.LoseItem(f.Shield, -4);
  EXPECT_EQ(p.ItemInInventory(f.Shield), 1);

  p.LoseItem(f.Helm, 98);
  EXPECT_EQ(p.ItemInInventory(f.Helm), 1);
  p.LoseItem(f.Helm, INT32_MAX);
  EXPECT_EQ(p.ItemInInventory(f.Helm), 0);
  EXPECT_EQ(p.ItemEntries(), 2);
}

TEST(PartyInfo, AnItemOfThreeUsesGoesOnItsThirdUse) {
  TPartyFixture f;
  f.Party.GainItem(f.Potion, 2);
  f.Party.UseItemOnce(f.Potion);
  f.Party.UseItemOnce(f.Potion);
  EXPECT_EQ(f.Party.ItemInInventory(f.Potion), 2);
  EXPECT_EQ(f.Party.ItemUsesSpent(f.Potion), 2);
  f.Party.UseItemOnce(f.Potion);
  EXPECT_EQ(f.Party.ItemInInventory(f.Potion), 1);
  EXPECT_EQ(f.Party.ItemUsesSpent(f.Potion), 0);
  // Unlimited items and items not held are not touched.
  f.Data.Items.Get(f.Potion).Uses = 0;
  f.Party.UseItemOnce(f.Potion);
  f.Party.UseItemOnce(f.Helm);
  EXPECT_EQ(f.Party.ItemInInventory(f.Potion), 1);
  EXPECT_EQ(f.Party.ItemUsesSpent(f.Potion), 0);
}

TEST(PartyInfo, ItemsHeldCountEquipmentOfMembersOnly) {
  TPartyFixture f;
  f.Actor(1).SetEquipment(0, f.Sword);
  f.Actor(2).SetEquipment(0, f.Sword);
  f.Actor(2).SetEquipment(1, f.Sword);
  f.Actor(3).SetEquipment(0, f.Sword);  // not in the party
  EXPECT_EQ(f.Party.ItemEquipped(f.Sword), 3);
  EXPECT_TRUE(f.Party.HasItem(f.Sword));
  EXPECT_FALSE(f.Party.HasItem(f.Helm));
  EXPECT_EQ(f.Party.ItemEquipped(0), 0);
}

TEST(PartyInfo, GoldStaysWithinItsLimitsBothWays) {
  struct TCase {
    int32_t start;
    bool gain;
    int32_t amount;
    int32_t expected;
  };
  const TCase cases[] = {
      {100, true, 50, 150},
      {999990, true, 50, 999999},
      {100, true, -500, 0},
      {100, false, 30, 70},
      {100, false, 500, 0},
      {100, false, -2000000, 999999},
      {999999, true, INT32_MAX, 999999},
      {0, false, INT32_MIN, 999999},
      {5, true, INT32_MIN, 0},
  };
  for (const TCase& c : cases) {
    TPartyFixture f;
    f.Party.Gold = c.start;
    if (c.gain)
      f.Party.GainGold(c.amount);
    else
      f.Party.LoseGold(c.amount);
    EXPECT_EQ(f.Party.Gold, c.expected) << c.start << (c.gain ? " + " : " - ") << c.amount;
  }
}

TEST(PartyInfo, TimersCountDownAndStopAtZeroSeconds) {
  TPartyFixture f;
  TLcfgPartyInfo& p = f.Party;
  p.SetTimer(0, 10000);
  EXPECT_EQ(p.TimerFrames[0], 359999);
  p.SetTimer(0, -5);
  EXPECT_EQ(p.TimerFrames[0], 0);
  p.SetTimer(1, INT32_MAX);
  EXPECT_EQ(p.TimerFrames[1], 359999);

  // Zero seconds are 59 frames: shown as 0 and stopped on the next update.
  p.SetTimer(0, 0);
  p.StartTimer(0, true, false);
  EXPECT_EQ(p.TimerSeconds(0), 0);
  p.UpdateTimers();
  EXPECT_FALSE(p.TimerRunning[0]);
  EXPECT_FALSE(p.TimerVisible[0]);
  EXPECT_EQ(p.TimerFrames[0], 58);

  // Two seconds; the frames are kept.
  p.SetTimer(1, 2);
  p.StartTimer(1, true, false);
  for (int frame = 0; frame < 200; ++frame) p.UpdateTimers();
  EXPECT_FALSE(p.TimerRunning[1]);
  EXPECT_EQ(p.TimerFrames[1], 59);

  // In battle only the timers that run there count down.
  p.SetTimer(0, 5);
  p.StartTimer(0, false, false);
  p.SetTimer(1, 5);
  p.StartTimer(1, false, true);
  p.UpdateTimers(true);
  EXPECT_EQ(p.TimerFrames[0], 359);
  EXPECT_EQ(p.TimerFrames[1], 358);
}

TEST(PartyInfo, TurnConditions) {
  TPartyFixture f;
  struct TCase {
    int a, b;
    std::vector<int> holds;  // turns 0..9 that satisfy it
  };
  const TCase cases[] = {{3, 1, {1, 4, 7}}, {0, 2, {2}}, {2, 0, {0, 2, 4, 6, 8}}, {1, 5, {5, 6, 7, 8, 9}}};
  for (const TCase& c : cases) {
    std::vector<int> holds;
    for (int turn = 0; turn < 10; ++turn) {
      f.Party.TurnCount = turn;
      if (f.Party.TurnConditionHolds(c.a, c.b)) holds.push_back(turn);
    }
    EXPECT_EQ(holds, c.holds) << c.a << ", " << c.b;
  }
}

TEST(PartyInfo, FatigueAndAverages) {
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(1);  // 100 HP, 10 SP
  TLcfgPlayerItem& bob = f.Actor(2);  // 1 HP, no SP
  EXPECT_EQ(f.Party.Fatigue(), 0);
  ann.Hp = 0;
  ann.Sp = 0;
  bob.Hp = 0;
  EXPECT_EQ(f.Party.Fatigue(), 100);
  // Half the HP and half the SP: 100 - (0.5 x 2 + 0.5) x 100 / 3 = 50.
  ann.Hp = 50;
  ann.Sp = 5;
  bob.Hp = 1;
  EXPECT_EQ(f.Party.Fatigue(), 100 - static_cast<int>((51.0 / 101 * 2 + 0.5) * 100 / 3));
  // Without any max SP the SP divisor is 1.
  f.Party.RemoveMember(1);
  EXPECT_EQ(f.Party.Fatigue(), 100 - static_cast<int>((1.0 * 2 + 0) * 100 / 3));
  // An empty party is fresh (no division by zero).
  f.Party.RemoveMember(2);
  EXPECT_EQ(f.Party.Fatigue(), 0);
  EXPECT_EQ(f.Party.AverageLevel(), 1);
  EXPECT_EQ(f.Party.AverageAgility(), 1);

  f.Party.AddMember(1);  // agility 41
  f.Party.AddMember(2);  // agility 1
  EXPECT_EQ(f.Party.AverageAgility(), 21);
  f.Actor(1).GainLevels(4, false);
  EXPECT_EQ(f.Party.AverageLevel(), 3);
}

TEST(PartyInfo, CanUseItemNowByScene) {
  TPartyFixture f;
  TLcfItemItem& potion = f.Data.Items.Get(f.Potion);
  f.Teleports.SetTeleport(3, 1, 1, false, 0);
  struct TCase {
    int scene;
    int item;
    bool expected;
  };
  const TCase cases[] = {
      {1, 0, false},       {1, f.Potion, true},  {1, f.Sword, false},  {1, f.Scroll, true},
      {2, f.Potion, true}, {2, f.Scroll, false}, {0, f.Potion, false}, {6, f.Potion, false},
  };
  for (const TCase& c : cases) {
    f.Scene(c.scene);
    EXPECT_EQ(f.Party.CanUseItemNow(c.item), c.expected) << "scene " << c.scene << " item " << c.item;
  }
  // Medicine for the map only is refused in battle.
  potion.OccasionFieldOnly = 1;
  f.Scene(2);
  EXPECT_FALSE(f.Party.CanUseItemNow(f.Potion));
  // The teleport scroll needs teleports allowed, a destination and no vehicle.
  f.Scene(1);
  f.Sprite.Flying = 1;
  EXPECT_FALSE(f.Party.CanUseItemNow(f.Scroll));
  f.Sprite.Flying = 0;
  f.System.TeleportAllowed = 0;
  EXPECT_FALSE(f.Party.CanUseItemNow(f.Scroll));
  f.System.TeleportAllowed = 1;
  f.Teleports.RemoveTeleport(3);
  EXPECT_FALSE(f.Party.CanUseItemNow(f.Scroll));
}

// ---------------------------------------------------------------- saved form

TEST(PartyInfo, SavedFormWritesCountsAndBlocksAlways) {
  TPartyFixture f;
  f.Party.Members.clear();
  // The counts and the four blocks are written even when empty, as the real saves have them.
  EXPECT_EQ(Save(f.Party), Record({{1, Packed(0)}, {2, ""}, {11, Packed(0)}, {12, ""}, {13, ""}, {14, ""}}));
}

TEST(PartyInfo, SaveAndLoadKeepEverything) {
  TPartyFixture f;
  TLcfgPartyInfo& p = f.Party;
  p.AddMember(4);
  p.GainItem(f.Potion, 7);
  p.UseItemOnce(f.Potion);
  p.GainItem(f.Sword, 2);
  p.Gold = 12345;
  p.SetTimer(1, 30);
  p.StartTimer(1, true, true);
  p.BattleCount = 3;
  p.DefeatCount = 1;
  p.EscapeCount = 2;
  p.VictoryCount = 4;
  p.TurnCount = 9;
  p.StepCount = 777;
  const std::string bytes = Save(p);

  TPartyFixture g;
  g.Actor(1).SetCharset("Hero", 3, true);
  Load(g.Party, bytes);
  EXPECT_EQ(g.Party.Members, (std::vector<int32_t>{1, 2, 4}));
  EXPECT_EQ(g.Party.ItemInInventory(f.Potion), 7);
  EXPECT_EQ(g.Party.ItemUsesSpent(f.Potion), 1);
  EXPECT_EQ(g.Party.ItemInInventory(f.Sword), 2);
  EXPECT_EQ(g.Party.TimerFrames[1], 30 * 60 + 59);
  EXPECT_TRUE(g.Party.TimerInBattle[1]);
  EXPECT_EQ(g.Party.StepCount, 777);
  EXPECT_EQ(Save(g.Party), bytes);
  // Loading shows the faces again, and the party sprite takes the leader's sheet.
  EXPECT_EQ(g.Party.Faces[0].ScanLine(0)[0], 1);
  EXPECT_EQ(g.Sprite.SpriteName, "Hero");
  EXPECT_EQ(g.Sprite.SpriteIndex, 3);
  EXPECT_EQ(g.Sprite.Transparency, 3);
}

TEST(PartyInfo, LoadTakesWhatTheBlocksHoldAndDropsUnknownIds) {
  TPartyFixture f;
  // Members: a count of 7 over a block of six, with actor 0, one beyond the table, a
  // repeat, and five real ones.
  // Inventory: a count of 9 over four IDs (one unknown, one repeated), three counts
  // (one of them 0, one above 99) and no spent uses.
  const std::string bytes = Record({{1, Packed(7)},
                                    {2, Words({2, 0, 9, 2, 1, 3, 4, 5})},
                                    {11, Packed(9)},
                                    {12, Words({4, 30, 4, 6})},
                                    {13, Bytes({150, 5, 3})},
                                    {21, Packed(5000000)}});
  Load(f.Party, bytes);
  EXPECT_EQ(f.Party.Members, (std::vector<int32_t>{2, 1, 3, 4}));
  ASSERT_EQ(f.Party.ItemEntries(), 1);
  EXPECT_EQ(f.Party.ItemIdAt(0), 4);
  EXPECT_EQ(f.Party.ItemCountAt(0), 99);
  EXPECT_EQ(f.Party.Gold, 999999);
  // Saved again, the counts agree with the blocks.
  const std::string saved = Save(f.Party);
  EXPECT_EQ(saved.substr(0, 3), Bytes({1, 1, 4}));
  TPartyFixture g;
  Load(g.Party, saved);
  EXPECT_EQ(g.Party.Members, f.Party.Members);
  EXPECT_EQ(Save(g.Party), saved);
}

// ---------------------------------------------------------------- teleport list

TEST(Teleport, ItemsAreKeyedByMapAndKeepTheirIdsWhenOneGoes) {
  TPartyFixture f;
  TLcfgTeleport& t = f.Teleports;
  ASSERT_EQ(t.Count(), 1u);
  EXPECT_EQ(t.EscapePoint().MapId, 0);
  t.SetTeleport(7, 3, 4, true, 12);
  t.SetTeleport(2, 5, 6, false, 0);
  t.SetTeleport(9, 1, 1, false, 0);
  t.SetTeleport(7, 8, 8, false, 0);  // replaces
  t.SetTeleport(0, 1, 1, false, 0);  // the escape point has its own command
  ASSERT_EQ(t.Count(), 4u);
  EXPECT_EQ(t.TeleportAt(1).ID, 2);
  EXPECT_EQ(t.TeleportOf(7).X, 8);
  EXPECT_EQ(t.EscapePoint().MapId, 0);
  t.RemoveTeleport(2);
  ASSERT_EQ(t.Count(), 3u);
  EXPECT_EQ(t.TeleportOf(7).MapId, 7);
  EXPECT_EQ(t.TeleportOf(9).MapId, 9);
  EXPECT_THROW(t.TeleportOf(2), EAssertionFailed);
  EXPECT_THROW(t.TeleportAt(3), EAssertionFailed);
  // The escape point is always there.
  t.RemoveTeleport(0);
  EXPECT_EQ(t.TeleportAt(0).ID, 0);
}

TEST(Teleport, TeleportToAnAreaGoesToItsParentMap) {
  TPartyFixture f;
  TLcfMapTree tree;
  tree.SetCount(3);
  tree.Get(2).NodeKind = TLcfMapTreeItem::nkMap;
  tree.Get(3).NodeKind = TLcfMapTreeItem::nkArea;
  tree.Get(3).Parent = 2;
  f.Context.MapTree = &tree;
  f.Teleports.SetTeleport(3, 10, 11, true, 4);
  f.Teleports.SetTeleport(2, 5, 6, false, 0);
  f.Host.Calls.clear();
  f.Sprite.Aboard = 1;
  f.Sprite.VehicleKind = TLcfgParty::vkBoat;
  f.Teleports.TeleportTo(f.Teleports.TeleportOf(3));
  EXPECT_FALSE(f.Sprite.Aboard);  // out of the boat first
  EXPECT_EQ(f.Sprite.VehicleKind, TLcfgParty::vkNone);
  EXPECT_EQ(f.Host.Calls, (std::vector<std::string>{"place 2 10 11"}));
  EXPECT_EQ(f.System.GetSwitch(4), 1);
  f.Host.Calls.clear();
  f.Teleports.TeleportTo(f.Teleports.TeleportOf(2));
  EXPECT_EQ(f.Host.Calls, (std::vector<std::string>{"place 2 5 6"}));
}

TEST(Teleport, SaveAndLoad) {
  TPartyFixture f;
  f.Teleports.SetTeleport(5, 3, 4, true, 12);
  f.Teleports.EscapePoint().MapId = 8;
  f.Teleports.EscapePoint().X = 2;
  const std::string bytes = Save(f.Teleports);
  // A fresh list is the escape point alone, every field at its default.
  TLcfgTeleport fresh;
  EXPECT_EQ(Save(fresh), Bytes({1, 0, 0}));

  TLcfgTeleport loaded;
  Load(loaded, bytes);
  EXPECT_EQ(Save(loaded), bytes);
  EXPECT_EQ(loaded.TeleportOf(5).SwitchId, 12);
  EXPECT_EQ(loaded.EscapePoint().MapId, 8);
  // A list saved without the escape point gets it back.
  Load(loaded, Bytes({1, 5, 1, 1, 5, 0}));
  ASSERT_EQ(loaded.Count(), 2u);
  EXPECT_EQ(loaded.TeleportAt(0).ID, 0);
  EXPECT_EQ(loaded.TeleportOf(5).MapId, 5);
}

}  // namespace
