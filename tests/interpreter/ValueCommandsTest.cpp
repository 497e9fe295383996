/*
 * Checks the switch command 10210 and the variable command 10220 by running one-line scripts in a
 * fresh TScriptWorld per case and reading switches and variables back. Cases cover single, ranged
 * and variable-named targets, the operations, and their clamping to 9999999 either way. Operands
 * come from constants, variables, random draws and game values such as the save count, and ranges
 * are cut off at the state's ceiling.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "interpreter/ScriptWorld.h"

namespace {

// One command at indent 0; MakeScript adds the end line.
TLcfEventScriptList One(int32_t code, std::vector<int32_t> params) {
  return MakeScript({{code, 0, std::move(params)}});
}

}  // namespace

TEST(ValueCommands, Switches) {
  struct Case {
    const char* Name;
    std::vector<int32_t> Params;
    std::vector<uint8_t> Expected;  // switches 1..5, from 1 on, 2 off, 3 on, 4 off, 5 off
  };
  // With p0 = 1 the range p1..p2 is used: {1, 1, 4, 2} toggles switches 1 to 4, turning 1 and 3
  // off and 2 and 4 on while 5 is untouched. With p0 = 2, variable 1 holds 5, so switch 5 is the
  // one set.
  const Case cases[] = {
      {"one switch on", {0, 2, 0, 0}, {1, 1, 1, 0, 0}},
      {"one switch off", {0, 1, 0, 1}, {0, 0, 1, 0, 0}},
      {"a range toggled", {1, 1, 4, 2}, {0, 1, 0, 1, 0}},
      {"the switch named by variable 1 (= 5)", {2, 1, 0, 0}, {1, 0, 1, 0, 1}},
      {"a range that ends before it starts", {1, 4, 2, 0}, {1, 0, 1, 0, 0}},
      {"an unknown operation", {1, 1, 5, 3}, {1, 0, 1, 0, 0}},
      {"a range from below 1", {1, -3, 2, 0}, {1, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    TScriptWorld world;
    world.System.SetSwitch(1, 1);
    world.System.SetSwitch(3, 1);
    world.System.SetVariable(1, 5);
    world.Run(One(10210, c.Params));
    std::vector<uint8_t> got;
    for (int32_t id = 1; id <= 5; ++id) got.push_back(world.System.GetSwitch(id));
    EXPECT_EQ(got, c.Expected) << c.Name;
  }
}

TEST(ValueCommands, RangesEndAtTheStatesCeiling) {
  TScriptWorld world;
  const int32_t ceiling = TLcfgSystem::MaxVariables;
  // INT_MAX as the range end is cut at MaxVariables, so the last two variables receive 3 and the
  // command still finishes.
  world.Run(One(10220, {1, ceiling - 1, INT_MAX, 0, 0, 3}));
  EXPECT_EQ(world.System.GetVariable(ceiling - 1), 3);
  EXPECT_EQ(world.System.GetVariable(ceiling), 3);
  world.Run(One(10210, {1, TLcfgSystem::MaxSwitches, INT_MAX, 0}));
  EXPECT_EQ(world.System.GetSwitch(TLcfgSystem::MaxSwitches), 1);
  EXPECT_FALSE(world.MapScripter.IsRunning());
}

TEST(ValueCommands, VariableOperations) {
  constexpr int32_t Max = 9999999;
  struct Case {
    const char* Name;
    int32_t Before;     // variable 1
    int32_t Operation;  // p3
    int32_t Operand;    // a constant
    int32_t Expected;
  };
  // Worked example: 1 - INT_MIN is 2147483649, past 32 bits, so the subtraction is done wider and
  // then clamped to 9999999. -9999999 divided by -1 gives 9999999, within range.
  const Case cases[] = {
      {"set", 5, 0, -42, -42},
      {"add", 5, 1, 3, 8},
      {"subtract", 5, 2, 8, -3},
      {"multiply", -5, 3, 7, -35},
      {"divide truncates toward zero", -7, 4, 2, -3},
      {"remainder takes the sign of x", -7, 5, 3, -1},
      {"remainder of a positive x", 7, 5, -3, 1},
      {"divide by 0 divides by 1", 13, 4, 0, 13},
      {"remainder by 0 is by 1", 13, 5, 0, 0},
      {"an unknown operation leaves x", 13, 6, 5, 13},
      {"a sum past the ceiling is clamped", Max, 1, 1, Max},
      {"a difference past the floor is clamped", -Max, 2, 5, -Max},
      {"a product far past 32 bits is clamped", Max, 3, Max, Max},
      {"a negative product far past 32 bits", Max, 3, -Max, -Max},
      {"a constant past the ceiling is clamped", 0, 0, INT_MAX, Max},
      {"the most negative constant", 0, 0, INT_MIN, -Max},
      {"x - INT_MIN in 64 bits", 1, 2, INT_MIN, Max},
      {"x div -1 of the floor", -Max, 4, -1, Max},
  };
  for (const Case& c : cases) {
    TScriptWorld world;
    world.System.SetVariable(1, c.Before);
    world.Run(One(10220, {0, 1, 0, c.Operation, 0, c.Operand}));
    EXPECT_EQ(world.System.GetVariable(1), c.Expected) << c.Name;
  }
}

// Ranges write in turn: {1, 1, 2, 1, 1, 1} adds variable 1 to variables 1 and 2, so v1 becomes 4
// and v2 then reads the new v1, 4 + 4 = 8. Dividing v4 by v3, which is 0, divides by 1 and leaves
// 6.
TEST(ValueCommands, VariableOperandsAndTargets) {
  struct Case {
    const char* Name;
    std::vector<int32_t> Params;
    std::vector<int32_t> Expected;  // variables 1..6
  };
  // Before: v1 = 2, v2 = 4, v3 = 0, v4 = 6, v5 = 0, v6 = 0.
  const Case cases[] = {
      {"a variable", {0, 3, 0, 0, 1, 4}, {2, 4, 6, 6, 0, 0}},
      {"the variable a variable names", {0, 3, 0, 0, 2, 1}, {2, 4, 4, 6, 0, 0}},
      {"a range, each target in turn", {1, 3, 5, 1, 0, 10}, {2, 4, 10, 16, 10, 0}},
      {"a range through the operand's own variable", {1, 1, 2, 1, 1, 1}, {4, 8, 0, 6, 0, 0}},
      {"the target named by a variable", {2, 1, 0, 0, 0, 9}, {2, 9, 0, 6, 0, 0}},
      {"an empty range", {1, 5, 3, 0, 0, 9}, {2, 4, 0, 6, 0, 0}},
      {"an unknown operand reads 0", {0, 1, 0, 0, 99, 5}, {0, 4, 0, 6, 0, 0}},
      {"the save count", {0, 6, 0, 0, 7, 3}, {2, 4, 0, 6, 0, 17}},
      {"an unknown value of the game", {0, 1, 0, 0, 7, 99}, {0, 4, 0, 6, 0, 0}},
      {"division by an operand of 0", {0, 4, 0, 4, 1, 3}, {2, 4, 0, 6, 0, 0}},
  };
  for (const Case& c : cases) {
    TScriptWorld world;
    world.System.SetVariable(1, 2);
    world.System.SetVariable(2, 4);
    world.System.SetVariable(4, 6);
    world.System.SaveCount = 17;
    world.Run(One(10220, c.Params));
    std::vector<int32_t> got;
    for (int32_t id = 1; id <= 6; ++id) got.push_back(world.System.GetVariable(id));
    EXPECT_EQ(got, c.Expected) << c.Name;
  }
}

TEST(ValueCommands, RandomOperandDrawsForEachTargetWithinItsBoundsInEitherOrder) {
  struct Case {
    int32_t A, B;
    int64_t Low, High;
    size_t Distinct;  // at least this many different values among 50
  };
  // The widest range mostly draws past the clamp: both ends show up.
  const Case cases[] = {{1, 1000, 1, 1000, 30},
                        {1000, 1, 1, 1000, 30},
                        {-3, -3, -3, -3, 1},
                        {INT_MIN, INT_MAX, -9999999, 9999999, 2}};
  for (const Case& c : cases) {
    TScriptWorld world;
    // A fixed seed, so the 50 draws repeat from run to run.
    world.Random.Seed(7);
    world.Run(One(10220, {1, 1, 50, 0, 3, c.A, c.B}));
    std::set<int32_t> values;
    for (int32_t id = 1; id <= 50; ++id) {
      const int32_t v = world.System.GetVariable(id);
      // Draws beyond 9999999 either way are clamped, which is why the widest case's bounds are the
      // clamp and not INT_MIN and INT_MAX.
      EXPECT_GE(v, c.Low);
      EXPECT_LE(v, c.High);
      values.insert(v);
    }
    EXPECT_GE(values.size(), c.Distinct) << c.A << " " << c.B;
  }
}
