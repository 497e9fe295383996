/*
 * Turns the program's argument list into a TGameOptions record and supplies the help text.
 * ParseCommandLine walks the arguments once, sending anything that is not an option to Positional
 * and looking each option up in the table built by Options(), whose entries say whether a value is
 * needed and then apply it. Value parsers such as ParseInteger, ParseFrameFile, ParseMapSnapshot
 * and ParseBattleTest throw ECommandLineError on bad input. After the walk, the positional words
 * are mapped onto the same fields and the rules between options are checked. PositionalBattleTest
 * reads the four trailing positional integers separately and reports failure as EGameError.
 */
#include "shell/CommandLine.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "base/Errors.h"
#include "base/TextEncoding.h"

namespace {

// Accepts only a decimal integer, possibly negative, and nothing else, within [low, high]:
// from_chars takes no leading plus or spaces, ptr != end rejects trailing text such as "12x", and
// a value beyond int64 fails with a range error. Example: "300" with range 0..255 throws "invalid
// value '300' for ...".
int64_t ParseInteger(const std::string& option, const std::string& value, int64_t low, int64_t high) {
  int64_t n = 0;
  const char* end = value.data() + value.size();
  auto [ptr, ec] = std::from_chars(value.data(), end, n);
  if (value.empty() || ec != std::errc() || ptr != end || n < low || n > high)
    throw ECommandLineError{"invalid value '" + value + "' for " + option};
  return n;
}

// [FRAME:]FILE of --screenshot and --save-out.
TScreenshotRequest ParseFrameFile(const std::string& option, const std::string& value) {
  TScreenshotRequest request;
  const size_t colon = value.find(':');
  // The prefix counts as a frame only when it is non-empty and made only of digits: "120:shot.png"
  // gives frame 120 and file "shot.png", while "a:b.png" or ":b.png" is kept whole as the file
  // name.
  if (colon != std::string::npos && colon > 0 && value.find_first_not_of("0123456789") == colon) {
    request.Frame = ParseInteger(option, value.substr(0, colon), 0, INT64_MAX);
    request.FileName = value.substr(colon + 1);
  } else {
    request.FileName = value;
  }
  // "12:" parses the frame and then fails here, as does an empty value.
  if (request.FileName.empty()) throw ECommandLineError{option + " needs a file name"};
  return request;
}

// Always yields at least one part and keeps empty ones: "" gives one empty part, "1,,2" three with
// the middle empty; an empty part later fails ParseInteger.
std::vector<std::string> SplitCommas(const std::string& value) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    parts.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

TMapSnapshotRequest ParseMapSnapshot(const std::string& value) {
  const std::vector<std::string> parts = SplitCommas(value);
  // Two parts are rejected so that X and Y always come together; with one part X and Y keep the
  // request's defaults.
  if (parts.size() != 1 && parts.size() != 3 && parts.size() != 4)
    throw ECommandLineError{"--map-snapshot needs MAP[,X,Y[,FRAME]]"};
  TMapSnapshotRequest request;
  request.MapId = static_cast<int32_t>(ParseInteger("--map-snapshot", parts[0], 1, 99999));
  if (parts.size() >= 3) {
    request.X = static_cast<int32_t>(ParseInteger("--map-snapshot", parts[1], -100000, 100000));
    request.Y = static_cast<int32_t>(ParseInteger("--map-snapshot", parts[2], -100000, 100000));
  }
  // FRAME is checked against the full uint32 range before the cast, so the cast cannot change it.
  if (parts.size() == 4)
    request.Frame = static_cast<uint32_t>(ParseInteger("--map-snapshot", parts[3], 0, UINT32_MAX));
  return request;
}

TBattleTestRequest ParseBattleTest(const std::string& value) {
  const std::vector<std::string> parts = SplitCommas(value);
  // Layout, condition and terrain are all or nothing; with only TROOP they keep the request's
  // defaults.
  if (parts.size() != 1 && parts.size() != 4)
    throw ECommandLineError{"--battle-test needs TROOP[,LAYOUT,CONDITION,TERRAIN]"};
  TBattleTestRequest request;
  request.Troop = static_cast<int32_t>(ParseInteger("--battle-test", parts[0], 1, 99999));
  if (parts.size() == 4) {
    request.BackdropLayout = static_cast<int32_t>(ParseInteger("--battle-test", parts[1], -99999, 99999));
    // Condition has the only narrow range, 0 to 4; layout and terrain accept anything within plus
    // or minus 99999.
    request.Condition = static_cast<int32_t>(ParseInteger("--battle-test", parts[2], 0, 4));
    request.Terrain = static_cast<int32_t>(ParseInteger("--battle-test", parts[3], -99999, 99999));
  }
  return request;
}

// TakesValue decides whether ParseCommandLine reads a value for the option; Apply stores it, or
// sets a flag and ignores the empty string it is given.
struct TOptionSpec {
  bool TakesValue;
  std::function<void(TGameOptions&, const std::string&)> Apply;
};

const std::map<std::string, TOptionSpec>& Options() {
  // Built once, on the first call. Options applied later overwrite earlier ones, so "--window
  // --fullscreen" ends full screen, while --screenshot and --save-out append each time they are
  // given.
  static const std::map<std::string, TOptionSpec> options = {
      {"--game", {true, [](TGameOptions& o, const std::string& v) { o.GameFolder = v; }}},
      {"--window", {false, [](TGameOptions& o, const std::string&) { o.Window = true; }}},
      {"--fullscreen", {false, [](TGameOptions& o, const std::string&) { o.Window = false; }}},
      {"--test-play", {false, [](TGameOptions& o, const std::string&) { o.TestPlayMode = true; }}},
      {"--hide-title", {false, [](TGameOptions& o, const std::string&) { o.ShowTitle = false; }}},
      {"--headless", {false, [](TGameOptions& o, const std::string&) { o.Headless = true; }}},
      {"--frames",
       {true,
        [](TGameOptions& o, const std::string& v) { o.Frames = ParseInteger("--frames", v, 0, INT64_MAX); }}},
      {"--input", {true, [](TGameOptions& o, const std::string& v) { o.InputScript = v; }}},
      {"--battle-test",
       {true, [](TGameOptions& o, const std::string& v) { o.BattleTest = ParseBattleTest(v); }}},
      {"--map-snapshot",
       {true, [](TGameOptions& o, const std::string& v) { o.MapSnapshot = ParseMapSnapshot(v); }}},
      {"--no-events", {false, [](TGameOptions& o, const std::string&) { o.NoEvents = true; }}},
      {"--new-game", {false, [](TGameOptions& o, const std::string&) { o.NewGame = true; }}},
      {"--screenshot",
       {true, [](TGameOptions& o,
                 const std::string& v) { o.Screenshots.push_back(ParseFrameFile("--screenshot", v)); }}},
      {"--load-save", {true, [](TGameOptions& o, const std::string& v) { o.LoadSave = v; }}},
      {"--save-out",
       {true, [](TGameOptions& o,
                 const std::string& v) { o.SaveOuts.push_back(ParseFrameFile("--save-out", v)); }}},
      {"--audio-out", {true, [](TGameOptions& o, const std::string& v) { o.AudioOut = v; }}},
      {"--config", {true, [](TGameOptions& o, const std::string& v) { o.ConfigFile = v; }}},
      {"--seed",
       {true,
        [](TGameOptions& o, const std::string& v) {
          o.Seed = static_cast<uint32_t>(ParseInteger("--seed", v, 0, UINT32_MAX));
        }}},
      {"--encoding",
       {true,
        [](TGameOptions& o, const std::string& v) {
          o.CodePage = TextEncoding::ParseCodePage(v);
          // A result of 0 is taken as an unrecognised code page.
          if (o.CodePage == 0) throw ECommandLineError{"unknown code page '" + v + "' for --encoding"};
        }}},
      {"--no-package-check", {false, [](TGameOptions& o, const std::string&) { o.NoPackageCheck = true; }}},
      {"--strict-assets", {false, [](TGameOptions& o, const std::string&) { o.StrictAssets = true; }}},
      {"--show-missing", {false, [](TGameOptions& o, const std::string&) { o.ShowMissing = true; }}},
      {"--check", {false, [](TGameOptions& o, const std::string&) { o.Check = true; }}},
      {"--help", {false, [](TGameOptions& o, const std::string&) { o.ShowHelp = true; }}},
      {"-h", {false, [](TGameOptions& o, const std::string&) { o.ShowHelp = true; }}},
      {"--version", {false, [](TGameOptions& o, const std::string&) { o.ShowVersion = true; }}},
  };
  return options;
}

}  // namespace

TGameOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  TGameOptions options;
  // After "--", every remaining argument is positional, even ones starting with a dash.
  bool onlyPositional = false;
  // These record whether --window or --fullscreen was given, so the positional Window word cannot
  // override an explicit choice.
  bool windowOption = false, fullScreenOption = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" and any argument not starting with '-' are positional.
    if (onlyPositional || argument.size() < 2 || argument[0] != '-') {
      options.Positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      onlyPositional = true;
      continue;
    }
    std::string name = argument, value;
    bool hasValue = false;
    const size_t eq = argument.find('=');
    // Only long options may use "--name=value"; "-h=x" is looked up whole and rejected as unknown.
    // An '=' with nothing after it gives an empty value.
    if (argument.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = argument.substr(0, eq);
      value = argument.substr(eq + 1);
      hasValue = true;
    }
    auto it = Options().find(name);
    if (it == Options().end()) throw ECommandLineError{"unknown option '" + name + "'"};
    if (it->second.TakesValue && !hasValue) {
      if (i + 1 >= arguments.size()) throw ECommandLineError{"option " + name + " needs a value"};
      // The next argument is taken as the value even when it starts with '-': "--game --window"
      // sets the game folder to "--window".
      value = arguments[++i];
    } else if (!it->second.TakesValue && hasValue) {
      throw ECommandLineError{"option " + name + " takes no value"};
    }
    it->second.Apply(options, value);
    windowOption |= name == "--window";
    fullScreenOption |= name == "--fullscreen";
  }
  // Seven covers the mode word, HideTitle, Window and the four battle-test integers.
  if (options.Positional.size() > 7) throw ECommandLineError{"too many arguments"};

  // The positional form: comparisons are exact and case-sensitive.
  auto positional = [&](size_t index) {
    // A missing positional reads as an empty string, which matches none of the keywords.
    return index < options.Positional.size() ? options.Positional[index] : "";
  };
  if (positional(0) == "BattleTest") options.BattleTestMode = true;
  if (options.BattleTestMode || positional(0) == "TestPlay") options.TestPlayMode = true;
  // Each keyword is checked at its own index regardless of the others, so "TestPlay x Window"
  // still opens a window.
  if (positional(1) == "HideTitle") options.ShowTitle = false;
  // With neither option given, no Window word means full screen.
  if (!windowOption && !fullScreenOption) options.Window = positional(2) == "Window";
  // --battle-test implies both modes; this runs before the count check below, so it spares a
  // positional BattleTest from needing the four integers.
  if (options.BattleTest) options.BattleTestMode = options.TestPlayMode = true;
  if (options.BattleTestMode && !options.BattleTest && options.Positional.size() < 7)
    throw ECommandLineError{
        "BattleTest needs four more arguments: troop, background layout, condition, terrain"};
  // Headless runs always count as windowed, overriding both options and the positional word.
  if (options.Headless) options.Window = true;
  if (options.MapSnapshot && options.Screenshots.empty())
    throw ECommandLineError{"--map-snapshot needs --screenshot FILE"};
  if (options.NoEvents && !options.MapSnapshot)
    throw ECommandLineError{"--no-events goes with --map-snapshot"};
  // The snapshot request gets its own copy of these flags, taken after every option has been read,
  // so their order on the line does not matter.
  if (options.MapSnapshot) {
    options.MapSnapshot->NoEvents = options.NoEvents;
    options.MapSnapshot->ShowMissing = options.ShowMissing;
  }
  return options;
}

std::string CommandLineHelp() {
  // Nothing ties this text to the Options() table, so an option added there needs its line here
  // too.
  return R"(Usage: tassel [OPTIONS] [BattleTest|TestPlay [HideTitle [Window [TROOP LAYOUT CONDITION TERRAIN]]]]

Plays a role-playing game made as data. Without --game, the game is the current
folder when it holds Tassel.ldb, else the bundled demo game.

Positional form (as an authoring tool starts it):
  BattleTest | TestPlay   battle test (needs the four integers) or test play
  HideTitle               skip the title screen
  Window                  start in a window (otherwise full screen)

Options:
  --game DIR              the game folder
  --window, --fullscreen  start in a window or full screen
  --test-play             test play (as the positional TestPlay)
  --hide-title            skip the title screen (as the positional HideTitle)
  --headless              no window, no sound device: a virtual clock, scripted input
  --frames N              stop cleanly after N frames
  --input FILE            scripted input for headless runs (see README.md)
  --screenshot [FRAME:]FILE
                          write the screen as PNG after frame FRAME, or when the run
                          stops; may be given several times
  --load-save FILE        start the game from a save file (as Continue, without the title)
  --save-out [FRAME:]FILE write the game's state as a save file after frame FRAME, or
                          when the run stops (0: right after --load-save, before the
                          first frame); may be given several times
  --audio-out FILE        headless: write what the run played as a WAVE file
  --seed N                seed of the random generator (repeatable runs)
  --config FILE           the user configuration file (default: tassel.ini in
                          $XDG_CONFIG_HOME/tassel); headless runs read one only when
                          it is given here, and never its [Keys]
  --battle-test TROOP[,LAYOUT,CONDITION,TERRAIN]
                          battle test: the database's test party fights troop TROOP
                          (background layout, condition 0..4 and terrain default to 0);
                          prints "battle ended: victory|defeat|escape after N frames"
  --map-snapshot MAP[,X,Y[,FRAME]]
                          draw map MAP (panorama, tiles, the events at the pages a
                          new game shows, the vehicles and the party that start
                          there) centred on cell X, Y (default: the party's start
                          there, else the top-left) with the animations at frame
                          FRAME, write it to the --screenshot FILE and exit
  --no-events             with --map-snapshot: the tiles alone, no characters
  --new-game              start a new game at once, as the title's first command does
  --encoding PAGE         code page of the game's text: 932 (Shift-JIS), 936 (GBK),
                          949 (UHC), 950 (Big5), 874 or 1250..1258; default: the
                          Encoding key of Tassel.ini, else detected from the database
  --no-package-check      accepted for older scripts: a game whose shared asset
                          package is missing plays with stand-ins anyway
  --strict-assets         a picture or movie that cannot be loaded ends the game, and
                          a game whose shared asset package is missing does not start
                          (else it is a warning and the game goes on with a stand-in
                          drawn from its data)
  --show-missing          draw missing pictures as a checkerboard (or not at all) and
                          leave missing sounds silent, instead of drawing stand-ins
  --check                 report what of the game folder this program can use (pictures
                          that fail to load, assets the game names that are missing or
                          cannot be played, names that match only with another case);
                          exit status 0 when nothing is missing or fails
  --version               print the version
  -h, --help              this help

Keys while playing:
  F1                      settings: window size, full screen, scaling, volumes,
                          fast-forward and key bindings (saved to the configuration)
  F4, Alt+Enter           window or full screen
  F5                      normal or enlarged window (2x to 4x, a setting)
  F8                      save the screen as PNG in $XDG_PICTURES_DIR/tassel
                          (else ~/Pictures/tassel)
  F12                     restart the game
  Tab (held)              fast-forward (4x by default; [Keys] FastForward rebinds it)

Exit status: 0 on a normal end, 1 when the game stops on an error, 2 for a bad command line.
)";
}

// Reads positional arguments 3 to 6 as troop, background layout, condition and terrain; a missing
// one is empty and fails. Example: BattleTest HideTitle Window 5 0 1 2 gives 5, 0, 1, 2.
TBattleTestRequest PositionalBattleTest(const std::vector<std::string>& positional) {
  int32_t values[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::string text = 3 + i < static_cast<int>(positional.size()) ? positional[3 + i] : "";
    char* end = nullptr;
    // strtol sets errno only on failure, so it is cleared first; strtol accepts leading spaces and
    // a sign, while the *end test rejects trailing text. The bounds check matters where long is
    // wider than 32 bits.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
      throw EGameError(
          "Battle test arguments must be integers: troop, background layout, condition, terrain");
    values[i] = static_cast<int32_t>(value);
  }
  return {values[0], values[1], values[2], values[3]};
}
