// The actors: states, HP and SP, skills and the automatic action, battle commands,
// names and graphics, step effects and the saved form.
#include <gtest/gtest.h>

#include <climits>

#include "../records/RecordBytes.h"
#include "PartyFixture.h"

namespace {

TEST(PlayerStates, PrioritiesDropStatesFarBelowTheHighest) {
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  ann.AddState(f.Weak);   // 50
  ann.AddState(f.Brave);  // 51
  EXPECT_EQ(ann.GetTopState(), f.Brave);
  ann.AddState(f.Bless);  // 60: 50 goes, 51 stays
  EXPECT_FALSE(ann.HasState(f.Weak));
  EXPECT_TRUE(ann.HasState(f.Brave));
  EXPECT_EQ(ann.GetTopState(), f.Bless);
  EXPECT_EQ(ann.TopStates, (std::array<int32_t, 5>{f.Bless, f.Brave, 0, 0, 0}));
  // A state far below what is held goes at once.
  ann.AddState(f.Weak);
  EXPECT_FALSE(ann.HasState(f.Weak));
  // Of equal priorities the higher ID is on top.
  ann.RemoveState(f.Bless);
  ann.RemoveState(f.Brave);
  ann.AddState(f.Rage);
  ann.AddState(f.Weak);
  EXPECT_EQ(ann.GetTopState(), f.Rage);
  // Unknown states are not held.
  ann.AddState(0);
  ann.AddState(8);
  EXPECT_EQ(ann.GetStateTurns(8), 0);
  EXPECT_EQ(ann.StateTurns.size(), 7u);
}

TEST(PlayerStates, DeathAndRevival) {
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  ann.AddState(f.Bless);
  ann.AddState(f.Death);
  EXPECT_EQ(ann.Hp, 0);
  EXPECT_FALSE(ann.HasState(f.Bless));  // priority 100 leaves nothing below 91
  EXPECT_FALSE(ann.IsAlive());
  EXPECT_FALSE(ann.CanAct());
  EXPECT_TRUE(ann.IsOutOfAction());
  EXPECT_EQ(ann.Heal(50), 0);
  EXPECT_EQ(ann.Damage(50, true), 0);
  EXPECT_EQ(ann.DamageNoKill(50), 0);  // the dead stay at 0
  EXPECT_EQ(ann.Hp, 0);
  ann.RemoveState(f.Death);
  EXPECT_EQ(ann.Hp, 1);
  EXPECT_TRUE(ann.CanAct());
}

TEST(PlayerStates, HpAndSpChangesStayWithinTheirRange) {
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);  // 100 HP, 10 SP
  ann.Hp = 5;
  EXPECT_EQ(ann.Damage(9, false), 4);
  EXPECT_EQ(ann.Hp, 1);
  EXPECT_EQ(ann.PopupTimer, 127);
  EXPECT_EQ(ann.Heal(INT32_MAX), 99);
  EXPECT_EQ(ann.PopupColor, 9);
  EXPECT_EQ(ann.Damage(30, true), 30);
  EXPECT_EQ(ann.PopupTimer, 131);
  EXPECT_EQ(ann.Damage(INT32_MAX, true), 70);
  EXPECT_TRUE(ann.HasState(f.Death));
  ann.RemoveState(f.Death);
  EXPECT_EQ(ann.DamageNoKill(500), 0);
  EXPECT_EQ(ann.Hp, 1);
  ann.Hp = 40;
  EXPECT_EQ(ann.DamageRegen(100, false), 39);
  EXPECT_EQ(ann.PopupValue, 39);  // the loss as taken
  EXPECT_EQ(ann.HpColor(), 4);
  EXPECT_EQ(ann.Heal(-500), 0);  // a negative heal stops at 1
  EXPECT_EQ(ann.Hp, 1);

  EXPECT_EQ(ann.LoseSp(4), 4);
  EXPECT_EQ(ann.LoseSp(INT32_MAX), 6);
  EXPECT_EQ(ann.SpColor(), 4);
  EXPECT_EQ(ann.GainSp(INT32_MAX), 10);
  EXPECT_EQ(ann.GainSp(-3), -3);
  EXPECT_EQ(ann.Sp, 7);
  EXPECT_EQ(ann.SpColor(), 0);
}

TEST(PlayerStates, BattleEndKeepsOnlyLastingStates) {
  TPartyFixture f;
  f.Data.States.Get(f.Brave).Persistent = 1;
  f.Data.States.Get(f.Brave).AutoRelease = 20;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  for (int state : {f.Weak, f.Brave, f.Poison}) ann.SetStateTurns(state, 3);
  ann.BattleModifiers = {5, 5, 5, 5};
  ann.Charged = true;
  ann.Action.Kind = TLcfgUnitActItem::akSkill;
  ann.EndBattleStates();
  EXPECT_FALSE(ann.HasState(f.Weak));   // ends with the battle
  EXPECT_FALSE(ann.HasState(f.Brave));  // lasting, but wears off by chance
  EXPECT_EQ(ann.GetStateTurns(f.Poison), 3);
  EXPECT_EQ(ann.BattleModifiers, (std::array<int32_t, 4>{}));
  EXPECT_FALSE(ann.Charged);
  EXPECT_EQ(ann.Action.Kind, TLcfgUnitActItem::akNone);
}

TEST(PlayerStates, InBattleAStateThatStopsTheBattlerDropsItsAction) {
  TPartyFixture f;
  f.Scene(2);
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  ann.Action.Kind = TLcfgUnitActItem::akSkill;
  ann.Action.SkillId = f.Fire;
  ann.Charged = true;
  ann.AddState(f.Mute);  // Fire's spirit influence 3 is now too high
  EXPECT_EQ(ann.Action.Kind, TLcfgUnitActItem::akNone);
  EXPECT_FALSE(ann.Charged);
  ann.BattleModifiers = {3, 3, 3, 3};
  ann.Gauge = 500;
  ann.AddState(f.Death);
  EXPECT_EQ(ann.BattleModifiers, (std::array<int32_t, 4>{}));
  EXPECT_EQ(ann.Gauge, 0);
  // Berserk lifted: the action chosen under it goes.
  ann.RemoveState(f.Death);
  ann.AddState(f.Rage);
  ann.Action.Kind = TLcfgUnitActItem::akAttack;
  ann.RemoveState(f.Rage);
  EXPECT_EQ(ann.Action.Kind, TLcfgUnitActItem::akNone);
}

TEST(PlayerStates, CanUseSkillBySpRestrictionsWeaponsAndScene) {
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);  // 10 SP
  f.Data.Skills.Get(f.Heal).MagicalRate = 1;
  for (int skill : {f.Heal, f.Fire, f.Warp, f.Slash}) ann.LearnSkill(skill);
  struct TCase {
    int scene;
    int skill;
    bool expected;
  };
  const TCase cases[] = {
      {2, f.Heal, true},  {2, f.Fire, true},   {2, f.Warp, false}, {2, 0, false},
      {2, 99, false},     {1, f.Heal, true},   {1, f.Fire, false}, {1, f.Warp, false},
      {0, f.Heal, false}, {2, f.Slash, false},  // a physical attribute without a weapon that carries it
  };
  for (const TCase& c : cases) {
    f.Scene(c.scene);
    EXPECT_EQ(ann.CanUseSkill(c.skill), c.expected) << "scene " << c.scene << " skill " << c.skill;
  }
  f.Scene(2);
  ann.SetEquipment(0, f.Sword);
  EXPECT_TRUE(ann.CanUseSkill(f.Slash));
  ann.SetEquipment(0, 0);
  f.Data.Skills.Get(f.Slash).AffectAttributeDefence = 1;
  EXPECT_TRUE(ann.CanUseSkill(f.Slash));

  // SP: Fire costs 5, 3 with half-cost armour ((5 + 1) div 2).
  ann.Sp = 4;
  EXPECT_FALSE(ann.CanUseSkill(f.Fire));
  ann.SetEquipment(4, f.Ring);
  EXPECT_TRUE(ann.CanUseSkill(f.Fire));
  // A percentage cost halves by plain division: 50% of 10 is 5, halved 2.
  TLcfSkillItem& heal = f.Data.Skills.Get(f.Heal);
  heal.SpPercent = 1;
  heal.SpCostPercent = 50;
  EXPECT_EQ(ann.SpCost(heal), 2);
  ann.SetEquipment(4, 0);
  EXPECT_EQ(ann.SpCost(heal), 5);

  // A state that restricts magic from influence 3 on.
  ann.Sp = 10;
  ann.AddState(f.Mute);
  EXPECT_FALSE(ann.CanUseSkill(f.Fire));
  EXPECT_TRUE(ann.CanUseSkill(f.Heal));

  // The menu's teleport: allowed, somewhere to go, and not in a vehicle.
  ann.RemoveState(f.Mute);
  f.Scene(1);
  f.Teleports.SetTeleport(4, 1, 1, false, 0);
  EXPECT_TRUE(ann.CanUseSkill(f.Warp));
  f.Sprite.Aboard = 1;
  EXPECT_FALSE(ann.CanUseSkill(f.Warp));
}

TEST(PlayerStates, SkillsStaySortedWithoutRepeatsAndFromTheTable) {
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  for (int skill : {5, 3, 3, 0, 7, -2, 65536 + 2, 2}) ann.LearnSkill(skill);
  EXPECT_EQ(ann.Skills, (std::vector<int32_t>{1, 2, 3, 5}));
  ann.ForgetSkill(3);
  ann.ForgetSkill(6);
  EXPECT_EQ(ann.Skills, (std::vector<int32_t>{1, 2, 5}));
  EXPECT_EQ(ann.SkillAt(2), 5);
  EXPECT_EQ(ann.SkillAt(3), 0);
}

TEST(PlayerStates, AutomaticActions) {
  TPartyFixture f;
  f.Scene(2);
  TTestMonster slime(&f.Context, 50), ghost(&f.Context, 0);
  f.Host.Troop = {&ghost, &slime};
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  ann.LearnSkill(f.Fire);

  // A strong attack beats the skills: at the first living monster.
  f.Host.Damage = 50;
  f.Host.Effect = 0;
  ann.ChooseAutoAction();
  EXPECT_EQ(ann.Action.Kind, TLcfgUnitActItem::akAttack);
  EXPECT_EQ(ann.Action.TargetKind, TLcfgUnitActItem::tkOneMonster);
  EXPECT_EQ(ann.Action.TargetIndex, 1);
  // With an attack-all weapon, at all of them.
  f.Data.Items.Get(f.Sword).AttackAll = 1;
  ann.SetEquipment(0, f.Sword);
  ann.ChooseAutoAction();
  EXPECT_EQ(ann.Action.TargetKind, TLcfgUnitActItem::tkAllMonsters);
  ann.SetEquipment(0, 0);

  // A skill that would finish the monster beats a weak attack.
  f.Host.Damage = 0;
  f.Host.Effect = 50;
  EXPECT_GT(ann.SkillScore(f.Fire), 2.5);
  EXPECT_EQ(ann.SkillScore(f.Warp), 0);
  ann.ChooseAutoAction();
  EXPECT_EQ(ann.Action.Kind, TLcfgUnitActItem::akSkill);
  EXPECT_EQ(ann.Action.SkillId, f.Fire);
  EXPECT_EQ(ann.Action.TargetIndex, 1);

  // Nothing to fight and a member hurt: the healing skill on that member.
  slime.Hp = 0;
  f.Party.RemoveMember(f.Ann);
  f.Party.AddMember(f.Ann);
  ann.Hp = 10;
  ann.ChooseAutoAction();
  EXPECT_EQ(ann.Action.Kind, TLcfgUnitActItem::akSkill);
  EXPECT_EQ(ann.Action.SkillId, f.Heal);
  EXPECT_EQ(ann.Action.TargetKind, TLcfgUnitActItem::tkOneActor);
  EXPECT_EQ(ann.Action.TargetIndex, 1);

  // Berserk: an attack at a random monster; unable to act: no action.
  slime.Hp = 50;
  ann.AddState(f.Rage);
  ann.ChooseAutoAction();
  EXPECT_EQ(ann.Action.Kind, TLcfgUnitActItem::akAttack);
  EXPECT_EQ(ann.Action.TargetKind, TLcfgUnitActItem::tkOneMonster);
  EXPECT_LT(ann.Action.TargetIndex, 2);
  ann.AddState(f.Death);
  ann.ChooseAutoAction();
  EXPECT_EQ(ann.Action.Kind, TLcfgUnitActItem::akNone);
}

TEST(PlayerStates, BattleCommands) {
  TPartyFixture f;
  f.Data.Battle.Commands.SetCount(8);
  f.Data.Actors.Get(f.Ann).BattleCommands = {1, 2, 0, -1, -1, -1, -1};
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  EXPECT_EQ(ann.BattleCommand(1), 2);
  EXPECT_EQ(ann.BattleCommand(6), -1);
  ann.ChangeBattleCommand(9, true);  // no such command
  EXPECT_FALSE(ann.OwnBattleCommands);
  ann.ChangeBattleCommand(3, true);
  ann.ChangeBattleCommand(2, true);  // already there
  EXPECT_TRUE(ann.OwnBattleCommands);
  EXPECT_EQ(ann.BattleCommands, (std::array<int32_t, 7>{1, 2, 3, 0, -1, -1, -1}));
  ann.ChangeBattleCommand(1, false);
  EXPECT_EQ(ann.BattleCommands, (std::array<int32_t, 7>{2, 3, 0, -1, -1, -1, -1}));
  for (int command : {4, 5, 6, 7, 8}) ann.ChangeBattleCommand(command, true);
  EXPECT_EQ(ann.BattleCommands, (std::array<int32_t, 7>{2, 3, 4, 5, 6, 7, 0}));  // six at most
  ann.ChangeBattleCommand(0, false);
  EXPECT_EQ(ann.BattleCommands, (std::array<int32_t, 7>{0, -1, -1, -1, -1, -1, -1}));
}

TEST(PlayerStates, OverridesFollowTheDatabaseWhenSetToIt) {
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  ann.SetName("Zed");
  ann.SetTitle("Knight");
  EXPECT_EQ(ann.GetName(), "Zed");
  ann.SetName("Ann");
  EXPECT_EQ(ann.Name, "\x01");
  f.Data.Actors.Get(f.Ann).Name = "Anna";
  EXPECT_EQ(ann.GetName(), "Anna");
  EXPECT_EQ(ann.GetTitle(), "Knight");

  f.Data.Actors.Get(f.Ann).CharsetName = "Hero";
  f.Data.Actors.Get(f.Ann).CharsetIndex = 2;
  ann.SetCharset("Hero", 2, true);
  EXPECT_EQ(ann.CharsetFlags, 3);
  EXPECT_TRUE(ann.CharsetTransparent());
  ann.SetCharset("Hero", 2, false);
  EXPECT_EQ(ann.CharsetName, "");
  EXPECT_EQ(ann.GetCharsetIndex(), 2);
  ann.SetFace("Other", 3);
  EXPECT_EQ(ann.GetFaceName(), "Other");
  ann.SetFace("Faces1", 5);
  EXPECT_EQ(ann.FaceName, "");
  EXPECT_EQ(ann.GetFaceIndex(), 5);
}

TEST(PlayerStates, StepEffectsOnTheMap) {
  TPartyFixture f;
  TLcfStatusItem& brave = f.Data.States.Get(f.Brave);
  brave.HpChangeType = 1;
  brave.HpChangeMapSteps = 3;
  brave.HpChangeMap = 7;
  brave.SpChangeType = 0;
  brave.SpChangeMapSteps = 3;
  brave.SpChangeMap = 2;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  ann.SetStateTurns(f.Poison, 1);  // 10 HP every 2 steps
  ann.Hp = 50;
  f.Host.Calls.clear();
  struct TCase {
    int32_t steps, hp;
  };
  for (const TCase& c : {TCase{3, 50}, TCase{4, 40}, TCase{6, 30}}) {
    f.Party.StepCount = c.steps;
    ann.RunStepEffects();
    EXPECT_EQ(ann.Hp, c.hp) << "step " << c.steps;
  }
  EXPECT_EQ(std::count(f.Host.Calls.begin(), f.Host.Calls.end(), "flash 31 10 0 6 20"), 2);
  // Healing and SP loss every 3 steps.
  ann.SetStateTurns(f.Brave, 1);
  f.Party.StepCount = 9;
  ann.RunStepEffects();
  EXPECT_EQ(ann.Hp, 37);
  EXPECT_EQ(ann.Sp, 8);
  // Poison never kills.
  ann.Hp = 5;
  f.Party.StepCount = 2;
  ann.RunStepEffects();
  EXPECT_EQ(ann.Hp, 1);
  EXPECT_FALSE(ann.HasState(f.Death));
}

TEST(PlayerStates, CanUseItemByWhoMayUseIt) {
  TPartyFixture f;
  f.Scene(1);
  f.Data.Items.Get(f.Potion).Actors.Set(f.Ann, 0, 0);
  f.Data.Items.Get(f.Scroll).Actors.Set(f.Ann, 0, 0);
  f.Teleports.SetTeleport(3, 0, 0, false, 0);
  EXPECT_TRUE(f.Actor(f.Ann).CanUseItem(f.Potion));  // medicine needs no check
  EXPECT_FALSE(f.Actor(f.Ann).CanUseItem(f.Scroll));
  EXPECT_TRUE(f.Actor(f.Bob).CanUseItem(f.Scroll));
  EXPECT_FALSE(f.Actor(f.Bob).CanUseItem(0));
}

// ---------------------------------------------------------------- saved form

TEST(PlayerSave, AFreshActorIsWrittenAsTheRealSavesHaveIt) {
  TPartyFixture f;
  // Eve: level 1, curves of 1 HP and 0 SP, no skills, nothing worn, commands unused.
  const std::string expected = Record({{1, "\x01"},
                                       {2, "\x01"},
                                       {31, Packed(1)},
                                       {32, Packed(0)},
                                       {33, Packed(0)},
                                       {34, Packed(0)},
                                       {51, Packed(0)},
                                       {52, ""},
                                       {61, std::string(10, '\0')},
                                       {71, Packed(1)},
                                       {72, Packed(0)},
                                       {80, std::string(28, '\xff')},
                                       {82, ""}});
  EXPECT_EQ(Save(f.Actor(f.Eve)), expected);
}

TEST(PlayerSave, SaveAndLoadKeepEverything) {
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  ann.GainLevels(5, false);
  ann.SetName("Zed");
  ann.SetCharset("Hero", 4, true);
  ann.SetFace("Faces2", 7);
  ann.ChangeParameter(0, 25);
  ann.ChangeParameter(5, -3);
  ann.LearnSkill(f.Bash);
  ann.SetEquipment(0, f.Sword);
  ann.SetEquipment(4, f.Ring);
  ann.AddState(f.Poison);
  ann.ChangeBattleCommand(2, true);
  ann.Row = 1;
  ann.Hp = 77;
  ann.Sp = 12;
  ann.ChangeClass(1, false, 2, 0, false);
  const std::string bytes = Save(ann);

  TPartyFixture g;
  TLcfgPlayerItem& copy = g.Actor(f.Ann);
  Load(copy, bytes);
  EXPECT_EQ(Save(copy), bytes);
  EXPECT_EQ(copy.GetName(), "Zed");
  EXPECT_EQ(copy.Level, ann.Level);
  EXPECT_EQ(copy.Skills, ann.Skills);
  EXPECT_EQ(copy.Modifiers, ann.Modifiers);
  EXPECT_EQ(copy.Equipment, ann.Equipment);
  EXPECT_EQ(copy.GetStateTurns(f.Poison), 1);
  EXPECT_EQ(copy.GetClassId(), 1);
  EXPECT_EQ(copy.Hp, 77);
  EXPECT_EQ(copy.GetAttack(), ann.GetAttack());
}

TEST(PlayerSave, LoadTakesWhatTheBlocksHoldAndDropsUnknownIds) {
  TPartyFixture f;
  TLcfgPlayerItem& ann = f.Actor(f.Ann);
  // Skill count 9 over five entries, unsorted, with 0, 99 and a repeat; state count 2
  // over four entries, the last beyond the state table; an item beyond the item table;
  // level 150; HP and SP above the maxima.
  Load(ann, Record({{1, "\x01"},
                    {2, "\x01"},
                    {31, Packed(150)},
                    {32, Packed(-5)},
                    {51, Packed(9)},
                    {52, Words({4, 0, 99, 2, 4})},
                    {61, Words({f.Sword, 0, 30, 0, f.Ring})},
                    {71, Packed(20000)},
                    {72, Packed(5000)},
                    {81, Packed(2)},
                    {82, Words({0, 3, 0, 0, 0, 0, 0, 0, 9})}}));
  EXPECT_EQ(ann.Skills, (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(ann.GetStateTurns(f.Weak), 3);
  EXPECT_EQ(ann.GetStateTurns(9), 0);
  EXPECT_EQ(ann.Equipment, (std::array<uint16_t, 5>{f.Sword, 0, 0, 0, f.Ring}));
  EXPECT_EQ(ann.Level, 99);
  EXPECT_EQ(ann.Exp, 0);
  EXPECT_EQ(ann.Hp, 9900);
  EXPECT_EQ(ann.Sp, 990);
  // The counts written agree with the blocks.
  TLcfgPlayerItem& bob = f.Actor(f.Bob);
  Load(bob, Save(ann));
  EXPECT_EQ(bob.Skills, ann.Skills);
  EXPECT_EQ(bob.StateTurns, ann.StateTurns);
}

TEST(PlayerSave, TheActorListHoldsEveryActorOfTheDatabase) {
  TPartyFixture f;
  f.Actor(f.Ann).SetName("Zed");
  f.Actor(f.Bob).GainLevels(2, false);
  TLcfWriteStream out;
  WritePackedInt(out, 3);
  for (int id : {1, 2, 9}) {  // actor 9 is no longer in the database
    WritePackedInt(out, id);
    TLcfgPlayerItem& source = f.Actor(id == 9 ? 2 : id);
    source.SaveToStream(out);
  }
  TPartyFixture g;
  g.Actor(f.Cid).SetName("Changed");
  Load(g.Actors, out.Bytes());
  ASSERT_EQ(g.Actors.Count(), 5u);
  EXPECT_EQ(g.Actor(f.Ann).GetName(), "Zed");
  EXPECT_EQ(g.Actor(f.Bob).Level, 3);
  EXPECT_EQ(g.Actor(f.Cid).GetName(), "Cid");  // not in the save: from the database
  EXPECT_EQ(g.Actors.Find(9), nullptr);
}

}  // namespace
