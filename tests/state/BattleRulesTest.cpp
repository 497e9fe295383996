// Monsters at run time and the rules of battle actions: hand-computed figures with a
// fixed random seed.

#include <gtest/gtest.h>

#include <map>

#include "PartyFixture.h"
#include "state/LGD_BattleRules.h"
#include "state/LGD_Monster.h"

namespace {

// Records what the rules show.
class TRecordingEffects : public IBattleEffects {
 public:
  std::vector<std::string> Calls;
  void PlaySystemSound(int index) override { Calls.push_back("sound " + std::to_string(index)); }
  void FlashScreen(int, int, int, int, int) override { Calls.push_back("flash"); }
  void ShowMissText(TLcfgUnitItem& target) override { Calls.push_back("miss " + target.GetName()); }
  bool Has(const std::string& call) const {
    return std::find(Calls.begin(), Calls.end(), call) != Calls.end();
  }
};

// The party's database with monsters and troops.
// Monsters: 1 Goblin (hp 50, atk 30, def 10, agi 10, exp 5, gold 7, drops Potion at 0 %),
//           2 Ogre (hp 20, sp 4, atk 60), 3 Ghost (hp 0 max: data can say so).
// Troops:   1 Goblin x3 with random appearance, 2 Goblin + Ogre, 3 one Goblin.
struct TBattleFixture : TPartyFixture {
  TRecordingEffects Effects;
  TLcfgBattleRules Rules{Context, Effects};
  TLcfgMonster Troop;

  TBattleFixture() {
    Data.Monsters.SetCount(3);
    TLcfMonsterItem& goblin = Data.Monsters.Get(1);
    goblin.Name = "Goblin";
    goblin.MaxHp = 50;
    goblin.MaxSp = 0;
    goblin.Attack = 30;
    goblin.Defense = 10;
    goblin.Agility = 10;
    goblin.Exp = 5;
    goblin.Gold = 7;
    goblin.DropItem = Potion;
    goblin.DropChance = 0;
    TLcfMonsterItem& ogre = Data.Monsters.Get(2);
    ogre.Name = "Ogre";
    ogre.MaxHp = 20;
    ogre.MaxSp = 4;
    ogre.Attack = 60;
    Data.Monsters.Get(3).MaxHp = 0;
    Data.Monsters.Get(3).MaxSp = 0;
    for (int m = 1; m <= 3; ++m) Data.Monsters.Get(m).Actions.Clear();

    Data.Troops.SetCount(3);
    for (int i = 0; i < 3; ++i) Data.Troops.Get(1).Members.Add()->MonsterID = 1;
    Data.Troops.Get(1).RandomAppearance = 1;
    Data.Troops.Get(2).Members.Add()->MonsterID = 1;
    Data.Troops.Get(2).Members.Add()->MonsterID = 2;
    Data.Troops.Get(3).Members.Add()->MonsterID = 1;

    Troop.Context = &Context;
    Scene(2);
  }

  // The troop, also as the host answers it to the battlers.
  void SetupTroop(int troop, int condition = 0) {
    Troop.Setup(troop, condition, 0, 0, false);
    Host.Troop.clear();
    for (int i = 0; i < Troop.Count(); ++i) Host.Troop.push_back(Troop.Member(i));
  }
  TLcfMonsterActItem& AddPattern(int monster, int rating) {
    TLcfMonsterActItem& pattern = *Data.Monsters.Get(monster).Actions.Add();
    pattern.Rating = rating;
    return pattern;
  }
};

// ---------------------------------------------------------------- monsters

TEST(MonsterTest, SetupTakesStatsAndFullHpAndSp) {
  TBattleFixture f;
  f.SetupTroop(2);
  ASSERT_EQ(f.Troop.Count(), 2);
  TLcfgMonsterItem& ogre = *f.Troop.Member(1);
  EXPECT_EQ(ogre.ID, 2);
  EXPECT_EQ(ogre.GetName(), "Ogre");
  EXPECT_EQ(ogre.Hp, 20);
  EXPECT_EQ(ogre.Sp, 4);
  EXPECT_EQ(ogre.GetAttack(), 60);
  EXPECT_EQ(ogre.GetHitRate(), 90);
  EXPECT_EQ(f.Troop.AverageAgility(), 10);
  EXPECT_EQ(f.Troop.Member(0)->Gauge, TLcfgBattleRules::GaugeFull / 2);
}

TEST(MonsterTest, RandomAppearanceKeepsTheFirstAndLaterOnesAtNineInFifteen) {
  TBattleFixture f;
  int later = 0;
  const int runs = 1500;
  for (int run = 0; run < runs; ++run) {
    f.SetupTroop(1);
    ASSERT_TRUE(f.Troop.Member(0)->Present);
    later += f.Troop.Member(1)->Present + f.Troop.Member(2)->Present;
  }
  // 9/15 of 3000 is 1800; a fixed seed gives a fixed count near it.
  EXPECT_NEAR(later, 1800, 90);
}

TEST(MonsterTest, SurroundAndPincerNeedRoomOnBothSides) {
  TBattleFixture f;
  f.Data.Battle.AutoPlacement = 1;
  f.Party.RemoveMember(TPartyFixture::Bob);
  int condition = 3;
  f.Troop.Setup(2, condition, 0, 0, false);
  EXPECT_EQ(condition, 1);  // one actor: initiative
  condition = 4;
  f.Troop.Setup(3, condition, 0, 0, false);
  EXPECT_EQ(condition, 2);  // one monster: back attack
  EXPECT_EQ(f.Troop.Member(0)->Gauge, TLcfgBattleRules::GaugeFull);
  condition = 4;
  f.Troop.Setup(2, condition, 0, 0, false);
  EXPECT_EQ(condition, 4);
}

TEST(MonsterTest, TransformKeepsDamageAndTakesTheNewSp) {
  TBattleFixture f;
  f.SetupTroop(3);
  TLcfgMonsterItem& m = *f.Troop.Member(0);
  m.Hp = 30;
  m.Transform(2);
  EXPECT_EQ(m.Hp, 20);
  EXPECT_EQ(m.Sp, 4);
  EXPECT_EQ(m.GetName(), "Ogre");
  EXPECT_GT(m.FlashStrength, 0);
}

TEST(MonsterTest, PatternWeightsFollowTheBestRating) {
  TBattleFixture f;
  f.AddPattern(1, 50);
  f.AddPattern(1, 45);
  f.AddPattern(1, 35);
  f.SetupTroop(3);
  EXPECT_EQ(f.Troop.Member(0)->PatternWeights(), (std::vector<int32_t>{10, 5, 0}));
  // The draw over weights 10 and 5 takes the first about twice as often.
  std::map<int, int> chosen;
  f.Data.Monsters.Get(1).Actions.ItemAt(1)->Basic = 2;
  for (int i = 0; i < 1500; ++i) {
    f.Troop.Member(0)->ChooseAutoAction();
    ++chosen[f.Troop.Member(0)->Action.Variant];
  }
  EXPECT_EQ(chosen.size(), 2u);
  EXPECT_NEAR(chosen[0], 1000, 60);
  EXPECT_EQ(f.Troop.Member(0)->Action.TargetKind == TLcfgUnitActItem::tkOneActor ||
                f.Troop.Member(0)->Action.Variant == 2,
            true);
}

TEST(MonsterTest, PatternConditions) {
  struct Case {
    int condition, a, b, turn;
    bool holds;
  } cases[] = {
      {TLcfMonsterActItem::acTurn, 0, 3, 3, true},      {TLcfMonsterActItem::acTurn, 0, 3, 6, false},
      {TLcfMonsterActItem::acTurn, 2, 1, 1, true},      {TLcfMonsterActItem::acTurn, 2, 1, 5, true},
      {TLcfMonsterActItem::acTurn, 2, 1, 4, false},     {TLcfMonsterActItem::acMonsters, 1, 1, 0, true},
      {TLcfMonsterActItem::acMonsters, 2, 9, 0, false}, {TLcfMonsterActItem::acHp, 50, 100, 0, true},
      {TLcfMonsterActItem::acHp, 0, 49, 0, false},
  };
  for (const Case& c : cases) {
    TBattleFixture f;
    TLcfMonsterActItem& pattern = f.AddPattern(1, 50);
    pattern.Condition = static_cast<uint8_t>(c.condition);
    pattern.ConditionA = c.a;
    pattern.ConditionB = c.b;
    f.Party.TurnCount = c.turn;
    f.SetupTroop(3);
    EXPECT_EQ(f.Troop.Member(0)->PatternWeights()[0] > 0, c.holds)
        << "condition " << c.condition << " " << c.a << ".." << c.b << " turn " << c.turn;
  }
}

TEST(MonsterTest, PercentConditionsOfAMonsterWithoutMaximumReadZero) {
  TBattleFixture f;
  TLcfMonsterActItem& hp = f.AddPattern(3, 50);
  hp.Condition = TLcfMonsterActItem::acHp;
  hp.ConditionA = 0;
  hp.ConditionB = 0;
  TLcfMonsterActItem& sp = f.AddPattern(3, 50);
  sp.Condition = TLcfMonsterActItem::acSp;
  sp.ConditionA = 1;
  sp.ConditionB = 100;
  f.Data.Troops.Get(3).Members.ItemAt(0)->MonsterID = 3;
  f.SetupTroop(3);
  EXPECT_EQ(f.Troop.Member(0)->PatternWeights(), (std::vector<int32_t>{10, 0}));
}

TEST(MonsterTest, AllyPatternsNeedSomethingToDo) {
  TBattleFixture f;
  TLcfSkillItem& heal = f.Data.Skills.Get(TPartyFixture::Heal);
  heal.SpCost = 0;
  f.AddPattern(1, 50).Kind = TLcfMonsterActItem::akSkill;
  f.Data.Monsters.Get(1).Actions.ItemAt(0)->SkillID = TPartyFixture::Heal;
  f.AddPattern(1, 50);  // attack
  f.SetupTroop(1);
  // Healing HP counts as an effect on any living member, so the healing pattern stays.
  EXPECT_EQ(f.Troop.Member(0)->PatternWeights()[0], 10);
  // A pure revival skill is dropped while everyone lives and kept when a member died.
  heal.Affects[0] = 0;
  heal.States.Set(TPartyFixture::Death, 1, 0);
  f.Data.States.Get(TPartyFixture::Death).Restriction = 1;
  EXPECT_EQ(f.Troop.Member(0)->PatternWeights()[0], 0);
  f.Troop.Member(2)->AddState(TPartyFixture::Death);
  EXPECT_EQ(f.Troop.Member(0)->PatternWeights()[0], 10);
}

TEST(MonsterTest, NoLivingActorMeansNoActionInsteadOfAnEndlessDraw) {
  TBattleFixture f;
  f.Data.States.Get(TPartyFixture::Rage).Restriction = 2;
  f.SetupTroop(3);
  TLcfgMonsterItem& m = *f.Troop.Member(0);
  m.AddState(TPartyFixture::Rage);
  for (int p = 0; p < f.Party.MemberCount(); ++p) f.Party.Member(p)->Hp = 0;
  m.ChooseAutoAction();
  EXPECT_EQ(m.Action.Kind, TLcfgUnitActItem::akNone);
  f.Party.Member(1)->Hp = 5;
  m.ChooseAutoAction();
  EXPECT_EQ(m.Action.Kind, TLcfgUnitActItem::akAttack);
  EXPECT_EQ(m.Action.TargetIndex, 1);
}

// ---------------------------------------------------------------- attacks

TEST(BattleRulesTest, MissPercent) {
  TBattleFixture f;
  f.SetupTroop(3);
  TLcfgMonsterItem& goblin = *f.Troop.Member(0);
  TLcfgPlayerItem& ann = f.Actor(TPartyFixture::Ann);  // agility 41 at level 1
  f.Data.Monsters.Get(1).Agility = 41 * 2;
  // Hit rate 90 without a weapon; the goblin twice as quick: (2 - 1) * 0.5 + 1 = 1.5 x 10.
  EXPECT_DOUBLE_EQ(f.Rules.MissPercent(ann, goblin, true), 15);
  f.Data.Monsters.Get(1).Agility = 10;
  ann.ChangeParameter(5, 20 - 41);  // agility 20
  // Attacker agility 10, target 20, hit rate 90: ((20/10 - 1) * 0.5 + 1) * 10 = 15.
  EXPECT_DOUBLE_EQ(f.Rules.MissPercent(goblin, ann, false), 15);
  ann.Row = 1;  // the back row is harder to hit
  EXPECT_DOUBLE_EQ(f.Rules.MissPercent(goblin, ann, false), 40);
  f.Rules.Condition = 2;  // rows swap under a back attack
  EXPECT_DOUBLE_EQ(f.Rules.MissPercent(goblin, ann, false), 15);
  f.Data.States.Get(TPartyFixture::Mute).Restriction = 1;
  ann.AddState(TPartyFixture::Mute);
  EXPECT_DOUBLE_EQ(f.Rules.MissPercent(goblin, ann, false), 0);  // cannot act: always hit
}

TEST(BattleRulesTest, AttributeMixing) {
  TBattleFixture f;
  f.SetupTroop(3);
  TLcfgMonsterItem& goblin = *f.Troop.Member(0);
  f.Data.Attributes.SetCount(4);
  f.Data.Attributes.Get(2).Magical = 1;
  f.Data.Attributes.Get(3).Magical = 0;
  f.Data.Attributes.Get(4).Magical = 1;
  // Goblin rank C (2) for all; rates by attribute at rank C.
  struct Case {
    std::vector<int> carried;
    std::array<int, 4> rates;
    int expected;
  } cases[] = {
      {{}, {100, 100, 100, 100}, 40},      {{1}, {200, 100, 100, 100}, 80},
      {{1, 3}, {200, 150, 250, 100}, 100},  // the highest physical rate
      {{2}, {100, 50, 100, 100}, 20},       // other only
      {{1, 2}, {200, 50, 100, 100}, 40},    // 50 * (40 * 200 / 100) / 100
      {{1, 2}, {-100, 50, 100, 100}, -40},  // a negative rate: the lower one
      {{1, 2, 4}, {150, 0, 100, 30}, 18},   // M = 30: 30 * 60 / 100
  };
  for (const Case& c : cases) {
    for (int a = 1; a <= 4; ++a) f.Data.Attributes.Get(a).Rates[2] = c.rates[a - 1];
    const int32_t d = f.Rules.AttributeScale(40, goblin, [&](int id) {
      return std::find(c.carried.begin(), c.carried.end(), id) != c.carried.end();
    });
    EXPECT_EQ(d, c.expected) << "case " << &c - cases;
  }
}

TEST(BattleRulesTest, AttackDamageWithRows) {
  TBattleFixture f;
  f.SetupTroop(3);
  TLcfgMonsterItem& goblin = *f.Troop.Member(0);       // attack 30, defence 10
  TLcfgPlayerItem& ann = f.Actor(TPartyFixture::Ann);  // attack 11, defence 21
  f.Data.Monsters.Get(1).Attack = 100;
  // B = 100 / 2 - 21 / 4 = 45.
  EXPECT_EQ(f.Rules.AttackDamage(goblin, ann, false), 45);
  ann.Row = 1;
  EXPECT_EQ(f.Rules.AttackDamage(goblin, ann, false), 45 * 75 / 100);
  // Ann strikes: attack 11 + sword 10 = 21 in hand: 21 / 2 - 10 / 4 = 8; the front row
  // adds a quarter; the sword's physical attribute 1 at rank C is 100 %.
  ann.Row = 0;
  ann.Equip(TLcfgPlayerItem::slWeapon, 0);
  f.Party.GainItem(TPartyFixture::Sword, 1);
  ann.Equip(TLcfgPlayerItem::slWeapon, TPartyFixture::Sword);
  EXPECT_EQ(f.Rules.AttackDamage(ann, goblin, true), 10);
  f.Rules.Condition = 2;  // back attack: the front row loses its bonus, monsters' row 0 guards
  EXPECT_EQ(f.Rules.AttackDamage(ann, goblin, true), 8 * 75 / 100);
}

TEST(BattleRulesTest, VarianceStaysWithinAFifth) {
  TBattleFixture f;
  int low = 1000, high = 0;
  for (int i = 0; i < 2000; ++i) {
    const int v = f.Rules.Vary(100, 4);  // L = 40: 100 - 20 .. 100 + 20
    low = std::min(low, v);
    high = std::max(high, v);
  }
  EXPECT_EQ(low, 80);
  EXPECT_EQ(high, 120);
  EXPECT_EQ(f.Rules.Vary(1, 4), 1 + 0);  // L = 1: 1 + roll(2) - 0 is 1 or 2
  EXPECT_EQ(f.Rules.Vary(0, 4), 0);
}

TEST(BattleRulesTest, CriticalIgnoresTheChargeAndClearsIt) {
  TBattleFixture f;
  f.SetupTroop(3);
  TLcfgMonsterItem& goblin = *f.Troop.Member(0);
  TLcfgPlayerItem& ann = f.Actor(TPartyFixture::Ann);
  f.Data.Monsters.Get(1).Attack = 100;
  f.Data.Monsters.Get(1).CanCritical = 1;
  f.Data.Monsters.Get(1).CriticalRate = 1;  // 100 %
  f.Data.Monsters.Get(1).Miss = 0;
  ann.ChangeParameter(0, 5000);
  ann.Hp = ann.GetMaxHp();
  ann.ChangeBattleModifier(TLcfgUnitItem::stAgility, -41);  // never dodges more than 10 %
  int hits = 0;
  for (int i = 0; i < 20; ++i) {
    goblin.Charged = true;
    const int32_t before = ann.Hp;
    if (!f.Rules.Hit(goblin, ann, false)) continue;
    ++hits;
    EXPECT_FALSE(goblin.Charged);
    // 45 tripled is 135, varied by up to 27 either way; doubled for the charge would be 90.
    EXPECT_GE(before - ann.Hp, 135 - 27);
    EXPECT_LE(before - ann.Hp, 135 + 27);
  }
  EXPECT_GT(hits, 10);
  EXPECT_TRUE(f.Effects.Has("flash"));
}

TEST(BattleRulesTest, DefendingHalvesBeforeTheCap) {
  TBattleFixture f;
  TLcfgPlayerItem& ann = f.Actor(TPartyFixture::Ann);
  struct Case {
    int32_t amount;
    bool defend, superGuard;
    int32_t expected;
  } cases[] = {
      {20000, false, false, 9999}, {20000, true, false, 9999}, {19000, true, false, 9500},
      {20000, true, true, 5000},   {7, true, false, 3},        {7, true, true, 1},
  };
  for (const Case& c : cases) {
    ann.Action.Kind = TLcfgUnitActItem::akAttack;
    ann.Action.Variant = c.defend ? 2 : 0;
    ann.SuperGuard = c.superGuard;
    EXPECT_EQ(TLcfgBattleRules::DefendedDamage(ann, c.amount), c.expected) << c.amount;
  }
  // Through ApplyDamage: 9999 at most leaves the rest of a large HP.
  ann.ChangeParameter(0, 9999);
  ann.Hp = 9999;
  ann.Action.Variant = 0;
  ann.SuperGuard = 0;
  EXPECT_TRUE(f.Rules.ApplyDamage(ann, 30000, 100, 0, 128));
  EXPECT_EQ(ann.Hp, 0);
  EXPECT_EQ(ann.PopupTimer, 128);
}

TEST(BattleRulesTest, StateInflictionAndRelease) {
  TBattleFixture f;
  f.SetupTroop(3);
  TLcfgMonsterItem& goblin = *f.Troop.Member(0);  // state rank B (1) by default: 80 %
  f.Data.States.Get(TPartyFixture::Weak).Chances = {100, 0, 0, 0, 0};
  EXPECT_FALSE(f.Rules.InflictState(goblin, TPartyFixture::Weak, 100));  // rank B: 0 %
  f.Data.States.Get(TPartyFixture::Weak).Chances = {100, 100, 0, 0, 0};
  EXPECT_TRUE(f.Rules.InflictState(goblin, TPartyFixture::Weak, 100));
  EXPECT_TRUE(goblin.HasState(TPartyFixture::Weak));
  EXPECT_TRUE(f.Rules.InflictState(goblin, TPartyFixture::Weak, 0));  // already held
  EXPECT_FALSE(f.Rules.CureState(goblin, TPartyFixture::Weak, 0));
  EXPECT_TRUE(f.Rules.CureState(goblin, TPartyFixture::Weak, 100));
  EXPECT_FALSE(goblin.HasState(TPartyFixture::Weak));
  // Death through a state: the monster fades.
  f.Data.States.Get(TPartyFixture::Death).Chances = {100, 100, 100, 100, 100};
  EXPECT_TRUE(f.Rules.InflictState(goblin, TPartyFixture::Death, 100));
  EXPECT_EQ(goblin.Hp, 0);
  EXPECT_EQ(goblin.DeathFadeCounter, TLcfgMonsterItem::DeathFadeFrames);
  EXPECT_TRUE(f.Effects.Has("sound 10"));
}

TEST(BattleRulesTest, StateTurnsReleaseAndHpEffects) {
  TBattleFixture f;
  TLcfgPlayerItem& ann = f.Actor(TPartyFixture::Ann);  // 100 HP
  TLcfStatusItem& weak = f.Data.States.Get(TPartyFixture::Weak);
  weak.HoldTurns = 0;
  weak.AutoRelease = 100;
  TLcfStatusItem& poison = f.Data.States.Get(TPartyFixture::Poison);
  poison.HoldTurns = 5;
  poison.AutoRelease = 100;
  poison.HpChangeType = 0;
  poison.HpChangeBattle = 3;
  poison.HpChangeBattlePercent = 10;
  ann.AddState(TPartyFixture::Weak);
  ann.AddState(TPartyFixture::Poison);
  f.Rules.StateTurns(ann);
  EXPECT_FALSE(ann.HasState(TPartyFixture::Weak));  // held 1 turn > 0: released
  EXPECT_EQ(ann.GetStateTurns(TPartyFixture::Poison), 2);
  EXPECT_EQ(ann.Hp, 100 - 13);
  ann.Hp = 5;
  f.Rules.StateTurns(ann);
  EXPECT_EQ(ann.Hp, 1);  // poison never kills
}

TEST(BattleRulesTest, SkillsAgainstFoes) {
  TBattleFixture f;
  f.SetupTroop(3);
  TLcfgMonsterItem& goblin = *f.Troop.Member(0);       // defence 10, spirit 10
  TLcfgPlayerItem& ann = f.Actor(TPartyFixture::Ann);  // attack 11, spirit 31
  TLcfSkillItem& fire = f.Data.Skills.Get(TPartyFixture::Fire);
  fire.Power = 20;
  fire.PhysicalRate = 0;
  fire.MagicalRate = 8;
  fire.Variance = 0;
  // 20 + 31 * 8 / 40 - (10 * 8 / 80) = 20 + 6 - 1 = 25.
  EXPECT_EQ(f.Rules.SkillEffect(ann, goblin, fire), 25);
  fire.IgnoreDefense = 1;
  EXPECT_EQ(f.Rules.SkillEffect(ann, goblin, fire), 26);
  EXPECT_TRUE(f.Rules.ApplySkill(ann, goblin, fire));
  EXPECT_EQ(goblin.Hp, 50 - 26);
  // Absorbing takes from the foe what it gives the user.
  fire.Absorb = 1;
  ann.Hp = 50;
  EXPECT_TRUE(f.Rules.ApplySkill(ann, goblin, fire));
  EXPECT_EQ(goblin.Hp, 0);  // no more than the 24 HP left
  EXPECT_EQ(ann.Hp, 74);
  EXPECT_FALSE(f.Rules.ApplySkill(ann, goblin, fire));  // no living target, no effect
  // A missed HP effect lowers no stat but still tries the states.
  TBattleFixture g;
  g.SetupTroop(3);
  TLcfgMonsterItem& other = *g.Troop.Member(0);
  TLcfSkillItem& hex = g.Data.Skills.Get(TPartyFixture::Fire);
  hex.Affects = {1, 0, 1, 0, 0, 0};
  hex.Power = 5;
  hex.HitRate = 0;
  hex.States.Set(TPartyFixture::Weak, 1, 0);
  hex.StateEffect = 0;  // an enemy skill with mode 0 inflicts
  g.Data.States.Get(TPartyFixture::Weak).Chances = {0, 0, 0, 0, 0};
  EXPECT_FALSE(g.Rules.ApplySkill(g.Actor(TPartyFixture::Ann), other, hex));
  EXPECT_EQ(other.BattleModifiers[0], 0);
  EXPECT_TRUE(g.Effects.Has("miss Goblin"));
}

TEST(BattleRulesTest, RevivalSkills) {
  struct Case {
    bool affectsHp;
    int32_t expected;
  } cases[] = {{true, 30}, {false, 30 * 100 / 100}};
  for (const Case& c : cases) {
    TBattleFixture f;
    TLcfgPlayerItem& ann = f.Actor(TPartyFixture::Ann);
    TLcfgPlayerItem& bob = f.Actor(TPartyFixture::Bob);
    bob.ChangeParameter(0, 99);  // max HP 100
    f.Data.States.Get(TPartyFixture::Death).Restriction = 1;
    bob.AddState(TPartyFixture::Death);
    TLcfSkillItem& raise = f.Data.Skills.Get(TPartyFixture::Heal);
    raise.Affects[0] = c.affectsHp;
    raise.Power = 30;
    raise.MagicalRate = 0;
    raise.Variance = 0;
    raise.States.Set(TPartyFixture::Death, 1, 0);
    raise.StateEffect = 0;
    EXPECT_TRUE(f.Rules.ApplySkill(ann, bob, raise));
    EXPECT_EQ(bob.Hp, c.expected) << c.affectsHp;
  }
}

TEST(BattleRulesTest, Reflection) {
  TBattleFixture f;
  f.SetupTroop(2);
  f.Data.States.Get(TPartyFixture::Brave).Reflect = 1;
  TLcfgMonsterItem& goblin = *f.Troop.Member(0);
  TLcfgMonsterItem& ogre = *f.Troop.Member(1);
  TLcfgPlayerItem& ann = f.Actor(TPartyFixture::Ann);
  TLcfgPlayerItem& bob = f.Actor(TPartyFixture::Bob);
  const std::vector<TLcfgUnitItem*> party{&ann, &bob}, troop{&goblin, &ogre};
  EXPECT_EQ(TLcfgBattleRules::ReflectedTargetKind(goblin, 1, {&ann}), 0);
  ann.AddState(TPartyFixture::Brave);
  EXPECT_EQ(TLcfgBattleRules::ReflectedTargetKind(goblin, 1, {&ann}), 3);  // back to the caster
  EXPECT_EQ(TLcfgBattleRules::ReflectedTargetKind(goblin, 2, party), 4);   // all monsters
  EXPECT_EQ(TLcfgBattleRules::ReflectedTargetKind(goblin, 3, troop), 0);   // on its own side
  EXPECT_EQ(TLcfgBattleRules::ReflectedTargetKind(ann, 3, {&goblin}), 0);
  ogre.AddState(TPartyFixture::Brave);
  EXPECT_EQ(TLcfgBattleRules::ReflectedTargetKind(ann, 3, {&ogre}), 1);
  EXPECT_EQ(TLcfgBattleRules::ReflectedTargetKind(ann, 4, troop), 2);
}

TEST(BattleRulesTest, ComboAppliesOnlyToTheChosenAttackOrSkillCommand) {
  TBattleFixture f;
  // Commands 1..4 of the database: attack, skill, skill subset, defend.
  for (int id = 1; id <= 4; ++id) f.Data.Battle.Commands.Get(id).Type = id - 1;
  TLcfgPlayerItem& ann = f.Actor(TPartyFixture::Ann);
  struct TCase {
    int32_t ComboCommand, ComboCount, Chosen, Expected;
  } cases[] = {
      {1, 3, 1, 3},     // the attack command chosen
      {2, 4, 2, 4},     // skills
      {3, 2, 3, 2},     // a skill subset
      {4, 5, 4, 1},     // defending is not repeated
      {1, 3, 2, 1},     // another command chosen
      {0, 3, 0, 1},     // no combo (the row entry counts as command 0)
      {9, 3, 9, 1},     // a command the database lacks
      {1, 0, 1, 1},     // at least once
      {1, 500, 1, 99},  // at most 99 times
      {1, -2, -1, 1},   // an automatic choice
  };
  for (const TCase& c : cases) {
    ann.ComboCommand = c.ComboCommand;
    ann.ComboCount = c.ComboCount;
    ann.LastBattleCommand = c.Chosen;
    EXPECT_EQ(f.Rules.ComboCount(ann), c.Expected)
        << c.ComboCommand << " x" << c.ComboCount << " chose " << c.Chosen;
  }
}

TEST(BattleRulesTest, MultiHitCounts) {
  TBattleFixture f;
  f.Data.Battle.Commands.Get(1).Type = TLcfBattleCMDItem::ctAttack;
  TLcfgPlayerItem& ann = f.Actor(TPartyFixture::Ann);
  ann.LastBattleCommand = 1;
  EXPECT_EQ(f.Rules.HandHitCount(ann, 0), 1);  // no weapon, no combo
  ann.ComboCommand = 1;
  ann.ComboCount = 3;
  EXPECT_EQ(f.Rules.HandHitCount(ann, 0), 3);
  TLcfItemItem& sword = f.Data.Items.Get(TPartyFixture::Sword);
  sword.DualAttack = 1;
  sword.BattlerAnimations.SetCount(1);  // setting of actor 1
  sword.BattlerAnimations.Get(1).Repetitions = 2;
  f.Party.GainItem(TPartyFixture::Sword, 1);
  ann.Equip(TLcfgPlayerItem::slWeapon, TPartyFixture::Sword);
  ann.ComboCount = 1;
  EXPECT_EQ(f.Rules.HandHitCount(ann, 0), 2 * 3);
  ann.ComboCount = 2;
  EXPECT_EQ(f.Rules.HandHitCount(ann, 0), 2 * 3 * 2);
  ann.ComboCount = 1;
  EXPECT_EQ(f.Rules.HandHitCount(ann, 1), 1);  // nothing in the second hand
}

TEST(BattleRulesTest, MedicineAndSelfDestruct) {
  TBattleFixture f;
  f.Data.System.EquipByClass = 1;
  TLcfgPlayerItem& ann = f.Actor(TPartyFixture::Ann);
  TLcfItemItem& potion = f.Data.Items.Get(TPartyFixture::Potion);
  potion.RecoverHpPercent = 10;
  potion.RecoverHp = 5;
  ann.Hp = 50;
  f.Rules.ApplyMedicine(ann, potion);
  EXPECT_EQ(ann.Hp, 65);
  potion.KoOnly = 1;
  f.Rules.ApplyMedicine(ann, potion);
  EXPECT_EQ(ann.Hp, 65);
  // Without class restriction the item's actor and class sets both decide. Sets that
  // stop short of the actor's ID or class (medicine in real games stores no class set at
  // all) admit it; a stored refusal in either one does not.
  f.Data.System.EquipByClass = 0;
  potion.KoOnly = 0;
  f.Rules.ApplyMedicine(ann, potion);
  EXPECT_EQ(ann.Hp, 80);
  potion.Actors.Set(TPartyFixture::Ann, 0, 1);
  f.Rules.ApplyMedicine(ann, potion);
  EXPECT_EQ(ann.Hp, 80);
  potion.Actors.Set(TPartyFixture::Ann, 1, 1);
  potion.Classes.Set(ann.GetClassId() + 1, 0, 1);
  f.Rules.ApplyMedicine(ann, potion);
  EXPECT_EQ(ann.Hp, 80);
  potion.Classes.Set(ann.GetClassId() + 1, 1, 1);
  ann.Hp = 65;
  f.Rules.ApplyMedicine(ann, potion);
  EXPECT_EQ(ann.Hp, 80);
  ann.Hp = 65;
  f.SetupTroop(3);
  TLcfgMonsterItem& goblin = *f.Troop.Member(0);  // attack 30
  f.Actor(TPartyFixture::Bob).Hp = 100;
  f.Actor(TPartyFixture::Bob).ChangeParameter(0, 99);
  f.Rules.SelfDestruct(goblin, {&ann, &f.Actor(TPartyFixture::Bob)});
  EXPECT_FALSE(goblin.Present);
  // 30 - 21 / 2 = 20 for Ann, varied by up to 4.
  EXPECT_GE(ann.Hp, 65 - 24);
  EXPECT_LE(ann.Hp, 65 - 16);
  // A monster that blew itself up is not counted in the rewards.
  EXPECT_EQ(f.Rules.CountRewards({&goblin}).Exp, 0);
}

// ---------------------------------------------------------------- the flow's figures

TEST(BattleRulesTest, EscapeChance) {
  struct Case {
    int32_t monsters, party, expected;
  } cases[] = {{10, 10, 50}, {20, 10, 0},   {5, 10, 100},
               {7, 10, 80},  {1, 200, 100}, {9, 8, 38}};  // 112.5 rounds to 112 (ties to even): 38
  for (const Case& c : cases)
    EXPECT_EQ(TLcfgBattleRules::EscapeChance(c.monsters, c.party), c.expected)
        << c.monsters << "/" << c.party;
}

TEST(BattleRulesTest, GaugeGrowth) {
  struct Case {
    int64_t sum;
    int32_t agility, expected;
  } cases[] = {
      {100, 99, 300000 / 100},  // the whole sum to itself: about a hundredth a frame
      {40, 10, 300000 / 363},   // (40 * 100) div 11 = 363
      {1, 200, 300000},         // divisor 0 (an absent fast actor): full at once
      {0, 10, 300000},          // nobody counted
  };
  for (const Case& c : cases)
    EXPECT_EQ(TLcfgBattleRules::GaugeStep(c.sum, c.agility), c.expected) << c.sum << " " << c.agility;
}

TEST(BattleRulesTest, TurnOrderFollowsAgility) {
  // Three battlers with agility 10, 20 and 40 start from empty gauges; each frame adds
  // its step (300000 div (7000 div 11, 21, 41): 471, 900 and 1764), and a gauge acts once
  // it has passed the full mark: after 637, 334 and 171 frames, then again from 0.
  const int32_t agility[3] = {10, 20, 40};
  const int64_t sum = 70;
  int32_t gauge[3] = {};
  std::vector<int> order;
  for (int frame = 0; frame < 2000 && order.size() < 14; ++frame) {
    for (int b = 0; b < 3; ++b) {
      gauge[b] += TLcfgBattleRules::GaugeStep(sum, agility[b]);
      if (gauge[b] > TLcfgBattleRules::GaugeFull) {
        gauge[b] = 0;
        order.push_back(b);
      }
    }
  }
  EXPECT_EQ(order, (std::vector<int>{2, 1, 2, 2, 0, 1, 2, 2, 1, 2, 2, 0, 1, 2}));
}

TEST(BattleRulesTest, VictoryRewards) {
  TBattleFixture f;
  f.SetupTroop(2);
  std::vector<TLcfgMonsterItem*> troop{f.Troop.Member(0), f.Troop.Member(1)};
  f.Data.Monsters.Get(2).Exp = 11;
  f.Data.Monsters.Get(2).Gold = 3;
  int found = 0;
  for (int i = 0; i < 2000; ++i) {
    const TLcfgBattleRules::TRewards r = f.Rules.CountRewards(troop);
    ASSERT_EQ(r.Exp, 16);
    ASSERT_EQ(r.Gold, 10);
    found += static_cast<int>(r.Items.size());
  }
  EXPECT_NEAR(found, 20, 12);  // a drop chance of 0 still finds the item once in 100
  troop[1]->Present = false;   // fled
  EXPECT_EQ(f.Rules.CountRewards(troop).Exp, 5);
}

}  // namespace
