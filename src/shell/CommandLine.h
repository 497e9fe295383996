#pragma once
// The command line: the positional form the authoring tool uses (BattleTest or
// TestPlay, HideTitle, Window, then the four battle-test integers) and the GNU-style
// options documented by --help.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TScreenshotRequest {
  int64_t Frame = -1;  // -1: when the run stops
  std::string FileName;
};

// --map-snapshot MAP[,X,Y[,FRAME]]: draw one map and exit.
struct TMapSnapshotRequest {
  int32_t MapId = 0;
  std::optional<int32_t> X, Y;  // the cell the screen centres on
  uint32_t Frame = 0;           // frame counter of the animations
  bool NoEvents = false;        // --no-events: the tiles alone, no characters
  bool ShowMissing = false;     // --show-missing: no stand-ins
};

// The battle of a battle test: --battle-test TROOP[,LAYOUT,CONDITION,TERRAIN], or the
// positional arguments 4 to 7 (read when the test starts).
struct TBattleTestRequest {
  int32_t Troop = 0;
  int32_t BackdropLayout = 0;
  int32_t Condition = 0;
  int32_t Terrain = 0;
};

struct TGameOptions {
  // Positional arguments 1..7 as given (missing ones are empty).
  std::vector<std::string> Positional;
  bool BattleTestMode = false;
  bool TestPlayMode = false;
  bool ShowTitle = true;
  bool Window = false;  // start in a window (else full screen)

  std::string GameFolder;  // --game; empty: current folder or the demo game
  bool Headless = false;
  int64_t Frames = -1;  // stop cleanly after this many frames (-1: run until closed)
  std::string InputScript;
  std::vector<TScreenshotRequest> Screenshots;
  std::string LoadSave;                      // --load-save: start from this save file
  std::vector<TScreenshotRequest> SaveOuts;  // --save-out: the game's state as save files
  std::string AudioOut;                      // headless: a WAVE file of everything the run played
  // --config: the user configuration file; empty: the default one (headless: none)
  std::string ConfigFile;
  std::optional<uint32_t> Seed;
  bool NoPackageCheck = false;
  bool StrictAssets = false;  // --strict-assets: unloadable pictures and movies are errors
  bool ShowMissing = false;   // --show-missing: no stand-ins, missing pictures show as such
  std::optional<TMapSnapshotRequest> MapSnapshot;
  bool NoEvents = false;                         // --no-events (map snapshots)
  std::optional<TBattleTestRequest> BattleTest;  // --battle-test
  int CodePage = 0;      // --encoding: the game's code page (0: from Tassel.ini, else detected)
  bool NewGame = false;  // --new-game: start a new game at once, as the title's first command
  bool Check = false;    // --check: report on the game folder instead of playing
  bool ShowHelp = false;
  bool ShowVersion = false;
};

// Thrown for a bad option or value; the message is one line.
struct ECommandLineError {
  std::string Message;
};

TGameOptions ParseCommandLine(const std::vector<std::string>& arguments);
// The battle-test arguments 4 to 7 of the positional form; throws EGameError with one
// fixed message when one is not a decimal integer.
TBattleTestRequest PositionalBattleTest(const std::vector<std::string>& positional);
std::string CommandLineHelp();
