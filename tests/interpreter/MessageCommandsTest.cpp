/*
 * Tests message commands against a TFakeMessageWindow: text lines, choices and number input,
 * whether choices and input share the text's window or open their own, and how long map and
 * parallel scripts wait for the window. ChoiceLines builds a choice block with one traced case per
 * choice, MessageLines a message of a given number of lines, and Join concatenates line lists.
 * Each test runs a script in a TMessageWorld for some frames, then drives the fake window
 * (closing, answering) and checks its recorded state and the trace. The tests also check that an
 * answer arriving after its frame or scripter is gone is dropped.
 */
#include <gtest/gtest.h>

#include <memory>

#include "interpreter/FakeMessageWindow.h"
#include "interpreter/ScriptWorld.h"

namespace {

using Trace = std::vector<int32_t>;

// Puts the fake window into the shared context, so every message command the interpreter runs
// reaches it.
struct TMessageWorld : TScriptWorld {
  TFakeMessageWindow Window;
  TMessageWorld() { Context.MessageWindow = &Window; }
};

// Choices "A", "B", "C" (and a cancel case when cancel is 5), each tracing its number
// (the cancel case 9), then 100 after the choices.
std::vector<TTestLine> ChoiceLines(int32_t cancel, int indent = 0) {
  // The first line holds the cancel value in p0 and the choice texts joined by slashes; each case
  // line carries its index in p0 and its body sits one indent deeper. ChoiceLines(0) makes 9
  // lines: the start, three case and trace pairs, the end line and the trace of 100.
  std::vector<TTestLine> lines = {{10140, indent, {cancel}, "A/B/C"}};
  const char* texts[] = {"A", "B", "C"};
  for (int32_t i = 0; i < 3; ++i) {
    lines.push_back({20140, indent, {i}, texts[i]});
    lines.push_back({kTrace, indent + 1, {i}});
  }
  if (cancel == 5) {
    // The cancel case has index 4, so the answer 4 reaches it.
    lines.push_back({20140, indent, {4}});
    lines.push_back({kTrace, indent + 1, {9}});
  }
  lines.push_back({20141, indent});
  lines.push_back({kTrace, indent, {100}});
  return lines;
}

std::vector<TTestLine> MessageLines(int count) {
  std::vector<TTestLine> lines;
  for (int i = 0; i < count; ++i)
    lines.push_back({i == 0 ? 10110 : 20110, 0, {}, "line " + std::to_string(i + 1)});
  return lines;
}

// a is taken by value, so the copy is extended and returned while the caller's list stays as it
// was.
std::vector<TTestLine> Join(std::vector<TTestLine> a, const std::vector<TTestLine>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(MessageCommands, AMessageTakesItsLinesAndHoldsTheScriptUntilTheWindowGoes) {
  TMessageWorld world;
  // Three frames pass, yet the trace stays empty: the map script is held on the open window.
  world.Run(MakeScript(Join(MessageLines(3), {{kTrace, 0, {1}}})), 3);
  EXPECT_EQ(world.Window.Lines, (std::vector<std::string>{"line 1", "line 2", "line 3"}));
  EXPECT_EQ(world.System.FacePending, 1);
  EXPECT_EQ(world.MapScripter.WaitMessage, 1);
  EXPECT_TRUE(world.Trace().empty());
  world.Window.StartClose();  // the map interpreter goes on once the window begins to close
  world.Frame();
  EXPECT_EQ(world.Trace(), Trace{1});
}

TEST(MessageCommands, ChoicesShareTheMessagesWindowWhenTheyFit) {
  struct Case {
    int TextLines;
    int32_t Cancel;
    bool Shared;
  };
  // Three choices; with cancel 5 the cancel case is a fourth case line but no choice.
  const Case cases[] = {{1, 0, true}, {1, 5, true}, {2, 0, false}, {2, 5, false}};
  for (const Case& c : cases) {
    TMessageWorld world;
    world.Run(MakeScript(Join(MessageLines(c.TextLines), ChoiceLines(c.Cancel))), 2);
    SCOPED_TRACE(testing::Message() << c.TextLines << " lines, cancel " << c.Cancel);
    EXPECT_EQ(world.Window.Starts, 1);
    EXPECT_EQ(world.Window.ChoiceCount, c.Shared ? 3 : 0);
    EXPECT_EQ(world.Window.LineCount(), c.TextLines + (c.Shared ? 3 : 0));
    if (!c.Shared) {
      // The choices wait for the text's window, then open one of their own.
      world.Window.Close();
      world.Frame();
      EXPECT_EQ(world.Window.Starts, 2);
      EXPECT_EQ(world.Window.Lines, (std::vector<std::string>{"  A", "  B", "  C"}));
    }
  }
}

// 10150 {4, 7} asks for 4 digits into variable 7. With 4 text lines the input waits, so after two
// frames only the text's window has started.
TEST(MessageCommands, NumberInputSharesTheWindowUnderThreeLinesAtMost) {
  for (int textLines : {3, 4}) {
    TMessageWorld world;
    world.Run(MakeScript(Join(MessageLines(textLines), {{10150, 0, {4, 7}}})), 2);
    const bool shared = textLines <= 3;
    EXPECT_EQ(world.Window.NumberDigits, shared ? 4 : 0) << textLines;
    EXPECT_EQ(world.Window.NumberVariable, shared ? 7 : 0) << textLines;
    EXPECT_EQ(world.Window.Starts, 1);
  }
}

TEST(MessageCommands, TheAnswerChoosesTheCase) {
  struct Case {
    int32_t Cancel;
    int32_t Answer;  // an item, or the cancel value the window stores
    Trace Expected;
  };
  // CancelResult holds p0 as given. After a case's body runs, the script skips the other cases and
  // continues after the end line, which is why 100 follows each traced index.
  const Case cases[] = {
      {0, 0, {0, 100}},
      {0, 2, {2, 100}},
      {2, 1, {1, 100}},  // cancelling as the second choice
      {5, 4, {9, 100}},  // cancelling into the cancel case
  };
  for (const Case& c : cases) {
    TMessageWorld world;
    world.Run(MakeScript(ChoiceLines(c.Cancel)), 2);
    ASSERT_TRUE(world.Window.HasSheet());
    EXPECT_EQ(world.Window.CancelResult, c.Cancel);
    EXPECT_EQ(world.Window.ChoiceCount, 3);
    world.Window.Answer(c.Answer);
    world.Frames(2);
    EXPECT_EQ(world.Trace(), c.Expected) << c.Cancel << " " << c.Answer;
  }
}

TEST(MessageCommands, ChoicesInsideABranchAnswerTheirOwnLevel) {
  TMessageWorld world;
  // The choice block sits at indent 1 inside the branch, so answer 1 traces 1 and 100 in the
  // block, then 200 after the branch end.
  std::vector<TTestLine> lines = {{12010, 0, {0, 1, 1}}};  // switch 1 off: enters
  lines = Join(lines, ChoiceLines(0, 1));
  lines = Join(lines, {{22011, 0}, {kTrace, 0, {200}}});
  world.Run(MakeScript(lines), 2);
  world.Window.Answer(1);
  world.Frames(2);
  EXPECT_EQ(world.Trace(), (Trace{1, 100, 200}));
}

TEST(MessageCommands, AnAnswerForAFrameThatIsGoneIsDropped) {
  TMessageWorld world;
  world.Run(MakeScript(ChoiceLines(0)), 2);
  // The callback is copied before EndFrame; calling it afterwards must only return, because the
  // frame it would write into is gone.
  auto answer = world.Window.ChoiceResult;
  world.MapScripter.EndFrame();
  ASSERT_TRUE(answer);
  answer(1);  // nothing to write into

  // A second scripter is held on the heap so it can be destroyed while its choice callback is
  // still held.
  auto scripter = std::make_unique<TLcfgScripter>();
  scripter->Context = &world.Context;
  scripter->StartScript(0, MakeScript(ChoiceLines(0)), TScriptOrigin::OfCommonEvent(1));
  // The first question's window is closed so the second scripter's choices can open their own.
  world.Window.Close();
  world.Interpreter.RunMapFrame(*scripter);
  answer = world.Window.ChoiceResult;
  ASSERT_TRUE(answer);
  scripter.reset();
  answer(1);  // the interpreter went with its event
}

TEST(MessageCommands, OptionsAndFace) {
  TMessageWorld world;
  int loads = 0;
  world.System.FaceLoader = [&loads](TGlintSheet&, const std::string&, int, int) { ++loads; };
  // 10120 p0..p3 set transparency, position, avoiding the party and keeping events moving; 10130
  // sets face index 5, right side 1 and flipping 1 for "Hero", and loads the face once.
  world.Run(MakeScript({{10120, 0, {1, 0, 0, 1}}, {10130, 0, {5, 1, 1}, "Hero"}}), 1);
  EXPECT_EQ(world.System.MessageTransparent, 1);
  EXPECT_EQ(world.System.MessagePosition, 0);
  EXPECT_EQ(world.System.MessageAvoidsParty, 0);
  EXPECT_EQ(world.System.MessageKeepsEventsMoving, 1);
  EXPECT_EQ(world.System.FaceName, "Hero");
  EXPECT_EQ(world.System.FaceIndex, 5);
  EXPECT_EQ(world.System.FaceRight, 1);
  EXPECT_EQ(world.System.FaceFlipped, 1);
  EXPECT_EQ(loads, 1);
  // A face line with an empty name and no parameters clears the face.
  world.Run(MakeScript({{10130, 0, {}, ""}}), 1);
  EXPECT_TRUE(world.System.FaceName.empty());
}

TEST(MessageCommands, AParallelScriptWaitsUntilTheWindowIsGone) {
  TMessageWorld world;
  // The message and the trace after it run as a parallel common event, not on the map scripter.
  world.AddCommonEvent(1, TLcfCommonEventItem::ctParallel,
                       MakeScript(Join(MessageLines(1), {{kTrace, 0, {1}}})));
  world.Frame();
  EXPECT_TRUE(world.Window.HasSheet());
  world.Window.StartClose();
  world.Frame();
  // Unlike the map interpreter in the first test, a parallel script does not go on while the
  // window is closing; it needs Close.
  EXPECT_TRUE(world.Trace().empty());  // closing is not gone
  world.Window.Close();
  world.Frame();
  EXPECT_EQ(world.Trace(), Trace{1});
}
