// The player's conveniences around a game: fast-forward, screenshots, volumes and the
// settings kept in the user configuration file. None of them may change how the game plays.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DemoCopy.h"
#include "base/UserConfig.h"
#include "platform/headless/HeadlessPlatform.h"
#include "shell/DemoOpening.h"
#include "shell/GameMain.h"
#include "shell/ShellFixtures.h"
#include "shell/UserSettings.h"
#include "state/LGD_System.h"
#include "state/SaveData.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class Comfort : public TScratchFolders {
 protected:
  fs::path Demo;
  void SetUp() override {
    TScratchFolders::SetUp();
    Demo = Root / "demo";
    CopyFreshDemo(Demo);
  }
  TGameOptions Options(int64_t frames) {
    TGameOptions o;
    o.GameFolder = Demo.string();
    o.Headless = true;
    o.Window = true;
    o.Frames = frames;
    o.Seed = 7;
    o.NoPackageCheck = true;
    return o;
  }
  std::string Config(const std::string& text) { return Touch("tassel.ini", text); }

  // A new game run with a script for `frames` frames; its state at the end as save
  // file bytes (stamped with one fixed time, as the virtual clock differs), and the
  // frames that reached the screen.
  std::string RunNewGame(const std::string& script, int frames, const std::string& config, int* presents) {
    const fs::path out = Root / "out.lsd";
    TGameOptions options = Options(frames);
    options.NewGame = true;
    options.ConfigFile = config;
    options.SaveOuts.push_back({-1, out.string()});
    Platform::THeadlessPlatform platform;
    platform.SetScript(Platform::ParseInputScript(script));
    TGameMain main(platform, options);
    main.OnPass = [&, skipped = false]() mutable {
      if (!skipped) SkipDemoOpening(main);
      skipped = true;
      main.SaveData().Clock = [] { return 40000.5; };
    };
    EXPECT_EQ(main.Run(), 0);
    if (presents) *presents = platform.PresentCount();
    std::string bytes = ReadFile(out);
    fs::remove(out);
    return bytes;
  }
};

}  // namespace

// Held Tab runs several frames per frame tick and shows only the last of each group;
// every frame's logic runs as at normal speed, so the same input gives the same state.
TEST_F(Comfort, FastForwardEndsInTheSameStateAsANormalRun) {
  const std::string walk = "0 down Right\n";
  int normalPresents = 0, fastPresents = 0, fastToggledPresents = 0;
  const std::string normal = RunNewGame(walk, 480, "", &normalPresents);
  const std::string fast = RunNewGame(walk + "0 down Tab\n", 480, "", &fastPresents);
  ASSERT_FALSE(normal.empty());
  EXPECT_EQ(fast, normal);
  EXPECT_LT(fastPresents, normalPresents / 3) << "at 4x only every fourth frame is shown";
  // The toggle form at another speed: a tap switches it on.
  const std::string config = Config("[Tassel]\nFastForward=8\nFastForwardToggle=1\n");
  const std::string toggled = RunNewGame(walk + "0 tap Tab\n", 480, config, &fastToggledPresents);
  EXPECT_EQ(toggled, normal);
  EXPECT_LT(fastToggledPresents, normalPresents / 6);
  // The comparison can fail: another walk ends elsewhere.
  EXPECT_NE(RunNewGame("0 down Left\n", 480, "", nullptr), normal);
}

// Bindings are written back by name: every key code reads back as itself.
TEST(ComfortKeyNames, EveryCodeHasANameThatReadsBack) {
  for (int code = 1; code < VK::Count; ++code) EXPECT_EQ(KeyCodeFromName(KeyNameOf(code)), code) << code;
  EXPECT_EQ(KeyNameOf(VK::Tab), "Tab");
  EXPECT_EQ(KeyNameOf(VK::F1 + 7), "F8");
  EXPECT_EQ(KeyNameOf(0), "");
  EXPECT_EQ(KeyNameOf(VK::Count), "");
  std::vector<int> keys;
  std::string error;
  EXPECT_TRUE(ParseKeyList("Tab, f7 Tab", keys, error));
  EXPECT_EQ(KeyListText(keys), "Tab, F7");
  EXPECT_FALSE(ParseKeyList("Tab, Alt", keys, error));
  EXPECT_FALSE(ParseKeyList("A B C D E F G H I", keys, error));
  EXPECT_EQ(KeyListText(keys), "Tab, F7") << "a refused list leaves the keys as they were";
}

// The settings file: values out of range are brought into it, unreadable ones keep the
// default with a message, and writing keeps the lines this program does not know.
TEST_F(Comfort, SettingsReadClampAndWriteBack) {
  struct TCase {
    const char* Text;
    int FastForward, Music, Scale;
    bool Smooth, Mute;
    size_t Problems;
  };
  const TCase cases[] = {
      {"", 4, 100, 2, false, true, 0},
      {"[Tassel]\nFastForward=99\n[Audio]\nMusicVolume=-3\nMuteWhenInactive=no\n[Display]\nWindowScale=1\n"
       "Scaling=Smooth\n",
       10, 0, 2, true, false, 0},
      {"[Tassel]\nFastForward=fast\n[Audio]\nMusicVolume=40\n[Display]\nWindowScale=3\nScaling=blurry\n", 4,
       40, 3, false, true, 2},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> problems;
    const TUserSettings s = TUserSettings::Read(TUserConfig(Config(c.Text)), &problems);
    EXPECT_EQ(s.FastForward, c.FastForward) << c.Text;
    EXPECT_EQ(s.MusicVolume, c.Music) << c.Text;
    EXPECT_EQ(s.WindowScale, c.Scale) << c.Text;
    EXPECT_EQ(s.SmoothScaling, c.Smooth) << c.Text;
    EXPECT_EQ(s.MuteWhenInactive, c.Mute) << c.Text;
    EXPECT_EQ(problems.size(), c.Problems) << c.Text;
  }
  const std::string file =
      Config("; mine\n[Keys]\nDecision = Q\nFastForward = F7, Backspace\n[Audio]\nSoundFont = x.sf2\n");
  TUserConfig config(file);
  TUserSettings s = TUserSettings::Read(config);
  EXPECT_EQ(s.FastForwardKeys, (std::vector<int>{VK::F1 + 6, VK::Back}));
  s.SoundVolume = 35;
  s.SmoothScaling = true;
  s.FastForwardKeys = {VK::Tab};
  s.Write(config);
  ASSERT_TRUE(config.Save());
  const TUserConfig again(file);
  EXPECT_EQ(again.ReadString("Audio", "SoundFont", ""), "x.sf2");
  EXPECT_EQ(again.ReadString("Keys", "Decision", ""), "Q");
  const TUserSettings read = TUserSettings::Read(again);
  EXPECT_EQ(read.SoundVolume, 35);
  EXPECT_TRUE(read.SmoothScaling);
  EXPECT_EQ(read.FastForwardKeys, std::vector<int>{VK::Tab});
  EXPECT_EQ(ReadFile(file).rfind("; mine\n", 0), 0u);
}

// F8 saves the screen in the pictures folder the environment names, else in the one
// under the home folder.
TEST_F(Comfort, ScreenshotKeyWritesIntoThePicturesFolder) {
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "XDG_PICTURES_DIR" : "HOME");
    const fs::path home = Root / "home", pictures = Root / "shots";
    SetVariable("HOME", home.string());
    SetVariable("XDG_PICTURES_DIR", named ? pictures.c_str() : nullptr);
    const fs::path folder = named ? pictures / "tassel" : home / "Pictures" / "tassel";
    Platform::THeadlessPlatform platform;
    platform.SetScript(Platform::ParseInputScript("40 tap F8\n"));
    TGameMain main(platform, Options(60));
    ASSERT_EQ(main.Run(), 0);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().rfind("demo-20", 0), 0u) << files[0];
    EXPECT_EQ(files[0].extension(), ".png");
    EXPECT_EQ(ReadFile(files[0]).substr(1, 3), "PNG");
  }
}

namespace {

// The captured audio of the demo game's title, with New Game chosen at frame 60 (its
// decision sound plays for 180 ms; headless MIDI is silent), and the window in the
// background from frame 62 to 90 when `blur` is set.
std::vector<int16_t> TitleSound(const TGameOptions& options, bool blur) {
  Platform::THeadlessPlatform platform;
  platform.CaptureAudio(true);
  platform.SetScript(
      Platform::ParseInputScript(blur ? "60 tap Enter\n62 blur\n90 focus\n" : "60 tap Enter\n"));
  TGameMain main(platform, options);
  EXPECT_EQ(main.Run(), 0);
  return platform.RenderedAudio();
}

}  // namespace

TEST_F(Comfort, SoundVolumeScalesTheRenderedAudio) {
  TGameOptions options = Options(100);
  const std::vector<int16_t> full = TitleSound(options, false);
  options.ConfigFile = Config("[Audio]\nSoundVolume=40\n");
  const std::vector<int16_t> quiet = TitleSound(options, false);
  ASSERT_EQ(quiet.size(), full.size());
  double loud = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    loud += std::abs(full[i]);
    ASSERT_NEAR(quiet[i], full[i] * 0.4, 1.0) << "sample " << i;
  }
  EXPECT_GT(loud / full.size(), 10.0) << "the decision sound was heard";
}

TEST_F(Comfort, TheSoundIsMutedWhileTheWindowIsInTheBackground) {
  TGameOptions options = Options(100);
  const std::vector<int16_t> heard = TitleSound(options, true);
  options.ConfigFile = Config("[Audio]\nMuteWhenInactive=0\n");
  // The first 20 black frames, then the title; the blur comes 62 frames in (44.1 kHz, stereo).
  const size_t from = 2 * (44100 * 63 / 60), to = 2 * (44100 * 89 / 60);
  const std::vector<int16_t> unmuted = TitleSound(options, true);
  ASSERT_GE(heard.size(), to);
  ASSERT_GE(unmuted.size(), to);
  bool silent = true, sounding = false;
  for (size_t i = from; i < to; ++i) {
    silent = silent && heard[i] == 0;
    sounding = sounding || unmuted[i] != 0;
  }
  EXPECT_TRUE(silent);
  EXPECT_TRUE(sounding) << "without muting the sound goes on in the background";
}

// F1 opens the settings screen over the paused game; each line changes its setting,
// keys are bound by pressing them, and closing saves everything to the file.
TEST_F(Comfort, SettingsScreenChangesAndSavesEachSetting) {
  const std::string file = Config("; kept\n");
  TGameOptions options = Options(300);
  options.ConfigFile = file;
  Platform::THeadlessPlatform platform;
  platform.SetScript(Platform::ParseInputScript(
      "40 tap F1\n"
      "50 tap Right\n"                           // window size 3x
      "55 tap Down\n60 tap Enter\n"              // full screen
      "65 tap Down\n70 tap Enter\n"              // smooth scaling
      "75 tap Down\n80 tap Left\n"               // music 95
      "85 tap Down\n90 tap Left\n95 tap Left\n"  // sound 90
      "100 tap Down\n105 tap Enter\n"            // no muting in the background
      "110 tap Down\n115 tap Right\n"            // fast-forward 5x
      "120 tap Down\n125 tap Enter\n"            // fast-forward toggles
      "130 tap Down\n135 tap Enter\n"            // the key page
      "140 tap Enter\n145 tap W\n"               // Up = W
      "150 tap Down\n155 tap Down\n160 tap Down\n165 tap Down\n170 tap Enter\n175 tap Q\n"  // Decision = Q
      "180 tap Down\n185 tap Down\n190 tap Down\n195 tap Q\n200 tap F7\n"  // fast-forward = F7
      "210 tap Escape\n220 tap Escape\n"));
  TGameMain main(platform, options);
  uint32_t framesAtOpen = 0, framesAtClose = 0;
  bool opened = false;
  main.OnPass = [&] {
    if (main.SettingsScreen() && !opened) {
      opened = true;
      framesAtOpen = main.System().Frames();
    }
    if (opened && !main.SettingsScreen() && framesAtClose == 0) framesAtClose = main.System().Frames();
  };
  ASSERT_EQ(main.Run(), 0);
  ASSERT_TRUE(opened);
  EXPECT_LE(framesAtClose - framesAtOpen, 1u) << "the game is paused underneath";
  EXPECT_TRUE(platform.FullScreen());
  EXPECT_EQ(main.Settings().WindowScale, 3);
  EXPECT_TRUE(main.Settings().SmoothScaling);
  const TUserConfig saved(file);
  const std::pair<const char*, const char*> expected[][3] = {
      {{"Display", "WindowScale"}, {"Display", "Scaling"}, {"Audio", "MusicVolume"}},
      {{"Audio", "SoundVolume"}, {"Audio", "MuteWhenInactive"}, {"Tassel", "FastForward"}},
      {{"Tassel", "FastForwardToggle"}, {"Keys", "Up"}, {"Keys", "Decision"}},
  };
  const char* values[] = {"3", "smooth", "95", "90", "0", "5", "1", "W", "Q"};
  int n = 0;
  for (const auto& row : expected)
    for (const auto& [section, key] : row) EXPECT_EQ(saved.ReadString(section, key, "?"), values[n++]) << key;
  EXPECT_EQ(saved.ReadString("Keys", "FastForward", ""), "F7");
  EXPECT_EQ(saved.ReadString("Keys", "Cancel", ""), "Escape, Num0, Insert, X, C, V, B, N")
      << "unchanged rows as they were";
  EXPECT_EQ(ReadFile(file).rfind("; kept\n", 0), 0u);
  EXPECT_EQ(main.Settings().FastForward, 5);
}
