// Battles of the demo game run headless through the program, checked on the state they
// leave.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "database/LD_DataBase.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/LS_Battle.h"
#include "shell/GameMain.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_Screen.h"
#include "state/LGD_System.h"
#include "state/SaveData.h"

namespace {

// Enter every `every` frames from frame `from` on.
std::string Taps(int every, int until = 20000, int from = 20) {
  std::string script;
  for (int frame = from; frame < until; frame += every) script += std::to_string(frame) + " tap Enter\n";
  return script;
}

TGameOptions BattleOptions(int troop, int condition, int terrain = 0) {
  TGameOptions o;
  o.GameFolder = std::string(TASSEL_BINARY_DIR) + "/games/demo";
  o.Headless = o.Window = true;
  o.NoPackageCheck = true;
  o.Frames = 30000;
  o.Seed = 1;
  o.BattleTestMode = o.TestPlayMode = true;
  o.BattleTest = TBattleTestRequest{troop, 0, condition, terrain};
  return o;
}

// A demo battle of `frames` frames choosing Attack; `pass` runs after every pass of the
// frame loop with the frames run so far; `first` once after the first pass (the database
// is loaded, no action has run yet).
void RunBattle(int troop, int frames, const std::function<void(TGameMain&, int64_t)>& pass, int terrain = 0,
               const std::function<void(TGameMain&)>& first = {}) {
  Platform::THeadlessPlatform platform;
  platform.SetScript(Platform::ParseInputScript(Taps(6)));
  TGameOptions options = BattleOptions(troop, 0, terrain);
  options.Frames = frames;
  TGameMain main(platform, options);
  bool started = false;
  main.OnPass = [&] {
    if (!started && first) first(main);
    started = true;
    pass(main, main.RunFrames());
  };
  ASSERT_EQ(main.Run(), 0);
}

// Pose numbers of the actors' performance.
constexpr int PoseFirstHand = 1, PoseForward = 12, PoseDone = 15;

// New damage numbers (or miss texts) on the monsters since the last call.
struct TPopupWatch {
  std::vector<int> Last;
  int Count(TLcfgMonster& troop) {
    int started = 0;
    Last.resize(static_cast<size_t>(troop.Count()), 0);
    for (int m = 0; m < troop.Count(); ++m) {
      const int timer = troop.Member(m)->PopupTimer;
      if (timer > Last[static_cast<size_t>(m)]) ++started;
      Last[static_cast<size_t>(m)] = timer;
    }
    return started;
  }
};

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
  platform.SetScript(
      Platform::ParseInputScript("100 down F9\n300 up F9\n320 tap Enter\n324 tap Enter\n330 tap X\n"
                                 "334 tap X\n" +
                                 Taps(6, 20000, 400)));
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

TEST(BattleScene, TheScreensTintShakeAndFlashShowInBattle) {
  // The same moment of the same battle: as it is, under a black tint, shaking, flashing red.
  const int at = 200;
  std::map<std::string, TGlintBoard> shots;
  std::map<std::string, int> shakes;
  for (const std::string kind : {"plain", "tint", "shake", "flash"}) {
    bool set = false, flashed = false;
    RunBattle(1, at + 100, [&](TGameMain& main, int64_t frame) {
      TLcfgScreen& screen = *main.Context().Screen;
      if (!set && frame >= at - 30) {
        set = true;
        if (kind == "tint") screen.StartTint(0, 0, 0, 100, 0);
        if (kind == "shake") screen.StartShake(9, 9, TLcfgScreen::ContinuingShake, 1);
      }
      if (!flashed && frame >= at - 3 && kind == "flash") {
        flashed = true;
        screen.StartFlash(31, 0, 0, 31, 30, TLcfgScreen::fmOnce);
      }
      // (The shake's wave passes 0 now and then: a moment when it does not.)
      if (frame >= at && !shots.count(kind) && (kind != "shake" || screen.ShakeX != 0)) {
        shots[kind] = main.Display().Board();
        shakes[kind] = screen.ShakeX;
      }
    });
  }
  ASSERT_EQ(shots.size(), 4u);
  const TGlintBoard& plain = shots["plain"];
  const int y = 50;  // the backdrop's sky, above the battlers
  ASSERT_NE(plain.Pixel(5, y), 0);
  EXPECT_EQ(shots["tint"].Pixel(5, y), 0);
  // Shaken: the picture moves sideways and leaves the cleared board at the edge.
  const int d = shakes["shake"];
  ASSERT_NE(d, 0);
  for (int x = std::max(0, d); x < std::min(320, 320 + d); x += 7)
    EXPECT_EQ(shots["shake"].Pixel(x, y), plain.Pixel(x - d, y)) << x;
  EXPECT_EQ(shots["shake"].Pixel(d > 0 ? 0 : 319, y), 0);
  // Flashed: the battle picture turns red, the windows keep their colours.
  const uint16_t flashed = shots["flash"].Pixel(5, y);
  EXPECT_GT(Red5(flashed), Red5(plain.Pixel(5, y)));
  EXPECT_LE(Blue5(flashed), Blue5(plain.Pixel(5, y)));
  EXPECT_EQ(shots["flash"].Pixel(300, 230), plain.Pixel(300, 230));
}

TEST(BattleScene, TerrainFramesScrollBehindTheBattle) {
  // The demo's terrain 12 shows a dusk sky and mist, both scrolling; without a terrain the
  // backdrop stands still.
  for (const int terrain : {0, 12}) {
    std::map<int64_t, TGlintBoard> shots;
    RunBattle(
        1, 400,
        [&](TGameMain& main, int64_t frame) {
          for (const int64_t at : {200, 300})
            if (frame >= at && !shots.count(at)) shots[at] = main.Display().Board();
        },
        terrain);
    ASSERT_EQ(shots.size(), 2u);
    int changed = 0;
    for (int x = 0; x < 320; ++x) changed += shots[200].Pixel(x, 40) != shots[300].Pixel(x, 40);
    if (terrain == 0)
      EXPECT_EQ(changed, 0);
    else
      EXPECT_GT(changed, 20);
  }
}

TEST(BattleScene, ComboRepeatsTheActorsAttack) {
  // Rowan's attack command made a combo of three: his performance strikes the golem (who
  // outlasts it) three times.
  for (const int combo : {1, 3}) {
    int performances = 0, hits = 0, lastPose = 0;
    TPopupWatch popups;
    RunBattle(5, 3000, [&](TGameMain& main, int64_t) {
      TLcfgPlayerItem* member = main.Context().ThePartyInfo().Member(0);
      if (!member) return;
      TLcfgPlayerItem& rowan = *member;
      rowan.ComboCommand = 1;  // the battle start clears it
      rowan.ComboCount = combo;
      const int started = popups.Count(main.BattleScene().Troop);
      if (performances == 1 && rowan.Pose != PoseDone && rowan.Pose != 0) hits += started;
      if (rowan.Pose == PoseForward && lastPose != PoseForward) ++performances;
      lastPose = rowan.Pose;
    });
    ASSERT_GE(performances, 1);
    EXPECT_EQ(hits, combo);
  }
}

TEST(BattleScene, ARangedWeaponsHitLandsWhenItsArrowArrives) {
  // Tobin's bow shoots: his hit comes the arrow's flight (40 counter units, 20 frames)
  // after his attack pose begins; without the ranged setting it comes at once.
  for (const bool ranged : {true, false}) {
    int64_t poseAt = -1, hitAt = -1;
    int lastPose = 0;
    TPopupWatch popups;
    RunBattle(
        1, 3000,
        [&](TGameMain& main, int64_t frame) {
          TLcfgPlayerItem* member = main.Context().ThePartyInfo().Member(3);
          if (!member) return;
          TLcfgPlayerItem& tobin = *member;
          const int started = popups.Count(main.BattleScene().Troop);
          if (poseAt >= 0 && hitAt < 0 && started > 0) hitAt = frame;
          if (poseAt < 0 && tobin.Pose == PoseFirstHand && lastPose != PoseFirstHand) poseAt = frame;
          lastPose = tobin.Pose;
        },
        0,
        [&](TGameMain& main) {
          if (!ranged)
            for (size_t i = 0; i < main.DataBase().Items.Count(); ++i)
              for (size_t a = 0; a < main.DataBase().Items.ItemAt(i)->BattlerAnimations.Count(); ++a)
                main.DataBase().Items.ItemAt(i)->BattlerAnimations.ItemAt(a)->Ranged = 0;
        });
    ASSERT_GE(poseAt, 0);
    ASSERT_GE(hitAt, 0);
    if (ranged) {
      EXPECT_GE(hitAt - poseAt, 20);
      EXPECT_LE(hitAt - poseAt, 22);
    } else {
      EXPECT_LE(hitAt - poseAt, 2);
    }
  }
}

TEST(BattleScene, TheWeaponIsDrawnOverTheAttackPose) {
  // The sword's blade colour shows around Rowan while he swings, only from the weapon sheet.
  const uint16_t blade = Rgb565(220 >> 3, 228 >> 2, 240 >> 3);
  for (const bool shown : {true, false}) {
    int swings = 0, bladeSeen = 0;
    RunBattle(
        1, 2000,
        [&](TGameMain& main, int64_t) {
          TLcfgPlayerItem* rowan = main.Context().ThePartyInfo().Member(0);
          if (!rowan || rowan->Pose != PoseFirstHand) return;
          ++swings;
          const TGlintBoard& board = main.Display().Board();
          for (int y = std::max(rowan->ScreenY - 32, 0); y < std::min(rowan->ScreenY + 32, 240); ++y)
            for (int x = std::max(rowan->ScreenX - 32, 0); x < std::min(rowan->ScreenX + 32, 320); ++x)
              if (board.Pixel(x, y) == blade) {
                ++bladeSeen;
                return;
              }
        },
        0,
        [&](TGameMain& main) {
          if (!shown)
            for (size_t i = 0; i < main.DataBase().Items.Count(); ++i)
              for (size_t a = 0; a < main.DataBase().Items.ItemAt(i)->BattlerAnimations.Count(); ++a)
                main.DataBase().Items.ItemAt(i)->BattlerAnimations.ItemAt(a)->WeaponIndex = -1;
        });
    ASSERT_GT(swings, 0);
    if (shown)
      EXPECT_EQ(bladeSeen, swings);
    else
      EXPECT_EQ(bladeSeen, 0);
  }
}

// Members who leave and join in the middle of a battle: the status rows follow the party,
// the newcomer stands at its home with a gauge, a member who left is out of the queue,
// and the battle is won by those left.
TEST(BattleScene, MembersWhoLeaveAndJoinMidBattle) {
  Platform::THeadlessPlatform platform;
  platform.SetScript(Platform::ParseInputScript(Taps(6)));
  TGameMain main(platform, BattleOptions(1, 0));
  int rowsAfterLeaving = -1, rowsAfterJoining = -1;
  int32_t left = 0;
  bool joinedPlaced = false, leaverQueued = true;
  main.OnPass = [&] {
    TLcfBattleScene& battle = main.BattleScene();
    TLcfgPartyInfo& party = main.Context().ThePartyInfo();
    const uint32_t pass = main.System().Frames();
    if (pass == 200 && party.MemberCount() == 4) {
      left = party.Member(1)->ID;
      party.RemoveMember(left);
      battle.PartyChanged();
      rowsAfterLeaving = battle.StatusRows();
      leaverQueued =
          std::any_of(battle.ActionQueue.begin(), battle.ActionQueue.end(),
                      [&](TLcfgUnitItem* unit) { return unit && unit->ID == left && !unit->IsMonster(); });
    }
    if (pass == 260 && left != 0) {
      TLcfgPlayerItem* actor = main.SaveData().Actors.Find(left);
      actor->Present = false;
      actor->HomeX = actor->ScreenX = 0;
      party.AddMember(left);
      battle.PartyChanged();
      rowsAfterJoining = battle.StatusRows();
      joinedPlaced =
          actor->Present && actor->HomeX >= 24 && actor->ScreenX == actor->HomeX && actor->Gauge > 0;
    }
  };
  ASSERT_EQ(main.Run(), 0);
  EXPECT_EQ(rowsAfterLeaving, 3);
  EXPECT_FALSE(leaverQueued);
  EXPECT_EQ(rowsAfterJoining, 4);
  EXPECT_TRUE(joinedPlaced);
  EXPECT_EQ(main.BattleScene().LastResult, TLcfBattleScene::brVictory);
}

TEST(BattleScene, AWeaponShownAsAnAnimationPlaysItOverTheActor) {
  // The sword set to show battle animation 4 instead of its graphic: while Rowan swings,
  // that animation plays over him (party position 0).
  bool seen = false;
  RunBattle(
      1, 2000,
      [&](TGameMain& main, int64_t) {
        const TLcfgPlayerItem* rowan = main.Context().ThePartyInfo().Member(0);
        const TLcfgBattleAnimation& over = main.BattleScene().PartyAnimation;
        if (rowan && rowan->Pose == PoseFirstHand && over.Playing && over.AnimationId == 4 &&
            over.Target == 0)
          seen = true;
      },
      0,
      [&](TGameMain& main) {
        for (size_t a = 0; a < main.DataBase().Items.Get(4).BattlerAnimations.Count(); ++a) {
          TLcfCBADataItem& setting = *main.DataBase().Items.Get(4).BattlerAnimations.ItemAt(a);
          setting.WeaponDisplay = 1;
          setting.AnimationID = 4;
        }
      });
  EXPECT_TRUE(seen);
}

// The golem's second page made to run whenever the golem stands at half HP or less (its
// switch condition taken away): the condition stays true, so the page runs again after
// every action, since the marks that hold a page to one run are cleared whenever an
// action is queued. Between its runs the gauges fill and actions are queued and carried
// out, and the battle is won.
TEST(BattleScene, AMonsterHpPageThatStaysTrueRunsBetweenActionsAndTheBattleEnds) {
  std::vector<int32_t> turnsAtPage;
  std::vector<int32_t> golemHpAtPage;
  bool pageRan = false;
  int result = -1;
  int64_t frames = 0;
  RunBattle(
      5, 30000,
      [&](TGameMain& main, int64_t frame) {
        TLcfBattleScene& battle = main.BattleScene();
        const TLcfgScriptData* top = battle.Scripter.TopFrame();
        const bool page2 = battle.Scripter.IsRunning() && top && top->Origin.Page == 2;
        if (page2 && !pageRan) {
          turnsAtPage.push_back(main.Context().ThePartyInfo().TurnCount);
          golemHpAtPage.push_back(battle.Troop.Member(0) ? battle.Troop.Member(0)->Hp : -1);
        }
        pageRan = page2;
        if (battle.LastResult >= 0 && result < 0) {
          result = battle.LastResult;
          frames = frame;
        }
      },
      0,
      [](TGameMain& main) {
        TLcfBattleEventTrigger& trigger = main.DataBase().Troops.Get(5).Pages.Get(2).Trigger;
        trigger.SetFlags(TLcfBattleEventTrigger::tfMonsterHp);
        ASSERT_EQ(trigger.MonsterHpMax, 50);
      });
  EXPECT_EQ(result, TLcfBattleScene::brVictory);
  EXPECT_LT(frames, 30000);
  ASSERT_GE(turnsAtPage.size(), 3u) << "the page runs again while its condition holds";
  // Each run comes after at least one more queued action, and the golem keeps losing HP.
  for (size_t i = 1; i < turnsAtPage.size(); ++i) {
    EXPECT_GT(turnsAtPage[i], turnsAtPage[i - 1]) << "run " << i;
    EXPECT_LE(golemHpAtPage[i], golemHpAtPage[i - 1]) << "run " << i;
  }
  EXPECT_LT(golemHpAtPage.back(), golemHpAtPage.front());
}

// A skill turned back by a reflecting state plays its animation a second time, over its
// user, and then hits its user. Ilse casts Ember (animation 2) on a slime holding such a
// state, and a slime casts Ember on an actor holding one; neither side harms the other
// otherwise (Ilse's partners and the slimes in the first case defend).
TEST(BattleScene, AReflectedSkillPlaysItsAnimationAgainOverItsUser) {
  constexpr int32_t Mirror = 6, Ember = 1, Fire = 2, Attack = 1, Skill = 2, Defend = 3;
  for (const bool actorCasts : {true, false}) {
    SCOPED_TRACE(actorCasts ? "Ilse casts" : "a slime casts");
    struct TStart {
      bool OverParty;
      int32_t Id, Target;
    };
    std::vector<TStart> starts;
    std::array<int32_t, 2> lastCounter{};
    int32_t hpAtSecond = -1, hpAfter = -1;
    int64_t secondAt = -1;
    int32_t caster = -1;  // party position or troop position of the user of a reflected Ember
    RunBattle(
        1, 3000,
        [&](TGameMain& main, int64_t frame) {
          TLcfBattleScene& battle = main.BattleScene();
          TLcfgPartyInfo& party = main.Context().ThePartyInfo();
          for (int i = 0; i < party.MemberCount(); ++i) {
            TLcfgPlayerItem& actor = *party.Member(i);
            actor.OwnBattleCommands = 1;
            actor.BattleCommands = {actorCasts && actor.ID == 2 ? Skill : Defend, Attack, -1, -1, -1, -1, -1};
            if (!actorCasts && actor.IsAlive() && !actor.HasState(Mirror)) actor.AddState(Mirror);
            actor.Sp = actor.GetMaxSp();
          }
          for (int m = 0; m < battle.Troop.Count(); ++m) {
            TLcfgMonsterItem& slime = *battle.Troop.Member(m);
            if (actorCasts && slime.IsAlive() && !slime.HasState(Mirror)) slime.AddState(Mirror);
            slime.Sp = 99;
          }
          // Animations that started since the last pass.
          for (const bool overParty : {true, false}) {
            const TLcfgBattleAnimation& player = overParty ? battle.PartyAnimation : battle.Troop.Animation;
            int32_t& last = lastCounter[overParty ? 0 : 1];
            if (player.Playing && player.Counter <= 2 && (last == 0 || player.Counter < last))
              starts.push_back({overParty, player.AnimationId, player.Target});
            last = player.Playing ? player.Counter : 0;
          }
          // The first Ember on the caster's own side after one on the other side: the reflection.
          if (secondAt < 0 && starts.size() >= 2) {
            const TStart& first = starts[starts.size() - 2];
            const TStart& second = starts.back();
            if (first.Id == Fire && second.Id == Fire && first.OverParty == !actorCasts &&
                second.OverParty == actorCasts) {
              secondAt = frame;
              caster = second.Target;
              const TLcfgUnitItem* user = actorCasts ? static_cast<TLcfgUnitItem*>(party.Member(caster))
                                                     : battle.Troop.Member(caster);
              hpAtSecond = user ? user->Hp : -1;
            }
          }
          if (secondAt >= 0 && frame == secondAt + 60) {
            const TLcfgUnitItem* user =
                actorCasts ? static_cast<TLcfgUnitItem*>(party.Member(caster)) : battle.Troop.Member(caster);
            hpAfter = user ? user->Hp : -1;
          }
        },
        0,
        [&](TGameMain& main) {
          TLcfDataBase& data = main.DataBase();
          data.States.GetOrCreate(Mirror)->Reflect = 1;
          // The slimes defend, or cast Ember on one actor.
          TLcfMonsterActItem& pattern = *data.Monsters.Get(1).Actions.ItemAt(0);
          pattern.Kind = actorCasts ? TLcfMonsterActItem::akBasic : TLcfMonsterActItem::akSkill;
          pattern.Basic = 2;
          pattern.SkillID = Ember;
        });
    ASSERT_GE(secondAt, 0) << "no animation played again over the caster's side";
    if (actorCasts) {
      EXPECT_EQ(caster, 1) << "over Ilse herself";
    } else {
      EXPECT_GE(caster, 0) << "over the slime itself, not every monster";
    }
    ASSERT_GT(hpAtSecond, 0);
    EXPECT_LT(hpAfter, hpAtSecond) << "the reflected Ember hits its user";
  }
}

// Ilse's Ember, named in the message line before her performance, burns a slime and
// costs her 4 SP; the others and the slimes only defend.
TEST(BattleScene, AnActorsSkillTakesEffectAfterItsName) {
  int32_t spBefore = -1, spAfter = -1, slimesBefore = -1, slimesAfter = -1;
  RunBattle(
      1, 1500,
      [&](TGameMain& main, int64_t) {
        TLcfgPartyInfo& party = main.Context().ThePartyInfo();
        TLcfgMonster& troop = main.BattleScene().Troop;
        if (party.MemberCount() < 2 || troop.Count() < 2) return;
        for (int i = 0; i < party.MemberCount(); ++i) {
          TLcfgPlayerItem& actor = *party.Member(i);
          actor.OwnBattleCommands = 1;
          actor.BattleCommands = {actor.ID == 2 ? 2 : 3, -1, -1, -1, -1, -1, -1};  // skill, else defend
        }
        if (spBefore < 0) spBefore = party.Member(1)->Sp;
        if (slimesBefore < 0) slimesBefore = troop.Member(0)->Hp + troop.Member(1)->Hp;
        spAfter = party.Member(1)->Sp;
        slimesAfter = troop.Member(0)->Hp + troop.Member(1)->Hp;
      },
      0,
      [](TGameMain& main) {
        TLcfMonsterActItem& pattern = *main.DataBase().Monsters.Get(1).Actions.ItemAt(0);
        pattern.Basic = 2;  // defend
      });
  ASSERT_GT(spBefore, 8);
  EXPECT_LT(spAfter, spBefore);
  EXPECT_EQ((spBefore - spAfter) % 4, 0);
  EXPECT_LT(slimesAfter, slimesBefore);
}

// A slime's Ember given a scope the battle does not know has no target (the party only
// defends): its animation (Fire: ten frames, its one timing on the first) is aimed at the
// whole screen, where the troop's player cuts it short after its timings, one frame (two
// game frames).
TEST(BattleScene, AMonsterSkillWithoutATargetPlaysOverTheScreenCutShort) {
  int screenPasses = 0, longest = 0, run = 0;
  RunBattle(
      1, 1500,
      [&](TGameMain& main, int64_t) {
        const TLcfgBattleAnimation& player = main.BattleScene().Troop.Animation;
        const bool onScreen = player.Playing && player.Target == TLcfgBattleAnimation::WholeScreen;
        screenPasses += onScreen;
        run = onScreen ? run + 1 : 0;
        longest = std::max(longest, run);
        for (int m = 0; m < main.BattleScene().Troop.Count(); ++m)
          main.BattleScene().Troop.Member(m)->Sp = 99;
        TLcfgPartyInfo& party = main.Context().ThePartyInfo();
        for (int i = 0; i < party.MemberCount(); ++i) {  // the party defends
          party.Member(i)->OwnBattleCommands = 1;
          party.Member(i)->BattleCommands = {3, -1, -1, -1, -1, -1, -1};
        }
      },
      0,
      [](TGameMain& main) {
        TLcfDataBase& data = main.DataBase();
        TLcfMonsterActItem& pattern = *data.Monsters.Get(1).Actions.ItemAt(0);
        pattern.Kind = TLcfMonsterActItem::akSkill;
        pattern.SkillID = 1;
        data.Skills.Get(1).Scope = 9;
        ASSERT_EQ(data.Skills.Get(1).AnimationID, 2);
      });
  EXPECT_GT(screenPasses, 0);
  EXPECT_LE(longest, 2);
}

// Cancel in the target choice takes the actor back to its commands: the same actor is
// asked for a target again, and the battle goes on to its end.
TEST(BattleScene, CancellingTheTargetChoiceAsksTheSameActorAgain) {
  Platform::THeadlessPlatform platform;
  platform.SetScript(Platform::ParseInputScript(Taps(6)));
  TGameMain main(platform, BattleOptions(1, 0));
  const TLcfgPlayerItem* cancelled = nullptr;
  const TLcfgPlayerItem* askedNext = nullptr;
  bool wasChoosing = false, escapeHeld = false;
  main.OnPass = [&] {
    const TLcfBattleScene& battle = main.BattleScene();
    const bool choosing = battle.ChoosingMonster;
    if (choosing && !wasChoosing) {
      if (!cancelled) {
        cancelled = battle.CurrentActor;
        platform.Inject(Platform::Event{Platform::Event::Type::KeyDown, Platform::VK::Escape});
        escapeHeld = true;
      } else if (!askedNext) {
        askedNext = battle.CurrentActor;
      }
    } else if (escapeHeld) {
      platform.Inject(Platform::Event{Platform::Event::Type::KeyUp, Platform::VK::Escape});
      escapeHeld = false;
    }
    wasChoosing = choosing;
  };
  ASSERT_EQ(main.Run(), 0);
  ASSERT_NE(cancelled, nullptr);
  EXPECT_EQ(askedNext, cancelled);
  EXPECT_EQ(main.BattleScene().LastResult, TLcfBattleScene::brVictory);
}

// The Item command: a potion picked in the item window, then the ally it is for (the
// first, where the cursor starts); the potion is used up when the actor's turn comes and
// heals that ally (the demo's potion stores no actor or class set: it serves everyone).
TEST(BattleScene, APotionIsPickedFromTheItemWindowForAnAlly) {
  int32_t potions = -1, targetKind = -1, targetIndex = -1, firstHp = -1;
  RunBattle(
      1, 1500,
      [&](TGameMain& main, int64_t) {
        TLcfgPartyInfo& party = main.Context().ThePartyInfo();
        for (int i = 0; i < party.MemberCount(); ++i) {
          party.Member(i)->OwnBattleCommands = 1;
          party.Member(i)->BattleCommands = {4, -1, -1, -1, -1, -1, -1};  // Item
        }
        potions = party.ItemInInventory(1);
        firstHp = party.Member(0)->Hp;
        targetKind = main.BattleScene().LastTargetKind;
        targetIndex = main.BattleScene().LastTargetIndex;
      },
      0,
      [](TGameMain& main) {
        main.DataBase().Monsters.Get(1).Actions.ItemAt(0)->Basic = 2;  // the slimes defend
        ASSERT_EQ(main.Context().ThePartyInfo().ItemIdAt(0), 1);       // the Potion, at the top
        main.Context().ThePartyInfo().Member(0)->Hp = 1;
      });
  EXPECT_LT(potions, 99);
  EXPECT_GT(firstHp, 1);
  EXPECT_EQ(targetKind, TLcfgUnitActItem::tkOneActor);
  EXPECT_EQ(targetIndex, 0);
}
