// The battle command: what it hands the field, and its cases reading the outcome.
#include <gtest/gtest.h>

#include "interpreter/ScriptWorld.h"
#include "state/LGD_Party.h"

namespace {

using Trace = std::vector<int32_t>;

// The field's side: records the battle and leaves the field, as starting a battle does;
// answers the interpreter's escape question from the outcome it is given.
struct TBattleField : TFieldServices, TScriptHost {
  TLcfgSystem* System = nullptr;
  std::vector<TEncounterBattle> Started;
  int Outcome = -1;
  void StartBattle(const TEncounterBattle& battle) override {
    Started.push_back(battle);
    System->CurrentScene = 2;
  }
  bool BattleEscaped() const override { return Outcome == 1; }
};

struct TBattleWorld : TScriptWorld {
  TBattleField Field;
  TBattleWorld() {
    Field.System = &System;
    Context.Field = &Field;
    Interpreter.Host = &Field;
    Data.Terrains.GetOrCreate(4)->BackdropName = "Cave";
  }
  // The battle ends with `outcome` and play goes on in the field.
  void Finish(int outcome) {
    ASSERT_FALSE(Field.Started.empty());
    Field.Outcome = outcome;
    System.CurrentScene = 0;
    if (Field.Started.back().Result) Field.Started.back().Result(outcome);
    Frames(2);
  }
};

// Battle with troop 3 (escape mode `escape`), then the three cases tracing 10, 11, 12
// and 99 after them.
std::vector<TTestLine> BattleLines(int32_t escape) {
  return {{10710, 0, {0, 3, 2, escape, 1, 1, 2, 0, 4}},
          {20710, 0},
          {kTrace, 1, {10}},
          {20711, 0},
          {kTrace, 1, {11}},
          {20712, 0},
          {kTrace, 1, {12}},
          {20713, 0},
          {kTrace, 0, {99}}};
}

}  // namespace

TEST(BattleCommand, HandsTheFieldItsTroopBackdropAndRules) {
  TBattleWorld world;
  world.System.SetVariable(5, 7);
  struct TCase {
    const char* Name;
    std::vector<int32_t> Params;
    std::string Text;
    int32_t Troop;
    std::string Backdrop;
    int32_t Terrain, Layout, Condition;
  } cases[] = {
      {"terrain 4 named", {0, 3, 2, 1, 1, 1, 2, 0, 4}, "", 3, "Cave", 4, 0, 2},
      {"a picture of its own, layout 2", {1, 5, 1, 0, 0, 0, 0, 2}, "Hall", 7, "Hall", 0, 2, 0},
      {"a picture, older line without a layout", {0, 2, 1, 0, 0, 0}, "Hall", 2, "Hall", 0, 1, 0},
      {"the map's override", {0, 2, 0, 0, 0, 0}, "", 2, "Override", 0, 0, 0},
  };
  world.System.BattleBackOverride = "Override";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    world.Field.Started.clear();
    world.System.CurrentScene = 0;
    world.Run(MakeScript({{10710, 0, c.Params, c.Text}}));
    ASSERT_EQ(world.Field.Started.size(), 1u);
    const TEncounterBattle& b = world.Field.Started[0];
    EXPECT_EQ(b.TroopId, c.Troop);
    EXPECT_EQ(b.BackdropName, c.Backdrop);
    EXPECT_EQ(b.BattleTerrain, c.Terrain);
    EXPECT_EQ(b.BackdropLayout, c.Layout);
    EXPECT_EQ(b.Condition, c.Condition);
    EXPECT_TRUE(b.EventBattle);
    EXPECT_EQ(b.EscapeAllowed, c.Params[3] > 0);
    EXPECT_EQ(b.DefeatContinues, c.Params[4] > 0);
  }
}

TEST(BattleCommand, TheCasesReadTheOutcome) {
  struct TCase {
    int32_t EscapeMode;
    int Outcome;
    Trace Expected;
  } cases[] = {
      {2, 0, {10, 99}},
      {2, 1, {11, 99}},
      {2, 2, {12, 99}},
      // Escape mode 1: the party's escape ends the event there.
      {1, 1, {}},
      {1, 0, {10, 99}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("escape mode " + std::to_string(c.EscapeMode) + ", outcome " + std::to_string(c.Outcome));
    TBattleWorld world;
    world.Trace().clear();
    world.Run(MakeScript(BattleLines(c.EscapeMode)));
    EXPECT_EQ(world.Trace(), Trace{}) << "nothing runs while the battle is on";
    world.Finish(c.Outcome);
    EXPECT_EQ(world.Trace(), c.Expected);
    EXPECT_FALSE(world.MapScripter.IsRunning());
  }
}
