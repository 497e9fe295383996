// Map events at run time with the interpreter: the page chosen by its conditions, the
// triggers, the movement types with their stop counts, the map interpreter taking
// started events, parallel pages, and the saved records.
#include <gtest/gtest.h>

#include "interpreter/ScriptWorld.h"
#include "records/StreamUtils.h"
#include "state/FieldFixture.h"

namespace {

using C = TLcfgCharacter;
using E = TLcfgEventItem;
using Trace = std::vector<int32_t>;
// Move commands: a step to the right, down and to the left.
constexpr int32_t kStepRight = 1, kStepDown = 2, kStepLeft = 3;

// Sets switch p0 on and chooses every event's page again, then goes on using its frame
// (as the switch commands do): the frame must survive the reset of its interpreter.
constexpr int32_t kSwitchAndRefresh = 90003;

const TCommandTable& EventCommands() {
  static const TCommandTable table = [] {
    TCommandTable t = TestCommands();
    t.Set(kSwitchAndRefresh, [](TCommandCall& c) {
      c.Context().Sys().SetSwitch(c.Param(0), 1);
      c.Context().CurrentMap().Events.RefreshPages();
      c.Frame.EnsureBranchSlots(2);
      c.Frame.Branch(1) = 7;
    });
    return t;
  }();
  return table;
}

// The field with its interpreters: the map interpreter, the common events and the
// parallel scripts run as the field runs them.
struct TEventWorld : TFieldFixture, TFieldServices {
  TLcfgScripter MapScripter;
  TLcfgCommonEvent CommonEvents;
  TEventInterpreter Interpreter{Context, EventCommands()};

  explicit TEventWorld(int width = 20, int height = 15) : TFieldFixture(width, height) {
    TraceLog().clear();
    Context.MapScripter = &MapScripter;
    Context.CommonEvents = &CommonEvents;
    Context.Scripts = &Interpreter;
    Context.Field = this;
    MapScripter.Context = &Context;
    CommonEvents.Context = &Context;
    Interpreter.Log = [](const std::string&) {};
  }
  std::vector<int32_t>& Trace() { return TraceLog(); }
  bool InterpreterRunning() const override { return MapScripter.IsRunning(); }
  bool CommonEventReady() const override { return CommonEvents.FirstAutoStartReady() != nullptr; }

  // A stored event with its pages (all of trigger 0, layer 1, a script that traces
  // the page's number); the run-time event is made by Spawn once the pages are set.
  TLcfEventItem& Define(int id, int x, int y, int pages = 1) {
    TLcfEventItem& stored = *Stored.Events.GetOrCreate(id);
    stored.X = x;
    stored.Y = y;
    for (int n = 1; n <= pages; ++n) {
      TLcfEventPageItem& page = *stored.Pages.GetOrCreate(n);
      page.CharsetName = "People";
      page.Layer = 1;
      page.MoveSpeed = 4;
      page.MoveFrequency = 8;
      page.Script = MakeScript({{kTrace, 0, {n}}});
    }
    return stored;
  }
  TLcfEventPageItem& Page(int id, int n) { return *Stored.Events.Find(id)->Pages.Find(n); }
  E& Spawn(int id) { return *Map.Events.GetOrCreate(id); }

  // One field frame: common events, characters, the map interpreter.
  void FieldFrame() {
    for (int i = 0; i < Map.CharacterCount(); ++i) Map.CharacterAt(i)->Updated = 0;
    for (size_t i = 0; i < CommonEvents.Count(); ++i) CommonEvents.ItemAt(i)->Update();
    for (int i = 0; i < Map.CharacterCount(); ++i) Map.CharacterAt(i)->Update();
    Interpreter.RunMapFrame(MapScripter);
  }
  void FieldFrames(int n) {
    for (int i = 0; i < n; ++i) FieldFrame();
  }
};

struct TTimedMembers : TRecordingMembers {
  int32_t Timer[2] = {0, 0};
  int32_t TimerFramesLeft(int which) const override { return Timer[which]; }
};

TEST(Event, PageIsChosenByItsConditions) {
  using Cond = TLcfEventCondition;
  struct TCase {
    const char* Name;
    uint8_t Flags;
    std::function<void(TEventWorld&, Cond&, TTimedMembers&)> Setup;
    bool Holds;
  };
  const auto variable = [](int32_t value, int32_t compare, int32_t with) {
    return [=](TEventWorld& w, Cond& c, TTimedMembers&) {
      w.System.SetVariable(3, value);
      c.Variable = 3;
      c.VariableValue = with;
      c.Compare = compare;
    };
  };
  const std::vector<TCase> cases = {
      {"switch A on", Cond::cfSwitchA,
       [](TEventWorld& w, Cond& c, TTimedMembers&) {
         c.SwitchA = 4;
         w.System.SetSwitch(4, 1);
       },
       true},
      {"switch A off", Cond::cfSwitchA, [](TEventWorld&, Cond& c, TTimedMembers&) { c.SwitchA = 4; }, false},
      {"switch B on", Cond::cfSwitchB,
       [](TEventWorld& w, Cond& c, TTimedMembers&) {
         c.SwitchB = 5;
         w.System.SetSwitch(5, 1);
       },
       true},
      {"switch B off", Cond::cfSwitchB, [](TEventWorld&, Cond& c, TTimedMembers&) { c.SwitchB = 5; }, false},
      {"both switches, one off", Cond::cfSwitchA | Cond::cfSwitchB,
       [](TEventWorld& w, Cond& c, TTimedMembers&) {
         c.SwitchA = 4;
         c.SwitchB = 5;
         w.System.SetSwitch(4, 1);
       },
       false},
      {"v = c", Cond::cfVariable, variable(5, 0, 5), true},
      {"v >= c equal", Cond::cfVariable, variable(5, 1, 5), true},
      {"v <= c equal", Cond::cfVariable, variable(5, 2, 5), true},
      {"v <= c above", Cond::cfVariable, variable(6, 2, 5), false},
      {"v > c equal", Cond::cfVariable, variable(5, 3, 5), false},
      {"v < c below", Cond::cfVariable, variable(4, 4, 5), true},
      {"v != c equal", Cond::cfVariable, variable(5, 5, 5), false},
      {"unknown comparison passes", Cond::cfVariable, variable(1, 9, 5), true},
      {"item held or equipped", Cond::cfItem, [](TEventWorld&, Cond& c, TTimedMembers&) { c.Item = 7; },
       true},
      {"item nobody has", Cond::cfItem, [](TEventWorld&, Cond& c, TTimedMembers&) { c.Item = 8; }, false},
      {"actor in the party", Cond::cfActor, [](TEventWorld&, Cond& c, TTimedMembers&) { c.Actor = 1; }, true},
      {"actor not in the party", Cond::cfActor, [](TEventWorld&, Cond& c, TTimedMembers&) { c.Actor = 2; },
       false},
      {"stopped timer 1 meets any limit", Cond::cfTimer1,
       [](TEventWorld&, Cond& c, TTimedMembers&) { c.Timer1 = 0; }, true},
      {"timer 1: 120 frames are 2 s <= 2", Cond::cfTimer1,
       [](TEventWorld&, Cond& c, TTimedMembers& m) {
         c.Timer1 = 2;
         m.Timer[0] = 179;
       },
       true},
      {"timer 1: 3 s > 2", Cond::cfTimer1,
       [](TEventWorld&, Cond& c, TTimedMembers& m) {
         c.Timer1 = 2;
         m.Timer[0] = 180;
       },
       false},
      {"timer 2 looks at timer 2", Cond::cfTimer2,
       [](TEventWorld&, Cond& c, TTimedMembers& m) {
         c.Timer2 = 1;
         m.Timer[0] = 600;
         m.Timer[1] = 60;
       },
       true},
  };
  for (const TCase& tc : cases) {
    TEventWorld w;
    TTimedMembers members;
    w.Context.Members = &members;
    w.Define(1, 3, 3, 2);
    TLcfEventPageItem& second = w.Page(1, 2);
    second.Condition.Flags = tc.Flags;
    tc.Setup(w, second.Condition, members);
    EXPECT_EQ(w.Spawn(1).PageId(), tc.Holds ? 2 : 1) << tc.Name;
  }
}

TEST(Event, PageChangesFollowTheHighestQualifyingPage) {
  TEventWorld w;
  w.Define(1, 3, 3, 3);
  w.Page(1, 1).Direction = C::dLeft;
  w.Page(1, 2).Condition.Flags = TLcfEventCondition::cfSwitchA;
  w.Page(1, 2).Condition.SwitchA = 9;  // off
  w.Page(1, 3).Condition.Flags = TLcfEventCondition::cfSwitchA;
  w.Page(1, 3).Condition.SwitchA = 1;
  w.Page(1, 3).Direction = C::dUp;
  w.Page(1, 3).Transparent = 1;
  w.System.SetSwitch(1, 1);
  E& e = w.Spawn(1);
  EXPECT_EQ(e.PageId(), 3);
  EXPECT_EQ(e.FacingDirection, C::dUp);
  EXPECT_EQ(e.Transparency, 3);

  // Refreshing with the same page changes nothing, not even a pending start.
  ASSERT_TRUE(e.Start());
  w.Map.Events.RefreshPages();
  EXPECT_TRUE(e.StartQueued);

  // Page 3 goes: page 1 takes over (and its direction, since the event stands).
  w.System.SetSwitch(1, 0);
  w.Map.Events.RefreshPages();
  EXPECT_EQ(e.PageId(), 1);
  EXPECT_FALSE(e.StartQueued);
  EXPECT_EQ(e.FacingDirection, C::dLeft);
  EXPECT_EQ(e.Transparency, 0);

  // In the middle of a step it keeps its direction.
  w.System.SetSwitch(1, 1);
  e.RemainingMove = 128;
  w.Map.Events.RefreshPages();
  EXPECT_EQ(e.PageId(), 3);
  EXPECT_EQ(e.FacingDirection, C::dLeft);

  // No page at all: it lets everything through and cannot start.
  w.Page(1, 1).Condition.Flags = TLcfEventCondition::cfSwitchA;
  w.Page(1, 1).Condition.SwitchA = 9;
  w.System.SetSwitch(1, 0);
  w.Map.Events.RefreshPages();
  EXPECT_EQ(e.PageId(), 0);
  EXPECT_EQ(e.Trigger(), E::trNone);
  EXPECT_TRUE(e.Through);
  EXPECT_FALSE(e.Start());
}

TEST(Event, StartTurnsToThePartyUnlessItsDirectionIsFixed) {
  struct TCase {
    uint8_t AnimationType;
    uint8_t Trigger;
    uint8_t Facing;  // after the start; the party stands above it
  };
  for (const TCase& tc : {TCase{0, E::trAction, C::dUp}, TCase{2, E::trAction, C::dDown},
                          TCase{5, E::trAction, C::dDown}, TCase{0, E::trAutoStart, C::dDown}}) {
    TEventWorld w;
    w.Define(1, 5, 6);
    w.Page(1, 1).AnimationType = tc.AnimationType;
    w.Page(1, 1).Trigger = tc.Trigger;
    E& e = w.Spawn(1);
    ASSERT_TRUE(e.Start());
    EXPECT_EQ(e.FacingDirection, tc.Facing) << int(tc.AnimationType) << " " << int(tc.Trigger);
    EXPECT_EQ(e.MoveDirection, C::dDown);
    EXPECT_TRUE(e.EventRunning);
  }
}

TEST(Event, TheMapInterpreterTakesStartedEventsAndEndsThem) {
  TEventWorld w;
  w.Define(1, 2, 2);
  w.Define(2, 8, 8);
  w.Define(3, 9, 9);
  E& erased = w.Spawn(1);
  E& e = w.Spawn(2);
  E& later = w.Spawn(3);
  ASSERT_TRUE(erased.Start());
  erased.Active = 0;
  ASSERT_TRUE(e.Start());
  e.StartedByAction = 1;
  ASSERT_TRUE(later.Start());
  e.FacingDirection = C::dLeft;  // it looked at the party
  w.Interpreter.RunMapFrame(w.MapScripter);
  // The erased one lost its start on the way; the first active one ran and ended.
  EXPECT_FALSE(erased.StartQueued);
  EXPECT_FALSE(e.StartQueued);
  EXPECT_FALSE(e.EventRunning);
  EXPECT_EQ(e.FacingDirection, C::dDown) << "back to its move direction";
  // With its stack empty again, the interpreter took the next one in the same frame.
  EXPECT_FALSE(later.StartQueued);
  EXPECT_EQ(w.Trace(), (Trace{1, 1}));

  // An automatic common event and a started map event: the map event runs first; its
  // frame knows it came from the action key.
  w.Trace().clear();
  TLcfCommonEventItem& common = *w.Db.CommonEvents.GetOrCreate(1);
  common.Trigger = TLcfCommonEventItem::ctAutoStart;
  common.Script = MakeScript({{kTrace, 0, {50}}, {12010, 0, {0, 2, 0}}});
  w.CommonEvents.Setup();
  ASSERT_TRUE(e.Start());
  e.StartedByAction = 1;
  w.Page(2, 1).Script = MakeScript({{12010, 0, {8}}, {kTrace, 1, {7}}, {0, 1}, {22011, 0}});
  w.Map.Events.Clear();
  E& again = w.Spawn(2);
  ASSERT_TRUE(again.Start());
  again.StartedByAction = 1;
  w.Interpreter.RunMapFrame(w.MapScripter);
  ASSERT_GE(w.Trace().size(), 2u);
  EXPECT_EQ(w.Trace()[0], 7);
  EXPECT_EQ(w.Trace()[1], 50);
}

TEST(Event, AutomaticEventsRunAgainUntilTheirPageChanges) {
  TEventWorld w;
  w.Define(1, 3, 3, 2);
  w.Page(1, 1).Trigger = E::trAutoStart;
  w.Page(1, 1).Script = MakeScript({{kCount, 0, {1}}});
  w.Page(1, 2).Condition.Flags = TLcfEventCondition::cfSwitchA;
  w.Page(1, 2).Condition.SwitchA = 2;
  E& e = w.Spawn(1);
  w.FieldFrames(3);
  EXPECT_EQ(w.System.GetVariable(1), 3);
  w.System.SetSwitch(2, 1);
  w.Map.Events.RefreshPages();
  w.FieldFrames(3);
  EXPECT_EQ(w.System.GetVariable(1), 3);
  EXPECT_EQ(e.PageId(), 2);
  EXPECT_FALSE(e.StartQueued);
}

TEST(Event, ParallelPagesRunOnePassAFrameAndBeginAgainOnAPageChange) {
  TEventWorld w;
  w.Define(1, 3, 3, 2);
  w.Page(1, 1).Trigger = E::trParallel;
  w.Page(1, 1).Script = MakeScript({{kCount, 0, {1}}, {11410, 0, {0}}, {kCount, 0, {1}}});
  w.Page(1, 2).Trigger = E::trParallel;
  w.Page(1, 2).Condition.Flags = TLcfEventCondition::cfSwitchA;
  w.Page(1, 2).Condition.SwitchA = 3;
  w.Page(1, 2).Script = MakeScript({{kTrace, 0, {2}}});
  E& e = w.Spawn(1);
  w.FieldFrames(4);  // count, wait; count, end (wraps); count, wait; count
  EXPECT_EQ(w.System.GetVariable(1), 4);
  EXPECT_FALSE(e.StartQueued) << "a parallel event is never pending";
  EXPECT_FALSE(w.MapScripter.IsRunning());

  // Its own script changes its page mid-command: the script stops there, and the new
  // page's script begins at the next frame.
  w.Page(1, 1).Script = MakeScript({{kSwitchAndRefresh, 0, {3}}, {kTrace, 0, {1}}});
  w.Map.Events.Clear();
  w.System.SetSwitch(3, 0);
  w.Spawn(1);
  w.FieldFrame();
  EXPECT_TRUE(w.Trace().empty());
  w.FieldFrames(2);
  EXPECT_EQ(w.Trace(), (Trace{2, 2}));
}

TEST(Event, TouchFromTheEventsSide) {
  // Below the party's level: the party standing on it starts it, unless the party
  // follows a forced route.
  for (bool forced : {false, true}) {
    TEventWorld w;
    w.Define(1, 5, 5);
    w.Page(1, 1).Layer = 0;
    w.Page(1, 1).Trigger = E::trCollision;
    E& plate = w.Spawn(1);
    if (forced) w.Party.ForceRoute(RouteOf({C::mcWait}, true), true, false, 1);
    w.Frame();
    EXPECT_EQ(plate.StartQueued, forced ? 0 : 1) << forced;
  }
  // At the party's level: stepping into the party starts it.
  TEventWorld w;
  w.Define(1, 8, 5);
  w.Page(1, 1).Trigger = E::trCollision;
  w.Page(1, 1).MoveType = E::mtCustom;
  w.Page(1, 1).MoveRoute = RouteOf({kStepLeft}, true);
  E& walker = w.Spawn(1);
  for (int i = 0; i < 40 && !walker.StartQueued; ++i) w.Frame();
  EXPECT_TRUE(walker.StartQueued);
  EXPECT_EQ(walker.X, 6);
  EXPECT_FALSE(walker.StartedByAction);
}

TEST(Event, MoveTypes) {
  // Toward and away from the party (mostly straight, now and then at random).
  for (uint8_t type : {E::mtToward, E::mtAway}) {
    TEventWorld w(40, 30);
    w.Party.X = 20;
    w.Party.Y = 10;
    w.Define(1, 20, 5);
    w.Page(1, 1).MoveType = type;
    E& e = w.Spawn(1);
    w.Frames(30);
    if (type == E::mtToward)
      EXPECT_EQ(e.Y, 9) << "next to the party";
    else
      EXPECT_LT(e.Y, 3);
  }

  // Custom route: it follows the page's route, not forced, and remembers its place.
  TEventWorld custom;
  custom.Define(1, 3, 3);
  custom.Page(1, 1).MoveType = E::mtCustom;
  custom.Page(1, 1).MoveRoute = RouteOf({kStepRight, kStepDown});
  E& e = custom.Spawn(1);
  custom.Frames(40);
  EXPECT_EQ(e.X, 4);
  EXPECT_EQ(e.Y, 4);
  EXPECT_EQ(e.CustomRouteIndex, 2);
  EXPECT_FALSE(e.RouteActive);

  // Random at the highest frequency: no wait at all, and a pause of a random part of
  // nothing is no pause (never a division by zero).
  TEventWorld random(40, 30);
  random.Define(1, 20, 15);
  random.Page(1, 1).MoveType = E::mtRandom;
  E& r = random.Spawn(1);
  EXPECT_EQ(r.MaxStopCount, 0);
  int moves = 0;
  for (int i = 0; i < 300; ++i) {
    const int32_t x = r.X, y = r.Y;
    random.Frame();
    moves += x != r.X || y != r.Y;
    ASSERT_GE(r.StopCount, 0);
  }
  EXPECT_GT(moves, 20);
}

TEST(Event, BlockedEventsWaitBeforeTurning) {
  // Up and down against a wall: it tries down until it has stood 20 frames (w = 0),
  // then turns and walks up.
  TEventWorld w;
  w.Party.X = 15;
  w.Define(1, 5, 3);
  w.Page(1, 1).MoveType = E::mtUpDown;
  w.Wall(5, 4);
  E& e = w.Spawn(1);
  w.Frames(20);
  EXPECT_EQ(e.Y, 3);
  EXPECT_EQ(e.FacingDirection, C::dDown);
  w.Frames(2);
  EXPECT_EQ(e.Y, 2);
  EXPECT_EQ(e.MoveDirection, C::dUp);

  // Toward the party, walled in: it keeps looking where it looked until it has stood
  // w + 60 frames; then the new direction stays and the wait begins again.
  TEventWorld boxed;
  boxed.Define(1, 5, 3);
  boxed.Page(1, 1).MoveType = E::mtToward;
  boxed.Page(1, 1).Direction = C::dUp;
  for (auto [x, y] : {std::pair{5, 2}, {4, 3}, {6, 3}, {5, 4}}) boxed.Wall(x, y);
  E& b = boxed.Spawn(1);
  for (int i = 0; i < 59; ++i) {
    boxed.Frame();
    ASSERT_EQ(b.FacingDirection, C::dUp) << "frame " << i;
  }
  boxed.Frames(5);
  EXPECT_LT(b.StopCount, 10) << "the wait began again";
}

TEST(Event, SavedRecordsComeBackUnlessTheMapChanged) {
  TEventWorld w;
  w.Define(1, 3, 3);
  w.Page(1, 1).Trigger = E::trParallel;
  w.Page(1, 1).Script = MakeScript({{11410, 0, {5}}, {kTrace, 0, {1}}});
  E& e = w.Spawn(1);
  w.FieldFrame();  // the parallel script waits
  e.CustomRouteIndex = 2;
  e.StartQueued = 1;
  e.StartedByAction = 1;
  TLcfWriteStream out;
  w.Map.Events.SaveToStream(out);

  TLcfgEvent loaded;
  loaded.Context = &w.Context;
  TLcfReadStream in(out.Bytes());
  loaded.LoadFromStream(in);
  ASSERT_EQ(loaded.Count(), 1u);
  const E& back = *loaded.ItemAt(0);
  EXPECT_EQ(back.CustomRouteIndex, 2);
  EXPECT_TRUE(back.StartQueued);
  EXPECT_TRUE(back.StartedByAction);
  EXPECT_EQ(back.PageId(), 1);
  ASSERT_TRUE(back.ParallelScripter.IsRunning());
  EXPECT_EQ(back.ParallelScripter.WaitCount, e.ParallelScripter.WaitCount);
  EXPECT_EQ(back.ParallelScripter.TopFrame()->NextLine, 1);

  // The map was saved by the authoring tool since: the list built on entering stays,
  // and the interpreters' saved state is dropped.
  w.Party.MapSaveCount = 4;
  w.Stored.SaveCount = 5;
  TLcfgEvent fresh;
  fresh.Context = &w.Context;
  fresh.GetOrCreate(1);
  TLcfReadStream in2(out.Bytes());
  fresh.LoadFromStream(in2);
  ASSERT_EQ(fresh.Count(), 1u);
  EXPECT_FALSE(fresh.ItemAt(0)->StartQueued);
  EXPECT_FALSE(fresh.ItemAt(0)->ParallelScripter.IsRunning());

  TLcfWriteStream scripterOut;
  w.MapScripter.StartScript(0, MakeScript({{kTrace, 0, {1}}}), TScriptOrigin::OfCommonEvent(1));
  w.MapScripter.SaveToStream(scripterOut);
  TLcfgScripter stale;
  stale.Context = &w.Context;
  TLcfReadStream in3(scripterOut.Bytes());
  stale.LoadFromStream(in3);
  EXPECT_FALSE(stale.IsRunning());
  w.Party.MapSaveCount = 5;
  TLcfReadStream in4(scripterOut.Bytes());
  stale.LoadFromStream(in4);
  EXPECT_TRUE(stale.IsRunning());
}

}  // namespace
