// The troop's event pages: which page starts at which moment of a battle, and the
// marks that let each run once between two queued actions.

#include <gtest/gtest.h>

#include "PartyFixture.h"
#include "database/LD_MonGroup.h"
#include "state/LGD_BattleScripter.h"
#include "state/LGD_Monster.h"

namespace {

using TTrigger = TLcfBattleEventTrigger;
enum {
  Before = TLcfgBattleScripter::mmBeforeAction,
  After = TLcfgBattleScripter::mmAfterAction,
  Start = TLcfgBattleScripter::mmBattleStart
};

// Troop 1: two Slimes (10 HP). Its pages are added by each test.
struct TScripterFixture : TPartyFixture {
  TLcfgMonster Troop;
  TLcfgBattleScripter Scripter;

  TScripterFixture() {
    Data.Monsters.SetCount(1);
    Data.Monsters.Get(1).MaxHp = 10;
    Data.Monsters.Get(1).Actions.Clear();
    Data.Troops.SetCount(1);
    Data.Troops.Get(1).Members.Add()->MonsterID = 1;
    Data.Troops.Get(1).Members.Add()->MonsterID = 1;
    Data.Troops.Get(1).Pages.Clear();
    Troop.Context = &Context;
    int condition = 0;
    Troop.Setup(1, condition, 0, 0, false);
    Scripter.Context = &Context;
    Scripter.Reset();
  }
  TTrigger& AddPage(int flags) {
    TLcfBattleEventPageItem& page = *Data.Troops.Get(1).Pages.Add();
    page.Trigger.SetFlags(flags);
    return page.Trigger;
  }
  // The page that starts (its number from 1), 0 when none; the started frame ends at once.
  int Run(int moment, const TLcfgUnitItem* battler = nullptr) {
    if (!Scripter.StartNextPage(Data.Troops.Get(1), Troop, moment, battler)) return 0;
    const int page = Scripter.TopFrame()->Origin.Page;
    while (Scripter.IsRunning()) Scripter.EndFrame();
    return page;
  }
};

}  // namespace

TEST(BattleScripter, SwitchPagesRunAfterActionsAndAtTheStartOncePerTurn) {
  TScripterFixture f;
  f.AddPage(TTrigger::tfSwitchA).SwitchA = 5;
  EXPECT_EQ(f.Run(After), 0);
  f.System.SetSwitch(5, 1);
  EXPECT_EQ(f.Run(Before), 0);  // not a candidate before an action
  EXPECT_EQ(f.Run(After), 1);
  EXPECT_EQ(f.Run(After), 0);  // once until the next action is queued
  f.Scripter.ClearPageMarks();
  EXPECT_EQ(f.Run(Start), 1);
  f.Scripter.Reset();  // a new battle
  EXPECT_EQ(f.Run(After), 1);
  // A page with no condition never runs.
  TScripterFixture g;
  g.AddPage(0);
  EXPECT_EQ(g.Run(Start), 0);
  EXPECT_EQ(g.Run(After), 0);
}

TEST(BattleScripter, TurnConditions) {
  TScripterFixture f;
  TTrigger& turn = f.AddPage(TTrigger::tfTurn);
  turn.TurnA = 0;
  turn.TurnB = 2;
  struct {
    int Turn, Moment;
    int Page;
  } cases[] = {{1, Before, 0}, {2, Before, 1}, {3, Before, 0}, {2, After, 0}, {2, Start, 1}};
  for (const auto& k : cases) {
    f.Scripter.ClearPageMarks();
    f.Party.TurnCount = k.Turn;
    EXPECT_EQ(f.Run(k.Moment), k.Page) << k.Turn << " " << k.Moment;
  }
  // Period 2, offset 1: turns 1, 3, 5.
  turn.TurnA = 2;
  turn.TurnB = 1;
  for (int t = 0; t <= 5; ++t) {
    f.Scripter.ClearPageMarks();
    f.Party.TurnCount = t;
    EXPECT_EQ(f.Run(Before), t % 2 == 1 ? 1 : 0) << t;
  }
}

TEST(BattleScripter, BattlerConditions) {
  TScripterFixture f;
  TLcfgMonsterItem& slime = *f.Troop.Member(0);
  TLcfgMonsterItem& other = *f.Troop.Member(1);
  TTrigger& hp = f.AddPage(TTrigger::tfMonsterHp);
  hp.MonsterIndex = 0;
  hp.MonsterHpMin = 0;
  hp.MonsterHpMax = 50;
  TTrigger& monsterTurn = f.AddPage(TTrigger::tfMonsterTurn);
  monsterTurn.TurnMonsterIndex = 1;
  monsterTurn.TurnMonsterA = 0;
  monsterTurn.TurnMonsterB = 1;
  TLcfgPlayerItem& ann = *f.Party.Member(0);
  TTrigger& command = f.AddPage(TTrigger::tfCommand);
  command.CommandActorID = ann.ID;
  command.CommandID = 3;

  slime.Hp = 5;                // 50 %
  EXPECT_EQ(f.Run(Start), 0);  // an HP page needs a battler: never at the start
  EXPECT_EQ(f.Run(After, &ann), 1);
  f.Scripter.ClearPageMarks();
  slime.Hp = 6;
  EXPECT_EQ(f.Run(After, &ann), 0);

  other.ActionCount = 1;
  EXPECT_EQ(f.Run(Before, &slime), 0);  // the battler must be that monster
  EXPECT_EQ(f.Run(Before, &other), 2);
  f.Scripter.ClearPageMarks();
  EXPECT_EQ(f.Run(Start), 2);  // without a battler any actor or monster will do

  f.Scripter.ClearPageMarks();
  other.ActionCount = 0;
  ann.LastBattleCommand = 3;
  EXPECT_EQ(f.Run(Start), 0);  // the command page needs its actor as the battler
  EXPECT_EQ(f.Run(Before, &ann), 3);
  f.Scripter.ClearPageMarks();
  ann.LastBattleCommand = 1;
  EXPECT_EQ(f.Run(Before, &ann), 0);
}

TEST(BattleScripter, OnePagePerCallInPageOrderAndEveryPageHasItsMark) {
  TScripterFixture f;
  f.System.SetSwitch(1, 1);
  for (int i = 0; i < 130; ++i) f.AddPage(TTrigger::tfSwitchA).SwitchA = i == 0 || i >= 120 ? 1 : 2;
  std::vector<int> started;
  while (int page = f.Run(After)) started.push_back(page);
  std::vector<int> expected{1};
  for (int p = 121; p <= 130; ++p) expected.push_back(p);
  EXPECT_EQ(started, expected);
  EXPECT_EQ(f.Scripter.PageRan.size(), 130u);
  EXPECT_EQ(f.Run(After), 0);  // pages past the hundredth keep their marks too
}
