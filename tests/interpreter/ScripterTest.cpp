/*
 * Drives the event interpreter through TScriptWorld and checks what scripts leave behind: the
 * trace, variables, switches, the log, and whether the map scripter still runs. Cases cover flow
 * by indentation (branches, labels, loops, breaks), scripts that run out of lines, call frames and
 * their depth limit, and the per-frame command cap. They also cover waits, parallel and automatic
 * common events, key input, and saving and loading the scripter's state. Most cases build a fresh
 * world each, since a new world clears the shared trace.
 */
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "input/FakePlatform.h"
#include "input/MultiInput.h"
#include "interpreter/ScriptWorld.h"
#include "records/StreamUtils.h"

namespace {

using Trace = std::vector<int32_t>;

// Switch 1 on, switch 2 off, variable 1 = 5 for the branch cases below.
void SetUpFlags(TLcfgSystem& system) {
  system.SetSwitch(1, 1);
  system.SetSwitch(2, 0);
  system.SetVariable(1, 5);
}

struct FlowCase {
  const char* Name;
  std::vector<TTestLine> Lines;
  Trace Expected;
};

}  // namespace

// Loops and jumps trace by counting. In the jump-back case variable 3 counts 1, 2, 3; the jump
// fires on the first two passes and lands on the top label rather than the later one with the same
// number, giving {1, 1, 1}. In the break case variable 4 reaches 2 on the second pass, the >= test
// holds, and the break skips past the loop end, giving {1, 1, 9}.
TEST(Scripter, FlowByIndentation) {
  // In the inner-loop case the inner break leaves only the inner loop, so each outer pass traces 1
  // then 2 until variable 2 reaches 2, giving {1, 2, 1, 2, 9}. In the break-before case the break
  // at indent 1 passes over trace 1 and stops at the inner loop's end, so trace 3 runs and end
  // event processing finishes the script, giving {3}.
  const FlowCase cases[] = {
      {"true branch runs its body and skips the else",
       {{12010, 0, {0, 1, 0}},
        {kTrace, 1, {1}},
        {10, 1},
        {22010, 0},
        {kTrace, 1, {2}},
        {10, 1},
        {22011, 0},
        {kTrace, 0, {3}}},
       {1, 3}},
      {"false branch takes the else",
       {{12010, 0, {0, 2, 0}}, {kTrace, 1, {1}}, {22010, 0}, {kTrace, 1, {2}}, {22011, 0}, {kTrace, 0, {3}}},
       {2, 3}},
      {"false branch without else goes on after its closing line",
       {{12010, 0, {0, 1, 1}}, {kTrace, 1, {1}}, {22011, 0}, {kTrace, 0, {3}}},
       {3}},
      {"variable compared with a constant and with a variable",
       {{12010, 0, {1, 1, 0, 5, 1}},
        {kTrace, 1, {1}},
        {22011, 0},  // v1 >= 5
        {12010, 0, {1, 1, 0, 5, 3}},
        {kTrace, 1, {2}},
        {22011, 0},  // v1 > 5
        {12010, 0, {1, 1, 1, 1, 0}},
        {kTrace, 1, {3}},
        {22011, 0},  // v1 == v1
        {12010, 0, {1, 1, 0, 5, 9}},
        {kTrace, 1, {4}},
        {22011, 0}},  // unknown comparison
       {1, 3}},
      {"nested branches keep one result per level",
       {{12010, 0, {0, 1, 0}},
        {12010, 1, {0, 2, 0}},
        {kTrace, 2, {1}},
        {22010, 1},
        {kTrace, 2, {2}},
        {22011, 1},
        {kTrace, 1, {3}},
        {22010, 0},
        {kTrace, 1, {4}},
        {22011, 0}},
       {2, 3}},
      {"jump forward to a label, and a jump to a missing label goes on",
       {{12120, 0, {7}},
        {kTrace, 0, {1}},
        {12110, 0, {7}},
        {kTrace, 0, {2}},
        {12120, 0, {8}},
        {kTrace, 0, {3}}},
       {2, 3}},
      {"jump back to the first label with that number",
       {{12110, 0, {1}},
        {kCount, 0, {3}},
        {kTrace, 0, {1}},
        {12010, 0, {1, 3, 0, 3, 4}},
        {12120, 1, {1}},
        {22011, 0},
        {12110, 0, {1}}},
       {1, 1, 1}},
      {"break leaves the loop",
       {{12210, 0},
        {kCount, 1, {4}},
        {kTrace, 1, {1}},
        {12010, 1, {1, 4, 0, 2, 1}},
        {12220, 2},
        {22011, 1},
        {22210, 0},
        {kTrace, 0, {9}}},
       {1, 1, 9}},
      {"break in an inner loop leaves the inner loop only",
       {{12210, 0},
        {kCount, 1, {2}},
        {12210, 1},
        {kTrace, 2, {1}},
        {12220, 2},
        {22210, 1},
        {kTrace, 1, {2}},
        {12010, 1, {1, 2, 0, 2, 1}},
        {12220, 2},
        {22011, 1},
        {22210, 0},
        {kTrace, 0, {9}}},
       {1, 2, 1, 2, 9}},
      {"break before an inner loop stops at the inner loop's end",
       {{12210, 0},
        {12220, 1},
        {kTrace, 1, {1}},
        {12210, 1},
        {kTrace, 2, {2}},
        {22210, 1},
        {kTrace, 1, {3}},
        {12310, 1},
        {22210, 0}},
       {3}},
      {"an end of loop without its loop goes on", {{kTrace, 0, {1}}, {22210, 0}, {kTrace, 0, {2}}}, {1, 2}},
      {"a comment's continuation lines are passed over",
       {{12410, 0}, {22410, 0}, {22410, 0}, {kTrace, 0, {1}}},
       {1}},
      {"end event processing ends the script", {{kTrace, 0, {1}}, {12310, 0}, {kTrace, 0, {2}}}, {1}},
      {"an unknown command is skipped",
       {{kTrace, 0, {1}}, {11930 + 77777, 0, {1}}, {kTrace, 0, {2}}},
       {1, 2}},
  };
  // Two frames leave room; the IsRunning check then shows each script reached its end rather than
  // stalling.
  for (const FlowCase& c : cases) {
    TScriptWorld world;
    SetUpFlags(world.System);
    world.Run(MakeScript(c.Lines), 2);
    EXPECT_EQ(world.Trace(), c.Expected) << c.Name;
    EXPECT_FALSE(world.MapScripter.IsRunning()) << c.Name;
  }
}

TEST(Scripter, ScriptsThatRunOutEndCleanly) {
  struct Case {
    const char* Name;
    std::vector<TTestLine> Lines;
    Trace Expected;
  };
  // Built raw, so no end line is appended and each script meets the end of its lines. The false
  // branch whose level never closes skips both traces to the end, and the stray else at indent 3
  // skips its indent-4 body though no branch opened it. A break halts at the end line inside the
  // script, so the trace after it never runs.
  const Case cases[] = {
      {"no end line", {{kTrace, 0, {1}}}, {1}},
      {"a false branch whose level never closes",
       {{12010, 0, {0, 2, 0}}, {kTrace, 1, {1}}, {kTrace, 1, {2}}},
       {}},
      {"a break with no end of loop after it", {{12210, 0}, {12220, 1}, {kTrace, 1, {1}}}, {}},
      {"a break stops on the end line", {{12210, 0}, {12220, 1}, {0, 0}, {kTrace, 0, {1}}}, {}},
      {"a comment at the end", {{kTrace, 0, {1}}, {12410, 0}, {22410, 0}}, {1}},
      {"an else case with no branch level written", {{22010, 3}, {kTrace, 4, {1}}}, {}},
  };
  for (const Case& c : cases) {
    TScriptWorld world;
    world.Run(MakeScript(c.Lines, true), 2);
    EXPECT_EQ(world.Trace(), c.Expected) << c.Name;
    EXPECT_FALSE(world.MapScripter.IsRunning()) << c.Name;
  }
}

TEST(Scripter, BranchSlotsOfAbsurdIndentsStayBounded) {
  TScriptWorld world;
  SetUpFlags(world.System);
  // Switch 1 is on, so trace 1 runs under the branch at 2000000000. The branch at -5 tests switch
  // 2, which is off, so trace 2 is skipped and its else at -5 runs trace 3; such indents must
  // still pair branch and else.
  world.Run(MakeScript({{12010, 2000000000, {0, 1, 0}},
                        {kTrace, 1, {1}},
                        {12010, -5, {0, 2, 0}},
                        {kTrace, -4, {2}},
                        {22010, -5},
                        {kTrace, -4, {3}}}));
  EXPECT_EQ(world.Trace(), (Trace{1, 3}));
}

TEST(Scripter, CallsPushFramesThatReturnToTheCaller) {
  TScriptWorld world;
  world.AddCommonEvent(3, TLcfCommonEventItem::ctCall, MakeScript({{kTrace, 0, {30}}}));
  TLcfEventItem& stored = *world.Stored.Events.GetOrCreate(5);
  stored.Pages.SetCount(2);
  stored.Pages.Get(2).Script = MakeScript({{kTrace, 0, {52}}, {12320, 0}});
  world.System.SetVariable(7, 5);
  world.System.SetVariable(8, 2);
  // 1005 calls common event 3. 12330 with p0 = 0 calls it again, with p0 = 1 calls page 2 of
  // stored event 5, and with p0 = 2 reads the event and page from variables 7 and 8 (5 and 2).
  // Each called frame returns to the caller's next line, giving {30, 1, 30, 52, 52, 2}.
  world.Run(MakeScript({{1005, 0, {3}},
                        {kTrace, 0, {1}},
                        {12330, 0, {0, 3}},
                        {12330, 0, {1, 5, 2}},
                        {12330, 0, {2, 7, 8}},
                        {kTrace, 0, {2}}}));
  EXPECT_EQ(world.Trace(), (Trace{30, 1, 30, 52, 52, 2}));

  // A page that the event lacks raises the table error.
  TScriptWorld missing;
  // Creating event 5 keeps the failure on the page rather than on the event.
  missing.Stored.Events.GetOrCreate(5);
  EXPECT_THROW(missing.Run(MakeScript({{12330, 0, {1, 5, 3}}})), EGameError);
}

TEST(Scripter, CallDepthIsLimited) {
  TScriptWorld world;
  world.AddCommonEvent(1, TLcfCommonEventItem::ctCall, MakeScript({{1005, 0, {1}}}));
  // Common event 1 calls itself and the script starts with a call to it, so one RunMapFrame keeps
  // pushing frames until the depth check throws.
  world.MapScripter.StartScript(0, MakeScript({{1005, 0, {1}}}), TScriptOrigin::OfCommonEvent(1));
  try {
    world.Interpreter.RunMapFrame(world.MapScripter);
    FAIL() << "no call-depth error";
  } catch (const EGameError& error) {
    EXPECT_STREQ(error.what(), kCallDepthMessage);
  }
  // The stack is left as it was: 1001 frames, the last call not pushed.
  EXPECT_EQ(world.MapScripter.Stack.Count(), TLcfgBaseScripter::MaxFrames + 1);
}

TEST(Scripter, AtMostTenThousandCommandsAFrame) {
  TScriptWorld world;
  world.MapScripter.StartScript(0, MakeScript({{12210, 0}, {kTrace, 1, {1}}, {22210, 0}}),
                                TScriptOrigin::OfCommonEvent(1));
  world.Interpreter.RunMapFrame(world.MapScripter);
  // Loop head, then (trace, loop end) pairs: 10000 commands hold 5000 traces.
  EXPECT_EQ(world.Trace().size(), 5000u);
  world.Interpreter.RunMapFrame(world.MapScripter);
  EXPECT_EQ(world.Trace().size(), 10000u);
  // The loop has no exit, so after two capped frames the script is still running.
  EXPECT_TRUE(world.MapScripter.IsRunning());
}

TEST(Scripter, UnknownCommandIsLoggedOncePerScript) {
  TScriptWorld world;
  world.AddCommonEvent(4, TLcfCommonEventItem::ctParallel, MakeScript({{54321, 0}, {kTrace, 0, {1}}}));
  // The parallel event runs in each of three frames and traces each time, yet logs the unknown
  // command only once; the message numbers lines from 1.
  world.Frames(3);
  EXPECT_EQ(world.Trace(), (Trace{1, 1, 1}));
  ASSERT_EQ(world.Log.size(), 1u);
  EXPECT_EQ(world.Log[0], "unknown command 54321 skipped (common event 4, line 1)");
}

TEST(Scripter, WaitCountsFrames) {
  // Frame on which the line after the wait runs, by the wait's tenths of a second.
  const std::pair<int32_t, int> cases[] = {{0, 2}, {1, 7}, {10, 61}, {-3, 2}};
  for (auto [tenths, expectedFrame] : cases) {
    TScriptWorld world;
    world.MapScripter.StartScript(0, MakeScript({{11410, 0, {tenths}}, {kTrace, 0, {1}}}),
                                  TScriptOrigin::OfCommonEvent(1));
    int frame = 0;
    while (world.Trace().empty() && frame < 100) {
      ++frame;
      world.Interpreter.RunMapFrame(world.MapScripter);
    }
    EXPECT_EQ(frame, expectedFrame) << tenths;
  }
}

TEST(Scripter, ParallelCommonEventRunsOncePerFrameAndFollowsItsSwitch) {
  TScriptWorld world;
  world.AddCommonEvent(1, TLcfCommonEventItem::ctParallel,
                       MakeScript({{kTrace, 0, {1}}, {11410, 0, {0}}, {kTrace, 0, {2}}}), 9);
  world.Frames(2);
  EXPECT_TRUE(world.Trace().empty());  // switch 9 is off
  world.System.SetSwitch(9, 1);
  world.Frames(4);
  // Frame 1: 1, wait; frame 2: 2, end (restart at the top, not in this frame); frame 3: 1, wait ...
  EXPECT_EQ(world.Trace(), (Trace{1, 2, 1, 2}));
  // Switched off in the middle: the script keeps its place and resumes there.
  world.Frame();
  // The frame before traced 1 and reached the wait. Three frames with switch 9 off run nothing,
  // and the next frame resumes at trace 2 instead of restarting at 1.
  world.System.SetSwitch(9, 0);
  world.Frames(3);
  world.System.SetSwitch(9, 1);
  world.Frame();
  EXPECT_EQ(world.Trace(), (Trace{1, 2, 1, 2, 1, 2}));
}

TEST(Scripter, AutomaticCommonEventRunsAgainUntilItsSwitchGoesOff) {
  TScriptWorld world;
  world.AddCommonEvent(2, TLcfCommonEventItem::ctAutoStart,
                       MakeScript({{kCount, 0, {1}}, {11410, 0, {0}}, {kCount, 0, {2}}}), 3);
  // An automatic common event of the end line alone has no work.
  world.AddCommonEvent(1, TLcfCommonEventItem::ctAutoStart, MakeScript({}));
  world.Frames(2);
  // Event 1 has no switch condition but holds only the end line; event 2 needs switch 3, so
  // variable 1 is still 0.
  EXPECT_EQ(world.System.GetVariable(1), 0);
  world.System.SetSwitch(3, 1);
  world.Frames(6);
  // A wait of 0 ends the frame; the next frame finishes the run and starts the next one.
  EXPECT_EQ(world.System.GetVariable(1), 6);
  EXPECT_EQ(world.System.GetVariable(2), 5);
  world.System.SetSwitch(3, 0);
  world.Frames(6);
  EXPECT_EQ(world.System.GetVariable(1), 6);  // the started run finishes, no new one
  EXPECT_EQ(world.System.GetVariable(2), 6);
}

TEST(Scripter, KeyCodeFromTheMasks) {
  using namespace InputButton;
  TKeyInputSettings all;
  all.Directions = all.Decision = all.Cancel = all.Digits = all.Operators = all.Shift = true;
  TKeyInputSettings singles;
  singles.Down = singles.Left = true;
  struct Case {
    TKeyInputSettings Settings;
    uint32_t Mask;
    bool Newly;
    int Direction;
    int32_t Expected;
  };
  // Singles accept only Down and Left, so Up alone gives 0 while Left with Down gives 2, the same
  // as under all. Default settings accept nothing, so even Decision gives 0.
  const Case cases[] = {
      {all, 0, true, 0, 0},
      {all, Bit(Up) | Bit(Down), true, 0, 4},
      {all, Bit(Left) | Bit(Down), true, 0, 2},
      {all, Bit(Up) | Bit(Decision), true, 0, 5},
      {all, Bit(Decision) | Bit(Cancel), true, 0, 6},
      {all, Bit(Digit0 + 3) | Bit(Digit0 + 7), true, 0, 17},
      {all, Bit(Plus) | Bit(Divide), true, 0, 23},
      {all, Bit(Shift) | Bit(Digit0), true, 0, 7},
      {all, Bit(Up), false, 6, 3},  // held: the four-way direction counts, not the mask
      {all, 0, false, 2, 1},
      {singles, Bit(Left) | Bit(Down), true, 0, 2},
      {singles, Bit(Up), true, 0, 0},
      {TKeyInputSettings{}, Bit(Decision), true, 0, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The index i labels a failing case, as these cases have no names.
    EXPECT_EQ(KeyCodeOf(c.Settings, c.Mask, c.Newly, c.Direction), c.Expected) << i;
  }
}

TEST(Scripter, KeyInputWaitsForAnAcceptedKeyAndTimesIt) {
  TFakePlatform device;
  TMultiInput input(device);
  TScriptWorld world;
  world.Context.Input = &input;
  // Variable 300 (beyond one byte), decision accepted, digits accepted, timing into variable 7.
  world.MapScripter.StartScript(0, MakeScript({{11610, 0, {300, 1, 0, 1, 0, 1, 0, 7, 1}}, {kTrace, 0, {1}}}),
                                TScriptOrigin::OfCommonEvent(1));
  const auto frame = [&] {
    input.Sample();
    input.Update();
    world.Interpreter.RunMapFrame(world.MapScripter);
  };
  // 89 idle frames, the rejected X frame and the Z frame make the 91 frames the timing check
  // counts.
  for (int i = 0; i < 89; ++i) frame();
  device.Keys['X'] = true;  // cancel: not accepted
  frame();
  device.Keys['X'] = false;
  EXPECT_TRUE(world.Trace().empty());
  device.Keys['Z'] = true;
  frame();
  EXPECT_EQ(world.System.GetVariable(300), 5);
  EXPECT_EQ(world.System.GetVariable(7), 15);  // 91 frames counted: 15 tenths
  EXPECT_EQ(world.Trace(), (Trace{1}));

  // Without waiting it stores the keys held now, or 0.
  TScriptWorld atOnce;
  atOnce.Context.Input = &input;
  // Preset to 99 so that a result of 0 shows the command wrote the variable with no key held.
  atOnce.System.SetVariable(4, 99);
  device.Keys['Z'] = false;
  input.Sample();
  input.Update();
  atOnce.Run(MakeScript({{11610, 0, {4, 0, 1, 1, 1}}}));
  EXPECT_EQ(atOnce.System.GetVariable(4), 0);
}

TEST(Scripter, SavedStateComesBack) {
  TScriptWorld world;
  TLcfgScripter& s = world.MapScripter;
  s.StartScript(4, MakeScript({{kTrace, 0, {1}}, {12010, 1, {0, 1, 0}}}), TScriptOrigin::OfMapEvent(1, 4, 1));
  s.PushFrame(0, MakeScript({{kTrace, 0, {2}}}), TScriptOrigin::OfCommonEvent(2));
  s.TopFrame()->NextLine = 1;
  // Three slots make index 2 valid before it is written; 255, like KeyVariable 300, checks that
  // values survive the round trip in full.
  s.TopFrame()->EnsureBranchSlots(3);
  s.TopFrame()->Branch(2) = 255;
  s.KeyVariable = 300;
  s.WaitCount = 12;
  s.KeyDecision = 1;
  TLcfWriteStream out;
  s.SaveToStream(out);

  // A fresh scripter outside any world, so every value checked below comes from the stream.
  TLcfgScripter loaded;
  TLcfReadStream in(out.Bytes());
  loaded.LoadFromStream(in);
  ASSERT_EQ(loaded.Stack.Count(), 2u);
  EXPECT_EQ(loaded.Stack.ItemAt(0)->EventId, 4);
  EXPECT_EQ(loaded.Stack.ItemAt(0)->Script.Lines, s.Stack.ItemAt(0)->Script.Lines);
  EXPECT_EQ(loaded.TopFrame()->NextLine, 1);
  EXPECT_EQ(loaded.TopFrame()->Branch(2), 255);
  EXPECT_EQ(loaded.KeyVariable, 300);
  EXPECT_EQ(loaded.WaitCount, 12);
  EXPECT_EQ(loaded.KeyDecision, 1);

  // A file without our full-width chunk (field 222: 81 5E, length 2, 300: 82 2C) has
  // only the format's byte, which holds 44 of 300.
  std::string withoutOurs = out.Bytes();
  const std::string ours("\x81\x5E\x02\x82\x2C", 5);
  // Asserted first, because erasing at npos, the not-found result, would throw std::out_of_range.
  ASSERT_NE(withoutOurs.find(ours), std::string::npos);
  withoutOurs.erase(withoutOurs.find(ours), ours.size());
  TLcfgScripter byteOnly;
  TLcfReadStream in2(withoutOurs);
  byteOnly.LoadFromStream(in2);
  EXPECT_EQ(byteOnly.KeyVariable, 44);
}

TEST(Scripter, SavedPositionPastTheEndEndsTheScript) {
  TScriptWorld world;
  TLcfgScripter& s = world.MapScripter;
  s.StartScript(0, MakeScript({{kTrace, 0, {1}}}), TScriptOrigin::OfCommonEvent(1));
  // Far past the script's two lines; after the round trip, the first RunMapFrame must end the
  // script without running the trace.
  s.TopFrame()->NextLine = 1000;
  TLcfWriteStream out;
  s.SaveToStream(out);
  TLcfReadStream in(out.Bytes());
  s.LoadFromStream(in);
  world.Interpreter.RunMapFrame(s);
  EXPECT_TRUE(world.Trace().empty());
  EXPECT_FALSE(s.IsRunning());
}

TEST(Scripter, TheLastFrameOfAMapEventClearsTheMessageFace) {
  TScriptWorld world;
  world.System.FaceName = "hero";
  world.MapScripter.StartScript(4, MakeScript({{1005, 0, {1}}}), TScriptOrigin::OfMapEvent(1, 4, 1));
  // Added after StartScript, since the call looks up event 1 only when it executes. Its script is
  // the end line alone, so the second step ends it.
  world.AddCommonEvent(1, TLcfCommonEventItem::ctCall, MakeScript({}));
  world.Interpreter.ExecuteCommand(world.MapScripter);  // the call
  world.Interpreter.ExecuteCommand(world.MapScripter);  // the called script ends
  EXPECT_EQ(world.System.FaceName, "hero");
  world.Interpreter.ExecuteCommand(world.MapScripter);  // the event's own script ends
  EXPECT_EQ(world.System.FaceName, "");
  EXPECT_FALSE(world.MapScripter.IsRunning());
}
