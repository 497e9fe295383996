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

// Enter every `every` frames from frame 20 on.
std::string Taps(int every, int until = 20000) {
  std::string script;
  for (int frame = 20; frame < until; frame += every) script += std::to_string(frame) + " tap Enter\n";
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
