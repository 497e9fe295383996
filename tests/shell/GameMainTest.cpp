#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "graphics/GlintImage.h"
#include "graphics/MovieWriter.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/GR_Assets.h"
#include "shell/GameMain.h"
#include "shell/ShellFixtures.h"
#include "state/LGD_System.h"

namespace fs = std::filesystem;
using Platform::Event;

namespace {

struct TempGame {
  fs::path Folder;
  explicit TempGame(const std::string& ini = "", bool withData = true) {
    Folder = fs::temp_directory_path() /
             ("tassel-game-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
    if (!ini.empty()) std::ofstream(Folder / "TASSEL.INI") << ini;
    if (withData) WriteNewGameData(Folder);
  }
  ~TempGame() { fs::remove_all(Folder); }
};

// A scene that records what the frame loop asks of it.
struct RecordingScene : IGameScene {
  int Updates = 0, Draws = 0, Resets = 0;
  std::function<void()> OnUpdate, OnDraw;
  void Update() override {
    ++Updates;
    if (OnUpdate) OnUpdate();
  }
  void Draw() override {
    ++Draws;
    if (OnDraw) OnDraw();
  }
  void Reset() override { ++Resets; }
};

TGameOptions Options(const fs::path& folder, int64_t frames) {
  TGameOptions o;
  o.GameFolder = folder.string();
  o.Headless = true;
  o.Window = true;
  o.Frames = frames;
  o.Seed = 1;
  return o;
}

}  // namespace

TEST(GameMain, TitleAfterTwentyBlackFramesAndSceneSwitchNotDrawn) {
  TempGame game("[Tassel]\nGameTitle=My Quest\n");
  Platform::THeadlessPlatform platform;
  TGameMain main(platform, Options(game.Folder, 40));
  RecordingScene title, field;
  main.SetScene(SceneTitle, &title);
  main.SetScene(SceneField, &field);
  title.OnUpdate = [&] {
    if (title.Updates == 5) main.System().CurrentScene = SceneField;
  };
  EXPECT_EQ(main.Run(), 0);
  EXPECT_EQ(platform.Caption(), "My Quest");
  EXPECT_EQ(title.Resets, 1);
  EXPECT_EQ(field.Resets, 1);
  EXPECT_EQ(title.Updates, 5);
  EXPECT_EQ(title.Draws, 4) << "the pass that switches scenes is not drawn";
  EXPECT_EQ(field.Updates, 35);
  EXPECT_EQ(field.Draws, 35);
  EXPECT_EQ(main.System().Frames(), 40u);
  // 1 black present at start, then one per drawn frame.
  EXPECT_EQ(platform.PresentCount(), 1 + 4 + 35 + 2 /* close: two black presents */);
  // 20 waits of black before the title, then one per drawn pass: about 59 frames in all.
  EXPECT_NEAR(static_cast<double>(platform.Milliseconds()), (20 + 39) * 1000.0 / 60, 20);
}

TEST(GameMain, DrawingSkippedWhileLagging) {
  TempGame game;
  Platform::THeadlessPlatform platform;
  TGameMain main(platform, Options(game.Folder, 30));
  RecordingScene title;
  main.SetScene(SceneTitle, &title);
  // One slow frame: 15 frames' worth of drawing.
  title.OnDraw = [&] {
    if (title.Draws == 3) platform.Sleep(250);
  };
  EXPECT_EQ(main.Run(), 0);
  EXPECT_EQ(title.Updates, 30);
  // Lag 15 after the slow frame: passes are not drawn until it is below 10.
  EXPECT_LT(title.Draws, 30);
  EXPECT_GE(title.Draws, 30 - 6 - 1);
}

TEST(GameMain, ErrorsEndTheRunWithTheirMessage) {
  TempGame game("[Tassel]\nGameTitle=Err Quest\n");
  Platform::THeadlessPlatform platform;
  TGameMain main(platform, Options(game.Folder, -1));
  RecordingScene title;
  main.SetScene(SceneTitle, &title);
  title.OnUpdate = [] { throw EReadError("Database damaged"); };
  EXPECT_EQ(main.Run(), 1);
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0], "Err Quest: Database damaged");
}

// The map tree and database are loaded before the first frame; the system state reads
// its settings from the loaded database. A game folder without either file ends with
// a message naming the missing file, before any scene runs.
TEST(GameMain, LoadsTheGameDataOrStopsNamingWhatIsMissing) {
  {
    TempGame game("", false);
    TLcfDataBase database;
    database.System.TitleName = "Dawn";
    database.Actors.ItemAt(0)->Name = "Mira";
    database.SaveToFile((game.Folder / "tassel.LDB").string());  // any letter case
    TLcfMapTree().SaveToFile((game.Folder / "Tassel.lmt").string());
    Platform::THeadlessPlatform platform;
    TGameMain main(platform, Options(game.Folder, 3));
    RecordingScene title;
    std::string actor, titlePicture;
    title.OnUpdate = [&] {
      actor = Game().DataBase().Actors.ItemAt(0)->Name;
      titlePicture = Game().System().Context->DataBase->System.TitleName;
    };
    main.SetScene(SceneTitle, &title);
    EXPECT_EQ(main.Run(), 0);
    EXPECT_EQ(actor, "Mira");
    EXPECT_EQ(titlePicture, "Dawn");
  }
  for (const char* missing : {"Tassel.lmt", "Tassel.ldb"}) {
    TempGame game("[Tassel]\nGameTitle=Lost\n");
    std::filesystem::remove(game.Folder / missing);
    Platform::THeadlessPlatform platform;
    TGameMain main(platform, Options(game.Folder, 3));
    RecordingScene title;
    main.SetScene(SceneTitle, &title);
    EXPECT_EQ(main.Run(), 1);
    EXPECT_EQ(title.Updates, 0);
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_NE(platform.Messages()[0].find(std::string("Lost: No ") + missing + " in "), std::string::npos)
        << platform.Messages()[0];
  }
  // A damaged file is named in the message.
  for (const char* damaged : {"Tassel.lmt", "Tassel.ldb"}) {
    TempGame game("[Tassel]\nGameTitle=Torn\n");
    std::ofstream(game.Folder / damaged, std::ios::binary | std::ios::trunc) << "\x05Lcf";
    Platform::THeadlessPlatform platform;
    TGameMain main(platform, Options(game.Folder, 3));
    RecordingScene title;
    main.SetScene(SceneTitle, &title);
    EXPECT_EQ(main.Run(), 1);
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].rfind(std::string("Torn: ") + damaged + ": ", 0), 0u)
        << platform.Messages()[0];
  }
}

// Real games often lack some of their pictures, music and sounds: each name missing is
// one warning on standard error, and the run goes on with a stand-in or silence. A game
// that relies on the shared package, run without one, says so once instead.
// --strict-assets makes a missing picture the error that ends the game.
TEST(GameMain, MissingAssetsAreOneWarningEachAndTheRunGoesOn) {
  TempGame game("", false);
  TLcfDataBase database;
  database.System.SystemName = "Lost Skin";
  database.System.CursorSound.Name = "Tick";
  database.SaveToFile((game.Folder / "Tassel.ldb").string());
  TLcfMapTree().SaveToFile((game.Folder / "Tassel.lmt").string());
  struct TCase {
    bool Strict, FullPackage;
  };
  for (const TCase c : {TCase{false, true}, TCase{false, false}, TCase{true, true}}) {
    const bool strict = c.Strict;
    std::ofstream(game.Folder / "Tassel.ini") << (c.FullPackage ? "[Tassel]\nFullPackageFlag=1\n" : "");
    Platform::THeadlessPlatform platform;
    TGameOptions options = Options(game.Folder, 30);
    options.StrictAssets = strict;
    TGameMain main(platform, options);
    RecordingScene title;
    title.OnUpdate = [&] {
      TLcfMusic song;
      song.Name = "Lost Song";
      Game().System().PlayMusic(song, true);
      TLcfSound sound;
      sound.Name = "Gone";
      Game().System().PlaySound(sound);
      Game().System().SetFace("Nobody", 0, false, false);
    };
    main.SetScene(SceneTitle, &title);
    ::testing::internal::CaptureStderr();
    const int status = main.Run();
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    if (strict) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(title.Updates, 0);
      ASSERT_EQ(platform.Messages().size(), 1u);
      EXPECT_NE(platform.Messages()[0].find("System/Lost Skin"), std::string::npos) << platform.Messages()[0];
      continue;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(title.Updates, 30);
    const std::string notFound = ": not found in the game folder or the shared package; ";
    if (c.FullPackage)
      EXPECT_EQ(warnings, "tassel: warning: System/Lost Skin" + notFound +
                              "the built-in window skin is used\n" + "tassel: warning: Sound/Tick" +
                              notFound + "a stand-in is played\n" + "tassel: warning: Music/Lost Song" +
                              notFound + "silence\n" + "tassel: warning: Sound/Gone" + notFound +
                              "a stand-in is played\n" + "tassel: warning: FaceSet/Nobody" + notFound +
                              "a stand-in is drawn\n");
    else
      EXPECT_EQ(warnings, PackageMissingNotice);
    EXPECT_TRUE(platform.Messages().empty());
  }
}

// A movie of the game's Movie folder plays on the screen with its sound in a headless
// run, and its last picture is what the screenshot shows; a movie the game lacks is a
// warning, and with --strict-assets an error.
TEST(GameMain, MoviesPlayInHeadlessRunsAndReachTheScreenshot) {
  TempGame game("[Tassel]\nFullPackageFlag=1\n");  // a missing movie is the game's own fault
  fixtures::TMovieRecipe recipe;
  fs::create_directories(game.Folder / "Movie");
  recipe.Path = (game.Folder / "Movie" / "Intro.avi").string();
  recipe.Colour = [](int frame) {
    return frame < 5 ? fixtures::TRgb8{220, 30, 30} : fixtures::TRgb8{30, 220, 30};
  };
  ASSERT_TRUE(fixtures::WriteMovie(recipe));
  const std::string shot = (game.Folder / "end.png").string();
  for (bool strict : {false, true}) {
    Platform::THeadlessPlatform platform;
    platform.CaptureAudio(true);
    TGameOptions options = Options(game.Folder, 3);
    options.Screenshots.push_back({-1, shot});
    options.StrictAssets = strict;
    TGameMain main(platform, options);
    RecordingScene title;
    bool played = false;
    uint64_t start = 0, end = 0;
    int rate = 0;
    title.OnUpdate = [&] {
      if (title.Updates != 1) return;
      rate = platform.AudioSampleRate();
      start = platform.Milliseconds();
      played = Game().Assets().PlayMovie(Game().Display(), "intro", 40, 30, 240, 180);
      end = platform.Milliseconds();
      Game().Assets().PlayMovie(Game().Display(), "Outro", 0, 0, 320, 240);
    };
    main.SetScene(SceneTitle, &title);
    ::testing::internal::CaptureStderr();
    const int status = main.Run();
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(played);
    EXPECT_GE(end - start, 1000u);
    if (strict) {
      EXPECT_EQ(status, 1);
      ASSERT_EQ(platform.Messages().size(), 1u);
      EXPECT_NE(platform.Messages()[0].find("Outro"), std::string::npos) << platform.Messages()[0];
      continue;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(title.Updates, 3);
    EXPECT_EQ(
        warnings,
        "tassel: warning: Movie/Outro: not found in the game folder or the shared package; not shown\n");
    // The screenshot: the movie's last (green) picture in its rectangle, black around it.
    TGlintBitmap picture;
    LoadImageFile(picture, shot);
    const auto colour = [&](int x, int y) { return picture.Palette[picture.Pixels[size_t(y) * 320 + x]]; };
    EXPECT_GT(colour(160, 120).Green, 180);
    EXPECT_LT(colour(160, 120).Red, 70);
    EXPECT_GT(colour(41, 31).Green, 150);
    EXPECT_EQ(colour(39, 120).Green, 0);
    EXPECT_EQ(colour(160, 211).Green, 0);
    // Its tone was heard while it played.
    const std::vector<int16_t>& sound = platform.RenderedAudio();
    ASSERT_GT(rate, 0);
    const size_t from = size_t(rate) * (start + 200) / 1000;
    const size_t to = size_t(rate) * (start + 800) / 1000;
    ASSERT_GT(sound.size(), 2 * to);
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(sound[2 * i]) * sound[2 * i];
    EXPECT_NEAR(std::sqrt(sum / double(to - from)), 32767 * 0.5 / std::sqrt(2.0), 2000);
  }
}

TEST(GameMain, DefaultTitleResetAndClose) {
  TempGame game;
  Platform::THeadlessPlatform platform;
  // F12 at frame 30 restarts the loop (scenes reset again); a close request at 90 ends it.
  platform.SetScript(Platform::ParseInputScript("30 tap F12\n90 quit\n"));
  TGameMain main(platform, Options(game.Folder, -1));
  RecordingScene title;
  main.SetScene(SceneTitle, &title);
  EXPECT_EQ(main.Run(), 0);
  EXPECT_EQ(platform.Caption(), "Sin título");
  EXPECT_EQ(title.Resets, 2);
  EXPECT_TRUE(platform.Messages().empty());
}

// A restart (F12, or a return to the title) does not start the run's frame count again:
// --frames and the frames of --save-out and --screenshot count every pass of the run.
TEST(GameMain, TheRunsFramesCountOnThroughARestart) {
  TempGame game;
  Platform::THeadlessPlatform platform;
  platform.SetScript(Platform::ParseInputScript("30 tap F12\n"));
  TGameMain main(platform, Options(game.Folder, 60));
  RecordingScene title;
  main.SetScene(SceneTitle, &title);
  EXPECT_EQ(main.Run(), 0);
  EXPECT_EQ(title.Resets, 2) << "the restart happened";
  EXPECT_EQ(main.RunFrames(), 60);
  // 60 passes and the two starts' 20 frames each; counted again from the restart, the
  // run would have gone on 30 frames longer.
  EXPECT_LT(platform.Milliseconds(), 110u * 1000 / 60);
}

TEST(GameMain, BattleTestEndsWhenTheBattleSceneIsLeft) {
  TempGame game;
  Platform::THeadlessPlatform platform;
  TGameOptions options = Options(game.Folder, 1000);
  options.BattleTestMode = options.TestPlayMode = true;
  options.BattleTest = TBattleTestRequest{1, 0, 0, 0};
  TGameMain main(platform, options);
  RecordingScene battle, title;
  main.SetScene(SceneBattle, &battle);
  main.SetScene(SceneTitle, &title);
  battle.OnUpdate = [&] {
    if (battle.Updates == 10) main.System().CurrentScene = SceneField;
  };
  EXPECT_EQ(main.Run(), 0);
  EXPECT_EQ(battle.Updates, 10);
  EXPECT_EQ(title.Updates, 0) << "the title is never shown";
  EXPECT_LT(main.System().Frames(), 1000u);
}

TEST(GameMain, HeldF12WaitsForReleaseThenTwentyFrames) {
  TempGame game;
  Platform::THeadlessPlatform platform;
  // F12 goes down at frame 30 and is held until frame 100.
  platform.SetScript(Platform::ParseInputScript("30 down F12\n100 up F12\n"));
  TGameMain main(platform, Options(game.Folder, 60));
  RecordingScene title;
  int64_t firstUpdateAfterReset = -1;
  main.SetScene(SceneTitle, &title);
  title.OnUpdate = [&] {
    if (title.Resets == 2 && firstUpdateAfterReset < 0)
      firstUpdateAfterReset = static_cast<int64_t>(platform.Milliseconds());
  };
  EXPECT_EQ(main.Run(), 0);
  EXPECT_EQ(title.Resets, 2);
  // Released at 100 frames (1667 ms), then 20 more frames before the title runs again.
  ASSERT_GE(firstUpdateAfterReset, 0);
  EXPECT_NEAR(static_cast<double>(firstUpdateAfterReset), (100 + 20) * 1000.0 / 60, 20);
}
