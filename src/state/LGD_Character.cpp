/*
 * Implements the map characters: the speed and frequency tables, the screen position of a sprite
 * between cells and around looping seams, turning, the passage and collision test, steps and
 * jumps, the per-frame update and the forced move route interpreter. Update drives the frame: a
 * standing character first asks DecideMove, then Advance eats into RemainingMove, and StopCount
 * counts the standing frames that ExecuteRoute compares against MaxStopCount before it runs the
 * next command. RunMoveCommand, TurnByCommand and BeginJump turn the route commands into turns,
 * Step and Jump calls. Draw places the sprite from ScreenX, ScreenY and JumpHeight and rebuilds a
 * shared sheet's colours only when they change.
 */
#include "state/LGD_Character.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "state/GameContext.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_System.h"

namespace CharacterTables {

namespace {
// Each table has one entry per speed 1..6, read through BySpeed; speed 4 steps 32/256 cell a frame
// (8 frames a step) and jumps 24/256 (11 frames).
constexpr int32_t kStepAdvance[] = {4, 8, 16, 32, 64, 128};
constexpr int32_t kJumpAdvance[] = {8, 12, 16, 24, 32, 64};
constexpr int32_t kMovingInterval[] = {12, 10, 8, 6, 5, 4};
constexpr int32_t kStandingInterval[] = {16, 12, 10, 8, 7, 6};
constexpr int32_t kSpinInterval[] = {24, 16, 12, 8, 6, 4};
// Eight entries for frequencies 1..8; frequency 8 waits 0 frames between moves, frequency 1 waits
// 256.
constexpr int32_t kFrequencyWait[] = {256, 128, 64, 32, 16, 8, 4, 0};
constexpr int32_t kPanSpeed[] = {4, 8, 16, 32, 64, 128};

// The speed is clamped before indexing, so the index is always 0..5 whatever value arrives.
int32_t BySpeed(const int32_t (&table)[6], int32_t speed) {
  return table[ClampSpeed(speed) - MinSpeed];
}
}  // namespace

int32_t ClampSpeed(int32_t speed) {
  return std::clamp(speed, MinSpeed, MaxSpeed);
}
int32_t ClampFrequency(int32_t frequency) {
  return std::clamp(frequency, MinFrequency, MaxFrequency);
}

int32_t StepAdvance(int32_t speed) {
  return BySpeed(kStepAdvance, speed);
}
int32_t JumpAdvance(int32_t speed) {
  return BySpeed(kJumpAdvance, speed);
}
int32_t MovingAnimationInterval(int32_t speed) {
  return BySpeed(kMovingInterval, speed);
}
int32_t StandingAnimationInterval(int32_t speed) {
  return BySpeed(kStandingInterval, speed);
}
int32_t SpinInterval(int32_t speed) {
  return BySpeed(kSpinInterval, speed);
}
int32_t FrequencyWait(int32_t frequency) {
  return kFrequencyWait[ClampFrequency(frequency) - MinFrequency];
}
int32_t PanSpeed(int32_t speed) {
  return BySpeed(kPanSpeed, speed);
}
int32_t ClampPanStep(int32_t step) {
  // Keeps a saved pan step between the slowest (4) and the fastest (128) table entry.
  return std::clamp(step, kPanSpeed[0], kPanSpeed[5]);
}

}  // namespace CharacterTables

using namespace CharacterTables;

namespace {
// Clamps a 64-bit intermediate back into int32 instead of letting it wrap.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
// The upper tile a tile sprite shows.
int32_t TileOf(int32_t spriteIndex) {
  // Saturates so that an index near INT32_MAX gives INT32_MAX instead of an overflow.
  return Saturate(int64_t{spriteIndex} + 10000);
}
// Stops at INT32_MAX, so counters that run while a character stands for a long time never wrap
// negative.
void CountUp(int32_t& counter) {
  if (counter < INT32_MAX) ++counter;
}
// Horizontal and vertical parts of a direction (diagonals on both axes).
int DeltaX(int direction) {
  // Directions outside 0..7 have no horizontal part.
  switch (direction) {
    case TLcfgCharacter::dRight:
    case TLcfgCharacter::dUpRight:
    case TLcfgCharacter::dDownRight:
      return 1;
    case TLcfgCharacter::dLeft:
    case TLcfgCharacter::dDownLeft:
    case TLcfgCharacter::dUpLeft:
      return -1;
    default:
      return 0;
  }
}
int DeltaY(int direction) {
  switch (direction) {
    case TLcfgCharacter::dDown:
    case TLcfgCharacter::dDownRight:
    case TLcfgCharacter::dDownLeft:
      return 1;
    case TLcfgCharacter::dUp:
    case TLcfgCharacter::dUpRight:
    case TLcfgCharacter::dUpLeft:
      return -1;
    default:
      return 0;
  }
}
}  // namespace

const TCatalogFields* TLcfgCharacter::Fields() const {
  using Self = TLcfgCharacter;
  // Built once on first call; each entry pairs a field number with a member and, where given, the
  // default that matches the member's initialiser in the header.
  static const TCatalogFields fields{
      LCF_BYTE(1, Active, 1),
      Lcf::Always(LCF_INT(11, MapId, 0)),
      Lcf::Always(LCF_INT(12, X, 0)),
      Lcf::Always(LCF_INT(13, Y, 0)),
      LCF_FIXED(21, MoveDirection, dDown),
      LCF_FIXED(22, FacingDirection, dDown),
      LCF_INT(23, AnimFrame, 1),
      LCF_INT(24, Transparency, 0),
      LCF_INT(31, RemainingMove, 0),
      LCF_INT(32, Frequency, 2),
      LCF_FIXED(33, Priority, 1),
      LCF_BYTE(34, OverlapForbidden, 0),
      LCF_FIXED(35, AnimationType, 0),
      LCF_BYTE(36, DirectionFixed, 0),
      Lcf::Always(LCF_INT(37, Speed, 3)),
      LCF_RECORD(41, Route),
      LCF_BYTE(42, RouteActive, 0),
      LCF_INT(43, RouteIndex, 0),
      LCF_BYTE(44, RouteDone, 0),
      LCF_BYTE(46, Hidden, 0),
      LCF_BYTE(47, ThroughSaved, 0),
      LCF_BYTE(48, AnimationPaused, 0),
      LCF_BYTE(51, Through, 0),
      LCF_INT(52, StopCount, 0),
      LCF_INT(53, AnimCount, 0),
      LCF_INT(54, MaxStopCount, 0),
      LCF_BYTE(61, Jumping, 0),
      LCF_INT(62, JumpFromX, 0),
      LCF_INT(63, JumpFromY, 0),
      LCF_BYTE(71, EventRunning, 0),
      LCF_BYTE(72, Flying, 0),
      LCF_STRING(73, SpriteName),
      LCF_INT(74, SpriteIndex, 0),
      LCF_BYTE(75, Updated, 0),
      LCF_INT(81, FlashRed, 100),
      LCF_INT(82, FlashGreen, 100),
      LCF_INT(83, FlashBlue, 100),
      LCF_REAL(84, FlashLevel, 0),
      LCF_INT(85, FlashFrames, 0),
  };
  return &fields;
}

void TLcfgCharacter::Reset() {
  TCatalogBaseItem::Reset();
  // RouteFrequency is not in the catalog, so it is set by hand to follow the reset frequency.
  RouteFrequency = Frequency;
}

void TLcfgCharacter::AfterLoad() {
  // Saves may hold anything: speeds and frequencies index tables.
  Speed = ClampSpeed(Speed);
  Frequency = ClampFrequency(Frequency);
  // A load has no forced route in progress to restore from, so the loaded frequency becomes the
  // one to return to.
  RouteFrequency = Frequency;
}

TGameContext& TLcfgCharacter::TheContext() const {
  // Every map, party and random access goes through here, so a character used without a context
  // stops at this assertion.
  if (!Context) RaiseAssertion("LGD_Character", __LINE__);
  return *Context;
}

TLcfgMap& TLcfgCharacter::TheMap() const {
  return TheContext().CurrentMap();
}

// ---------------------------------------------------------------- position on the screen

int32_t TLcfgCharacter::ScreenX() const {
  const TLcfgMap& map = TheMap();
  // RemainingMove counts down from 256 to 0 while the sprite slides from the previous cell to X;
  // 64-bit maths keeps extreme cells from overflowing.
  const int64_t r = RemainingMove;
  const int64_t display = map.DisplayX / 16;
  int64_t x;
  if (Jumping) {
    const int64_t weight = std::clamp<int64_t>(r, 0, FullStep);
    // Blends the start and end cells by the part of the jump still to go: at r = 256 this gives
    // JumpFromX * 16, at r = 0 it gives X * 16, before the display offset.
    x = ((FullStep - weight) * X + weight * JumpFromX) / 16 - display + 8;
  } else {
    x = static_cast<int64_t>(X) * 16 - display + 8;
    if (r > 0) {
      const int dx = DeltaX(MoveDirection);
      // Rounding up for the positive direction and down for the negative makes both sides meet the
      // cell exactly; X = 5 moving right with r = 256 gives 88 - 16 = 72 (the cell it came from),
      // with r = 8 gives 87.
      if (dx > 0) x -= (r + 15) / 16;
      if (dx < 0) x += r / 16;
    }
  }
  if (map.LoopsHorizontally() && map.MapWidth() > 0) {
    const int64_t w = static_cast<int64_t>(map.MapWidth()) * 16;
    // Shifts by whole map widths into -8 .. w + 8; for w = 320, x = -20 becomes 300 and x = 340
    // becomes 20.
    if (x < -8)
      x += (-8 - x + w - 1) / w * w;
    else if (x >= w + 8)
      x -= ((x - (w + 8)) / w + 1) * w;
  }
  return Saturate(x);
}

int32_t TLcfgCharacter::ScreenY() const {
  const TLcfgMap& map = TheMap();
  const int64_t r = RemainingMove;
  const int64_t display = map.DisplayY / 16;
  int64_t y;
  if (Jumping) {
    const int64_t weight = std::clamp<int64_t>(r, 0, FullStep);
    y = ((FullStep - weight) * Y + weight * JumpFromY) / 16 - display + 16;
  } else {
    y = static_cast<int64_t>(Y) * 16 - display + 16;
    if (r > 0) {
      const int dy = DeltaY(MoveDirection);
      if (dy < 0) y += r / 16;
      if (dy > 0) y -= (r + 15) / 16;
    }
  }
  if (map.LoopsVertically() && map.MapHeight() > 0) {
    const int64_t h = static_cast<int64_t>(map.MapHeight()) * 16;
    // The vertical seam uses a plain modulo, so y ends in 0 .. h - 1.
    y %= h;
    if (y < 0) y += h;
  }
  return Saturate(y);
}

int32_t TLcfgCharacter::JumpHeight() const {
  if (!Jumping) return 0;
  const int32_t r = std::clamp(RemainingMove, 0, FullStep);
  // A parabola over the jump: r = 128 (halfway) gives 16 pixels, r = 0 or 256 gives 0, r = 64
  // gives 16 - 4 = 12.
  const int32_t a = r >= 128 ? r - 128 : 128 - r;
  return 16 - a * a / 1024;
}

int32_t TLcfgCharacter::TerrainId() const {
  return TheMap().TerrainAt(X, Y);
}

int TLcfgCharacter::BushDepth() const {
  // Only a ground-level character that stands on a cell is sunk into a bush; a missing terrain
  // record also gives 0.
  if (Jumping || Flying || Priority != 1 || !Context || !Context->DataBase) return 0;
  const TLcfGroundItem* terrain = Context->DataBase->Terrains.Find(TerrainId());
  return terrain ? terrain->BushDepth : 0;
}

bool TLcfgCharacter::IsOnScreen() const {
  const int32_t x = ScreenX(), y = ScreenY();
  // A 32-pixel margin around 0..320 by 0..240.
  return x >= -32 && x <= 352 && y >= -32 && y <= 272;
}

// ---------------------------------------------------------------- turning

void TLcfgCharacter::TurnToward(int32_t tx, int32_t ty) {
  const TLcfgMap& map = TheMap();
  int64_t x = tx, y = ty;
  auto nearer = [](int64_t& target, int64_t own, int64_t size) {
    // On a looping axis the target is moved by one map size when that copy is nearer; on width 20,
    // X = 0 and target 19 becomes -1, so the turn is to the left.
    if (std::llabs(target + size - own) < std::llabs(target - own)) target += size;
    if (std::llabs(target - size - own) < std::llabs(target - own)) target -= size;
  };
  if (map.LoopsHorizontally()) nearer(x, X, map.MapWidth());
  if (map.LoopsVertically()) nearer(y, Y, map.MapHeight());
  const int64_t dx = x - X, dy = y - Y;
  // Equal distances, including the own cell, choose the vertical axis; the own cell gives dDown.
  if (std::llabs(dy) < std::llabs(dx))
    MoveDirection = x < X ? dLeft : dRight;
  else
    MoveDirection = y < Y ? dUp : dDown;
}

void TLcfgCharacter::TurnTowardParty() {
  const TLcfgParty& party = TheContext().TheParty();
  TurnToward(party.X, party.Y);
}

void TLcfgCharacter::TurnAwayFromParty() {
  TurnTowardParty();
  Turn180();
}

// Diagonals 4..7 turn clockwise by 4 + (d - 3) % 4: dUpRight becomes dDownRight, dUpLeft becomes
// dUpRight; values of 8 and above are left alone.
void TLcfgCharacter::TurnRight90() {
  // Straight directions turn among themselves, diagonals likewise.
  if (MoveDirection < 4)
    MoveDirection = static_cast<uint8_t>((MoveDirection + 1) % 4);
  else if (MoveDirection < 8)
    MoveDirection = static_cast<uint8_t>(4 + (MoveDirection - 3) % 4);
}

// Counter-clockwise: 4 + (d - 1) % 4 sends dUpRight to dUpLeft and dDownRight to dUpRight.
void TLcfgCharacter::TurnLeft90() {
  if (MoveDirection < 4)
    MoveDirection = static_cast<uint8_t>((MoveDirection + 3) % 4);
  else if (MoveDirection < 8)
    MoveDirection = static_cast<uint8_t>(4 + (MoveDirection - 1) % 4);
}

// 4 + (d - 2) % 4 sends dUpRight to dDownLeft and back; straight directions add two quarter turns.
void TLcfgCharacter::Turn180() {
  if (MoveDirection < 4)
    MoveDirection = static_cast<uint8_t>((MoveDirection + 2) % 4);
  else if (MoveDirection < 8)
    MoveDirection = static_cast<uint8_t>(4 + (MoveDirection - 2) % 4);
}

void TLcfgCharacter::TurnRandom90() {
  // Right on a result of 1, otherwise left.
  if (TheContext().Rand().Int(2) == 1)
    TurnRight90();
  else
    TurnLeft90();
}

void TLcfgCharacter::RandomDirection() {
  static constexpr uint8_t kDirections[] = {dUp, dRight, dLeft, dDown};
  MoveDirection = kDirections[TheContext().Rand().Int(4)];
}

void TLcfgCharacter::UpdateFacing() {
  if (DirectionFixed) return;
  // A straight move always becomes the facing; move values above 7 leave it untouched.
  if (MoveDirection < 4) {
    FacingDirection = MoveDirection;
    return;
  }
  if (MoveDirection > 7) return;
  // A diagonal keeps a facing that is one of its parts and turns the other two round.
  const int h = DeltaX(MoveDirection) > 0 ? dRight : dLeft;
  const int v = DeltaY(MoveDirection) > 0 ? dDown : dUp;
  // The facing turns to the opposite side, which is always a part of the diagonal: facing dUp
  // while moving dDownRight becomes dDown, facing dLeft becomes dRight.
  if (FacingDirection != h && FacingDirection != v)
    FacingDirection = static_cast<uint8_t>((FacingDirection + 2) % 4);
}

// ---------------------------------------------------------------- moving

int TLcfgCharacter::DirectionTo(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY) const {
  const TLcfgMap& map = TheMap();
  int64_t dx = toX - fromX, dy = toY - fromY;
  if (map.LoopsHorizontally()) {
    if (dx < -1) dx += map.MapWidth();
    if (dx > 1) dx -= map.MapWidth();
  }
  if (map.LoopsVertically()) {
    if (dy < -1) dy += map.MapHeight();
    if (dy > 1) dy -= map.MapHeight();
  }
  // A diagonal or no move has no single side and gives 4; on width 20, from x 19 to x 0 first
  // becomes dx = 1 and gives 2 (right).
  if ((dx != 0) == (dy != 0)) return 4;
  if (dx < 0) return 1;
  if (dx > 0) return 2;
  if (dy < 0) return 3;
  return 0;
}

bool TLcfgCharacter::CollidesWith(const TLcfgCharacter& other, bool selfIsTile) const {
  // An inactive, flying or through character on either side never blocks.
  if (!Active || !other.Active || Flying || other.Flying || Through || other.Through) return false;
  // Two characters with positive IDs block each other regardless of priority as soon as either
  // forbids overlap.
  if (ID > 0 && other.ID > 0 && (OverlapForbidden || other.OverlapForbidden)) return true;
  return Priority == other.Priority || (selfIsTile && other.Priority == 1);
}

bool TLcfgCharacter::CanMoveTo(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  TLcfgMap& map = TheMap();
  if (!map.IsInside(toX, toY)) return false;
  if (Through) return true;
  const bool hasSource = fromX != NoSource;
  bool selfIsTile = false;
  if (hasSource) {
    fromX = map.WrapX(fromX);
    fromY = map.WrapY(fromY);
    // A priority 0 tile sprite blocks like a tile unless its upper tile's passage byte has the bit
    // for the move's side set.
    if (Priority == 0 && SpriteName.empty()) {
      const int d = DirectionTo(fromX, fromY, toX, toY);
      const uint8_t passage = map.CurrentChipSet.UpperPassageAt(TileFlagIndex(TileOf(SpriteIndex)));
      selfIsTile = !(d <= 7 && (passage & (1u << d)));
    }
    if (!map.IsPassable(fromX, fromY, ID, DirectionTo(fromX, fromY, toX, toY))) return false;
  }
  toX = map.WrapX(toX);
  toY = map.WrapY(toY);
  for (int i = 0; i < map.CharacterCount(); ++i) {
    TLcfgCharacter* other = map.CharacterAt(i);
    // Oneself is no obstacle (a one-cell looping axis leads back to the own cell).
    if (!other || other == this || other->X != toX || other->Y != toY) continue;
    // Updated stops this from running the other character twice in one frame; after it, the
    // position is checked again before the collision test.
    other->Update();  // it may walk away this frame
    if (other->X == toX && other->Y == toY && CollidesWith(*other, selfIsTile)) return false;
  }
  // Entry into the destination is tested from the reversed side, after the characters, so every
  // character on the cell can veto first.
  return map.IsPassable(toX, toY, ID, DirectionTo(toX, toY, fromX, fromY));
}

void TLcfgCharacter::Step(int direction) {
  if (RemainingMove > 0) return;
  // The direction is stored and the facing turned even when the step is then blocked, so a blocked
  // character still turns.
  MoveDirection = static_cast<uint8_t>(std::clamp(direction, 0, 255));
  UpdateFacing();
  TLcfgMap& map = TheMap();
  // Any value outside 0..7 stands still for one step's time instead of moving.
  if (direction < 0 || direction > 7) {
    RemainingMove = FullStep;  // waits one step's time
    return;
  }
  const int h = DeltaX(direction), v = DeltaY(direction);
  const int32_t nx = Saturate(int64_t{X} + h), ny = Saturate(int64_t{Y} + v);
  bool open;
  // A diagonal is open when either corner path is open on both legs: via the vertical neighbour or
  // via the horizontal one.
  if (h == 0 || v == 0)
    open = CanMoveTo(X, Y, nx, ny);
  else
    open = (CanMoveTo(X, Y, X, ny) && CanMoveTo(X, ny, nx, ny)) ||
           (CanMoveTo(X, Y, nx, Y) && CanMoveTo(nx, Y, nx, ny));
  if (!open) return;
  X = map.WrapX(nx);
  Y = map.WrapY(ny);
  RemainingMove = FullStep;
}

void TLcfgCharacter::Advance(int32_t amount) {
  // Saturating keeps a negative amount or a large RemainingMove from wrapping.
  RemainingMove = Saturate(int64_t{RemainingMove} - amount);
  if (RemainingMove <= 0) {
    RemainingMove = 0;
    Jumping = 0;
    // Reaching the end of the forced route on the frame its last step finishes marks it done at
    // once instead of waiting for the next ExecuteRoute.
    if (RouteActive && RouteIndex >= static_cast<int64_t>(Route.Count())) {
      RouteDone = 1;
      RouteIndex = 0;
      if (!Route.Repeat) EndForcedRoute();
    }
  }
  StopCount = 0;
}

bool TLcfgCharacter::Jump(int32_t x, int32_t y) {
  TurnToward(x, y);
  // A jump in place skips the facing change and the passage test and always begins.
  if (x != X || y != Y) {
    if (!DirectionFixed) FacingDirection = MoveDirection;
    if (!CanMoveTo(NoSource, 0, x, y)) return false;
  }
  const TLcfgMap& map = TheMap();
  const int32_t wx = map.WrapX(x), wy = map.WrapY(y);
  // The start cell, expressed next to the wrapped destination.
  JumpFromX = Saturate(int64_t{wx} + X - x);
  JumpFromY = Saturate(int64_t{wy} + Y - y);
  Jumping = 1;
  RemainingMove = FullStep;
  X = wx;
  Y = wy;
  return true;
}

void TLcfgCharacter::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  MapId = mapId;
  X = x;
  Y = y;
  // Drops any step in progress; the new cell is taken as it is, without wrapping.
  RemainingMove = 0;
}

void TLcfgCharacter::SetHidden(bool value) {
  Hidden = value;
  // Through is restored from the value the through commands last set.
  Through = ThroughSaved;
}

void TLcfgCharacter::SetFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = frames;
}

void TLcfgCharacter::SetSprite(const std::string& name, int32_t index) {
  // The sheet is acquired now so the first draw does not have to; an empty name means a tile
  // sprite and needs no sheet.
  if (!name.empty() && Context && Context->Map) Context->Map->CharSets.Acquire(name);
  SpriteName = name;
  SpriteIndex = index;
}

// ---------------------------------------------------------------- the frame

void TLcfgCharacter::Update() {
  // Updated makes this run at most once until the flag is cleared, even when CanMoveTo of another
  // character calls it.
  if (!Active || Updated) return;
  Updated = 1;
  if (RemainingMove == 0) DecideMove();
  if (FlashFrames > 0) --FlashFrames;
  // Fades linearly to 0: with 4 frames and level 30 the level goes 22.5, 15, 7.5, 0 over four
  // frames.
  FlashLevel -= FlashLevel / (std::max(FlashFrames, 0) + 1.0);
  if (RemainingMove > 0) {
    Advance(Jumping ? JumpAdvance(Speed) : StepAdvance(Speed));
  } else {
    const TGameContext& context = TheContext();
    const bool eventsMove = !context.FieldServices().InterpreterRunning() ||
                            (context.System && context.System->MessageKeepsEventsMoving);
    // A character on a forced route always counts its standing frames; the others count only when
    // no event of theirs runs and events may move, except that a count of 0 always becomes 1.
    if (RouteActive || (!EventRunning && eventsMove) || StopCount == 0) CountUp(StopCount);
  }
  Animate();
}

void TLcfgCharacter::Animate() {
  bool counts = false;
  switch (AnimationType) {
    case 0:
    case 2:
      // A standing character on an odd frame holds its count just below the moving interval, and
      // the standing interval is always larger, so it rests there; on an even frame it counts on
      // and reaches the next odd frame.
      counts = !Jumping &&
               !(StopCount != 0 && AnimFrame % 2 != 0 && AnimCount >= MovingAnimationInterval(Speed) - 1);
      break;
    case 1:
    case 3:
      counts = !Jumping;
      break;
    case 5:
      counts = true;
      break;
    default:
      break;
  }
  if (counts) CountUp(AnimCount);
  if (AnimationType <= 3) {
    if ((StopCount == 0 && AnimCount >= MovingAnimationInterval(Speed)) ||
        (StopCount > 0 && AnimCount >= StandingAnimationInterval(Speed))) {
      // Steps 0, 1, 2, 3, 0 and maps a negative frame into that cycle (-1 becomes 0).
      AnimFrame = ((AnimFrame % 4 + 4) % 4 + 1) % 4;
      AnimCount = 0;
    }
    if (Jumping || AnimationPaused) {
      AnimFrame = 1;
      AnimCount = 0;
    }
  } else if (AnimationType == 5 && AnimCount >= SpinInterval(Speed)) {
    // Spin turns the facing a quarter clockwise each SpinInterval frames.
    FacingDirection = static_cast<uint8_t>((FacingDirection % 4 + 1) % 4);
    AnimCount = 0;
  }
}

// ---------------------------------------------------------------- move routes

void TLcfgCharacter::ForceRoute(const TLcfMoveRoute& commands, bool repeat, bool skippable,
                                int32_t frequency) {
  // A route forced over a running one keeps the frequency from before the first, so ending it
  // restores the original.
  if (!RouteActive) RouteFrequency = Frequency;
  EventRunning = 0;
  RouteIndex = 0;
  RouteActive = 1;
  RouteDone = 0;
  // 65535 is above every FrequencyWait value (at most 256).
  StopCount = 65535;  // the first command runs at once
  Frequency = ClampFrequency(frequency);
  // The wait is set here only when the frequency changes; otherwise MaxStopCount keeps its value.
  if (Frequency != RouteFrequency) MaxStopCount = FrequencyWait(Frequency);
  Route.Commands = commands.Commands;
  Route.Repeat = repeat;
  Route.Skip = skippable;
  // An empty route ends at once and restores the frequency.
  if (Route.Commands.empty()) EndForcedRoute();
}

void TLcfgCharacter::EndForcedRoute() {
  if (!RouteActive) return;
  Frequency = RouteFrequency;
  MaxStopCount = FrequencyWait(Frequency);
  RouteActive = 0;
  RouteDone = 0;
}

void TLcfgCharacter::ExecuteRoute(const TLcfMoveRoute& route, int32_t& index, bool forced) {
  if ((forced && !RouteActive) || route.Commands.empty()) return;
  const int64_t length = static_cast<int64_t>(route.Count());
  // An index outside the route (from a save) starts it again rather than running on past its end.
  if (index < 0 || index > length) index = 0;
  // The start of this frame's run, used to stop after one lap.
  const int32_t entry = index;
  while (RemainingMove < 1) {
    if (StopCount < MaxStopCount) return;
    if (index >= length) {
      if (forced) RouteDone = 1;
      if (!route.Repeat) {
        if (forced) EndForcedRoute();
        return;
      }
      index = 0;
      // Starting at 0 means the whole route has run once this frame, so it stops instead of
      // looping on.
      if (entry == 0) return;
    }
    const int32_t current = index;
    RunMoveCommand(route, index, MoveDirection, FacingDirection);
    // Stops when a command did not advance (blocked, no skip) or came back to the entry; entry 2
    // on four instant commands runs 2, 3, 0, 1 and stops.
    if (index == current || index == entry) return;
    // A jump that stepped over the entry command has also come round the whole route.
    if (current < entry && index > entry) return;
  }
}

void TLcfgCharacter::TurnByCommand(int32_t code) {
  switch (code) {
    case mcRandomStep:
    case mcFaceRandom:
      RandomDirection();
      break;
    case mcStepToParty:
    case mcFaceParty:
      TurnTowardParty();
      break;
    case mcStepFromParty:
    case mcFaceAwayFromParty:
      TurnAwayFromParty();
      break;
    case mcTurnRight:
      TurnRight90();
      break;
    case mcTurnLeft:
      TurnLeft90();
      break;
    case mcTurnAround:
      Turn180();
      break;
    case mcTurnRandom:
      TurnRandom90();
      break;
    default:
      // Step codes 0..7 are taken as directions as they stand; face codes 12..15 become 0..3.
      if (code >= mcStepUp && code <= mcStepUpLeft) MoveDirection = static_cast<uint8_t>(code);
      if (code >= mcFaceUp && code <= mcFaceLeft) MoveDirection = static_cast<uint8_t>(code - mcFaceUp);
      break;
  }
}

void TLcfgCharacter::RunMoveCommand(const TLcfMoveRoute& route, int32_t& index, uint8_t savedMove,
                                    uint8_t savedFacing) {
  const TLcfMoveRouteItem& command = route.Commands[static_cast<size_t>(index)];
  const int32_t code = command.Code;
  const int32_t wait = FrequencyWait(Frequency);
  const bool skip = route.Skip != 0;
  // Codes 0..10 turn and then step; a blocked step without skip keeps the index, so the same
  // command is tried again next time.
  if (code >= mcStepUp && code <= mcStepFromParty) {
    TurnByCommand(code);
    Step(MoveDirection);
    const bool moved = RemainingMove > 0;
    // With skip, a blocked step still moves on and its turn is undone.
    if (moved || skip) ++index;
    if (!moved && skip) {
      MoveDirection = savedMove;
      FacingDirection = savedFacing;
    }
    MaxStopCount = wait;
    return;
  }
  if (code == mcStepForward) {
    Step(MoveDirection);
    const bool moved = RemainingMove > 0;
    if (moved || skip) ++index;
    if (!moved && skip) MoveDirection = savedMove;
    // Stepping forward never changes the facing, even through Step's UpdateFacing.
    FacingDirection = savedFacing;
    MaxStopCount = wait;
    return;
  }
  if (code >= mcFaceUp && code <= mcFaceAwayFromParty) {
    // The turn is done on the facing, borrowing MoveDirection, which is then left equal to the new
    // facing.
    MoveDirection = FacingDirection;
    TurnByCommand(code);
    FacingDirection = MoveDirection;
    ++index;
    // Half the wait; StopCount reset so ExecuteRoute waits before the next command unless the wait
    // is 0.
    MaxStopCount = wait / 2;
    StopCount = 0;
    return;
  }
  ++index;
  switch (code) {
    case mcWait:
      // At frequency 3 the wait is 64 / 2 + 20 = 52 frames.
      MaxStopCount = wait / 2 + 20;
      StopCount = 0;
      break;
    case mcBeginJump:
      --index;
      BeginJump(route, index, savedMove, savedFacing);
      break;
    case mcFixDirection:
      DirectionFixed = 1;
      break;
    case mcFreeDirection:
      // Animation types 2..4 keep their direction fixed.
      if (AnimationType < 2 || AnimationType > 4) DirectionFixed = 0;
      break;
    case mcFaster:
      Speed = ClampSpeed(std::min(Speed, MaxSpeed) + 1);
      break;
    case mcSlower:
      Speed = ClampSpeed(std::max(Speed, MinSpeed) - 1);
      break;
    case mcMoreOften:
      Frequency = ClampFrequency(std::min(Frequency, MaxFrequency) + 1);
      break;
    case mcLessOften:
      Frequency = ClampFrequency(std::max(Frequency, MinFrequency) - 1);
      break;
    case mcSwitchOn:
    case mcSwitchOff:
      if (Context && Context->System) {
        Context->System->SetSwitch(command.Number, code == mcSwitchOn);
        if (Context->Map) Context->Map->Events.RefreshPages();
      }
      break;
    case mcChangeGraphic:
      SetSprite(command.GraphicName, command.GraphicIndex);
      break;
    case mcPlaySound:
      if (Context && Context->System) {
        TLcfSound sound;
        sound.Name = command.SoundName;
        sound.Volume = command.SoundVolume;
        sound.Tempo = command.SoundTempo;
        sound.Balance = command.SoundBalance;
        Context->System->PlaySound(sound);
      }
      break;
    case mcThroughOn:
    case mcThroughOff:
      ThroughSaved = Through = code == mcThroughOn;
      break;
    case mcPauseAnimation:
    case mcResumeAnimation:
      AnimationPaused = code == mcPauseAnimation;
      break;
    case mcMoreTransparent:
      // Kept in 0..7 even when the stored value is outside.
      Transparency = std::min(std::clamp(Transparency, 0, 7) + 1, 7);
      break;
    case mcLessTransparent:
      Transparency = std::max(std::clamp(Transparency, 0, 7) - 1, 0);
      break;
    default:
      break;
  }
}

void TLcfgCharacter::BeginJump(const TLcfMoveRoute& route, int32_t& index, uint8_t savedMove,
                               uint8_t savedFacing) {
  const int32_t begin = index;
  const int32_t length = static_cast<int32_t>(route.Count());
  // Walk to the end command without moving, gathering the jump's cell.
  int64_t x = X, y = Y;
  // The commands between begin and end are not run as steps: they only turn the character and add
  // up the offset of the landing cell.
  int32_t i = begin + 1;
  for (; i < length; ++i) {
    const int32_t code = route.Commands[static_cast<size_t>(i)].Code;
    if (code == mcEndJump) break;
    if (code >= mcStepUp && code <= mcStepFromParty) {
      TurnByCommand(code);
      UpdateFacing();
    } else if (code >= mcFaceUp && code <= mcFaceAwayFromParty) {
      MoveDirection = FacingDirection;
      TurnByCommand(code);
      FacingDirection = MoveDirection;
    }
    // Codes 0..11, so a step forward also counts; X 3 with two right steps lands at x 5.
    if (code >= mcStepUp && code <= mcStepForward) {
      x += DeltaX(MoveDirection);
      y += DeltaY(MoveDirection);
    }
  }
  // The index stays on the begin command, so ExecuteRoute stops on it every frame.
  if (i >= length) return;  // no end command: nothing is done
  index = i + 1;
  MaxStopCount = FrequencyWait(Frequency);
  // On success the route goes on after the end command.
  if (Jump(Saturate(x), Saturate(y))) return;
  if (route.Skip) {
    MoveDirection = savedMove;
    FacingDirection = savedFacing;
  } else {
    // Without skip, the turns made while scanning stay in place until the retry.
    index = begin;  // the whole jump is tried again
  }
}

// ---------------------------------------------------------------- drawing

void TLcfgCharacter::Draw(TGlintBoard& board, const TFieldLook& look) {
  if (!Active) return;
  const TLcfgMap& map = TheMap();
  const int x = ScreenX() + look.ShakeX;
  const int y = ScreenY() + look.ShakeY - JumpHeight();
  DrawAt(board, x, y, look);
  // Small looping maps show a character on both sides of the seam.
  const bool copyX = map.LoopsHorizontally() && map.MapWidth() <= 21;
  const bool copyY = map.LoopsVertically() && map.MapHeight() <= 16;
  // The copies are placed only one map size to the right and below, where ScreenX and ScreenY
  // leave room.
  if (copyX) DrawAt(board, x + map.MapWidth() * 16, y, look);
  if (copyY) DrawAt(board, x, y + map.MapHeight() * 16, look);
  if (copyX && copyY) DrawAt(board, x + map.MapWidth() * 16, y + map.MapHeight() * 16, look);
}

void TLcfgCharacter::DrawAt(TGlintBoard& board, int x, int y, const TFieldLook& look) {
  TLcfgMap& map = TheMap();
  if (SpriteName.empty()) {
    map.ChipSetGraphic.SetTransparency(Transparency);
    // A tile sprite's anchor is the cell's bottom centre, so the 16-pixel tile is drawn 8 left and
    // 16 up; the transparency is reset so later tiles are drawn opaque.
    map.ChipSetGraphic.DrawTile(board, x - 8, y - 16, 16, TileOf(SpriteIndex), look.Counter);
    map.ChipSetGraphic.SetTransparency(0);
    return;
  }
  TLcfCharSetGraphic& sheets = map.CharSets;
  int index = sheets.IndexOf(SpriteName);
  if (index < 0) index = sheets.Acquire(SpriteName);
  TGlintSheet& sheet = sheets.Sheet(index);
  // A non-finite level would break the rounding, so it draws as no flash.
  const double level = std::isfinite(FlashLevel) ? std::clamp(FlashLevel, 0.0, 32.0) : 0.0;
  // Characters share their sheets: the colours are rebuilt, once, whenever this one's
  // flash or the screen's look differs from what the sheet last showed.
  const auto colours = [&sheet] {
    const TGlintColorControl &own = *sheet.ColorControl1, &screen = *sheet.ColorControl2;
    return std::array<int, 16>{own.Red,         own.Green,         own.Blue,         own.Gray,
                               own.FlashRed,    own.FlashGreen,    own.FlashBlue,    own.FlashLevel,
                               screen.Red,      screen.Green,      screen.Blue,      screen.Gray,
                               screen.FlashRed, screen.FlashGreen, screen.FlashBlue, screen.FlashLevel};
  };
  // Snapshot of both colour controls before this character's values are written, to compare with
  // afterwards.
  const auto before = colours();
  sheet.ColorControl1->SetFlash(FlashRed, FlashGreen, FlashBlue, static_cast<int>(std::nearbyint(level)),
                                false);
  sheet.ColorControl2->SetAll(look.Red, look.Green, look.Blue, look.Gray, look.FlashRed, look.FlashGreen,
                              look.FlashBlue, look.FlashLevel, false);
  // Sheets are shared, so this rebuilds the table only when another character or the screen left
  // it different.
  if (colours() != before) sheet.UpdateColorTable();
  sheets.TransparencyLevel = Transparency;
  sheets.DrawCharacter(board, x, y, index, SpriteIndex, FacingDirection, AnimFrame, BushDepth());
}
