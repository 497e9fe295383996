/*
 * Checks how ParseCommandLine turns argument lists into TGameOptions. It covers the positional
 * words, double-dash options given with a separate or an "=" value, and the one-line
 * ECommandLineError raised for each rejected form. Battle-test and map-snapshot requests are
 * checked field by field. PositionalBattleTest is checked on its own, since it reads its integers
 * apart from parsing and fails with EGameError instead. One test reads sections, keys and integers
 * from a TIniFile built from text.
 */
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "base/IniFile.h"
#include "shell/CommandLine.h"

namespace {
// Lets the Options test pass a braced list of strings straight to ParseCommandLine.
TGameOptions Parse(std::initializer_list<std::string> args) {
  return ParseCommandLine(args);
}
}  // namespace

TEST(CommandLine, PositionalForm) {
  // Each row lists the arguments and the four flags expected back: "BattleTest" turns on test play
  // as well, and positional words match only in their exact case.
  struct Case {
    std::vector<std::string> args;
    bool battle, testPlay, showTitle, window;
  };
  // The row with an empty second word and a trailing --fullscreen still shows the title and ends
  // with Window false.
  const Case cases[] = {
      {{}, false, false, true, false},
      {{"TestPlay"}, false, true, true, false},
      {{"TestPlay", "HideTitle", "Window"}, false, true, false, true},
      {{"testplay", "hidetitle", "window"}, false, false, true, false},  // exact and case-sensitive
      {{"Normal", "HideTitle"}, false, false, false, false},
      {{"BattleTest", "x", "Window", "1", "0", "0", "0"}, true, true, true, true},
      {{"TestPlay", "", "Window", "--fullscreen"}, false, true, true, false},
      {{"--window", "--test-play", "--hide-title"}, false, true, false, true},
  };
  // Each expectation prints the argument list, so a failing row can be told apart from the others.
  for (const Case& c : cases) {
    const TGameOptions o = ParseCommandLine(c.args);
    EXPECT_EQ(o.BattleTestMode, c.battle) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.TestPlayMode, c.testPlay) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.ShowTitle, c.showTitle) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.Window, c.window) << ::testing::PrintToString(c.args);
  }
}

// A value may follow its option as the next word or after "=". --screenshot may repeat and keeps
// its order: a bare name gets Frame -1, and an "N:" prefix sets the frame, as in "30:b.png" giving
// 30.
TEST(CommandLine, Options) {
  const TGameOptions o =
      Parse({"--game", "/g", "--headless", "--frames=120", "--input", "in.txt", "--screenshot", "a.png",
             "--screenshot", "30:b.png", "--seed", "7", "--no-package-check", "--strict-assets"});
  EXPECT_EQ(o.GameFolder, "/g");
  EXPECT_TRUE(o.Headless);
  EXPECT_EQ(o.Frames, 120);
  EXPECT_EQ(o.InputScript, "in.txt");
  ASSERT_EQ(o.Screenshots.size(), 2u);
  EXPECT_EQ(o.Screenshots[0].Frame, -1);
  EXPECT_EQ(o.Screenshots[0].FileName, "a.png");
  EXPECT_EQ(o.Screenshots[1].Frame, 30);
  EXPECT_EQ(o.Screenshots[1].FileName, "b.png");
  EXPECT_EQ(o.Seed, 7u);
  EXPECT_TRUE(o.NoPackageCheck);
  EXPECT_TRUE(o.StrictAssets);
  EXPECT_TRUE(Parse({"--help"}).ShowHelp);
  // With no --encoding, CodePage stays 0. A name such as big5 maps to its page (950), and a number
  // is taken as the page itself.
  EXPECT_EQ(o.CodePage, 0);
  EXPECT_EQ(Parse({"--encoding", "big5"}).CodePage, 950);
  EXPECT_EQ(Parse({"--encoding=1251"}).CodePage, 1251);
}

// Every list here must throw ECommandLineError with a non-empty message and no newline; a list
// that parses is reported as a failure. Other exception types are not caught, so they fail the
// test too.
TEST(CommandLine, BadInputIsAOneLineError) {
  // This covers unknown options, missing or non-integer values, negative frames, a seed too large
  // (99999999999), a value on the flag --window, positional BattleTest with too few words, eight
  // positional words, and --battle-test forms such as a zero troop or two fields.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "-1"},
      {"--frames", "12x"},
      {"--seed", "abc"},
      {"--seed", "99999999999"},
      {"--screenshot", "5:"},
      {"--encoding", "utf-8"},
      {"--encoding"},
      {"--window=yes"},
      {"BattleTest"},
      {"BattleTest", "a", "b", "c", "d"},
      {"1", "2", "3", "4", "5", "6", "7", "8"},
      {"--battle-test", "0"},
      {"--battle-test", "3,1"},
      {"--battle-test", "3,0,5,0"},
      {"--battle-test", "x"},
  };
  for (const auto& args : bad) {
    try {
      ParseCommandLine(args);
      ADD_FAILURE() << "accepted " << ::testing::PrintToString(args);
    } catch (const ECommandLineError& error) {
      EXPECT_FALSE(error.Message.empty());
      EXPECT_EQ(error.Message.find('\n'), std::string::npos);
    }
  }
}

// One --battle-test field turns on both BattleTestMode and TestPlayMode and leaves Condition at 0.
// Four fields fill Troop, BackdropLayout, Condition and Terrain in that order, so "7,2,3,-1" gives
// 2, 3 and -1 for the last three.
TEST(CommandLine, BattleTests) {
  const TGameOptions short_ = ParseCommandLine({"--battle-test", "4"});
  EXPECT_TRUE(short_.BattleTestMode);
  EXPECT_TRUE(short_.TestPlayMode);
  ASSERT_TRUE(short_.BattleTest);
  EXPECT_EQ(short_.BattleTest->Troop, 4);
  EXPECT_EQ(short_.BattleTest->Condition, 0);
  const TGameOptions full = ParseCommandLine({"--battle-test=7,2,3,-1"});
  ASSERT_TRUE(full.BattleTest);
  EXPECT_EQ(full.BattleTest->BackdropLayout, 2);
  EXPECT_EQ(full.BattleTest->Condition, 3);
  EXPECT_EQ(full.BattleTest->Terrain, -1);
  // The positional arguments are read when the test starts; one that is not an
  // integer stops the program with a message.
  const TBattleTestRequest positional = PositionalBattleTest({"BattleTest", "", "", "12", "1", "4", "3"});
  // In the seven-word form the fourth word is Troop (12) and the seventh is Terrain (3); the
  // second and third may be empty.
  EXPECT_EQ(positional.Troop, 12);
  EXPECT_EQ(positional.Terrain, 3);
  EXPECT_THROW(PositionalBattleTest({"BattleTest", "", "", "12", "1", "four", "3"}), EGameError);
  EXPECT_THROW(PositionalBattleTest({"BattleTest", "", "", "12", "1", "4", "99999999999"}), EGameError);
}

// Section and key names match in any case, and "\r\n" line ends are accepted. Values lose
// surrounding spaces. An integer reads its leading digits ("12abc" gives 12) and falls back to the
// default when there are none. A key found only in another section is not used.
TEST(IniFile, SectionsKeysAndIntegers) {
  const TIniFile ini = TIniFile::FromText(
      "; comment\n[Tassel]\r\nFullPackageFlag=1\r\nGameTitle = Quest of \xE9lan \r\n"
      "Number=12abc\nBad=x\n[Other]\nGameTitle=Nope\n");
  EXPECT_EQ(ini.ReadInteger("tassel", "fullpackageflag", 0), 1);
  EXPECT_EQ(ini.ReadString("Tassel", "GameTitle", "Sin título"), "Quest of \xE9lan");
  EXPECT_EQ(ini.ReadInteger("Tassel", "Number", 0), 12);
  EXPECT_EQ(ini.ReadInteger("Tassel", "Bad", 5), 5);
  EXPECT_EQ(ini.ReadString("Tassel", "Missing", "Sin título"), "Sin título");
  EXPECT_EQ(ini.ReadString("Missing", "GameTitle", "d"), "d");
  // A file that cannot be opened gives a TIniFile whose Exists is false and whose reads return the
  // defaults.
  const TIniFile none("/nonexistent/Tassel.ini");
  EXPECT_FALSE(none.Exists());
  EXPECT_EQ(none.ReadInteger("Tassel", "FullPackageFlag", 0), 0);
}

// One number sets MapId, leaves X unset and sets Frame to 0. Four numbers give map, x, y and
// frame, where x may be negative but frame may not.
TEST(CommandLine, MapSnapshot) {
  const TGameOptions one = ParseCommandLine({"--map-snapshot", "12", "--screenshot", "m.png"});
  ASSERT_TRUE(one.MapSnapshot);
  EXPECT_EQ(one.MapSnapshot->MapId, 12);
  EXPECT_FALSE(one.MapSnapshot->X);
  EXPECT_EQ(one.MapSnapshot->Frame, 0u);
  const TGameOptions all = ParseCommandLine({"--map-snapshot=3,-2,40,97", "--screenshot=m.png"});
  EXPECT_EQ(*all.MapSnapshot->X, -2);
  EXPECT_EQ(*all.MapSnapshot->Y, 40);
  EXPECT_EQ(all.MapSnapshot->Frame, 97u);
  // Map 0, 100000, empty or blank fields, and two or five fields are all rejected. So is a
  // snapshot with no --screenshot.
  for (const char* bad : {"", "0", "x", "1,2", "1,2,3,4,5", "1,,3", "1,2,3,-1", "100000"})
    EXPECT_THROW(ParseCommandLine({"--map-snapshot", bad, "--screenshot", "m.png"}), ECommandLineError)
        << bad;
  EXPECT_THROW(ParseCommandLine({"--map-snapshot", "1"}), ECommandLineError);
  // --no-events draws the tiles alone; it means nothing without a snapshot.
  EXPECT_FALSE(one.MapSnapshot->NoEvents);
  EXPECT_TRUE(ParseCommandLine({"--no-events", "--map-snapshot", "1", "--screenshot", "m.png"})
                  .MapSnapshot->NoEvents);
  EXPECT_THROW(ParseCommandLine({"--no-events"}), ECommandLineError);
}
