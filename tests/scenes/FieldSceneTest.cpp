// The field scene playing the demo game headless: a new game starts on the start map,
// the party walks by input, steps through a door onto another map with the teleport's
// fades, and the field's procedures keep their rules (no blackout with transition 20, a
// teleport asked for by a parallel script waits for the end of the frame, scenes and
// battles this program lacks yet leave play in the field).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "GoldenImage.h"
#include "database/LD_Map.h"
#include "graphics/BoardPng.h"
#include "interpreter/ScriptWorld.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/LS_Battle.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_Shop.h"
#include "shell/DemoOpening.h"
#include "shell/GameMain.h"
#include "shell/MapSnapshot.h"
#include "shell/ShellFixtures.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Player.h"
#include "state/LGD_Screen.h"
#include "state/LGD_System.h"
#include "state/SaveData.h"

namespace fs = std::filesystem;

#ifdef TASSEL_DEMO_DATA
namespace {

fs::path DemoFolder() {
  return fs::path(TASSEL_BINARY_DIR) / "games" / "demo";
}

// Counts the presented frames that are entirely black.
class TCountingPlatform : public Platform::THeadlessPlatform {
 public:
  int Presents = 0, BlackPresents = 0;
  void Present(const uint16_t* pixels, int width, int height, int pitch) override {
    THeadlessPlatform::Present(pixels, width, height, pitch);
    ++Presents;
    bool black = true;
    for (int y = 0; y < height && black; ++y)
      for (int x = 0; x < width; ++x)
        if (pixels[y * pitch + x] != 0) {
          black = false;
          break;
        }
    BlackPresents += black;
  }
};

struct TDemoRun {
  TCountingPlatform Platform;
  TGameOptions Options;
  std::unique_ptr<TGameMain> Main;
  std::function<void(TGameMain&)> EachFrame;  // after the field's update

  explicit TDemoRun(int frames, const std::string& input = "", const fs::path& folder = DemoFolder()) {
    Options.GameFolder = folder.string();
    Options.Headless = true;
    Options.Window = true;
    Options.NoPackageCheck = true;
    Options.NewGame = true;
    Options.Frames = frames;
    Options.Seed = 3;
    if (!input.empty()) {
      Platform.SetScript(Platform::ParseInputScript(input));
    }
    Main = std::make_unique<TGameMain>(Platform, Options);
  }
  // Runs the game; the demo's opening is skipped after the first pass, before the
  // tests' own frames.
  int Run() {
    auto body = Main->OnPass;
    Main->OnPass = [this, body, skipped = false]() mutable {
      if (!skipped && SkipOpening) SkipDemoOpening(*Main);
      skipped = true;
      if (body) body();
    };
    return Main->Run();
  }
  bool SkipOpening = true;
  // Runs `body` once, at the end of the pass of frame `frame`, inside the running game.
  void At(uint32_t frame, std::function<void()> body) {
    Main->OnPass = [this, frame, body = std::move(body), done = false]() mutable {
      if (done || Main->System().Frames() < frame) return;
      done = true;
      body();
    };
  }
  TLcfgParty& Party() { return *Main->Context().Party; }
};

TEST(FieldScene, ANewGameStartsOnTheStartMapAndThePartyWalks) {
  TDemoRun run(150, "60 down Left\n100 up Left\n");
  ASSERT_EQ(run.Run(), 0);
  TLcfgParty& party = run.Party();
  EXPECT_EQ(run.Main->System().CurrentScene, SceneField);
  EXPECT_EQ(party.MapId, 1);
  EXPECT_EQ(party.Y, 10);
  EXPECT_LT(party.X, 14) << "it walked left from its start at 14";
  EXPECT_GT(party.X, 8);
  EXPECT_EQ(run.Main->Display().Board().Brightness, 100);
}

TEST(FieldScene, TheSouthGateTakesThePartyToTheWorldMapThroughAFade) {
  TDemoRun run(260, "60 down Down\n400 up Down\n");
  ASSERT_EQ(run.Run(), 0);
  TLcfgParty& party = run.Party();
  EXPECT_EQ(party.MapId, 2);
  EXPECT_EQ(party.X, 9);
  EXPECT_GE(party.Y, 29);
  EXPECT_GT(run.Platform.BlackPresents, 0) << "the screen went dark between the maps";
  EXPECT_EQ(run.Main->Display().Board().Brightness, 100);
  EXPECT_FALSE(run.Main->Context().MapScripter->IsRunning());
}

TEST(FieldScene, TeleportWithTransition20MovesThePartyWithoutBlackout) {
  for (uint8_t erase : {uint8_t{20}, uint8_t{0}}) {
    TDemoRun run(80);
    int waited = -1, black = -1;
    run.At(60, [&] {
      TLcfFieldScene& field = run.Main->Field();
      run.Main->System().SetTransition(0, erase);
      const uint64_t start = run.Platform.Milliseconds();
      const int blackBefore = run.Platform.BlackPresents;
      field.RequestTeleport(2, 20, 20, 2);
      field.PerformTeleport();
      waited = static_cast<int>((run.Platform.Milliseconds() - start) * 60 / 1000);
      black = run.Platform.BlackPresents - blackBefore;
    });
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(run.Party().MapId, 2);
    EXPECT_EQ(run.Party().X, 20);
    EXPECT_EQ(run.Party().FacingDirection, TLcfgCharacter::dRight);
    if (erase == 20) {
      EXPECT_LT(waited, 45) << "no erase, only the show transition";
      EXPECT_EQ(black, 0);
    } else {
      EXPECT_GT(waited, 60) << "an erase and a show of 41 frames each";
      EXPECT_GT(black, 0);
    }
  }
}

TEST(FieldScene, AParallelScriptsTeleportWaitsForTheEndOfTheFrame) {
  TDemoRun run(140);
  run.At(40, [&] {
    // The sign of the start map becomes a parallel event that teleports.
    TLcfEventPageItem& page = *run.Main->Map().Events.Find(1)->Pages.Find(1);
    page.Trigger = TLcfgEventItem::trParallel;
    page.Script.Clear();
    TLcfEventScriptLine& line = page.Script.AddLine();
    line.Code = 10810;
    line.Params = {2, 20, 21, 3};
    page.Script.AddLine();
  });
  ASSERT_EQ(run.Run(), 0);
  EXPECT_EQ(run.Party().MapId, 2);
  EXPECT_EQ(run.Party().Y, 21);
  EXPECT_EQ(run.Party().FacingDirection, TLcfgCharacter::dDown);
}

// Members that answer what the inn and the game-over check ask.
struct TInnMembers : TPartyMembers {
  bool Alive = true;
  int Recoveries = 0;
  int Count() const override { return 1; }
  bool LeaderSprite(std::string&, int32_t&, int32_t&) const override { return false; }
  bool HasTerrainGuard(int) const override { return false; }
  void DamageNoKill(int, int32_t) override {}
  void Heal(int, int32_t) override {}
  void CountStep() override {}
  void RunStepEffects() override {}
  bool HoldsItem(int32_t) const override { return false; }
  bool HasActor(int32_t) const override { return false; }
  int32_t TimerFramesLeft(int) const override { return 0; }
  std::function<void()> OnRecover;
  void RecoverAll() override {
    ++Recoveries;
    if (OnRecover) OnRecover();
  }
  bool AnyAlive() const override { return Alive; }
};

TEST(FieldScene, TheInnRecoversThePartyInTheDarkAndTheMusicComesBack) {
  TDemoRun run(80);
  TInnMembers members;
  std::string musicBefore;
  int brightnessDuring = -1, brightnessAtRecovery = -1;
  members.OnRecover = [&] { brightnessAtRecovery = run.Main->Display().Board().Brightness; };
  run.At(50, [&] {
    run.Main->Context().Members = &members;
    TLcfgSystem& system = run.Main->System();
    musicBefore = system.CurrentMusic.Name;
    run.Main->Field().RunInn();
    brightnessDuring = run.Main->Display().Board().Brightness;
  });
  ASSERT_EQ(run.Run(), 0);
  EXPECT_EQ(members.Recoveries, 1);
  EXPECT_EQ(brightnessAtRecovery, 0) << "the screen is dark while the party sleeps";
  EXPECT_EQ(brightnessDuring, 100) << "it fades back in";
  EXPECT_EQ(run.Main->System().CurrentMusic.Name, musicBefore);
}

TEST(FieldScene, GameOverOnlyWhenNobodyStands) {
  for (bool alive : {true, false}) {
    TDemoRun run(70);
    TInnMembers members;
    members.Alive = alive;
    run.At(50, [&] {
      run.Main->Context().Members = &members;
      run.Main->Field().CheckGameOver();
    });
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(run.Main->System().CurrentScene, alive ? SceneField : SceneGameOver) << alive;
    // The field stays lit while someone stands; else the game-over screen has faded in.
    EXPECT_EQ(run.Main->Display().Board().Brightness, 100) << alive;
  }
}

TEST(FieldScene, ATeleportOnAnErasedScreenLeavesItErased) {
  TDemoRun run(60);
  int presents = -1;
  run.At(50, [&] {
    TLcfFieldScene& field = run.Main->Field();
    run.Main->Display().Board().Brightness = 0;
    presents = run.Platform.Presents;
    field.RequestTeleport(1, 3, 3, 0);
    field.PerformTeleport();
    EXPECT_EQ(run.Party().X, 3);
    EXPECT_EQ(run.Main->Display().Board().Brightness, 0);
    EXPECT_EQ(run.Platform.Presents, presents) << "nothing shown";
  });
  ASSERT_EQ(run.Run(), 0);
  EXPECT_GE(presents, 0);
}

TEST(FieldScene, MissingScenesAndBattlesLeavePlayInTheField) {
  TDemoRun run(60);
  std::vector<std::string> log;
  bool ran = false;
  run.At(40, [&] {
    TLcfFieldScene& field = run.Main->Field();
    field.Log = [&log](const std::string& line) { log.push_back(line); };
    TLcfgSystem& system = run.Main->System();
    // A game without a battle scene (a test's build): the battle counts as won.
    run.Main->SetScene(SceneBattle, nullptr);
    TEncounterBattle battle;
    battle.TroopId = 1;
    field.StartBattle(battle);
    EXPECT_EQ(system.CurrentScene, SceneField);
    // The party asks for the menu: in a game without one the field goes on.
    run.Main->SetScene(SceneMenu, nullptr);
    system.CurrentScene = SceneMenu;
    field.Update();
    EXPECT_EQ(system.CurrentScene, SceneField);
    system.CurrentScene = SceneMenu;
    field.Update();
    ran = true;
  });
  ASSERT_EQ(run.Run(), 0);
  ASSERT_TRUE(ran);
  ASSERT_EQ(log.size(), 2u) << "one line per battle, one per scene";
  EXPECT_NE(log[0].find("troop 1"), std::string::npos);
  EXPECT_NE(log[1].find("scene 1"), std::string::npos);
}

// The action key, facing the village sign, shows its message; a second press closes it.
TEST(FieldScene, TheActionKeyTowardTheSignShowsItsMessage) {
  // Input frames are frames of the virtual clock, about 55 ahead of the passes here (the
  // new game's fade-in runs on it).
  TDemoRun run(260, "150 tap Enter\n250 tap Enter\n");
  bool shownAt150 = false, lines2 = false;
  run.At(40, [&] {
    TLcfgParty& party = run.Party();
    party.SetPosition(party.MapId, 13, 22);  // below the sign at 13, 21
    party.MoveDirection = party.FacingDirection = TLcfgCharacter::dUp;
  });
  int pass = 0;
  auto previous = run.Main->OnPass;
  run.Main->OnPass = [&] {
    previous();
    if (++pass == 150) {
      shownAt150 = run.Main->Context().Message().HasSheet();
      lines2 = run.Main->Context().Message().LineCount() == 2;
    }
  };
  ASSERT_EQ(run.Run(), 0);
  EXPECT_TRUE(shownAt150) << "the sign's message is shown";
  EXPECT_TRUE(lines2) << "its two lines";
  EXPECT_FALSE(run.Main->Context().Message().HasSheet()) << "the second press closed it";
}

// A random encounter hands its troop to the battle scene; the won battle returns to the
// field with the troop's gold.
TEST(FieldScene, AnEncounterFightsItsTroopAndReturnsToTheField) {
  std::string taps;
  for (int frame = 60; frame < 20000; frame += 6) taps += std::to_string(frame) + " tap Enter\n";
  TDemoRun run(3000, taps);
  int sceneAtStart = -1;
  int32_t troop = 0, goldBefore = -1;
  run.At(40, [&] {
    goldBefore = run.Main->Context().ThePartyInfo().Gold;
    TEncounterBattle battle;
    battle.TroopId = 1;
    run.Main->Field().StartBattle(battle);
    sceneAtStart = run.Main->System().CurrentScene;
    troop = run.Main->BattleScene().TroopId;
  });
  ASSERT_EQ(run.Run(), 0);
  EXPECT_EQ(sceneAtStart, SceneBattle);
  EXPECT_EQ(troop, 1);
  EXPECT_EQ(run.Main->BattleScene().LastResult, TLcfBattleScene::brVictory);
  EXPECT_EQ(run.Main->System().CurrentScene, SceneField);
  EXPECT_EQ(run.Main->Context().ThePartyInfo().Gold, goldBefore + 12) << "two slimes, 6 gold each";
  EXPECT_EQ(run.Main->Display().Board().Brightness, 100) << "the field shows itself again";
}

// A minute of play on every real game of the corpus: a new game, then a walk in every
// direction with the decision key now and then and a cancel (the menu) once in a while.
TEST(FieldScene, EveryCorpusGamePlaysAMinuteOfAWalk) {
  const fs::path corpus(TASSEL_CORPUS_DIR);
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  std::string walk;
  const char* directions[] = {"Down", "Right", "Up", "Left", "Right", "Down", "Left", "Up"};
  for (int i = 0, frame = 30; frame < 3550; ++i, frame += 55) {
    const std::string key = directions[i % 8];
    walk += std::to_string(frame) + " down " + key + "\n" + std::to_string(frame + 45) + " up " + key + "\n";
    if (i % 3 == 0) walk += std::to_string(frame + 48) + " tap Enter\n";
    if (i % 7 == 6) walk += std::to_string(frame + 50) + " tap Escape\n";
  }
  int games = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (!fs::exists(entry.path() / "Tassel.ldb")) continue;
    ++games;
    TDemoRun run(3600, walk, entry.path());
    run.SkipOpening = false;
    EXPECT_EQ(run.Run(), 0) << entry.path();
    EXPECT_GE(run.Main->RunFrames(), 3600) << entry.path();
  }
  EXPECT_GT(games, 0);
}

// Runs `lines` in the map interpreter of the running game, as a started event would.
void RunScript(TDemoRun& run, const std::vector<TTestLine>& lines) {
  run.Main->Context().MapScripter->StartScript(0, MakeScript(lines), TScriptOrigin::OfCommonEvent(90));
}

// Calls each frame's body at the end of that frame's pass.
void AtFrames(TDemoRun& run, std::map<uint32_t, std::function<void()>> bodies) {
  run.Main->OnPass = [&run, bodies = std::move(bodies)]() mutable {
    auto it = bodies.find(run.Main->System().Frames());
    if (it == bodies.end()) return;
    auto body = std::move(it->second);
    bodies.erase(it);
    body();
  };
}

TEST(FieldScene, APictureGlidesOverTheRainInATintedField) {
  TDemoRun run(140);
  TGlintBoard halfway;
  double xHalfway = 0;
  AtFrames(run, {{60,
                  [&] {
                    RunScript(run,
                              {{11110, 0, {1, 0, 60, 60, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0}, "Moon"},
                               {11120, 0, {1, 0, 260, 150, 0, 150, 30, 0, 100, 100, 100, 100, 0, 0, 10, 0}},
                               {11070, 0, {1, 2}},
                               {11030, 0, {100, 70, 70, 100, 0, 0}}});
                  }},
                 {90, [&] {
                    halfway = run.Main->Display().Board();
                    xHalfway = run.Main->Context().Pictures->Picture(1)->X;
                  }}});
  ASSERT_EQ(run.Run(), 0);
  const TLcfgPictureItem& moon = *run.Main->Context().Pictures->Picture(1);
  EXPECT_GT(xHalfway, 60);
  EXPECT_LT(xHalfway, 260);
  EXPECT_EQ(moon.X, 260);
  EXPECT_EQ(moon.Magnification, 150);
  EXPECT_EQ(run.Main->Context().Screen->Weather, TLcfgScreen::wRain);
  EXPECT_EQ(run.Main->Context().Screen->TintG(), 70);
  // Halfway the moon's pale face stands where the glide has taken it (magnified 1.25 times).
  const int cx = static_cast<int>(xHalfway), cy = static_cast<int>(60 + (xHalfway - 60) * 90 / 200);
  int pale = 0;
  for (int y = cy - 20; y <= cy + 20; ++y)
    for (int x = cx - 20; x <= cx + 20; ++x)
      if (x >= 0 && y >= 0 && x < 320 && y < 240) {
        const uint16_t p = halfway.Pixel(x, y);
        pale += Red5(p) >= 26 && Green6(p) >= 40;
      }
  EXPECT_GT(pale, 100);
  ExpectMatchesGolden(halfway, "scenes/golden/field_picture_rain_tint.png");
}

TEST(FieldScene, AFlashBrightensAndAShakeMovesTheField) {
  TDemoRun run(160);
  TGlintBoard before, flashed, shakenA, shakenB;
  int shakeA = 0, shakeB = 0;
  AtFrames(run, {{59, [&] { before = run.Main->Display().Board(); }},
                 {60,
                  [&] {
                    RunScript(run, {{11040, 0, {31, 31, 31, 31, 10, 0, 0}}});
                  }},
                 {62, [&] { flashed = run.Main->Display().Board(); }},
                 {100,
                  [&] {
                    RunScript(run, {{11050, 0, {9, 9, 5, 0}}});
                  }},
                 {110,
                  [&] {
                    shakenA = run.Main->Display().Board();
                    shakeA = run.Main->Context().Screen->ShakeX;
                  }},
                 {113, [&] {
                    shakenB = run.Main->Display().Board();
                    shakeB = run.Main->Context().Screen->ShakeX;
                  }}});
  ASSERT_EQ(run.Run(), 0);
  auto brightness = [](const TGlintBoard& board) {
    int64_t sum = 0;
    for (uint16_t p : board.Data()) sum += Red5(p) + Green6(p) / 2 + Blue5(p);
    return sum;
  };
  EXPECT_GT(brightness(flashed), brightness(before) * 3 / 2) << "a white flash at full strength";
  EXPECT_NE(shakeA, shakeB);
  EXPECT_NE(shakenA.Data(), shakenB.Data()) << "the two shaken frames differ";
  EXPECT_EQ(run.Main->Context().Screen->ShakeX, 0) << "the shake ended";
  ExpectMatchesGolden(flashed, "scenes/golden/field_flash.png");
  ExpectMatchesGolden(shakenA, "scenes/golden/field_shake.png");
}

TEST(FieldScene, ATeleportToAnotherMapErasesPicturesAndStopsTheFlash) {
  TDemoRun run(200);
  AtFrames(run, {{60, [&] {
                    RunScript(run,
                              {{11110, 0, {7, 0, 60, 60, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0}, "Moon"},
                               {11040, 0, {31, 0, 0, 31, 50, 0, 1}},
                               {10810, 0, {2, 20, 20, 2}}});
                  }}});
  ASSERT_EQ(run.Run(), 0);
  EXPECT_EQ(run.Party().MapId, 2);
  EXPECT_FALSE(run.Main->Context().Pictures->Picture(7)->IsShown());
  EXPECT_EQ(run.Main->Context().Screen->FlashMode, TLcfgScreen::fmOnce);
  EXPECT_EQ(run.Main->Context().Screen->FlashLevel, 0);
}

// The demo's fire animation (ten frames, a target flash on its first six) shown over the
// party with the wait flag: the script's next line runs only once it has ended.
TEST(FieldScene, AMapAnimationBurnsOverThePartyAndTheScriptWaitsForIt) {
  TDemoRun run(120);
  TGlintBoard midway;
  int endedAt = -1, variableAt = -1, variableWhileRunning = 0;
  run.Main->OnPass = [&] {
    TGameMain& main = *run.Main;
    const TLcfgScreen& screen = *main.Context().Screen;
    const int frame = static_cast<int>(main.System().Frames());
    if (screen.AnimationRunning && screen.AnimationCount == 9) midway = main.Display().Board();
    if (screen.AnimationRunning) variableWhileRunning |= main.System().GetVariable(5);
    if (endedAt < 0 && frame > 61 && !screen.AnimationRunning) endedAt = frame;
    if (variableAt < 0 && main.System().GetVariable(5) == 1) variableAt = frame;
    if (frame == 60) RunScript(run, {{11210, 0, {2, 10001, 1, 0}}, {10220, 0, {0, 5, 0, 0, 0, 1}}});
  };
  ASSERT_EQ(run.Run(), 0);
  ASSERT_EQ(midway.Width(), 320) << "the animation ran";
  ExpectMatchesGolden(midway, "scenes/golden/field_animation.png");
  EXPECT_EQ(variableWhileRunning, 0) << "the script waited";
  ASSERT_GT(endedAt, 0);
  EXPECT_GE(variableAt, endedAt - 1);
  EXPECT_LE(variableAt, endedAt + 1);
}

// A game saved while an animation plays over the party goes on playing it after loading,
// drawn over the party again: the screen with and without it differs only there.
TEST(FieldScene, AMapAnimationGoesOnOverItsTargetAfterLoading) {
  const fs::path save =
      fs::temp_directory_path() / ("tassel_field_animation_" + std::to_string(getpid()) + ".lsd");
  int32_t savedCount = 0;
  {
    TDemoRun run(70);
    AtFrames(run, {{60, [&] { RunScript(run, {{11210, 0, {1, 10001, 0, 0}}}); }}});
    ASSERT_EQ(run.Run(), 0);
    savedCount = run.Main->Context().Screen->AnimationCount;
    ASSERT_EQ(run.Main->Context().Screen->AnimationRunning, 1);
    run.Main->SaveData().SaveFile(save.string());
  }
  TDemoRun resumed(6);
  resumed.Options.LoadSave = save.string();
  resumed.Main = std::make_unique<TGameMain>(resumed.Platform, resumed.Options);
  int32_t firstCount = -1;
  TGlintBoard with, without;
  int partyX = 0, partyY = 0;
  int pass = 0;
  resumed.Main->OnPass = [&] {
    TGameMain& main = *resumed.Main;
    TLcfgScreen& screen = *main.Context().Screen;
    if (firstCount < 0) firstCount = screen.AnimationRunning ? screen.AnimationCount : 0;
    if (++pass != 4 || !screen.AnimationRunning) return;
    with = main.Display().Board();
    partyX = main.Context().Party->ScreenX();
    partyY = main.Context().Party->ScreenY();
    screen.StopAnimation();
    main.Field().Draw();
    without = main.Display().Board();
  };
  ASSERT_EQ(resumed.Run(), 0);
  fs::remove(save);
  EXPECT_EQ(firstCount, savedCount + 1) << "it went on where it was saved";
  ASSERT_EQ(with.Width(), 320) << "still running four frames later";
  int inside = 0, outside = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      if (with.Pixel(x, y) == without.Pixel(x, y)) continue;
      const bool near = std::abs(x - partyX) <= 64 && std::abs(y - partyY) <= 80;
      (near ? inside : outside) += 1;
    }
  EXPECT_GT(inside, 50) << "drawn over the party";
  EXPECT_EQ(outside, 0);
}

// The old well at the village plaza, two steps from the start: dusk falls, rain, the moon
// rises and glides, lightning flashes and shakes the field, moonlight plays over the party;
// after the last message the evening clears. (Input frames are the clock's.)
TEST(FieldScene, TheWellBringsDuskRainTheMoonAndLightning) {
  TDemoRun run(820, "70 down Up\n80 up Up\n110 tap Enter\n170 tap Enter\n700 tap Enter\n");
  bool rain = false, moon = false, dusk = false, lightning = false, shaken = false, moonlight = false;
  double moonFrom = 1e9, moonTo = -1e9;
  run.Main->OnPass = [&] {
    const TLcfgScreen& screen = *run.Main->Context().Screen;
    const TLcfgPictureItem& picture = *run.Main->Context().Pictures->Picture(1);
    rain |= screen.Weather == TLcfgScreen::wRain;
    dusk |= screen.TintR() == 70 && screen.TintB() == 110;
    lightning |= screen.FlashL() >= 20;
    shaken |= screen.ShakeX != 0;
    moonlight |= screen.AnimationRunning && screen.AnimationId == 4 && screen.AnimationTarget == 10001;
    if (picture.IsShown()) {
      moon = true;
      moonFrom = std::min(moonFrom, picture.X);
      moonTo = std::max(moonTo, picture.X);
    }
  };
  ASSERT_EQ(run.Run(), 0);
  EXPECT_TRUE(rain && moon && dusk && lightning && shaken && moonlight)
      << rain << moon << dusk << lightning << shaken << moonlight;
  EXPECT_EQ(moonFrom, 160);
  EXPECT_EQ(moonTo, 250) << "the moon glided to the right";
  const TLcfgScreen& screen = *run.Main->Context().Screen;
  EXPECT_EQ(screen.Weather, TLcfgScreen::wNone);
  EXPECT_FALSE(run.Main->Context().Pictures->Picture(1)->IsShown());
  EXPECT_EQ(screen.TintR(), 100);
  EXPECT_FALSE(run.Main->Context().MapScripter->IsRunning());
}

// The map snapshot draws the cave as the field does (the panorama with its wrap and
// scrolling, the tiles, the events, the locked door from the vehicles' sheet among them):
// right after the party enters the cave the two pictures differ only where it stands.
TEST(FieldScene, TheMapSnapshotShowsTheCaveAsTheFieldDoes) {
  TDemoRun run(41);
  TGlintBoard field;
  int partyX = 0, partyY = 0;
  AtFrames(run, {{40, [&] {
                    run.Main->Field().RequestTeleport(3, 15, 12, 0);
                    run.Main->Field().PerformTeleport();
                    run.Main->Field().Draw();
                    field = run.Main->Display().Board();
                    partyX = run.Party().ScreenX();
                    partyY = run.Party().ScreenY();
                  }}});
  ASSERT_EQ(run.Run(), 0);
  TMapSnapshotRequest request;
  request.MapId = 3;
  request.X = 15;
  request.Y = 12;
  request.Frame = 40;
  TGlintBoard snapshot;
  std::string warnings;
  DrawMapSnapshot(TAssetLookup(DemoFolder().string()), request, snapshot, warnings);
  EXPECT_EQ(warnings, "");
  int near = 0, elsewhere = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      if (field.Pixel(x, y) != snapshot.Pixel(x, y))
        (std::abs(x - partyX) <= 12 && y >= partyY - 32 && y < partyY ? near : elsewhere) += 1;
  EXPECT_GT(near, 0) << "the party is in the field only";
  EXPECT_EQ(elsewhere, 0);
}

}  // namespace
#endif

// The shop and name commands hand their requests to the program's own scenes: a buy-only
// shop of two goods sells one of the first and leaves on cancel; the name input types "A"
// for actor 1 and confirms it. (The input's frames are the clock's, ahead of the passes
// counted here by the fades the scenes run.)
TEST(FieldScene, ScriptsOpenTheShopAndTheNameInput) {
  {
    TDemoRun run(300, "130 tap Enter\n150 tap Enter\n230 tap X\n");
    std::vector<int32_t> goods;
    int scene = -1;
    AtFrames(run, {{60,
                    [&] {
                      run.Main->Context().PartyInfo->Gold = 500;
                      RunScript(run, {{10720, 0, {1, 0, 0, 0, 1, 2}}});
                    }},
                   {90, [&] {
                      scene = run.Main->System().CurrentScene;
                      goods = dynamic_cast<TLcfShopScene&>(*run.Main->Scene(SceneShop)).Goods;
                    }}});
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(scene, SceneShop);
    EXPECT_EQ(goods, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(run.Main->Context().PartyInfo->ItemInInventory(1), 1);
    EXPECT_LT(run.Main->Context().PartyInfo->Gold, 500);
    EXPECT_EQ(run.Main->System().CurrentScene, SceneField);
  }
  {
    TDemoRun run(200, "150 tap Enter\n153 tap Up\n156 tap Left\n159 tap Enter\n");
    int scene = -1;
    AtFrames(run, {{60,
                    [&] {
                      RunScript(run, {{10740, 0, {1, 0, 0}}});
                    }},
                   {90, [&] { scene = run.Main->System().CurrentScene; }}});
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(scene, SceneName);
    EXPECT_EQ(run.Main->SaveData().Actors.Find(1)->GetName(), "A");
    EXPECT_EQ(run.Main->System().CurrentScene, SceneField);
  }
}

// A message with a face and a coloured word, a choice and a number input on the demo's
// field, answered by the keys: Leave (variable 2 := 2) and 3 on the hundreds (300). The
// choice and the number input are written into the build folder for people to look at.
TEST(FieldScene, AMessageWithAFaceAChoiceAndANumberInput) {
  TDemoRun run(400, "150 tap Down\n160 tap Enter\n200 tap Up\n204 tap Up\n208 tap Up\n230 tap Enter\n");
  TGlintBoard choice, number;
  int sceneAtEnd = -1;
  AtFrames(run, {{60,
                  [&] {
                    run.Main->Context().System->SetVariable(1, 25);
                    RunScript(run, {{10130, 0, {8, 0, 0}, "Faces"},
                                    {10110, 0, {}, "\\C[2]Lantern oil\\C[0] costs \\V[1] gold."},
                                    {10140, 0, {2}, "Buy/Leave"},
                                    {20140, 0, {0}, "Buy"},
                                    {10220, 1, {0, 2, 2, 0, 0, 1}},
                                    {10, 1},
                                    {20140, 0, {1}, "Leave"},
                                    {10220, 1, {0, 2, 2, 0, 0, 2}},
                                    {10, 1},
                                    {20141, 0},
                                    {10150, 0, {3, 3}}});
                  }},
                 {92, [&] { choice = run.Main->Display().Board(); }},
                 {150, [&] { number = run.Main->Display().Board(); }},
                 {399, [&] { sceneAtEnd = run.Main->System().CurrentScene; }}});
  ASSERT_EQ(run.Run(), 0);
  EXPECT_EQ(run.Main->System().GetVariable(2), 2);
  EXPECT_EQ(run.Main->System().GetVariable(3), 300);
  EXPECT_EQ(sceneAtEnd, SceneField);
  EXPECT_FALSE(run.Main->Context().MapScripter->IsRunning());
  WriteBoardPng(choice, "field-choice.png");
  WriteBoardPng(number, "field-number.png");
}
