// The commands that act on a running battle, against a battle of the test's own that
// records what it is asked, with the party of the state tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/LGD_ScriptBattle.h"
#include "interpreter/ScriptWorld.h"
#include "state/LGD_Monster.h"
#include "state/PartyFixture.h"

namespace {

// Thrown by AbortBattleNow, which is noreturn, so ending the battle unwinds out of Run and a test
// can catch it with EXPECT_THROW.
struct TAbort {};

// Stands in for the running battle: Battle() returns this object, so the interpreter reaches it
// through its script host. Queries are answered from public fields, and the side effects are
// logged as readable strings in Calls, in call order.
class TFakeBattle : public TBattleScriptHost, public TScriptHost {
 public:
  TLcfgMonster Troop;
  bool Escape = true;
  int Condition = 0;
  // Holds the last escape chance it was given; it stays 0 when the command never sets one.
  int32_t Chance = 0;
  bool Stopped = false;
  std::vector<std::string> Calls;
  // LastIndex starts at -1, so a branch on the last target holds only when a test sets it.
  int32_t LastActorId = 0, LastIndex = -1;
  uint8_t LastKind = 0;

  TBattleScriptHost* Battle() override { return this; }
  TLcfgMonster& BattleTroop() override { return Troop; }
  bool BattleEscapeEnabled() const override { return Escape; }
  int BattleConditionNow() const override { return Condition; }
  void SetEscapeChance(int32_t chance) override { Chance = chance; }
  void StopMonsters() override { Stopped = true; }
  // Logs the battler's ID rather than its position, so the fleeing Slimes appear as monsters 1 and
  // 2.
  void PerformEscape(TLcfgUnitItem& battler) override {
    Calls.push_back(std::string(battler.IsMonster() ? "flee monster " : "flee actor ") +
                    std::to_string(battler.ID));
  }
  void MonsterDefeated(TLcfgMonsterItem& monster) override {
    Calls.push_back("defeated " + std::to_string(monster.ID));
  }
  void ChangeBackdrop(const std::string& name) override { Calls.push_back("backdrop " + name); }
  void StartBattleAnimation(bool overParty, int32_t id, int32_t target) override {
    Calls.push_back(std::string(overParty ? "party" : "troop") + " animation " + std::to_string(id) + " on " +
                    std::to_string(target));
  }
  int32_t LastActor() const override { return LastActorId; }
  uint8_t LastTargetKindNow() const override { return LastKind; }
  int32_t LastTargetIndexNow() const override { return LastIndex; }
  void EventsWait() override { Calls.push_back("wait"); }
  [[noreturn]] void AbortBattleNow() override { throw TAbort(); }
  void PartyChanged() override { Calls.push_back("party changed"); }
};

// Monsters: 1 Slime with 9 HP and 5 SP. Troop 1: three Slimes, the third hidden.
struct TBattleCommandsFixture : TPartyFixture {
  TFakeBattle Battle;
  TLcfgBattleScripter Scripter;
  TEventInterpreter Interpreter{Context, TestCommands()};

  // Troop 1 is three copies of monster 1; the member at index 2 is hidden, so it starts out not
  // Present. Clearing the actions keeps the monsters from doing anything of their own. The two
  // animations are what the wait in the animation test is counted from.
  TBattleCommandsFixture() {
    Data.Monsters.SetCount(1);
    Data.Monsters.Get(1).MaxHp = 9;
    Data.Monsters.Get(1).MaxSp = 5;
    Data.Monsters.Get(1).Actions.Clear();
    Data.Troops.SetCount(1);
    for (int i = 0; i < 3; ++i) Data.Troops.Get(1).Members.Add()->MonsterID = 1;
    Data.Troops.Get(1).Members.ItemAt(2)->Hidden = 1;
    Data.Animations.SetCount(2);  // 20 frames each
    Battle.Troop.Context = &Context;
    int condition = 0;
    Battle.Troop.Setup(1, condition, 0, 0, false);
    Scripter.Context = &Context;
    // Points the interpreter's host at the fake, so every battle command reaches TFakeBattle.
    Interpreter.Host = &Battle;
    Interpreter.Log = [](const std::string&) {};
  }
  // Dereferences without a check, so position must be 0, 1 or 2.
  TLcfgMonsterItem& Monster(int position) { return *Battle.Troop.Member(position); }
  // Runs the lines to their end (or their first wait), in the battle interpreter.
  void Run(const std::vector<TTestLine>& lines) {
    // The reset empties the stack and its wait state, so each Run starts fresh even when the
    // fixture is reused.
    Scripter.Reset();
    Scripter.PushFrame(0, MakeScript(lines), TScriptOrigin::OfTroopPage(1, 1));
    RunBattleStep(Interpreter, Scripter, Battle);
  }
};

}  // namespace

// Params[0] picks the fleeing side: 0 the party, 1 the troop, 2 the monster at index Params[1]. A
// third parameter of 1 stops the flight in a pincer (condition 4) or a surround (condition 3).
TEST(BattleCommands, ForceFlight) {
  struct {
    std::vector<int32_t> Params;
    bool Escape;
    int Condition;
    std::vector<std::string> Calls;
    int32_t Chance;
  } cases[] = {
      {{0, 0}, true, 0, {"flee actor 1", "flee actor 2"}, 100},
      {{0, 0}, false, 0, {}, 0},    // the battle forbids escaping
      {{0, 0, 1}, true, 4, {}, 0},  // pincer: not when the flag asks
      {{0, 0, 0}, true, 4, {"flee actor 1", "flee actor 2"}, 100},
      {{1, 0}, true, 0, {"flee monster 1", "flee monster 2"}, 100},
      {{1, 0, 1}, true, 3, {}, 0},
      {{2, 1}, true, 0, {"flee monster 2"}, 100},
      {{2, 1, 0}, true, 3, {}, 0},  // one monster never flees a surround battle
      {{2, 7}, true, 0, {}, 100},   // no such monster
  };
  // Each case gets a new fixture, because the fake's Calls and Stopped flags pile up.
  for (const auto& k : cases) {
    TBattleCommandsFixture f;
    while (f.Party.MemberCount() > 2) f.Party.RemoveMember(f.Party.Member(2)->ID);
    // The hidden third monster is also dead, so a troop flight logs only monsters 1 and 2.
    f.Monster(2).Hp = 0;
    f.Battle.Escape = k.Escape;
    f.Battle.Condition = k.Condition;
    f.Run({{1006, 0, k.Params}});
    EXPECT_EQ(f.Battle.Calls, k.Calls) << k.Params[0] << " " << k.Condition;
    EXPECT_EQ(f.Battle.Chance, k.Chance);
    // Only a party flight that goes ahead stops the monsters; a troop flight sets the chance
    // without stopping them.
    EXPECT_EQ(f.Battle.Stopped, k.Params[0] == 0 && k.Chance == 100);
  }
}

TEST(BattleCommands, MonsterHpSpAndStates) {
  TBattleCommandsFixture f;
  f.System.SetVariable(4, 3);
  // Parameters are position, operation (0 adds, 1 subtracts), operand kind (0 constant, 1
  // variable, 2 percent of max HP), value and whether the change may kill. Here 50 % of 9 rounds
  // down to 4, and 9 - 4 = 5.
  f.Run({{13110, 0, {0, 1, 2, 50, 0}}});  // 50 % of 9 HP: 4
  EXPECT_EQ(f.Monster(0).Hp, 5);
  f.Monster(1).Hp = 1;
  f.Run({{13110, 0, {1, 1, 2, 50, 0}}});  // at least 1, but it may not kill
  EXPECT_EQ(f.Monster(1).Hp, 1);
  // Variable 4 holds 3, so 5 + 3 = 8.
  f.Run({{13110, 0, {0, 0, 1, 4, 0}}});  // heal by variable 4
  EXPECT_EQ(f.Monster(0).Hp, 8);
  EXPECT_TRUE(f.Battle.Calls.empty());
  f.Run({{13110, 0, {1, 1, 0, 50, 1}}});  // a killing blow
  EXPECT_EQ(f.Monster(1).Hp, 0);
  EXPECT_EQ(f.Battle.Calls, std::vector<std::string>{"defeated 2"});
  f.Run({{13110, 0, {9, 1, 0, 50, 1}}});  // no such position: nothing

  f.Monster(0).Sp = 1;
  // SP goes from 1 up by variable 4's value of 3, to 4; the next line's subtraction of 10 stops at
  // 0.
  f.Run({{13120, 0, {0, 0, 1, 4}}});
  EXPECT_EQ(f.Monster(0).Sp, 4);
  f.Run({{13120, 0, {0, 1, 0, 10}}});
  EXPECT_EQ(f.Monster(0).Sp, 0);

  f.Run({{13130, 0, {0, 0, TPartyFixture::Poison}}});
  EXPECT_TRUE(f.Monster(0).HasState(TPartyFixture::Poison));
  f.Run({{13130, 0, {0, 1, TPartyFixture::Poison}}});
  EXPECT_FALSE(f.Monster(0).HasState(TPartyFixture::Poison));
}

TEST(BattleCommands, HiddenMonstersBackgroundAnimationsAndTheEnd) {
  TBattleCommandsFixture f;
  EXPECT_FALSE(f.Monster(2).Present);
  f.Run({{13150, 0, {2}}});
  EXPECT_TRUE(f.Monster(2).Present);
  EXPECT_GT(f.Monster(2).AppearCounter, 0);

  f.Run({{13210, 0, {}, "Castle"}});
  // Target -1 means the whole troop.
  f.Run({{13260, 0, {2, -1, 0}}});                           // over every monster
  f.Run({{13260, 0, {1, f.Party.Member(1)->ID, 0, 1, 0}}});  // over an actor: its position
  int32_t outsider = 1;
  while (f.Party.IsMember(outsider)) ++outsider;
  f.Run({{13260, 0, {1, outsider, 0, 1, 0}}});  // an actor outside the party: nothing
  f.Run({{13260, 0, {1, -1, 0, 1}}});           // four parameters: the troop's side
  EXPECT_EQ(f.Battle.Calls, (std::vector<std::string>{"backdrop Castle", "troop animation 2 on -1",
                                                      "party animation 1 on 1", "troop animation 1 on -1"}));
  f.Run({{13260, 0, {2, 0, 1}}, {kTrace, 0, {1}}});  // waits twice the frames
  // Each animation has 20 frames, so the wait is 2 × 20 = 40 frames; the frame that started it
  // counts as the first, leaving 39.
  EXPECT_EQ(f.Scripter.WaitCount, 39);               // 40, and this frame counts as the first

  EXPECT_THROW(f.Run({{13410}}), TAbort);
}

// The state set below is what the branch cases test: the first member's last command was 2 and it
// acted last, the last target kind is 3 at index 1, switch 3 is on and variable 2 holds 7.
TEST(BattleCommands, BattleBranch) {
  TBattleCommandsFixture f;
  TLcfgPlayerItem& first = *f.Party.Member(0);
  first.LastBattleCommand = 2;
  f.Battle.LastActorId = first.ID;
  f.Battle.LastKind = 3;
  f.Battle.LastIndex = 1;
  f.System.SetSwitch(3, 1);
  f.System.SetVariable(2, 7);
  struct {
    std::vector<int32_t> Params;
    bool Holds;
  } cases[] = {
      {{0, 3, 0}, true},         {{0, 3, 1}, false},
      {{1, 2, 0, 7, 0}, true},   {{1, 2, 0, 8, 4}, true},
      {{1, 2, 0, 7, 5}, false},  {{1, 2, 0, 7, 9}, false},
      {{2, first.ID}, true},     {{3, 0}, true},
      {{3, 8}, false},           {{4, 1}, true},
      {{4, 0}, false},           {{5, first.ID, 2}, true},
      {{5, first.ID, 1}, false}, {{6}, false},
  };
  for (const auto& k : cases) {
    // The fixture is shared across cases, so the trace must be cleared each time.
    TraceLog().clear();
    // Trace 1 runs in the true block and trace 2 in the else block, and both lead to trace 3, so
    // each case yields either {1, 3} or {2, 3}.
    f.Run({{13310, 0, k.Params},
           {kTrace, 1, {1}},
           {10, 1},
           {23310, 0},
           {kTrace, 1, {2}},
           {10, 1},
           {20110, 0},
           {kTrace, 0, {3}}});
    EXPECT_EQ(TraceLog(), (std::vector<int32_t>{k.Holds ? 1 : 2, 3})) << k.Params[0];
  }
}

// A member who leaves or joins during a battle is announced to the battle.
TEST(BattleCommands, PartyMembersChangedInBattleTellTheBattle) {
  TBattleCommandsFixture f;
  const int32_t second = f.Party.Member(1)->ID;
  // The first parameter chooses the change: 1 removes the actor and 0 adds it back. Each change
  // must log one "party changed".
  f.Run({{10330, 0, {1, 0, second}}});
  EXPECT_EQ(f.Party.PositionOf(second), -1);
  f.Run({{10330, 0, {0, 0, second}}});
  EXPECT_GE(f.Party.PositionOf(second), 0);
  EXPECT_EQ(f.Battle.Calls, (std::vector<std::string>{"party changed", "party changed"}));
}
