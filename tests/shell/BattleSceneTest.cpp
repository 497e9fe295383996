// Battles of the demo game run headless through the program, checked on the state they
// leave.

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/HeadlessPlatform.h"
#include "scenes/LS_Battle.h"
#include "shell/GameMain.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

namespace {

// Enter every `every` frames from frame `from` on.
std::string Taps(int every, int until = 20000, int from = 20) {
  std::string script;
  for (int frame = from; frame < until; frame += every) script += std::to_string(frame) + " tap Enter\n";
  return script;
}

TGameOptions BattleOptions(int troop, int condition) {
  TGameOptions o;
  o.GameFolder = std::string(TASSEL_BINARY_DIR) + "/games/demo";
  o.Headless = o.Window = true;
  o.NoPackageCheck = true;
  o.Frames = 30000;
  o.Seed = 1;
  o.BattleTestMode = o.TestPlayMode = true;
  o.BattleTest = TBattleTestRequest{troop, 0, condition, 0};
  return o;
}

}  // namespace

TEST(BattleScene, VictoryGivesGoldAndExperience) {
  Platform::THeadlessPlatform platform;
  platform.SetScript(Platform::ParseInputScript(Taps(6)));
  TGameMain main(platform, BattleOptions(1, 0));
  ASSERT_EQ(main.Run(), 0);
  TLcfBattleScene& battle = main.BattleScene();
  EXPECT_EQ(battle.LastResult, TLcfBattleScene::brVictory);
  // Two slimes: 6 gold and 4 experience each, for every actor still standing.
  TLcfgPartyInfo& party = main.Context().ThePartyInfo();
  EXPECT_EQ(party.Gold, 12);
  for (int i = 0; i < party.MemberCount(); ++i) {
    const TLcfgPlayerItem& actor = *party.Member(i);
    if (actor.Hp > 0) {
      EXPECT_EQ(actor.Exp, actor.ExpForLevel(5) + 8) << actor.GetName();
    }
  }
  EXPECT_EQ(main.System().CurrentScene, SceneGameOver);  // a battle test always ends there
  EXPECT_GT(battle.FramesRun, 100);
}

// Test play: F9 held in battle opens the debug screen, which flips switch 1 here and
// goes back to the battle on cancel; the battle then runs to its end.
TEST(BattleScene, F9OpensTheDebugScreenAndItReturnsToTheBattle) {
  Platform::THeadlessPlatform platform;
  platform.SetScript(Platform::ParseInputScript("100 down F9\n300 up F9\n320 tap Enter\n324 tap Enter\n330 tap X\n"
                                                "334 tap X\n" + Taps(6, 20000, 400)));
  TGameOptions options = BattleOptions(1, 0);
  TGameMain main(platform, options);
  bool debugShown = false, battleAfterDebug = false;
  main.OnPass = [&] {
    const int scene = main.System().CurrentScene;
    if (scene == SceneDebug) debugShown = true;
    if (debugShown && scene == SceneBattle) battleAfterDebug = true;
  };
  ASSERT_EQ(main.Run(), 0);
  EXPECT_TRUE(debugShown);
  EXPECT_TRUE(battleAfterDebug);
  EXPECT_EQ(main.System().GetSwitch(1), 1);
  EXPECT_EQ(main.BattleScene().LastResult, TLcfBattleScene::brVictory);
}
