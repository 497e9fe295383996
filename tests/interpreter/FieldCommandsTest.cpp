// The commands of the screen, pictures, music and scenes: their modes and waits, the
// line lengths that change what a parameter means, picture numbers outside the list,
// the teleport variants, settings and permissions, and the free inn.
#include <gtest/gtest.h>

#include "interpreter/ScriptWorld.h"
#include "state/LGD_PartyInfo.h"
#include "state/RecordingAudio.h"

namespace {

// Records each host request as a string in Calls, in call order, so a test can compare a whole
// sequence at once; PrepareShop keeps the last shop, and Erased sets what ScreenErased reports.
struct TRecordingHost : TScriptHost {
  std::vector<std::string> Calls;
  TScriptShop Shop;
  bool Erased = false;
  // The record reads "teleport map x y direction", e.g. "teleport 2 5 6 0" for a line with no
  // direction parameter.
  void RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) override {
    Calls.push_back("teleport " + std::to_string(map) + " " + std::to_string(x) + " " + std::to_string(y) +
                    " " + std::to_string(direction));
  }
  void PerformTeleport() override { Calls.push_back("perform"); }
  void PrepareShop(const TScriptShop& shop) override { Shop = shop; }
  bool ScreenErased() const override { return Erased; }
  void EraseScreenWith(int transition) override { Calls.push_back("erase " + std::to_string(transition)); }
  void ShowScreenWith(int transition) override { Calls.push_back("show " + std::to_string(transition)); }
  void PlayMovie(const std::string& name, int x, int y, int w, int h) override {
    Calls.push_back("movie " + name + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string(w) + "x" + std::to_string(h));
  }
};

// Points the world's interpreter at the recording host and its context at the recording audio, so
// every command's outside effect lands in Host.Calls or Audio.Calls; the system state is linked to
// the same context.
struct TCommandWorld : TScriptWorld {
  TRecordingHost Host;
  TRecordingAudio Audio;
  TCommandWorld() {
    Interpreter.Host = &Host;
    Context.Audio = &Audio;
    System.Context = &Context;
  }
  // Executes one line in the map interpreter; the wait it leaves.
  int32_t RunLine(const TTestLine& line) {
    // The script is started as common event 99 and only one command is executed, so the WaitCount
    // returned is what that single command set, before any frame could count it down.
    MapScripter.StartScript(0, MakeScript({line}), TScriptOrigin::OfCommonEvent(99));
    Interpreter.ExecuteCommand(MapScripter);
    return MapScripter.WaitCount;
  }
};

}  // namespace

TEST(ScreenCommands, TintFlashAndShakeByModeWithTheirWaits) {
  struct TCase {
    TTestLine Line;
    int32_t wait;
    int32_t flashMode, flashFrames, shakeMode, shakeFrames;
  };
  // One tenth of a second is six frames here: tint p4 10 gives 60, flash p4 5 gives 30, shake p2 4
  // gives 24. Flash mode 1 keeps its 30 frames but does not wait, mode 2 leaves no frames, and
  // shake mode 1 sets 65535 frames without a wait.
  const TCase cases[] = {
      // tint: frames in tenths, wait flag p5
      {{11030, 0, {0, 0, 0, 0, 10, 1}}, 60, 0, 0, 0, 0},
      {{11030, 0, {0, 0, 0, 0, 0, 1}}, 1, 0, 0, 0, 0},  // waits at least a frame
      {{11030, 0, {0, 0, 0, 0, 10, 0}}, 0, 0, 0, 0, 0},
      // flash: mode p6 (0 when the line is shorter), wait only in mode 0
      {{11040, 0, {31, 31, 31, 31, 5, 1}}, 30, 0, 30, 0, 0},
      {{11040, 0, {31, 31, 31, 31, 5, 1, 0}}, 30, 0, 30, 0, 0},
      {{11040, 0, {31, 31, 31, 31, 5, 1, 1}}, 0, 1, 30, 0, 0},
      {{11040, 0, {31, 31, 31, 31, 5, 1, 2}}, 0, 2, 0, 0, 0},
      {{11040, 0, {31, 31, 31, 31, 5, 1, 3}}, 0, 0, 0, 0, 0},  // selects nothing
      // shake: mode p4
      {{11050, 0, {5, 5, 4, 1}}, 24, 0, 0, 0, 24},
      {{11050, 0, {5, 5, 4, 1, 1}}, 0, 0, 0, 1, 65535},
      {{11050, 0, {5, 5, 4, 1, 2}}, 0, 0, 0, 0, 0},
      {{11050, 0, {5, 5, 4, 1, 7}}, 0, 0, 0, 0, 0},
  };
  // Each case gets a fresh world, so no tint, flash or shake state carries from one case into the
  // next.
  for (const TCase& c : cases) {
    // Cases often differ only in line length and last parameter, so the trace names both to tell
    // failures apart.
    SCOPED_TRACE(testing::Message() << c.Line.Code << " with " << c.Line.Params.size() << " parameters, last "
                                    << c.Line.Params.back());
    TCommandWorld world;
    EXPECT_EQ(world.RunLine(c.Line), c.wait);
    EXPECT_EQ(world.Screen.FlashMode, c.flashMode);
    EXPECT_EQ(world.Screen.FlashFrames, c.flashFrames);
    EXPECT_EQ(world.Screen.ShakeMode, c.shakeMode);
    EXPECT_EQ(world.Screen.ShakeFrames, c.shakeFrames);
  }
  // A running shake and flash are stopped by mode 2.
  TCommandWorld world;
  // Both effects are started with 600 frames, so they are still running when the stop lines
  // execute.
  world.Screen.StartShake(5, 5, 600, 0);
  world.Screen.StartFlash(1, 2, 3, 31, 600, 1);
  // The shake line carries mode 2 in p4 and the flash line in p6; all their other parameters are
  // zero.
  world.Run(MakeScript({{11050, 0, {0, 0, 0, 0, 2}}, {11040, 0, {0, 0, 0, 0, 0, 0, 2}}}));
  EXPECT_EQ(world.Screen.ShakeFrames, 0);
  EXPECT_EQ(world.Screen.FlashMode, TLcfgScreen::fmStopped);
}

TEST(ScreenCommands, WeatherEraseShowAndThePanningCamera) {
  TCommandWorld world;
  // p1 9 is read back as strength 2, so the command does not store p1 as it is given.
  world.RunLine({11070, 0, {1, 9}});
  EXPECT_EQ(world.Screen.Weather, TLcfgScreen::wRain);
  EXPECT_EQ(world.Screen.WeatherStrength, 2);
  // Erase and show: p0 < 0 takes the teleport transitions of the system state.
  world.System.SetTransition(0, 7);
  world.System.SetTransition(1, 9);
  world.Run(MakeScript({{11010, 0, {-1}}, {11020, 0, {-1}}, {11010, 0, {3}}, {11020, 0, {4}}}));
  EXPECT_EQ(world.Host.Calls, (std::vector<std::string>{"erase 7", "show 9", "erase 3", "show 4"}));
  // An erased screen is not erased again.
  world.Host.Calls.clear();
  // With Erased true the host reports an erased screen, and the erase line then makes no host call
  // at all.
  world.Host.Erased = true;
  world.RunLine({11010, 0, {3}});
  EXPECT_TRUE(world.Host.Calls.empty());
}

TEST(PictureCommands, ShowMoveAndEraseByNumberWithTheLinesOwnLayouts) {
  TCommandWorld world;
  // Picture 4 below has p1 1, so its position comes from the variables named by p2 4 and p3 5: 70
  // and 80.
  world.System.SetVariable(4, 70);
  world.System.SetVariable(5, 80);
  // 15 parameters: the upper transparency is both halves'; 16: p14 is the lower one.
  world.RunLine({11110, 0, {3, 0, 10, 20, 1, 150, 30, 1, 90, 80, 70, 60, 1, 8, 55}, "Moon"});
  // The references three and four are kept across later commands, so the test relies on each item
  // staying at one address while other pictures are shown, moved or erased.
  const TLcfgPictureItem& three = *world.Pictures.Picture(3);
  EXPECT_EQ(three.Name, "Moon");
  EXPECT_EQ(three.X, 10);
  EXPECT_EQ(three.ScrollsWithMap, 1);
  EXPECT_EQ(three.Magnification, 150);
  EXPECT_EQ(three.LowerTransparency, 30);
  EXPECT_EQ(three.Effect, 1);
  EXPECT_EQ(three.EffectStrength, 8);
  world.RunLine({11110, 0, {4, 1, 4, 5, 0, 100, 30, 1, 100, 100, 100, 100, 0, 0, 55, 0}, "Sun"});
  const TLcfgPictureItem& four = *world.Pictures.Picture(4);
  EXPECT_EQ(four.X, 70);
  EXPECT_EQ(four.Y, 80);
  EXPECT_EQ(four.LowerTransparency, 55);
  // Move: frames p14 in tenths, wait p15, lower transparency p16 on the longer line.
  EXPECT_EQ(world.RunLine({11120, 0, {4, 0, 100, 50, 0, 200, 10, 0, 0, 0, 0, 0, 0, 0, 5, 1}}), 30);
  EXPECT_EQ(four.TargetX, 100);
  EXPECT_EQ(four.TargetMagnification, 200);
  EXPECT_EQ(four.TargetLowerTransparency, 10);
  EXPECT_EQ(four.FramesLeft, 30);
  // p14 0 still waits one frame; the 17th parameter, 40, becomes the lower target transparency.
  EXPECT_EQ(world.RunLine({11120, 0, {4, 0, 100, 50, 0, 200, 10, 0, 0, 0, 0, 0, 0, 0, 0, 1, 40}}), 1);
  EXPECT_EQ(four.TargetLowerTransparency, 40);
  // Only picture 4 is erased; picture 3 must stay shown.
  world.RunLine({11130, 0, {4}});
  EXPECT_FALSE(four.IsShown());
  EXPECT_TRUE(three.IsShown());
}

TEST(PictureCommands, ANumberOutsideTheListIsIgnoredWithOneLogLine) {
  // Each number lies outside the list; show, move and erase each log once, and the script still
  // reaches the trace line.
  for (int32_t number : {0, 1001, -3, 100000}) {
    SCOPED_TRACE(number);
    TCommandWorld world;
    world.Run(MakeScript({{11110, 0, {number, 0, 1, 1, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0}, "X"},
                          {11120, 0, {number}},
                          {11130, 0, {number}},
                          {kTrace, 0, {1}}}));
    EXPECT_EQ(world.Trace(), std::vector<int32_t>{1});  // the script went on
    ASSERT_EQ(world.Log.size(), 3u);
    // Only the first log line's text is checked; the other two are only counted.
    EXPECT_NE(world.Log[0].find("picture " + std::to_string(number) + " does not exist"), std::string::npos);
  }
}

TEST(PictureCommands, NumbersAbove126AreMadeByTheirFirstShow) {
  TCommandWorld world;
  world.Run(
      MakeScript({{11120, 0, {500, 0, 1, 1, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0}},  // never shown: nothing
                  {11130, 0, {600}},
                  {11110, 0, {300, 0, 7, 9, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0}, "X"},
                  {11120, 0, {300, 0, 40, 50, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 20, 0}}}));
  EXPECT_TRUE(world.Log.empty());
  TLcfgPicture& pictures = world.Pictures;
  // Picture returns nullptr for numbers that no show has made.
  EXPECT_EQ(pictures.Picture(500), nullptr);
  EXPECT_EQ(pictures.Picture(600), nullptr);
  TLcfgPictureItem* picture = pictures.Picture(300);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Name, "X");
  EXPECT_EQ(picture->TargetX, 40);
  // The move's p14 20 tenths gives 120 frames; one UpdateAll takes one frame off.
  EXPECT_EQ(picture->FramesLeft, 120);
  pictures.UpdateAll();
  EXPECT_EQ(picture->FramesLeft, 119);
  world.RunLine({11130, 0, {300}});
  EXPECT_FALSE(picture->IsShown());
}

TEST(FieldCommands, TeleportVariants) {
  struct TCase {
    TTestLine Line;
    std::string request;
  };
  // 10810 takes map, x and y as given; 10830 reads them from the variables named by p0..p2 (11,
  // 12, 13 hold 4, 7, 9). Without p3 the direction is 0.
  const TCase cases[] = {
      {{10810, 0, {2, 5, 6}}, "teleport 2 5 6 0"},
      {{10810, 0, {2, 5, 6, 3}}, "teleport 2 5 6 3"},
      {{10830, 0, {11, 12, 13}}, "teleport 4 7 9 0"},
      {{10830, 0, {11, 12, 13, 2}}, "teleport 4 7 9 2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.request);
    TCommandWorld world;
    // The variables are set for every case; only the 10830 lines read them.
    world.System.SetVariable(11, 4);
    world.System.SetVariable(12, 7);
    world.System.SetVariable(13, 9);
    world.RunLine(c.Line);
    // The map interpreter carries it out at once.
    EXPECT_EQ(world.Host.Calls, (std::vector<std::string>{c.request, "perform"}));
    // A parallel script leaves it to the end of the frame.
    TLcfgRegularScripter parallel;
    parallel.Context = &world.Context;
    parallel.StartScript(0, MakeScript({c.Line}), TScriptOrigin::OfCommonEvent(1));
    // The map interpreter's calls are cleared first, so only the parallel run's calls are
    // compared.
    world.Host.Calls.clear();
    world.Interpreter.RunParallel(parallel);
    EXPECT_EQ(world.Host.Calls, std::vector<std::string>{c.request});
  }
}

TEST(SceneCommands, SettingsAndPermissions) {
  TCommandWorld world;
  // p0 0 forbids on the four permission lines; 10690 {3, 20} sets transition 3. Only transition 3
  // and the music of p0 1 are checked, so the lines with p0 6 and 7 must leave those as they are.
  world.Run(MakeScript({{11820, 0, {0}},
                        {11840, 0, {0}},
                        {11930, 0, {0}},
                        {11960, 0, {0}},
                        {10690, 0, {3, 20}},
                        {10690, 0, {6, 20}},
                        {10660, 0, {1, 0, 80, 100, 50}, "Win"},
                        {10660, 0, {7, 0, 80, 100, 50}, "Never"},
                        {10670, 0, {11, 90, 100, 50}, "Use"}}));
  EXPECT_EQ(world.System.TeleportAllowed, 0);
  EXPECT_EQ(world.System.EscapeAllowed, 0);
  EXPECT_EQ(world.System.SaveAllowed, 0);
  EXPECT_EQ(world.System.MenuAllowed, 0);
  EXPECT_EQ(world.System.Transition(3), 20);
  EXPECT_EQ(world.System.VictoryMusic().Name, "Win");
  EXPECT_EQ(world.System.VictoryMusic().Volume, 80);
  EXPECT_EQ(world.System.SystemSound(11).Name, "Use");
  // p0 1 allows teleport and menu again.
  world.Run(MakeScript({{11820, 0, {1}}, {11960, 0, {1}}}));
  EXPECT_EQ(world.System.TeleportAllowed, 1);
  EXPECT_EQ(world.System.MenuAllowed, 1);
}

TEST(SceneCommands, MusicWithFadesMemorizedMusicSoundsAndMovies) {
  TCommandWorld world;
  // p0 is the fade-in time, p1 the volume, p2 the tempo and p3 the balance, and the audio receives
  // them in that order after "play".
  world.RunLine({11510, 0, {1500, 90, 110, 40}, "Theme"});
  EXPECT_EQ(world.Audio.Calls,
            (std::vector<std::string>{"play Theme", "fadein 1500", "volume 90", "tempo 110", "balance 40"}));
  EXPECT_EQ(world.System.CurrentMusic.Name, "Theme");
  // The memorized copy is Theme with its fade of 1500; playing Other afterwards must not change
  // it.
  world.Run(MakeScript({{11530, 0}, {11520, 0, {2000}}, {11510, 0, {0, 100, 100, 50}, "Other"}}));
  EXPECT_EQ(world.System.MemorizedMusic.Name, "Theme");
  EXPECT_EQ(world.System.MemorizedMusic.FadeTime, 1500);
  // The memorized music comes back without its fade-in.
  world.Audio.Calls.clear();
  // The memorized music is replayed with "fadein 0", although its stored FadeTime is 1500.
  world.RunLine({11540, 0});
  EXPECT_EQ(world.Audio.Calls,
            (std::vector<std::string>{"play Theme", "fadein 0", "volume 90", "tempo 110", "balance 40"}));
  world.Audio.Calls.clear();
  // The name "(OFF)" stops all sounds instead of playing a sound of that name.
  world.Run(MakeScript({{11550, 0, {80, 100, 50}, "Bell"}, {11550, 0, {80, 100, 50}, "(OFF)"}}));
  EXPECT_EQ(world.Audio.Calls, (std::vector<std::string>{"sound Bell 80 100 50", "stop sounds"}));
  // The movie: by variables when p0 is set; the music plays again afterwards.
  world.System.SetVariable(1, 16);
  world.System.SetVariable(2, 24);
  world.Host.Calls.clear();
  // With p0 1, x and y come from the variables named by p1 1 and p2 2 (16 and 24); p3 and p4 are
  // the width and height as given.
  world.RunLine({11560, 0, {1, 1, 2, 160, 120}, "Intro"});
  EXPECT_EQ(world.Host.Calls, std::vector<std::string>{"movie Intro 16 24 160x120"});
}

// Counts RunInn calls, so a test can tell whether the party rested.
struct TInnHost : TRecordingHost {
  int Inns = 0;
  void RunInn() override { ++Inns; }
};

// A message window that stays open until the test answers.
struct TInnWindow : IMessageWindow {
  // StartMessage counts each message and opens the window; Close leaves Open as it is, so tests
  // clear Open themselves.
  int Messages = 0;
  bool Open = false;
  void StartMessage() override {
    ++Messages;
    Open = true;
  }
  void StartBattleLine() override {}
  void AddLine(const std::string&) override {}
  void AddChoice(const std::string&) override {}
  int LineCount() const override { return 0; }
  void ShowGold() override {}
  void Close() override {}
  void StartClose() override {}
  // HasSheet follows Open, so the script waits for as long as the test keeps Open true.
  bool HasSheet() const override { return Open; }
  int32_t ClosingStep() const override { return 0; }
};

TEST(SceneCommands, AFreeInnAsksNothingAndStaysAtOnce) {
  TCommandWorld world;
  TInnHost host;
  world.Interpreter.Host = &host;
  TInnWindow window;
  world.Context.MessageWindow = &window;
  // An inn line with price p1 0, then its stay case (tracing 1), its leave case (tracing 2) and
  // the end line, run for two frames.
  world.Run(MakeScript(
                {{10730, 0, {0, 0}}, {20730, 0}, {kTrace, 1, {1}}, {20731, 0}, {kTrace, 1, {2}}, {20732, 0}}),
            2);
  EXPECT_EQ(window.Messages, 0);
  EXPECT_EQ(host.Inns, 1);
  EXPECT_EQ(world.Trace(), std::vector<int32_t>{1});
}

// A paid inn asks; staying costs its price before the party rests, leaving costs nothing.
TEST(SceneCommands, StayingAtAPaidInnCostsItsPrice) {
  // Answer 0 takes the stay case and answer 1 the leave case.
  for (const int32_t answer : {0, 1}) {
    SCOPED_TRACE(answer);
    TCommandWorld world;
    TInnHost host;
    world.Interpreter.Host = &host;
    TInnWindow window;
    world.Context.MessageWindow = &window;
    TLcfgPartyInfo party;
    world.Context.PartyInfo = &party;
    // With 100 gold and a price of 30, staying leaves 70.
    party.Gold = 100;
    // One frame puts the question up and leaves ChoiceResult, inherited from IMessageWindow, for
    // the test to call.
    world.Run(MakeScript({{10730, 0, {0, 30}}}), 1);
    ASSERT_EQ(window.Messages, 1);
    ASSERT_TRUE(window.ChoiceResult);
    // A frame without an answer must neither run the inn nor take gold.
    world.Interpreter.RunMapFrame(world.MapScripter);
    EXPECT_EQ(host.Inns, 0) << "the question is still open";
    // The answer alone is not enough: the window must also stop reporting a sheet before the next
    // frame takes the chosen case.
    window.ChoiceResult(answer);
    window.Open = false;
    world.Interpreter.RunMapFrame(world.MapScripter);
    EXPECT_EQ(party.Gold, answer == 0 ? 70 : 100);
    EXPECT_EQ(host.Inns, answer == 0 ? 1 : 0);
  }
}
