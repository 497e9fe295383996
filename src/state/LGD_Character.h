#pragma once
// Characters: anything that stands on a map cell and may move (map events, the party,
// the vehicles). A character owns its cell, the step in progress (in 1/256 cell), its
// move and facing directions, speed and frequency, its sprite (a frame of a character
// sheet or one upper chipset tile), step animation, jumps, a sprite flash, and the
// execution of move routes. Whether a step is allowed comes from the map's passage
// rule and from collisions with the other characters of the map.
//
// Speed and frequency come from event pages, move routes, script commands and save
// files, so any value may arrive. They index small tables: every setter and every
// loader of a speed or frequency passes it through ClampSpeed / ClampFrequency, and
// the accessors below clamp again, so an odd value moves like the nearest real one.

#include <climits>
#include <cstdint>
#include <string>

#include "database/LD_MoveRoute.h"
#include "graphics/GlintSheet.h"
#include "records/Catalog.h"

struct TGameContext;
class TLcfgMap;

namespace CharacterTables {

constexpr int32_t MinSpeed = 1, MaxSpeed = 6;
constexpr int32_t MinFrequency = 1, MaxFrequency = 8;

int32_t ClampSpeed(int32_t speed);
int32_t ClampFrequency(int32_t frequency);

// Per-frame progress of a step and of a jump, in 1/256 cell (speed 4: a step in 8 frames).
int32_t StepAdvance(int32_t speed);
int32_t JumpAdvance(int32_t speed);
// Frames between animation frames while moving and while standing, and between the
// quarter turns of a spinning character.
int32_t MovingAnimationInterval(int32_t speed);
int32_t StandingAnimationInterval(int32_t speed);
int32_t SpinInterval(int32_t speed);
// Frames a character stands between two moves at a frequency.
int32_t FrequencyWait(int32_t frequency);

// The party's camera pans take the same speeds 1..6: the pan step per frame in 1/16 pixel.
int32_t PanSpeed(int32_t speed);
// A pan step as saved (any value may come from a file): kept within the table's
// range, so that a pan always advances and never overshoots by more than a fast pan.
int32_t ClampPanStep(int32_t step);

}  // namespace CharacterTables

class TLcfgPanorama;
// How the screen looks while the field draws its characters: the shake offset in
// pixels, the screen's tone and flash (given to every sprite) and the frame counter
// that animates tiles.
struct TFieldLook {
  int ShakeX = 0, ShakeY = 0;
  int Red = 100, Green = 100, Blue = 100, Gray = 100;
  int FlashRed = 0, FlashGreen = 0, FlashBlue = 0, FlashLevel = 0;
  uint32_t Counter = 0;
  // Drawn under every cell whose lower tile does not cover it; nullptr: none.
  TLcfgPanorama* Panorama = nullptr;
};

class TLcfgCharacter : public TCatalogItem {
 public:
  // Directions of movement; the facing is always one of the first four.
  enum { dUp = 0, dRight, dDown, dLeft, dUpRight, dDownRight, dDownLeft, dUpLeft };
  // Move command codes.
  enum {
    mcStepUp = 0,
    mcStepUpLeft = 7,
    mcRandomStep = 8,
    mcStepToParty = 9,
    mcStepFromParty = 10,
    mcStepForward = 11,
    mcFaceUp = 12,
    mcFaceLeft = 15,
    mcTurnRight = 16,
    mcTurnLeft = 17,
    mcTurnAround = 18,
    mcTurnRandom = 19,
    mcFaceRandom = 20,
    mcFaceParty = 21,
    mcFaceAwayFromParty = 22,
    mcWait = 23,
    mcBeginJump = 24,
    mcEndJump = 25,
    mcFixDirection = 26,
    mcFreeDirection = 27,
    mcFaster = 28,
    mcSlower = 29,
    mcMoreOften = 30,
    mcLessOften = 31,
    mcSwitchOn = 32,
    mcSwitchOff = 33,
    mcChangeGraphic = 34,
    mcPlaySound = 35,
    mcThroughOn = 36,
    mcThroughOff = 37,
    mcPauseAnimation = 38,
    mcResumeAnimation = 39,
    mcMoreTransparent = 40,
    mcLessTransparent = 41
  };
  // CanMoveTo's source X when there is no source cell (jumps).
  static constexpr int32_t NoSource = INT32_MAX;
  static constexpr int32_t FullStep = 256;

  // Saved fields.
  uint8_t Active = 1;  // an erased event is inactive
  int32_t MapId = 0;
  int32_t X = 0, Y = 0;  // during a step already the destination cell
  uint8_t MoveDirection = dDown;
  uint8_t FacingDirection = dDown;
  int32_t AnimFrame = 1;  // 0..3, 1 the standing pose
  int32_t Transparency = 0;
  int32_t RemainingMove = 0;  // 256 at the start of a step or jump, 0 while standing
  int32_t Frequency = 2;
  uint8_t Priority = 1;  // 0 below characters, 1 same level, 2 above
  uint8_t OverlapForbidden = 0;
  uint8_t AnimationType = 0;
  uint8_t DirectionFixed = 0;
  int32_t Speed = 3;
  TLcfMoveRoute Route;  // the forced route
  uint8_t RouteActive = 0;
  int32_t RouteIndex = 0;
  uint8_t RouteDone = 0;
  uint8_t Hidden = 0;
  uint8_t ThroughSaved = 0;
  uint8_t AnimationPaused = 0;
  uint8_t Through = 0;
  int32_t StopCount = 0;
  int32_t AnimCount = 0;
  int32_t MaxStopCount = 0;
  uint8_t Jumping = 0;
  int32_t JumpFromX = 0, JumpFromY = 0;
  uint8_t EventRunning = 0;
  uint8_t Flying = 0;
  std::string SpriteName;  // empty: the sprite is upper tile 10000 + SpriteIndex
  int32_t SpriteIndex = 0;
  uint8_t Updated = 0;
  int32_t FlashRed = 100, FlashGreen = 100, FlashBlue = 100;
  double FlashLevel = 0;
  int32_t FlashFrames = 0;

  // Not saved: the frequency before the forced route began (after a load, the loaded one).
  int32_t RouteFrequency = 2;
  // The map, the other characters, the data and the services.
  TGameContext* Context = nullptr;

  TLcfgCharacter() { TLcfgCharacter::Reset(); }
  const TCatalogFields* Fields() const override;
  void Reset() override;

  virtual bool IsOnScreen() const;
  virtual bool CollidesWith(const TLcfgCharacter& other, bool selfIsTile) const;
  virtual bool CanMoveTo(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
  virtual void Step(int direction);
  virtual void Advance(int32_t amount);
  virtual void Animate();
  // What a standing character does next: its subclass decides.
  virtual void DecideMove() = 0;
  virtual void UpdateFacing();
  virtual void SetSprite(const std::string& name, int32_t index);
  virtual void SetPosition(int32_t mapId, int32_t x, int32_t y);
  virtual void Update();
  virtual void Draw(TGlintBoard& board, const TFieldLook& look);
  // 0 for map events; the party and the vehicles say who they are.
  virtual bool IsParty() const { return false; }
  virtual int ShipKind() const { return 0; }

  // Screen position of the sprite's anchor (bottom centre of the cell), in pixels.
  int32_t ScreenX() const;
  int32_t ScreenY() const;
  int32_t JumpHeight() const;
  int32_t TerrainId() const;
  int BushDepth() const;

  // Turns of MoveDirection.
  void TurnToward(int32_t x, int32_t y);
  void TurnTowardParty();
  void TurnAwayFromParty();
  void TurnRight90();
  void TurnLeft90();
  void Turn180();
  void TurnRandom90();
  void RandomDirection();
  // Answers whether the jump began.
  bool Jump(int32_t x, int32_t y);
  // The side code of the passage rule (0 down, 1 left, 2 right, 3 up, 4 any).
  int DirectionTo(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY) const;
  void SetFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames);
  void ForceRoute(const TLcfMoveRoute& commands, bool repeat, bool skippable, int32_t frequency);
  void EndForcedRoute();
  // Runs a route from `index` for as long as the character stands this frame.
  void ExecuteRoute(const TLcfMoveRoute& route, int32_t& index, bool forced);
  void SetHidden(bool value);

 protected:
  void AfterLoad() override;
  TLcfgMap& TheMap() const;
  TGameContext& TheContext() const;
  // Move command `index` of a route (the table of commands); index moves on as it says.
  void RunMoveCommand(const TLcfMoveRoute& route, int32_t& index, uint8_t savedMove, uint8_t savedFacing);
  void BeginJump(const TLcfMoveRoute& route, int32_t& index, uint8_t savedMove, uint8_t savedFacing);
  // One direction change of a move command: turns 12..22 and the step codes' directions.
  void TurnByCommand(int32_t code);
  void DrawAt(TGlintBoard& board, int x, int y, const TFieldLook& look);
};
