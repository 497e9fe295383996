// Characters: move routes command by command, their repeat, skip and wait rules,
// collisions, jumps, the screen position and the saved record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "records/StreamUtils.h"
#include "state/FieldFixture.h"

namespace {

using C = TLcfgCharacter;

// The walker of most tests: a same-level event at (10, 7) looking down, speed 4,
// frequency 8; the party stands at (5, 5).
struct TWalkerField : TFieldFixture {
  TLcfgEventItem& Walker;
  TWalkerField() : Walker(AddEvent(1, 10, 7)) {}
  // Runs a forced route from the walker's decision once (no step advances).
  void Run(const TLcfMoveRoute& route, int32_t frequency = 8) {
    Walker.ForceRoute(route, route.Repeat, route.Skip, frequency);
    Walker.DecideMove();
  }
};

TEST(Character, MoveCommandsStepAndTurn) {
  struct Case {
    int32_t Code;
    int32_t X, Y;      // where the walker is headed
    int Move, Facing;  // its directions afterwards
  };
  // The party is up and to the left: left is towards it, right away from it.
  const Case cases[] = {
      {0, 10, 6, C::dUp, C::dUp},
      {1, 11, 7, C::dRight, C::dRight},
      {2, 10, 8, C::dDown, C::dDown},
      {3, 9, 7, C::dLeft, C::dLeft},
      // A diagonal keeps a facing that is one of its parts, else turns it round.
      {4, 11, 6, C::dUpRight, C::dRight},
      {5, 11, 8, C::dDownRight, C::dRight},
      {6, 9, 8, C::dDownLeft, C::dLeft},
      {7, 9, 6, C::dUpLeft, C::dLeft},
      {9, 9, 7, C::dLeft, C::dLeft},
      {10, 11, 7, C::dRight, C::dRight},
      {11, 10, 8, C::dDown, C::dRight},  // forward: down, still looking right
      {12, 10, 7, C::dUp, C::dUp},
      {13, 10, 7, C::dRight, C::dRight},
      {14, 10, 7, C::dDown, C::dDown},
      {15, 10, 7, C::dLeft, C::dLeft},
      {16, 10, 7, C::dDown, C::dDown},
      {17, 10, 7, C::dUp, C::dUp},
      {18, 10, 7, C::dLeft, C::dLeft},
      {21, 10, 7, C::dLeft, C::dLeft},
      {22, 10, 7, C::dRight, C::dRight},
  };
  for (const Case& c : cases) {
    TWalkerField f;
    f.Walker.FacingDirection = C::dRight;  // move direction stays down: turns start from the facing
    f.Run(RouteOf({c.Code}, true));
    EXPECT_EQ(f.Walker.X, c.X) << c.Code;
    EXPECT_EQ(f.Walker.Y, c.Y) << c.Code;
    EXPECT_EQ(f.Walker.MoveDirection, c.Move) << c.Code;
    EXPECT_EQ(f.Walker.FacingDirection, c.Facing) << c.Code;
    EXPECT_EQ(f.Walker.RemainingMove, c.X != 10 || c.Y != 7 ? 256 : 0) << c.Code;
  }
  // The random ones: a step to a neighbour, a quarter turn, any facing.
  TWalkerField random;
  random.Run(RouteOf({8}, true));
  EXPECT_EQ(std::abs(random.Walker.X - 10) + std::abs(random.Walker.Y - 7), 1);
  TWalkerField quarter;
  quarter.Run(RouteOf({19}, true));
  EXPECT_TRUE(quarter.Walker.FacingDirection == C::dLeft || quarter.Walker.FacingDirection == C::dRight);
}

TEST(Character, MoveCommandsChangeTheCharacter) {
  struct Case {
    const char* Name;
    std::vector<int32_t> Codes;
    std::function<bool(TWalkerField&)> Holds;
  };
  const Case cases[] = {
      {"wait", {23}, [](TWalkerField& f) { return f.Walker.MaxStopCount == 20 && f.Walker.StopCount == 0; }},
      {"fix direction", {26}, [](TWalkerField& f) { return f.Walker.DirectionFixed == 1; }},
      {"free direction", {26, 27}, [](TWalkerField& f) { return f.Walker.DirectionFixed == 0; }},
      {"faster", {28}, [](TWalkerField& f) { return f.Walker.Speed == 5; }},
      {"slower twice", {29, 29}, [](TWalkerField& f) { return f.Walker.Speed == 2; }},
      {"fastest stays 6", {28, 28, 28, 28}, [](TWalkerField& f) { return f.Walker.Speed == 6; }},
      {"slowest stays 1", {29, 29, 29, 29}, [](TWalkerField& f) { return f.Walker.Speed == 1; }},
      {"more often stays 8", {30}, [](TWalkerField& f) { return f.Walker.Frequency == 8; }},
      {"less often", {31}, [](TWalkerField& f) { return f.Walker.Frequency == 7; }},
      {"through", {36}, [](TWalkerField& f) { return f.Walker.Through && f.Walker.ThroughSaved; }},
      {"through off", {36, 37}, [](TWalkerField& f) { return !f.Walker.Through && !f.Walker.ThroughSaved; }},
      {"pause", {38}, [](TWalkerField& f) { return f.Walker.AnimationPaused == 1; }},
      {"resume", {38, 39}, [](TWalkerField& f) { return f.Walker.AnimationPaused == 0; }},
      {"more transparent", {40, 40}, [](TWalkerField& f) { return f.Walker.Transparency == 2; }},
      {"less transparent stays 0", {41}, [](TWalkerField& f) { return f.Walker.Transparency == 0; }},
      {"unknown code", {99}, [](TWalkerField& f) { return f.Walker.RouteIndex == 0 && f.Walker.RouteDone; }},
  };
  for (const Case& c : cases) {
    TWalkerField f;
    TLcfMoveRoute route = RouteOf({}, true);
    for (int32_t code : c.Codes) route.Commands.push_back(Command(code));
    f.Run(route);
    EXPECT_TRUE(c.Holds(f)) << c.Name;
  }
  // A fixed direction of the animation types 2 to 4 cannot be freed.
  TWalkerField chest;
  chest.Walker.AnimationType = 3;
  chest.Walker.DirectionFixed = 1;
  chest.Run(RouteOf({27}, true));
  EXPECT_EQ(chest.Walker.DirectionFixed, 1);
  // Seven levels of transparency at most.
  TWalkerField ghost;
  ghost.Walker.Transparency = 7;
  ghost.Run(RouteOf({40}, true));
  EXPECT_EQ(ghost.Walker.Transparency, 7);
}

TEST(Character, MoveCommandsWithOperands) {
  TWalkerField f;
  // A second page shows once switch 3 is on: the switch command turns pages over.
  TLcfEventPageItem& second = *f.Stored.Events.Find(1)->Pages.GetOrCreate(2);
  second.Condition.Flags = TLcfEventCondition::cfSwitchA;
  second.Condition.SwitchA = 3;
  second.CharsetName = "Lit";
  TLcfMoveRoute route = RouteOf({}, true);
  route.Commands.push_back(Command(TLcfMoveRouteItem::mcSwitchOn, 3));
  TLcfMoveRouteItem graphic = Command(TLcfMoveRouteItem::mcChangeGraphic);
  graphic.GraphicName = "Other";
  graphic.GraphicIndex = 5;
  TLcfMoveRouteItem sound = Command(TLcfMoveRouteItem::mcPlaySound);
  sound.SoundName = "Knock";
  sound.SoundVolume = 80;
  sound.SoundTempo = 120;
  sound.SoundBalance = 30;
  route.Commands.push_back(graphic);
  route.Commands.push_back(sound);
  f.Run(route);
  EXPECT_EQ(f.System.GetSwitch(3), 1);
  EXPECT_EQ(f.Walker.PageId(), 2);
  // The page change came first; the graphic command set the sprite after it.
  EXPECT_EQ(f.Walker.SpriteName, "Other");
  EXPECT_EQ(f.Walker.SpriteIndex, 5);
  ASSERT_FALSE(f.Audio.Calls.empty());
  EXPECT_EQ(f.Audio.Calls.back(), "sound Knock 80 120 30");
  f.Walker.ForceRoute(RouteOf({}, true), true, false, 8);  // an empty route ends at once
  EXPECT_FALSE(f.Walker.RouteActive);
  TLcfMoveRoute off = RouteOf({}, true);
  off.Commands.push_back(Command(TLcfMoveRouteItem::mcSwitchOff, 3));
  f.Run(off);
  EXPECT_EQ(f.System.GetSwitch(3), 0);
  EXPECT_EQ(f.Walker.PageId(), 1);
}

TEST(Character, BlockedStepsWaitUnlessSkippable) {
  // Non-skippable: the command is tried again, the walker keeps looking where it tried.
  TWalkerField wait;
  wait.Wall(9, 7);
  wait.Run(RouteOf({3}));
  EXPECT_EQ(wait.Walker.X, 10);
  EXPECT_EQ(wait.Walker.RouteIndex, 0);
  EXPECT_EQ(wait.Walker.FacingDirection, C::dLeft);
  wait.Walker.DecideMove();
  EXPECT_EQ(wait.Walker.RouteIndex, 0);
  EXPECT_TRUE(wait.Walker.RouteActive);

  // Skippable: on to the next command with the directions as they were.
  TWalkerField skip;
  skip.Wall(9, 7);
  skip.Run(RouteOf({3, 14}, true, true));
  EXPECT_EQ(skip.Walker.X, 10);
  EXPECT_EQ(skip.Walker.MoveDirection, C::dDown);
  EXPECT_EQ(skip.Walker.FacingDirection, C::dDown);
  EXPECT_EQ(skip.Walker.RouteIndex, 0);  // both commands ran, the route came round
  EXPECT_TRUE(skip.Walker.RouteDone);

  // A blocked forward step keeps the facing whatever the route says.
  TWalkerField forward;
  forward.Wall(10, 8);
  forward.Walker.FacingDirection = C::dRight;
  forward.Run(RouteOf({11}, false, true));
  EXPECT_EQ(forward.Walker.Y, 7);
  EXPECT_EQ(forward.Walker.FacingDirection, C::dRight);
}

TEST(Character, ForcedRoutesWaitAndEnd) {
  // The first command runs at once even at the slowest frequency; after a step the
  // walker stands 256 frames, then a step of 8 frames at speed 4 comes.
  TWalkerField f;
  f.Walker.ForceRoute(RouteOf({1, 1}), false, false, 1);
  f.Frame();
  EXPECT_EQ(f.Walker.X, 11);
  f.Frames(263);
  EXPECT_EQ(f.Walker.X, 11);
  EXPECT_EQ(f.Walker.RemainingMove, 0);
  f.Frame();
  EXPECT_EQ(f.Walker.X, 12);
  EXPECT_EQ(f.Walker.RemainingMove, 256 - 32);
  // At the end of its last step a route that does not repeat ends: the page's frequency is back.
  f.Frames(7);
  EXPECT_FALSE(f.Walker.RouteActive);
  EXPECT_FALSE(f.Walker.RouteDone);
  EXPECT_EQ(f.Walker.Frequency, 8);
  EXPECT_EQ(f.Walker.MaxStopCount, 0);

  // Turns alone at frequency 8: a whole pass of a repeating route each frame.
  TWalkerField turns;
  turns.Walker.FacingDirection = C::dDown;
  turns.Run(RouteOf({16, 16, 16}, true));
  EXPECT_EQ(turns.Walker.FacingDirection, C::dRight);
  EXPECT_TRUE(turns.Walker.RouteDone);
  turns.Walker.RouteIndex = 1;  // entering in the middle, it still stops after one pass
  turns.Walker.DecideMove();
  EXPECT_EQ(turns.Walker.FacingDirection, C::dUp);
  EXPECT_EQ(turns.Walker.RouteIndex, 1);
  turns.Walker.EndForcedRoute();
  EXPECT_FALSE(turns.Walker.RouteActive);
  EXPECT_EQ(turns.Walker.Frequency, 8);
}

TEST(Character, RouteIndexOutsideTheRouteStartsItAgain) {
  for (int32_t index : {-4, 3, 1000}) {
    TWalkerField f;
    f.Walker.ForceRoute(RouteOf({1, 1}, true), true, false, 8);
    f.Walker.RouteIndex = index;  // as a damaged save may hold it
    f.Walker.DecideMove();
    EXPECT_EQ(f.Walker.X, 11) << index;
    EXPECT_EQ(f.Walker.RouteIndex, 1) << index;
    EXPECT_TRUE(f.Walker.RouteActive) << index;
  }
  // A blocked jump that steps over the command the route entered at ends the frame
  // instead of going round for ever.
  TWalkerField f;
  f.Wall(10, 8);
  f.Walker.ForceRoute(RouteOf({16, 24, 2, 25}, true, true), true, true, 8);
  f.Walker.RouteIndex = 2;
  f.Walker.DecideMove();
  EXPECT_EQ(f.Walker.Y, 7);
  EXPECT_FALSE(f.Walker.Jumping);
  EXPECT_EQ(f.Walker.RouteIndex, 4);
}

TEST(Character, JumpsGatherTheirCellAndMayBeRefused) {
  TWalkerField f;
  f.Run(RouteOf({24, 1, 1, 2, 25}));
  EXPECT_TRUE(f.Walker.Jumping);
  EXPECT_EQ(f.Walker.X, 12);
  EXPECT_EQ(f.Walker.Y, 8);
  EXPECT_EQ(f.Walker.JumpFromX, 10);
  EXPECT_EQ(f.Walker.JumpFromY, 7);
  EXPECT_EQ(f.Walker.FacingDirection, C::dRight);
  EXPECT_EQ(f.Walker.RouteIndex, 5);
  // The height follows a parabola over the jump.
  for (auto [r, height] : {std::pair{256, 0}, {192, 12}, {128, 16}, {64, 12}, {0, 0}}) {
    f.Walker.RemainingMove = r;
    EXPECT_EQ(f.Walker.JumpHeight(), height) << r;
  }

  struct Blocked {
    const char* Name;
    std::function<void(TWalkerField&)> Block;
    std::vector<int32_t> Route;
  };
  const Blocked blocked[] = {
      {"wall", [](TWalkerField& g) { g.Wall(12, 8); }, {24, 1, 1, 2, 25}},
      {"same-level event", [](TWalkerField& g) { g.AddEvent(2, 12, 8); }, {24, 1, 1, 2, 25}},
      {"outside the map", [](TWalkerField& g) { g.Walker.X = g.Walker.Y = 0; }, {24, 3, 25}},
  };
  for (const Blocked& b : blocked) {
    TWalkerField retry;
    b.Block(retry);
    const int32_t x = retry.Walker.X;
    retry.Run(RouteOf(b.Route));
    EXPECT_FALSE(retry.Walker.Jumping) << b.Name;
    EXPECT_EQ(retry.Walker.X, x) << b.Name;
    EXPECT_EQ(retry.Walker.RouteIndex, 0) << b.Name << ": the whole jump is tried again";
  }
  TWalkerField skip;
  skip.Wall(12, 8);
  skip.Run(RouteOf({24, 1, 1, 2, 25}, false, true));
  EXPECT_FALSE(skip.Walker.Jumping);
  EXPECT_EQ(skip.Walker.FacingDirection, C::dDown);  // restored
  EXPECT_FALSE(skip.Walker.RouteActive);             // past the jump, the route ended

  // A jump onto the own cell needs no test; a jump without its end does nothing.
  TWalkerField here;
  here.Wall(10, 7);
  here.Run(RouteOf({24, 0, 2, 25}));
  EXPECT_TRUE(here.Walker.Jumping);
  EXPECT_EQ(here.Walker.X, 10);
  TWalkerField open;
  open.Run(RouteOf({24, 1}));
  EXPECT_FALSE(open.Walker.Jumping);
  EXPECT_EQ(open.Walker.X, 10);
  EXPECT_EQ(open.Walker.RouteIndex, 0);

  // Over a looping edge the start cell is told next to the wrapped destination.
  TFieldFixture loop(20, 15, TLcfMap::wrHorizontal);
  TLcfgEventItem& e = loop.AddEvent(1, 19, 3);
  e.ForceRoute(RouteOf({24, 1, 1, 25}), false, false, 8);
  e.DecideMove();
  EXPECT_EQ(e.X, 1);
  EXPECT_EQ(e.JumpFromX, -1);
}

TEST(Character, CollisionsWithOtherCharacters) {
  struct Case {
    int MoverLayer, OtherLayer;
    bool OverlapForbidden, Through, Blocked;
  };
  const Case cases[] = {
      {1, 1, false, false, true},  {2, 2, false, false, true},  {0, 0, false, false, true},
      {0, 1, false, false, false}, {1, 2, false, false, false}, {2, 0, false, false, false},
      {0, 2, true, false, true},   {1, 1, false, true, false},
  };
  for (const Case& c : cases) {
    TFieldFixture f;
    TLcfgEventItem& mover = f.AddEvent(1, 10, 7, c.MoverLayer);
    TLcfgEventItem& other = f.AddEvent(2, 11, 7, c.OtherLayer);
    other.OverlapForbidden = c.OverlapForbidden;
    other.Through = c.Through;
    mover.Step(C::dRight);
    EXPECT_EQ(mover.X, c.Blocked ? 10 : 11) << c.MoverLayer << " into " << c.OtherLayer;
  }
  // The party walks over an event below it; such an event blocks the party only when
  // it shows a tile that does not let it leave its cell that way.
  for (uint8_t tilePassage : {uint8_t{0x1F}, uint8_t{0x1B}}) {
    TFieldFixture f;
    TLcfgEventItem& tile = f.AddEvent(1, 4, 5, 0, 0, "");
    f.Stored.Events.Find(1)->Pages.Find(1)->CharsetIndex = 20;
    tile.SpriteIndex = 20;
    f.Map.CurrentChipSet.UpperPassage[20] = tilePassage;
    tile.Step(C::dRight);  // into the party at (5, 5)
    EXPECT_EQ(tile.X, tilePassage == 0x1F ? 5 : 4) << int{tilePassage};
  }
  // Flying characters collide with nobody.
  TFieldFixture flying;
  TLcfgEventItem& bird = flying.AddEvent(1, 4, 5);
  bird.Flying = 1;
  bird.Step(C::dRight);
  EXPECT_EQ(bird.X, 5);
}

TEST(Character, MapEdgesAndLoops) {
  TFieldFixture plain;
  TLcfgEventItem& a = plain.AddEvent(1, 0, 0);
  a.Step(C::dLeft);
  a.Step(C::dUp);
  EXPECT_EQ(a.X, 0);
  EXPECT_EQ(a.Y, 0);
  EXPECT_EQ(a.FacingDirection, C::dUp);
  TFieldFixture loop(20, 15, TLcfMap::wrBoth);
  TLcfgEventItem& b = loop.AddEvent(1, 0, 0);
  b.Step(C::dUpLeft);
  EXPECT_EQ(b.X, 19);
  EXPECT_EQ(b.Y, 14);
  // A wall across the seam blocks as it does anywhere.
  loop.Wall(18, 14);
  b.RemainingMove = 0;
  b.Step(C::dLeft);
  EXPECT_EQ(b.X, 19);
  // Turning toward a cell across the seam takes the nearer way round.
  b.X = 1;
  b.TurnToward(18, 14);
  EXPECT_EQ(b.MoveDirection, C::dLeft);
}

TEST(Character, DiagonalStepsTakeEitherPath) {
  struct Case {
    std::vector<std::pair<int, int>> Walls;
    bool Moves;
  };
  const Case cases[] = {
      {{}, true}, {{{11, 7}}, true}, {{{10, 6}}, true}, {{{10, 6}, {11, 7}}, false}, {{{11, 6}}, false}};
  for (const Case& c : cases) {
    TWalkerField f;
    for (auto [x, y] : c.Walls) f.Wall(x, y);
    f.Walker.Step(C::dUpRight);
    EXPECT_EQ(f.Walker.X == 11 && f.Walker.Y == 6, c.Moves) << c.Walls.size();
  }
}

TEST(Character, FacingFollowsDiagonalsByTheirParts) {
  struct Case {
    int Move, Before, After;
  };
  const Case cases[] = {
      {C::dUpRight, C::dDown, C::dUp},      {C::dUpRight, C::dLeft, C::dRight},
      {C::dUpRight, C::dUp, C::dUp},        {C::dDownRight, C::dUp, C::dDown},
      {C::dDownRight, C::dLeft, C::dRight}, {C::dDownLeft, C::dUp, C::dDown},
      {C::dDownLeft, C::dRight, C::dLeft},  {C::dUpLeft, C::dRight, C::dLeft},
      {C::dUpLeft, C::dDown, C::dUp},       {C::dUpLeft, C::dLeft, C::dLeft},
  };
  for (const Case& c : cases) {
    TRouteWalker w;
    w.MoveDirection = static_cast<uint8_t>(c.Move);
    w.FacingDirection = static_cast<uint8_t>(c.Before);
    w.UpdateFacing();
    EXPECT_EQ(w.FacingDirection, c.After) << c.Move << "/" << c.Before;
  }
  TRouteWalker fixed;
  fixed.DirectionFixed = 1;
  fixed.MoveDirection = C::dLeft;
  fixed.UpdateFacing();
  EXPECT_EQ(fixed.FacingDirection, C::dDown);
}

TEST(Character, ScreenPositionWhileStepping) {
  // At (10, 7) with the display at the map's corner: anchor (168, 128). Moving right or
  // down the offset rounds up, moving left or up it rounds down.
  struct Case {
    int Direction;
    int32_t Remaining, X, Y;
  };
  const Case cases[] = {
      {C::dRight, 256, 152, 128},   {C::dRight, 224, 154, 128},  {C::dRight, 17, 166, 128},
      {C::dRight, 16, 167, 128},    {C::dRight, 1, 167, 128},    {C::dLeft, 256, 184, 128},
      {C::dLeft, 17, 169, 128},     {C::dLeft, 15, 168, 128},    {C::dDown, 256, 168, 112},
      {C::dDown, 1, 168, 127},      {C::dUp, 256, 168, 144},     {C::dUp, 15, 168, 128},
      {C::dDownLeft, 31, 169, 126}, {C::dUpRight, 31, 166, 129},
  };
  for (const Case& c : cases) {
    TWalkerField f;
    f.Map.DisplayX = f.Map.DisplayY = 0;
    f.Walker.MoveDirection = static_cast<uint8_t>(c.Direction);
    f.Walker.RemainingMove = c.Remaining;
    EXPECT_EQ(f.Walker.ScreenX(), c.X) << c.Direction << " " << c.Remaining;
    EXPECT_EQ(f.Walker.ScreenY(), c.Y) << c.Direction << " " << c.Remaining;
  }
  // A speed-4 step lasts 8 frames, the offset shrinking 16, 14 ... 2, 0 pixels.
  TWalkerField f;
  f.Map.DisplayX = f.Map.DisplayY = 0;
  f.Walker.Step(C::dRight);
  for (int frame = 1; frame <= 8; ++frame) {
    f.Frame();
    EXPECT_EQ(f.Walker.ScreenX(), 184 - (256 - 32 * frame + 15) / 16) << frame;
  }
  EXPECT_EQ(f.Walker.RemainingMove, 0);
  // On a looping map the position comes round to the copy next to the screen.
  TFieldFixture loop(30, 20, TLcfMap::wrBoth);
  TLcfgEventItem& e = loop.AddEvent(1, 0, 0);
  loop.Map.DisplayX = 20 * 256;
  loop.Map.DisplayY = 10 * 256;
  EXPECT_EQ(e.ScreenX(), 8 + 10 * 16);
  EXPECT_EQ(e.ScreenY(), 16 + 10 * 16);
  EXPECT_TRUE(e.IsOnScreen());
}

TEST(Character, AnimationStepsWhileMovingAndSpins) {
  TWalkerField f;
  f.Walker.Step(C::dRight);
  std::vector<int32_t> frames;
  for (int i = 0; i < 16; ++i) {
    f.Frame();
    frames.push_back(f.Walker.AnimFrame);
  }
  // Speed 4: a new frame every 6 frames while moving, then at rest on a standing frame.
  EXPECT_EQ(frames[4], 1);
  EXPECT_EQ(frames[5], 2);
  // The step ends after 8 frames; standing, the next frame comes 8 after the last.
  EXPECT_EQ(frames[12], 2);
  EXPECT_EQ(frames[13], 3);
  EXPECT_EQ(f.Walker.AnimFrame % 2, 1);
  f.Frames(40);
  EXPECT_EQ(f.Walker.AnimFrame % 2, 1) << "standing still ends on a standing frame";

  TWalkerField spin;
  spin.Walker.AnimationType = 5;
  spin.Walker.FacingDirection = C::dUp;
  spin.Frames(8);  // speed 4 turns every 8 frames
  EXPECT_EQ(spin.Walker.FacingDirection, C::dRight);
  spin.Frames(8);
  EXPECT_EQ(spin.Walker.FacingDirection, C::dDown);

  TWalkerField paused;
  paused.Walker.AnimationPaused = 1;
  paused.Walker.Step(C::dRight);
  paused.Frames(8);
  EXPECT_EQ(paused.Walker.AnimFrame, 1);
}

TEST(Character, SpeedsAndFrequenciesFromPagesAndRoutesAreClamped) {
  TFieldFixture f;
  TLcfgEventItem& e = f.AddEvent(1, 3, 3);
  TLcfEventPageItem& page = *f.Stored.Events.Find(1)->Pages.GetOrCreate(2);
  page.MoveSpeed = 9;
  page.MoveFrequency = 0;
  e.RefreshPage();
  EXPECT_EQ(e.PageId(), 2);
  EXPECT_EQ(e.Speed, 6);
  EXPECT_EQ(e.Frequency, 1);
  e.ForceRoute(RouteOf({14}), false, false, 12);
  EXPECT_EQ(e.Frequency, 8);
  EXPECT_EQ(e.MaxStopCount, 0);
}

// Sprites of one colour over tiles of another: which is seen at the middle of cell (3, 3).
TEST(Character, CharactersStandBetweenTheTileLayers) {
  struct Case {
    int Layer;
    bool AboveTile;  // an upper tile drawn above characters on the cell
    bool Seen;
  };
  const Case cases[] = {{1, false, true}, {1, true, false}, {0, true, false}, {2, true, true}};
  for (const Case& c : cases) {
    TFieldFixture f;
    f.Map.ChipSetGraphic.Loader = [](TGlintSheet& sheet, const std::string&) {
      sheet.SetPaletteEntry(2, 0, 160, 0);
      sheet.UpdateColorTable();
      std::fill(sheet.Pixels.begin(), sheet.Pixels.end(), 2);
    };
    f.Map.CharSets.Loader = [](TGlintSheet& sheet, const std::string&) {
      sheet.SetSize(TLcfCharSetGraphic::SheetWidth, TLcfCharSetGraphic::SheetHeight);
      sheet.SetPaletteEntry(1, 200, 0, 0);
      sheet.UpdateColorTable();
      std::fill(sheet.Pixels.begin(), sheet.Pixels.end(), 1);
    };
    f.Map.ChipSetGraphic.SetChipSet("Tiles", 0, 0);
    f.Map.CurrentChipSet.UpperPassage[0] = 0x0F;  // the empty upper tile: under characters
    f.Map.CurrentChipSet.UpperPassage[1] = 0x1F;  // drawn above them
    if (c.AboveTile) f.Stored.Upper.SetTile(3, 3, 10001);
    f.AddEvent(1, 3, 3, c.Layer);
    f.Party.Hidden = 1;
    TGlintBoard board(320, 240);
    f.Map.DrawField(board, TFieldLook());
    const uint16_t tile = board.ScanLine(5 * 16 + 8)[5 * 16 + 8];
    EXPECT_EQ(board.ScanLine(3 * 16 + 8)[3 * 16 + 8] != tile, c.Seen) << c.Layer << " " << c.AboveTile;
  }
}

// A sprite shows its own flash and the screen's tint and flash, frame after frame on the
// same shared sheet, and its plain colours again once they are gone.
TEST(Character, SpritesShowTheirFlashAndTheScreensLook) {
  TFieldFixture f;
  f.Map.CharSets.Loader = [](TGlintSheet& sheet, const std::string&) {
    sheet.SetSize(TLcfCharSetGraphic::SheetWidth, TLcfCharSetGraphic::SheetHeight);
    sheet.SetPaletteEntry(1, 200, 0, 0);
    sheet.UpdateColorTable();
    std::fill(sheet.Pixels.begin(), sheet.Pixels.end(), 1);
  };
  f.Map.ChipSetGraphic.Loader = [](TGlintSheet& sheet, const std::string&) {
    sheet.SetPaletteEntry(2, 0, 160, 0);
    sheet.UpdateColorTable();
    std::fill(sheet.Pixels.begin(), sheet.Pixels.end(), 2);
  };
  f.Map.ChipSetGraphic.SetChipSet("Tiles", 0, 0);
  f.Map.CurrentChipSet.UpperPassage[0] = 0x0F;  // the empty upper tile: under characters
  TLcfgEventItem& event = f.AddEvent(1, 3, 3);
  f.Party.Hidden = 1;
  struct Case {
    int OwnFlash;  // the sprite's white flash level
    TFieldLook Look;
    int Red, Green;  // of the sprite's middle, 5 and 6 bits
  };
  TFieldLook plain, whiteScreen, noRed;
  whiteScreen.FlashRed = whiteScreen.FlashGreen = whiteScreen.FlashBlue = 31;
  whiteScreen.FlashLevel = 31;
  noRed.Red = 0;
  const Case cases[] = {{0, plain, 25, 0},        {31, plain, 30, 60}, {0, plain, 25, 0},
                        {0, whiteScreen, 30, 60}, {0, noRed, 0, 0},    {0, plain, 25, 0}};
  for (const Case& c : cases) {
    event.SetFlash(31, 31, 31, c.OwnFlash, 0);
    TGlintBoard board(320, 240);
    f.Map.DrawField(board, c.Look);
    const uint16_t p = board.ScanLine(3 * 16 + 8)[3 * 16 + 8];
    EXPECT_EQ(p >> 11, c.Red) << c.OwnFlash << " " << c.Look.FlashLevel << " " << c.Look.Red;
    EXPECT_EQ((p >> 5) & 63, c.Green) << c.OwnFlash << " " << c.Look.FlashLevel << " " << c.Look.Red;
  }
}

TEST(Character, SavedRecordRoundTripsAndClamps) {
  TRouteWalker a;
  a.MapId = 3;
  a.X = 12;
  a.Y = -2;
  a.MoveDirection = C::dUpLeft;
  a.FacingDirection = C::dLeft;
  a.Speed = 5;
  a.Frequency = 7;
  a.Route = RouteOf({1, 24, 2, 25, 34}, false, true);
  a.Route.Commands.back().GraphicName = "Cat";
  a.RouteActive = 1;
  a.RouteIndex = 3;
  a.Jumping = 1;
  a.JumpFromX = -1;
  a.SpriteName = "Hero";
  a.FlashLevel = 12.5;
  a.FlashFrames = 9;
  const std::string bytes = Save(a);
  TRouteWalker b;
  Load(b, bytes);
  EXPECT_EQ(Save(b), bytes);
  EXPECT_EQ(b.Y, -2);
  EXPECT_EQ(b.Route.Count(), 5u);
  EXPECT_EQ(b.Route.Commands.back().GraphicName, "Cat");
  EXPECT_EQ(b.FlashLevel, 12.5);

  // Position, directions, layer, animation type and speed are written even at their start values.
  TRouteWalker fresh;
  const std::string freshBytes = Save(fresh);
  TLcfReadStream chunks(freshBytes);
  std::vector<int32_t> fields;
  for (int32_t field = ReadPackedInt(chunks); field != 0; field = ReadPackedInt(chunks)) {
    fields.push_back(field);
    chunks.Skip(ReadPackedLength(chunks));
  }
  EXPECT_EQ(fields, (std::vector<int32_t>{11, 12, 13, 21, 22, 33, 35, 37, 41}));

  // Speed and frequency from a damaged save move like the nearest real ones.
  a.Speed = 40;
  a.Frequency = -3;
  Load(b, Save(a));
  EXPECT_EQ(b.Speed, 6);
  EXPECT_EQ(b.Frequency, 1);
}

}  // namespace
