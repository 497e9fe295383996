// Event scripts that ask the player, through the real message window: the answer the
// window gives chooses the script's case, and a number lands in its variable.

#include <gtest/gtest.h>

#include "database/LD_DataBase.h"
#include "input/MultiInput.h"
#include "interpreter/LGD_Scripter.h"
#include "scenes/MessageWindow.h"
#include "scenes/WindowFixtures.h"

namespace {

// Members are built in declaration order, so Game exists before Window takes its Services and
// Context exists before Interpreter is built from it.
struct TScriptedMessage {
  TGame Game;
  TLcfMessageWindow Window{Game.Services};
  TLcfDataBase Data;
  TGameContext Context;
  TLcfgScripter Scripter;
  TEventInterpreter Interpreter{Context};

  TScriptedMessage() {
    Game.CurrentScene = 1;  // not the field: the window opens at once
    Context.DataBase = &Data;
    Context.System = &Game.GameSystem;
    Context.MessageWindow = &Window;
    Scripter.Context = &Context;
  }
  // Runs the given lines as common event 1.
  void Start(const std::vector<TLcfEventScriptLine>& lines) {
    TLcfEventScriptList script;
    script.Lines = lines;
    script.AddLine();
    Scripter.StartScript(0, script, TScriptOrigin::OfCommonEvent(1));
  }
  // A field frame: the window, then the script.
  void Frame(uint32_t repeated = 0, uint32_t pressed = 0) {
    // Input reaches only the window; the interpreter runs afterwards in the same frame and so sees
    // what the window did this frame.
    Game.Frame(Window, repeated, pressed);
    Interpreter.RunMapFrame(Scripter);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
};

TLcfEventScriptLine Line(int32_t code, int32_t indent, std::vector<int32_t> params, std::string text = {}) {
  TLcfEventScriptLine line;
  line.Code = code;
  line.Indent = indent;
  line.Params = std::move(params);
  line.Text = std::move(text);
  return line;
}

// Button bitmasks for the repeated and pressed arguments of Frame.
constexpr uint32_t Decision = InputButton::Bit(InputButton::Decision),
                   Cancel = InputButton::Bit(InputButton::Cancel), Down = InputButton::Bit(InputButton::Down),
                   Up = InputButton::Bit(InputButton::Up);

}  // namespace

TEST(MessageScript, TheChoiceTheWindowTakesRunsItsCase) {
  struct Case {
    uint32_t Move, Key;
    int32_t Expected;  // variable 1 afterwards: the case's number
  };
  // Cancel has a case of its own (value 4, setting 9).
  const Case cases[] = {{0, Decision, 1}, {Down, Decision, 2}, {0, Cancel, 9}};
  for (const Case& c : cases) {
    TScriptedMessage m;
    std::vector<TLcfEventScriptLine> lines = {Line(10110, 0, {}, "Which way?"), Line(10140, 0, {5}, "N/S")};
    // Each choice gets a case line with its index, followed by an indented line that sets variable
    // 1 to index + 1: North gives 1, South gives 2.
    for (int32_t i = 0; i < 2; ++i) {
      lines.push_back(Line(20140, 0, {i}, i == 0 ? "North" : "South"));
      lines.push_back(Line(10220, 1, {0, 1, 0, 0, 0, i + 1}));
    }
    lines.push_back(Line(20140, 0, {4}));
    lines.push_back(Line(10220, 1, {0, 1, 0, 0, 0, 9}));
    lines.push_back(Line(20141, 0, {}));
    m.Start(lines);
    // Thirty frames are enough to open the window, type the text and enable the choice input.
    m.Frames(30);
    ASSERT_EQ(m.Window.Lines, (std::vector<std::string>{"Which way?", "  North", "  South"}));
    ASSERT_TRUE(m.Window.InputEnabled);
    // The move and the key come on separate frames: Down then Decision selects South, so variable
    // 1 becomes 2.
    m.Frame(c.Move);
    m.Frame(0, c.Key);
    m.Frames(10);
    EXPECT_EQ(m.Game.GameSystem.GetVariable(1), c.Expected) << c.Move << " " << c.Key;
    EXPECT_FALSE(m.Scripter.IsRunning());
  }
}

TEST(MessageScript, NumberInputSetsTheVariableTheScriptReadsNext) {
  TScriptedMessage m;
  m.Start({Line(10110, 0, {}, "How many?"), Line(10150, 0, {2, 4}),
           Line(10220, 0, {0, 5, 0, 0, 1, 4})});  // variable 5 := variable 4
  // Params 2 and 4 stand for two digits stored into variable 4, as the expected value of 29 shows.
  m.Frames(30);
  ASSERT_TRUE(m.Window.NumberInputActive());
  // Two Ups raise the tens digit from 0 to 2. Right moves to the units digit, and Down wraps it
  // from 0 to 9, which gives 29.
  m.Frame(Up);
  m.Frame(Up);
  m.Frame(InputButton::Bit(InputButton::Right));
  m.Frame(Down);
  m.Frame(0, Decision);
  m.Frames(10);
  EXPECT_EQ(m.Game.GameSystem.GetVariable(4), 29);
  // Variable 5 gets the value only if the script waited for the window before running its next
  // line.
  EXPECT_EQ(m.Game.GameSystem.GetVariable(5), 29);
  EXPECT_FALSE(m.Scripter.IsRunning());
}
