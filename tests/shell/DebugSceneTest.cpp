// The test-play screen of switches and variables in the headless program on the demo
// game (5 switches, 1 variable), and its page and digit rules.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "scenes/LS_Debug.h"
#include "shell/SceneRun.h"
#include "state/SaveData.h"

namespace {

class DebugScreen : public TSceneRun {};

}  // namespace

// Decision on the first block; Down to switch 2 and flip it; Cancel twice: the field.
// Then Right to the variables, into the block, variable 1: Up on the last digit twice
// (2), two cells left and Up (102), to the sign and Up: -102.
TEST_F(DebugScreen, FlipsASwitchAndTypesAVariable) {
  int switch2 = -1, variable1 = 0;
  after = [&](TGameMain& main) {
    switch2 = main.System().GetSwitch(2);
    variable1 = main.System().GetVariable(1);
  };
  Run(SceneDebug, "28 tap Enter\n30 tap Down\n32 tap Enter\n34 tap X\n36 tap X\n", 44, nullptr, {33});
  EXPECT_EQ(switch2, 1);
  EXPECT_EQ(LastScene, SceneField);
  ExpectMatchesGolden(Shots[33], "shell/golden/debug_switches.png");

  Run(SceneDebug,
      "28 tap Right\n30 tap Enter\n32 tap Enter\n34 tap Up\n36 tap Up\n38 tap Left\n40 tap Left\n42 tap Up\n"
      "44 tap Left\n46 tap Left\n48 tap Left\n50 tap Left\n52 tap Left\n54 tap Up\n58 tap Enter\n",
      64, nullptr, {56});
  EXPECT_EQ(variable1, -102);
  ExpectMatchesGolden(Shots[56], "shell/golden/debug_value.png");
}

TEST(DebugRules, PagesAndTheCrossingBetweenSwitchesAndVariables) {
  struct {
    uint8_t Mode;
    int32_t SwitchBlock, VariableBlock, Switches, Variables, Row;
    bool Forward;
    uint8_t ToMode;
    int32_t ToSwitchBlock, ToVariableBlock;
  } cases[] = {
      {0, 3, 0, 250, 5, 3, true, 0, 13, 0},       // page 0 to 1
      {0, 13, 0, 250, 5, 3, true, 0, 23, 0},      // to page 2 (201-300)
      {0, 23, 0, 250, 5, 3, true, 1, 23, 3},      // across to the variables, page 0, same row
      {0, 4, 0, 250, 1050, 4, false, 1, 4, 104},  // back from page 0: the last variables page (1001-1100)
      {0, 2, 7, 0, 5, 2, true, 1, 2, 2},          // no switches: straight to the variables
      {1, 0, 12, 250, 1050, 2, false, 1, 0, 2},
  };
  for (const auto& c : cases) {
    uint8_t mode = c.Mode;
    int32_t switchBlock = c.SwitchBlock, variableBlock = c.VariableBlock;
    TLcfDebugScene::TurnPage(mode, switchBlock, variableBlock, c.Switches, c.Variables, c.Row, c.Forward);
    EXPECT_EQ(mode, c.ToMode);
    EXPECT_EQ(switchBlock, c.ToSwitchBlock);
    EXPECT_EQ(variableBlock, c.ToVariableBlock);
  }
}

TEST(DebugRules, DigitsTurnRoundWithoutCarrying) {
  struct {
    int32_t Value, Cell;
    bool Up;
    int32_t Result;
  } cases[] = {
      {-5, 7, true, -6}, {-5, 0, true, 5}, {0, 0, true, 0},     {9, 7, true, 0},
      {9, 7, false, 8},  {0, 7, false, 9}, {123, 5, true, 223}, {-1, 1, true, -1000001},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TLcfDebugValueWindow::Edited(c.Value, c.Cell, c.Up), c.Result) << c.Value << " cell " << c.Cell;
  TWindowServices services;
  TLcfDebugValueWindow window(services);
  window.Value = -5;
  EXPECT_EQ(window.Text(), "-0000005");
}
