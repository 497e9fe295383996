// The actors: experience and levels, stats, equipment and class changes.
#include <gtest/gtest.h>

#include <climits>

#include "PartyFixture.h"

namespace {

TEST(Player, ExpForLevelFollowsTheCurveAndItsCap) {
  struct TCase {
    int32_t base, inflation, correction, level, expected;
  };
  // (L - 1) x base + inflation x (1 + 2 + ... + (L - 1)) + correction x (L - 1), worked
  // out by hand; the walk stops at the first step above 9,999,999 and answers 10,000,000.
  const TCase cases[] = {
      {300, 300, 0, -5, 0},
      {300, 300, 0, 1, 0},
      {300, 300, 0, 2, 600},
      {300, 300, 0, 3, 1500},
      {300, 300, 0, 4, 2700},
      {300, 300, 0, 99, 1484700},
      {10, 5, 3, 2, 18},
      {10, 5, 3, 10, 342},
      {0, 0, -4, 5, -16},
      {5000000, 0, 0, 2, 5000000},
      {5000000, 0, 0, 3, 10000000},
      // The first step is over the cap although the last would not be.
      {5500000, -1000000, 0, 3, 10000000},
  };
  for (const TCase& c : cases) {
    TPartyFixture f;
    TLcfPlayerItem& cid = f.Data.Actors.Get(f.Cid);
    cid.ExpBase = c.base;
    cid.ExpInflation = c.inflation;
    cid.ExpCorrection = c.correction;
    EXPECT_EQ(f.Actor(f.Cid).ExpForLevel(c.level), c.expected)
        << c.base << "/" << c.inflation << "/" << c.correction << " level " << c.level;
  }
}

TEST(Player, TheMaximumLevelIsTheLastWhoseExperienceFits) {
  TPartyFixture f;
  TLcfPlayerItem& cid = f.Data.Actors.Get(f.Cid);
  EXPECT_EQ(f.Actor(f.Cid).GetMaxLevel(), 99);
  cid.FinalLevel = 50;
  EXPECT_EQ(f.Actor(f.Cid).GetMaxLevel(), 50);
  cid.FinalLevel = 250;
  EXPECT_EQ(f.Actor(f.Cid).GetMaxLevel(), 99);
  cid.ExpBase = 5000000;
  cid.ExpInflation = 0;
  EXPECT_EQ(f.Actor(f.Cid).GetMaxLevel(), 2);
  cid.FinalLevel = 0;
  EXPECT_EQ(f.Actor(f.Cid).GetMaxLevel(), 1);

  // At its maximum level the actor gains experience up to 9,999,999 and no level.
  cid.FinalLevel = 99;
  TLcfgPlayerItem& actor = f.Actor(f.Cid);
  actor.GainExp(INT32_MAX, false);
  EXPECT_EQ(actor.Level, 2);
  EXPECT_EQ(actor.Exp, 9999999);
}

TEST(Player, GainingExperienceRaisesLevelsAndLearnsSkills) {
  TPartyFixture f;
  TPartyFixture::AddLearning(f.Data.Actors.Get(f.Ann).Skills, 4, 99);  // no such skill
  TLcfgPlayerItem& ann = f.Actor(f.Ann);                               // 100 experience per level
  EXPECT_EQ(ann.Skills, (std::vector<int32_t>{f.Heal}));
  ann.GainExp(450, true);
  EXPECT_EQ(ann.Level, 5);
  EXPECT_EQ(ann.Exp, 450);
  EXPECT_EQ(ann.Skills, (std::vector<int32_t>{f.Heal, f.Fire}));
  EXPECT_EQ(f.Messages(), (std::vector<std::string>{"Ann Lv 5\x01up!", "Fire learned", ""}));
  EXPECT_EQ(ann.Hp, 100);  // a level-up does not heal

  // Negative experience lowers the experience, never the level.
  ann.GainExp(-100, false);
  EXPECT_EQ(ann.Exp, 350);
  EXPECT_EQ(ann.Level, 5);
  // Losing experience lowers the level until the experience covers it; skills stay.
  ann.LoseExp(100);
  EXPECT_EQ(ann.Exp, 250);
  EXPECT_EQ(ann.Level, 3);
  EXPECT_EQ(ann.Skills.size(), 2u);
  ann.Hp = 300;
  ann.LoseExp(INT32_MAX);
  EXPECT_EQ(ann.Exp, 0);
  EXPECT_EQ(ann.Level, 1);
  EXPECT_EQ(ann.Hp, 100);  // down to the new maximum
  ann.LoseExp(INT32_MIN);
  EXPECT_EQ(ann.Exp, 9999999);
  EXPECT_EQ(ann.Level, 1);  // LoseExp never raises

  TLcfgPlayerItem& eve = f.Actor(f.Eve);  // 300/300/0
  eve.GainLevels(3, false);
  EXPECT_EQ(eve.Level, 4);
  EXPECT_EQ(eve.Exp, 2700);
  eve.LoseLevels(2);
  EXPECT_EQ(eve.Level, 2);
  EXPECT_EQ(eve.Exp, 600);
  eve.GainLevels(INT32_MAX, false);
  EXPECT_EQ(eve.Level, 99);
  eve.LoseLevels(INT32_MAX);
  EXPECT_EQ(eve.Level, 1);
  EXPECT_EQ(eve.Exp, 0);
}

TEST(Player, EffectiveStatsWithModifiersAndStates) {
  struct TCase {
    std::vector<int> states;
    int32_t battleAttack;
    int32_t attack, defence, spirit, agility;
  };
  // Ann at level 4 with a sword: base attack 14 + 10, defence 24, spirit 34, agility 44.
  const TCase cases[] = {
      {{}, 0, 24, 24, 34, 44},
      {{TPartyFixture::Weak}, 0, 12, 24, 17, 44},
      {{TPartyFixture::Bless}, 0, 48, 48, 34, 44},
      // Halving and doubling cancel for attack and defence ...
      {{TPartyFixture::Weak, TPartyFixture::Bless}, 0, 24, 48, 17, 44},
      {{TPartyFixture::Brave}, 0, 24, 24, 68, 44},
      // ... while for spirit only the affecting state of lowest ID counts.
      {{TPartyFixture::Weak, TPartyFixture::Brave}, 0, 12, 24, 17, 44},
      {{}, 6, 30, 24, 34, 44},
      {{TPartyFixture::Weak}, 6, 15, 24, 17, 44},
  };
  for (const TCase& c : cases) {
    TPartyFixture f;
    TLcfgPlayerItem& ann = f.Actor(f.Ann);
    ann.GainLevels(3, false);
    ann.SetEquipment(0, f.Sword);
    for (int state : c.states) ann.SetStateTurns(state, 1);
    ann.BattleModifiers[0] = c.battleAttack;
    EXPECT_EQ(ann.GetAttack(), c.attack);
    EXPECT_EQ(ann.GetDefence(), c.defence);
    EXPECT_EQ(ann.GetSpirit(), c.spirit);
    EXPECT_EQ(ann.GetAgility(), c.agility);
  }
  // Attack halved from 1 stays 1.
  TPartyFixture f;
  TLcfgPlayerItem& bob = f.Actor(f.Bob);
  bob.AddState(f.Weak);
  EXPECT_EQ(bob.GetAttack(), 1);
}

TEST(Player, ModifiersStayWithinTheirLimits) {
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);  // level 1: 100 HP, attack 11
  ann.ChangeParameter(2, 5);
  EXPECT_EQ(ann.GetBaseAttack(), 16);
  ann.ChangeParameter(2, INT32_MAX);
  EXPECT_EQ(ann.Modifiers[2], 999);
  EXPECT_EQ(ann.GetBaseAttack(), 999);
  ann.ChangeParameter(0, 20000);
  EXPECT_EQ(ann.Modifiers[0], 9999);
  EXPECT_EQ(ann.GetMaxHp(), 9999);
  ann.ChangeParameter(0, -30000);
  EXPECT_EQ(ann.GetMaxHp(), 1);
  EXPECT_EQ(ann.Hp, 1);
  ann.ChangeParameter(1, -50);
  EXPECT_EQ(ann.GetMaxSp(), 0);
  EXPECT_EQ(ann.Sp, 0);
  ann.ChangeParameter(7, 5);  // no such stat
  EXPECT_EQ(ann.Modifiers, (std::array<int32_t, 6>{-9999, -50, 999, 0, 0, 0}));

  // Battle modifiers stay within -(base div 2) .. base and answer the change.
  TLcfgPlayerItem& bob = f.Actor(f.Bob);
  bob.ChangeParameter(2, 99);  // attack base 100
  EXPECT_EQ(bob.ChangeBattleModifier(2, 500), 100);
  EXPECT_EQ(bob.ChangeBattleModifier(2, -1000), -150);
  EXPECT_EQ(bob.BattleModifiers[0], -50);
  EXPECT_EQ(bob.GetAttack(), 50);
  EXPECT_EQ(bob.ChangeBattleModifier(1, 10), 0);
}

TEST(Player, CanEquipBySlotTypeAndWhoMayUseTheItem) {
  TPartyFixture f;
  struct TCase {
    int actor, slot, item;
    bool expected;
  };
  const TCase cases[] = {
      {1, 0, 0, true}, {1, 0, 1, true},  {1, 1, 1, false}, {2, 1, 1, true},   {2, 1, 4, false},
      {1, 1, 4, true}, {1, 0, 9, false}, {2, 0, 9, true},  {1, 0, 11, false}, {1, 0, -1, false},
      {1, 2, 5, true}, {1, 3, 6, true},  {1, 4, 7, true},  {1, 4, 6, false},  {1, 2, 8, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(f.Actor(c.actor).CanEquip(c.slot, c.item), c.expected)
        << "actor " << c.actor << " slot " << c.slot << " item " << c.item;
  // Under class restriction the class set decides, indexed by class ID + 1.
  f.Data.System.EquipByClass = 1;
  TLcfItemItem& dagger = f.Data.Items.Get(f.Dagger);
  dagger.Classes.Set(1, 0, 0);  // no class: no
  dagger.Classes.Set(2, 1, 0);  // Knight: yes
  EXPECT_FALSE(f.Actor(f.Bob).CanEquip(0, f.Dagger));
  f.Actor(f.Ann).ChangeClass(1, true, 0, 3, false);
  EXPECT_TRUE(f.Actor(f.Ann).CanEquip(0, f.Dagger));

  try {
    f.Actor(f.Ann).CanEquip(5, 0);
    ADD_FAILURE() << "no assertion";
  } catch (const EAssertionFailed& error) {
    EXPECT_STREQ(error.what(), "Fallo al insertar (LGD_Player, 1880 Line)");
  }
  try {
    f.Actor(f.Ann).SetEquipment(-1, 0);
    ADD_FAILURE() << "no assertion";
  } catch (const EAssertionFailed& error) {
    EXPECT_STREQ(error.what(), "Fallo al insertar (LGD_Player, 1927 Line)");
  }
  f.Actor(f.Ann).Equip(7, f.Sword);  // ignored
}

using TSlots = std::array<uint16_t, 5>;

TEST(Player, EquippingExchangesWithTheInventoryAndKeepsTwoHandsApart) {
  TPartyFixture f;
  TLcfgPartyInfo& p = f.Party;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  for (int item : {f.Sword, f.Greatsword, f.Shield}) p.GainItem(item, 1);
  ann.Equip(0, f.Sword);
  ann.Equip(1, f.Shield);
  EXPECT_EQ(ann.Equipment, (TSlots{f.Sword, f.Shield, 0, 0, 0}));
  EXPECT_EQ(p.ItemEntries(), 1);

  // A two-handed weapon in slot 0 sends the shield back too.
  ann.Equip(0, f.Greatsword);
  EXPECT_EQ(ann.Equipment, (TSlots{f.Greatsword, 0, 0, 0, 0}));
  EXPECT_EQ(p.ItemInInventory(f.Sword), 1);
  EXPECT_EQ(p.ItemInInventory(f.Shield), 1);
  EXPECT_EQ(p.ItemInInventory(f.Greatsword), 0);
  // And a shield sends the two-handed weapon back.
  ann.Equip(1, f.Shield);
  EXPECT_EQ(ann.Equipment, (TSlots{0, f.Shield, 0, 0, 0}));
  EXPECT_EQ(p.ItemInInventory(f.Greatsword), 1);

  // A cursed two-handed weapon cannot be taken up beside a shield: it goes back.
  p.GainItem(f.CursedAxe, 1);
  ann.Equip(0, f.CursedAxe);
  EXPECT_EQ(ann.Equipment, (TSlots{0, f.Shield, 0, 0, 0}));
  EXPECT_EQ(p.ItemInInventory(f.CursedAxe), 1);

  // Once worn, nothing goes into the other hand.
  TLcfgPlayerItem& bob = f.Actor(f.Bob);  // two weapons
  bob.SetEquipment(1, f.CursedAxe);
  bob.Equip(0, f.Sword);
  EXPECT_EQ(bob.Equipment, (TSlots{0, f.CursedAxe, 0, 0, 0}));
  EXPECT_EQ(p.ItemInInventory(f.Sword), 1);

  // A save with a cursed two-handed weapon in each hand ends, whatever is equipped.
  bob.Equipment[0] = f.CursedAxe;
  bob.Equip(1, 0);
  bob.Equip(0, f.Sword);
  EXPECT_EQ(bob.Equipment, (TSlots{f.CursedAxe, f.CursedAxe, 0, 0, 0}));
}

TEST(Player, ArmourThatInflictsAStateHoldsItWhileWorn) {
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  f.Party.GainItem(f.Mail, 1);
  ann.Equip(2, f.Mail);
  EXPECT_TRUE(ann.HasState(f.Bless));
  ann.RemoveState(f.Bless);
  EXPECT_TRUE(ann.HasState(f.Bless));
  ann.Unequip(2);
  EXPECT_FALSE(ann.HasState(f.Bless));
  EXPECT_EQ(f.Party.ItemInInventory(f.Mail), 1);
  // Full recovery clears every state, then the armour's come back.
  ann.Equip(2, f.Mail);
  ann.SetStateTurns(f.Weak, 1);
  ann.FullRecovery();
  EXPECT_FALSE(ann.HasState(f.Weak));
  EXPECT_TRUE(ann.HasState(f.Bless));
}

TEST(Player, TrialEquipsAreRestoredInSlotOrder) {
  struct TCase {
    int actor;
    TSlots worn;
    int slot, item;
  };
  const TCase cases[] = {
      {TPartyFixture::Ann,
       {TPartyFixture::Sword, TPartyFixture::Shield, 0, 0, 0},
       0,
       TPartyFixture::Greatsword},
      {TPartyFixture::Ann, {TPartyFixture::Greatsword, 0, 0, 0, 0}, 1, TPartyFixture::Shield},
      {TPartyFixture::Bob, {0, TPartyFixture::Greatsword, 0, 0, 0}, 0, TPartyFixture::Sword},
      {TPartyFixture::Bob,
       {TPartyFixture::Sword, TPartyFixture::Sword, 0, 0, 0},
       1,
       TPartyFixture::Greatsword},
  };
  for (const TCase& c : cases) {
    TPartyFixture f;
    TLcfgPlayerItem& actor = f.Actor(c.actor);
    actor.Equipment = c.worn;
    const TSlots remembered = actor.Equipment;
    // The menu's preview: put the item in, look, and write the five slots back.
    actor.SetEquipment(c.slot, c.item);
    EXPECT_NE(actor.Equipment, remembered);
    actor.RestoreEquipment(remembered);
    EXPECT_EQ(actor.Equipment, remembered) << "actor " << c.actor << " slot " << c.slot;
    EXPECT_EQ(f.Party.ItemEntries(), 0);
  }
  // The shop's comparison: the sum of the four stats with the item, nothing changed.
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);  // level 1: 11, 21, 31, 41
  ann.Equipment = {f.Sword, f.Shield, 0, 0, 0};
  EXPECT_EQ(ann.TrialStatSum(0, f.Greatsword), 41 + 21 + 31 + 41);
  EXPECT_EQ(ann.Equipment, (TSlots{f.Sword, f.Shield, 0, 0, 0}));
}

TEST(Player, TheEquipmentListCountsTheItemsThatFit) {
  TPartyFixture f;
  for (int item : {f.Sword, f.Greatsword, f.Shield, f.Dagger, f.Potion}) f.Party.GainItem(item, 2);
  struct TCase {
    int actor, slot, count;
    std::vector<int> items;
  };
  const TCase cases[] = {
      {TPartyFixture::Ann, 0, 3, {TPartyFixture::Sword, TPartyFixture::Greatsword}},
      {TPartyFixture::Ann, 1, 2, {TPartyFixture::Shield}},
      {TPartyFixture::Bob, 1, 4, {TPartyFixture::Sword, TPartyFixture::Greatsword, TPartyFixture::Dagger}},
      {TPartyFixture::Ann, 4, 1, {}},
  };
  for (const TCase& c : cases) {
    TLcfgPlayerItem& actor = f.Actor(c.actor);
    EXPECT_EQ(actor.FittingItemCount(c.slot), c.count);
    std::vector<int> items;
    for (int n = 0; actor.FittingItem(c.slot, n); ++n) items.push_back(actor.FittingItem(c.slot, n));
    EXPECT_EQ(items, c.items) << "actor " << c.actor << " slot " << c.slot;
  }
  // The battle's item list: the inventory and the equipment that invokes a skill.
  f.Data.Items.Get(f.Sword).UseSkill = 1;
  f.Party.GainItem(f.Sword, 97);
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  ann.SetEquipment(0, f.Sword);
  ann.RebuildBattleItems();
  ASSERT_EQ(ann.BattleItems.size(), 5u);
  EXPECT_EQ(ann.BattleItems[0].Id, f.Sword);
  EXPECT_EQ(ann.BattleItems[0].Count, 99);
  EXPECT_EQ(ann.BattleItems[4].Id, f.Dagger);
}

struct TClassCase {
  int32_t classId;
  bool toLevelOne;
  int skillMode, statMode;
  int32_t level, exp;
  std::vector<int32_t> skills;
  int32_t maxHp, maxSp, attack, hp, sp;
};

TEST(Player, ClassChangesInEachMode) {
  enum { Heal = TPartyFixture::Heal, Fire, Guard, Bash };
  // Ann at level 4 (400 HP, 40 SP, attack 14) with 300 HP and 20 SP becomes a Knight
  // (level 4: 800 HP, no SP, attack 54; level 1: 200 HP, attack 51).
  const TClassCase cases[] = {
      {1, false, 1, 3, 4, 150, {Guard, Bash}, 800, 0, 54, 300, 0},
      {1, false, 0, 0, 4, 150, {Heal, Fire}, 400, 40, 14, 300, 20},
      {1, false, 2, 1, 4, 150, {Heal, Fire, Guard, Bash}, 200, 20, 7, 200, 20},
      {1, true, 1, 2, 1, 0, {Guard}, 200, 0, 51, 200, 0},
      {1, false, 1, 2, 4, 150, {Guard, Bash}, 200, 0, 51, 200, 0},
      {1, true, 0, 3, 1, 0, {Heal, Fire}, 200, 0, 51, 200, 0},
  };
  for (const TClassCase& c : cases) {
    TPartyFixture f;
    TLcfgPlayerItem& ann = f.Actor(f.Ann);
    ann.GainLevels(3, false);
    ann.Hp = 300;
    ann.Sp = 20;
    ann.ChangeClass(c.classId, c.toLevelOne, c.skillMode, c.statMode, false);
    SCOPED_TRACE("mode " + std::to_string(c.skillMode) + "/" + std::to_string(c.statMode) +
                 (c.toLevelOne ? " to level 1" : ""));
    EXPECT_EQ(ann.GetClassId(), c.classId);
    EXPECT_EQ(ann.Level, c.level);
    EXPECT_EQ(ann.Exp, c.exp);
    EXPECT_EQ(ann.Skills, c.skills);
    EXPECT_EQ(ann.GetMaxHp(), c.maxHp);
    EXPECT_EQ(ann.GetMaxSp(), c.maxSp);
    EXPECT_EQ(ann.GetAttack(), c.attack);
    EXPECT_EQ(ann.Hp, c.hp);
    EXPECT_EQ(ann.Sp, c.sp);
    EXPECT_FALSE(ann.ClassChanged);
  }
}

TEST(Player, ClassChangeDetails) {
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  ann.GainLevels(3, false);
  f.Party.GainItem(f.Sword, 1);
  ann.Equip(0, f.Sword);
  TLcfJobItem& knight = f.Data.Classes.Get(1);
  knight.TwoWeapons = knight.StrongGuard = 1;
  knight.BattlerAnimation = 3;
  TLcfPlayerItem& record = f.Data.Actors.Get(f.Ann);
  record.FixedEquipment = record.AutoBattle = 1;
  record.BattlerAnimation = 2;
  // Announced: the level restored under the new class, then its skills.
  ann.ChangeClass(1, false, 1, 3, true);
  EXPECT_EQ(f.Messages(), (std::vector<std::string>{"Ann Lv 4\x01up!", "Guard learned", "Bash learned", ""}));
  // The equipment went back to the inventory; the class's commands are the actor's own.
  EXPECT_EQ(ann.Equipment[0], 0);
  EXPECT_EQ(f.Party.ItemInInventory(f.Sword), 1);
  EXPECT_EQ(ann.BattleCommand(0), 1);
  EXPECT_EQ(ann.BattleCommand(2), 0);
  // The class's battle settings replace the actor's.
  EXPECT_EQ(std::vector<int>(
                {ann.TwoWeapons, ann.FixedEquipment, ann.AutoBattle, ann.SuperGuard, ann.BattlerAnimation}),
            (std::vector<int>{1, 0, 0, 1, 3}));

  // Back to no class with the class-curve mode: the actor's own curves stand in.
  ann.ChangeClass(0, false, 1, 2, false);
  EXPECT_EQ(std::vector<int>(
                {ann.TwoWeapons, ann.FixedEquipment, ann.AutoBattle, ann.SuperGuard, ann.BattlerAnimation}),
            (std::vector<int>{0, 1, 1, 0, 2}));
  EXPECT_EQ(ann.BattleCommands, record.BattleCommands);
  EXPECT_EQ(ann.GetClassId(), 0);
  EXPECT_EQ(ann.Level, 4);
  EXPECT_EQ(ann.GetMaxHp(), 100);
  EXPECT_EQ(ann.GetAttack(), 11);
  // Without a class only the skills above the old level are learnt.
  EXPECT_EQ(ann.Skills, (std::vector<int32_t>{f.Fire}));

  // A class the database lacks changes nothing.
  ann.ChangeClass(2, false, 1, 3, false);
  ann.ChangeClass(-1, false, 1, 3, false);
  EXPECT_EQ(ann.GetClassId(), 0);

  // A dead actor stays dead.
  ann.AddState(f.Death);
  ann.ChangeClass(1, false, 1, 3, false);
  EXPECT_EQ(ann.Hp, 0);
  EXPECT_TRUE(ann.HasState(f.Death));
}

TEST(Player, CriticalChanceAndHitRate) {
  struct TCase {
    uint8_t canCritical;
    int32_t rate, bonus;
    double expected;
  };
  const TCase cases[] = {
      {1, 30, 0, 100.0 / 30}, {1, 25, 10, 14}, {0, 30, 10, 10}, {1, 0, 0, 0}, {1, -5, 0, 0},
  };
  for (const TCase& c : cases) {
    TPartyFixture f;
    f.Data.Actors.Get(f.Ann).CanCritical = c.canCritical;
    f.Data.Actors.Get(f.Ann).CriticalRate = c.rate;
    f.Data.Items.Get(f.Sword).CriticalBonus = c.bonus;
    f.Actor(f.Ann).SetEquipment(0, f.Sword);
    EXPECT_DOUBLE_EQ(f.Actor(f.Ann).GetCriticalChance(), c.expected) << c.rate;
  }
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  EXPECT_EQ(ann.GetHitRate(), 90);
  f.Data.Items.Get(f.Sword).HitRate = 75;
  ann.SetEquipment(0, f.Sword);
  EXPECT_EQ(ann.GetHitRate(), 75);
  f.Data.Items.Get(f.Sword).HitRate = -1;
  EXPECT_EQ(ann.GetHitRate(), 90);
  // The second hand's weapon counts only while that hand attacks.
  TLcfgPlayerItem& bob = f.Actor(f.Bob);
  f.Data.Items.Get(f.Dagger).HitRate = 60;
  bob.SetEquipment(1, f.Dagger);
  EXPECT_EQ(bob.GetHitRate(), 90);
  bob.CurrentHand = 1;
  EXPECT_EQ(bob.GetHitRate(), 60);
}

TEST(Player, AttributeRanksAndShifts) {
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  f.Data.Items.Get(f.Ring).Attributes.Set(2, 1, 0);
  f.Data.Actors.Get(f.Ann).AttributeRanks.Set(1, 4, 2);
  EXPECT_EQ(ann.GetAttributeRank(1), 4);
  EXPECT_EQ(ann.GetAttributeRank(2), 2);
  ann.SetEquipment(4, f.Ring);
  EXPECT_EQ(ann.GetAttributeRank(2), 3);
  // A shift needs room on the rank and goes one step each way.
  EXPECT_FALSE(ann.ShiftAttributeUp(1));
  EXPECT_TRUE(ann.ShiftAttributeDown(1));
  EXPECT_FALSE(ann.ShiftAttributeDown(1));
  EXPECT_EQ(ann.GetEffectiveAttributeRank(1), 3);
  EXPECT_TRUE(ann.ShiftAttributeUp(2));
  EXPECT_FALSE(ann.ShiftAttributeUp(2));
  EXPECT_EQ(ann.GetAttributeShift(2), 1);
  EXPECT_EQ(ann.GetEffectiveAttributeRank(2), 4);
  EXPECT_FALSE(ann.ShiftAttributeUp(3));  // no attribute 3
  ann.EndBattleStates();
  EXPECT_EQ(ann.GetAttributeShift(1), 0);
  EXPECT_EQ(ann.GetAttributeShift(2), 0);
}

}  // namespace
