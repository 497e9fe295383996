/*
 * Runs the player's party on the map. It turns input into steps, starts events, moves the camera
 * against the map display, boards and leaves vehicles, rolls random encounters and applies the map
 * tree's settings. DecideMove chooses each frame's step. Advance then moves the party and scrolls
 * the map with it. Update finishes boarding, carries the vehicle along and pans the camera. Camera
 * values, like the map display, are in 1/256 of a cell, and all other game state is reached
 * through Context.
 */
#include "state/LGD_Party.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "input/MultiInput.h"
#include "state/LGD_Event.h"
#include "state/LGD_Map.h"
#include "state/LGD_Message.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"

using namespace CharacterTables;

namespace {
// Clamps a 64-bit sum of positions or distances to int32 so that it cannot wrap around.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
// The cell ahead in a direction (diagonals on both axes).
void Ahead(int direction, int& dx, int& dy) {
  // Index 0 yields (0,-1), 1 yields (1,0), 2 yields (0,1) and 3 yields (-1,0). Indices 4..7 are
  // the diagonals, and any other value gives (0,0).
  static constexpr int kX[] = {0, 1, 0, -1, 1, 1, -1, -1};
  static constexpr int kY[] = {-1, 0, 1, 0, -1, 1, 1, -1};
  dx = direction >= 0 && direction < 8 ? kX[direction] : 0;
  dy = direction >= 0 && direction < 8 ? kY[direction] : 0;
}
}  // namespace

// ---------------------------------------------------------------- record

const TCatalogFields* TLcfgParty::Fields() const {
  using Self = TLcfgParty;
  // The party's own fields are appended after the character's, each with its id and default.
  static const TCatalogFields fields{*TLcfgCharacter::Fields(),
                                     {
                                         LCF_BYTE(101, Boarding, 0),
                                         LCF_BYTE(102, Aboard, 0),
                                         LCF_INT(103, VehicleKind, 0),
                                         LCF_BYTE(104, Unboarding, 0),
                                         LCF_INT(105, SavedSpeed, 4),
                                         LCF_BYTE(108, MenuRequested, 0),
                                         LCF_BYTE(111, CameraFollows, 1),
                                         LCF_INT(112, CameraX, DefaultCameraX),
                                         LCF_INT(113, CameraY, DefaultCameraY),
                                         LCF_INT(114, CameraTargetX, DefaultCameraX),
                                         LCF_INT(115, CameraTargetY, DefaultCameraY),
                                         LCF_INT(121, CameraSpeed, 16),
                                         LCF_INT(124, EncounterCounter, 0),
                                         LCF_BYTE(125, EncounterPending, 0),
                                         LCF_INT(131, MapSaveCount, 0),
                                         LCF_INT(132, DatabaseSaveCount, 0),
                                     }};
  return &fields;
}

void TLcfgParty::Reset() {
  TLcfgCharacter::Reset();
  Speed = 4;
}

// Speed and pan step come from the file, so they are clamped to their valid ranges before use.
void TLcfgParty::AfterLoad() {
  TLcfgCharacter::AfterLoad();
  SavedSpeed = ClampSpeed(SavedSpeed);
  CameraSpeed = ClampPanStep(CameraSpeed);
  // A game saved before the party entered any map (at the title) has no map to enter;
  // the field takes it to its start when it resumes.
  if (Context && Context->Map && MapId != 0) Context->Map->EnterMap(true);
}

// The map's and the database's save counters are copied at save time.
void TLcfgParty::BeforeSave() {
  if (!Context) return;
  if (Context->StoredMap) MapSaveCount = Context->StoredMap->SaveCount;
  if (Context->DataBase) DatabaseSaveCount = Context->DataBase->System.SaveCount;
}

TPartyMembers& TLcfgParty::Members() {
  return TheContext().PartyMembers();
}

const TPartyMembers& TLcfgParty::Members() const {
  return TheContext().PartyMembers();
}

TLcfgShip* TLcfgParty::CurrentVehicle() const {
  return Context ? Context->Vehicle(VehicleKind) : nullptr;
}

bool TLcfgParty::MessageShowing() const {
  return Context && Context->MessageWindow && Context->MessageWindow->HasSheet();
}

bool TLcfgParty::PressedDecision() const {
  return Context && Context->Input && Context->Input->IsPressed(InputButton::Decision);
}

// ---------------------------------------------------------------- sprite and camera

void TLcfgParty::RefreshSprite() {
  std::string name;
  int32_t index = 0, transparency = 0;
  // With no leader sprite, the party's sprite is cleared. Otherwise the char set is acquired
  // before the name is taken over.
  if (!Members().LeaderSprite(name, index, transparency)) {
    SpriteName.clear();
    SpriteIndex = 0;
    Transparency = 0;
    return;
  }
  if (!name.empty() && Context && Context->Map) Context->Map->CharSets.Acquire(name);
  SpriteName = name;
  SpriteIndex = index;
  Transparency = transparency;
}

void TLcfgParty::PrepareForMap() {
  RefreshSprite();
  SetCameraX(DefaultCameraX);
  SetCameraY(DefaultCameraY);
}

void TLcfgParty::StopAnimation() {
  AnimFrame = 1;
  AnimCount = 0;
}

// Distance is in 1/256 cell. The camera values are the party's place on the screen, so panning up
// raises CameraTargetY by 256 per cell: 3 cells gives +768.
void TLcfgParty::PanCamera(int direction, int32_t cells, int32_t speed) {
  const int64_t distance = int64_t{cells} * 256;
  switch (direction) {
    case dUp:
      CameraTargetY = Saturate(CameraTargetY + distance);
      break;
    case dRight:
      CameraTargetX = Saturate(CameraTargetX - distance);
      break;
    case dDown:
      CameraTargetY = Saturate(CameraTargetY - distance);
      break;
    case dLeft:
      CameraTargetX = Saturate(CameraTargetX + distance);
      break;
    default:
      break;
  }
  CameraSpeed = PanSpeed(speed);
}

void TLcfgParty::ResetCamera(int32_t speed) {
  CameraTargetX = DefaultCameraX;
  CameraTargetY = DefaultCameraY;
  CameraSpeed = PanSpeed(speed);
}

// Each axis needs the ceiling of its distance over the step, and the larger count is returned.
// Example: distances 768 and 100 with step 16 give 48 and 7, so 48.
int32_t TLcfgParty::PanFramesLeft() const {
  const int64_t step = ClampPanStep(CameraSpeed);
  const int64_t x = std::llabs(int64_t{CameraTargetX} - CameraX),
                y = std::llabs(int64_t{CameraTargetY} - CameraY);
  return Saturate(std::max((x + step - 1) / step, (y + step - 1) / step));
}

// Setting the camera and its target together ends any pan in progress.
void TLcfgParty::SetCameraX(int32_t value) {
  CameraX = CameraTargetX = value;
}

void TLcfgParty::SetCameraY(int32_t value) {
  CameraY = CameraTargetY = value;
}

// ---------------------------------------------------------------- moving

bool TLcfgParty::CollidesWith(const TLcfgCharacter& other, bool selfIsTile) const {
  // Airships never block the party. Every other character goes through the base test.
  if (other.ShipKind() == vkAirship) return false;
  return TLcfgCharacter::CollidesWith(other, selfIsTile);
}

// Aboard a vehicle, the vehicle's passability rules decide the move.
bool TLcfgParty::CanMoveTo(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  if (Aboard) {
    if (TLcfgShip* vehicle = CurrentVehicle()) return vehicle->CanMoveTo(fromX, fromY, toX, toY);
  }
  return TLcfgCharacter::CanMoveTo(fromX, fromY, toX, toY);
}

void TLcfgParty::Step(int direction) {
  // No new step begins until the current one is finished. Terrain effects apply only when a step
  // actually started and the vehicle kind is below the airship.
  if (RemainingMove != 0) return;
  TLcfgCharacter::Step(direction);
  if (RemainingMove > 0 && VehicleKind < vkAirship) ApplyTerrain();
}

// Positive damage hurts each member without a terrain guard, never killing them, and flashes the
// screen for each. Negative damage heals by its size, saturated so the negation cannot overflow.
// The footstep sound plays unless the terrain limits it to damage and nobody was hurt.
void TLcfgParty::ApplyTerrain() {
  if (!Context || !Context->DataBase) return;
  const TLcfGroundItem* terrain = Context->DataBase->Terrains.Find(TerrainId());
  if (!terrain) return;
  bool damaged = false;
  if (terrain->Damage != 0) {
    TPartyMembers& members = Members();
    for (int i = 0; i < members.Count(); ++i) {
      if (terrain->Damage > 0 && !members.HasTerrainGuard(i)) {
        members.DamageNoKill(i, terrain->Damage);
        Context->FieldServices().FlashScreen(31, 10, 0, 6, 20);
        damaged = true;
      } else if (terrain->Damage < 0) {
        members.Heal(i, Saturate(-int64_t{terrain->Damage}));
      }
    }
  }
  if ((!terrain->SoundOnDamageOnly || damaged) && Context->System)
    Context->System->PlaySound(terrain->FootstepSound);
}

void TLcfgParty::Advance(int32_t amount) {
  // Jumping is read before the base Advance because that call can end the jump, which the check
  // further down relies on.
  const bool jumped = Jumping;
  TLcfgCharacter::Advance(amount);
  if (CameraFollows && Context && Context->Map) {
    TLcfgMap& map = *Context->Map;
    // Where the party stands against its place on the screen: below 0 left of (or above) it.
    int64_t dx = int64_t{X} * 256 - map.DisplayX - CameraX;
    int64_t dy = int64_t{Y} * 256 - map.DisplayY - CameraY;
    // On a looping map the distance is taken the short way round. With size 5120, d = 4000 becomes
    // -1120.
    auto wrap = [](int64_t& d, int64_t size) {
      d %= size;
      if (d < -size / 2) d += size;
      if (d >= size / 2) d -= size;
    };
    if (map.LoopsHorizontally() && map.MapWidth() > 0) wrap(dx, int64_t{map.MapWidth()} * 256);
    if (map.LoopsVertically() && map.MapHeight() > 0) wrap(dy, int64_t{map.MapHeight()} * 256);
    // During a jump the map scrolls by amount times the cells jumped, and only on the side where
    // the party has moved past its screen place.
    if (jumped) {
      if (dy > 0 && JumpFromY < Y) map.ScrollDown(Saturate(int64_t{amount} * (int64_t{Y} - JumpFromY)));
      if (dx < 0 && X < JumpFromX) map.ScrollLeft(Saturate(int64_t{amount} * (int64_t{JumpFromX} - X)));
      if (dx > 0 && JumpFromX < X) map.ScrollRight(Saturate(int64_t{amount} * (int64_t{X} - JumpFromX)));
      if (dy < 0 && Y < JumpFromY) map.ScrollUp(Saturate(int64_t{amount} * (int64_t{JumpFromY} - Y)));
      if (!Jumping) {
        // The jump is over: the display comes back to whole cells.
        map.SetDisplayX(Saturate(static_cast<int64_t>(std::nearbyint(map.DisplayX / 256.0)) * 256));
        map.SetDisplayY(Saturate(static_cast<int64_t>(std::nearbyint(map.DisplayY / 256.0)) * 256));
      }
    } else {
      // When walking, the map scrolls only in the direction of the move, and only once the party
      // has passed its place on the screen.
      int hx = 0, hy = 0;
      Ahead(MoveDirection, hx, hy);
      if (hx > 0 && dx > 0) map.ScrollRight(amount);
      if (hx < 0 && dx < 0) map.ScrollLeft(amount);
      if (hy < 0 && dy < 0) map.ScrollUp(amount);
      if (hy > 0 && dy > 0) map.ScrollDown(amount);
    }
  }
  // Events here start only when the step has finished and no route is moving the party.
  if (!RouteActive && RemainingMove == 0) {
    StartEventsHere(TLcfgEventItem::trTouch, false);
    StartEventsHere(TLcfgEventItem::trCollision, false);
  }
}

// The order of checks matters. An airship rising or landing takes the whole frame. A running
// interpreter cancels a menu request. Running events, routes and messages block input. A pending
// encounter is handled before the menu. Common or queued events stop the step before any input is
// read.
void TLcfgParty::DecideMove() {
  if (AirshipUnderWay()) return;
  ExecuteRoute(Route, RouteIndex, true);
  TGameContext& context = TheContext();
  TFieldServices& field = context.FieldServices();
  TLcfgSystem& system = context.Sys();
  if (field.InterpreterRunning()) {
    MenuRequested = 0;
    return;
  }
  if (EventRunning || RouteActive) return;
  if (MessageShowing()) return;
  if (EncounterPending) {
    MenuRequested = 0;
    StartEncounter();
    if (system.CurrentScene == 2) return;  // the battle
  }
  if (MenuRequested) {
    MenuRequested = 0;
    system.CurrentScene = 1;  // the menu
    StopAnimation();
    system.PlaySound(system.SystemSound(1));
    return;
  }
  StartEventsHere(TLcfgEventItem::trCollision, false);
  if (field.CommonEventReady()) return;
  TLcfgMap& map = TheMap();
  for (size_t i = 0; i < map.Events.Count(); ++i)
    if (map.Events.ItemAt(i)->StartQueued) return;

  const TMultiInput* input = context.Input;
  // In test play, holding Ctrl lets the party pass through for this one step only. Through is
  // restored right after the step.
  const bool phasing = context.TestPlay && input && input->IsHeld(InputButton::Ctrl);
  Through = ThroughSaved || phasing;
  // Only the straight directions 2, 4, 6 and 8 step. Any other value leaves the party standing.
  const int direction = input ? input->Direction() : 0;
  switch (direction) {
    case 2:
      Step(dDown);
      break;
    case 4:
      Step(dLeft);
      break;
    case 6:
      Step(dRight);
      break;
    case 8:
      Step(dUp);
      break;
    default:
      break;
  }
  Through = ThroughSaved;
  // A step began: it is counted, the step effects run and an encounter may be rolled. A pending
  // encounter only starts in a later DecideMove.
  if (RemainingMove > 0) {
    TPartyMembers& members = Members();
    members.CountStep();
    members.RunStepEffects();
    if (!phasing && VehicleKind != vkAirship && Context->DataBase) {
      const TLcfGroundItem* terrain = Context->DataBase->Terrains.Find(TerrainId());
      if (map.CheckEncounter(EncounterCounter, terrain ? terrain->EncounterRate : 0)) EncounterPending = 1;
    }
    return;
  }
  // Reaching here means no step began, so a blocked direction still touches the events ahead.
  if (direction != 0) {
    StartEventsAhead(TLcfgEventItem::trTouch, false);
    StartEventsAhead(TLcfgEventItem::trCollision, false);
  }
  // Decision first tries to board or leave a vehicle. Only when neither happens are events ahead
  // and here started.
  if (PressedDecision() && !BoardOrLeave()) {
    StartEventsAhead(TLcfgEventItem::trTouch, true);
    StartEventsAhead(TLcfgEventItem::trCollision, true);
    StartEventsHere(TLcfgEventItem::trAction, true);
    StartEventsAhead(TLcfgEventItem::trAction, true);
  }
}

// ---------------------------------------------------------------- events

bool TLcfgParty::StartEventsAt(int32_t x, int32_t y, bool sameLevel, int trigger, bool byAction) {
  TLcfgMap& map = TheMap();
  bool started = false;
  for (size_t i = 0; i < map.Events.Count(); ++i) {
    TLcfgEventItem& event = *map.Events.ItemAt(i);
    if (!event.Active || !event.Page || event.X != x || event.Y != y) continue;
    if ((event.Priority == 1) != sameLevel || event.Trigger() != trigger) continue;
    EncounterPending = 0;
    if (event.Start()) {
      event.StartedByAction = byAction;
      started = true;
    }
  }
  return started;
}

bool TLcfgParty::StartEventsHere(int trigger, bool byAction) {
  // From an airship no event on the ground can be started.
  if (VehicleKind == vkAirship) return false;
  return StartEventsAt(X, Y, false, trigger, byAction);
}

bool TLcfgParty::StartEventsAhead(int trigger, bool byAction) {
  if (VehicleKind == vkAirship) return false;
  const TLcfgMap& map = TheMap();
  int dx = 0, dy = 0;
  Ahead(MoveDirection, dx, dy);
  // The cell ahead is wrapped so it stays on a looping map.
  int32_t x = map.WrapX(Saturate(int64_t{X} + dx)), y = map.WrapY(Saturate(int64_t{Y} + dy));
  // The action key reaches across counters, at most four cells ahead in all.
  for (int cell = 0; cell < 4; ++cell) {
    if (StartEventsAt(x, y, true, trigger, byAction)) return true;
    if (trigger != TLcfgEventItem::trAction) return false;
    // Only the action trigger looks further, and only past cells whose upper tile has passage bit
    // 0x40.
    if (!(map.CurrentChipSet.UpperPassageAt(TileFlagIndex(map.UpperTileAt(x, y))) & 0x40)) return false;
    x = map.WrapX(Saturate(int64_t{x} + dx));
    y = map.WrapY(Saturate(int64_t{y} + dy));
  }
  return false;
}

// ---------------------------------------------------------------- vehicles

void TLcfgParty::ResumeMapMusic() {
  // The fade time is zeroed so the map music returns at once.
  if (!Context || !Context->System) return;
  TLcfgSystem& system = *Context->System;
  system.ReturnMusic.FadeTime = 0;
  system.PlayMusic(system.ReturnMusic);
}

// The result is true when boarding, leaving or landing began. In an airship it asks for a landing,
// which AirshipUnderWay completes. In a boat or ship it steps off onto the cell ahead. On foot it
// boards an airship on the party's own cell, or a boat or ship on the cell ahead.
bool TLcfgParty::BoardOrLeave() {
  TLcfgMap& map = TheMap();
  TGameContext& context = TheContext();
  // A diagonal is replaced by the facing mod 4, so the side tables below are indexed only by 0..3.
  if (MoveDirection > 3) MoveDirection = FacingDirection % 4;
  int dx = 0, dy = 0;
  Ahead(MoveDirection, dx, dy);
  const int32_t tx = map.WrapX(Saturate(int64_t{X} + dx)), ty = map.WrapY(Saturate(int64_t{Y} + dy));
  TLcfgShip* airship = context.Vehicle(vkAirship);
  if (Aboard && VehicleKind == vkAirship) {
    // No landing can be asked for while the airship is still rising or landing.
    if (!airship || airship->RiseCounter != 0 || airship->LandCounter != 0) return false;
    FacingDirection = dLeft;
    airship->LandCounter = 256;
    return true;
  }
  if (Aboard) {
    // Sides of the cell ahead through which the party comes in: up enters from below.
    static constexpr int kEnterSide[] = {0, 1, 3, 2};
    // Leaving needs the cell ahead passable and free of same-level events.
    if (!map.IsPassable(tx, ty, ID, kEnterSide[MoveDirection])) return false;
    for (size_t i = 0; i < map.Events.Count(); ++i) {
      const TLcfgEventItem& event = *map.Events.ItemAt(i);
      if (event.Active && event.Page && event.Priority == 1 && event.X == tx && event.Y == ty) return false;
    }
    if (TLcfgShip* vehicle = CurrentVehicle()) vehicle->ResetFacing();
    Aboard = 0;
    Unboarding = 1;
    Speed = ClampSpeed(SavedSpeed);
    // Passability was already checked, so the step is forced with Through, which is then restored.
    Through = 1;
    Step(MoveDirection);
    Through = ThroughSaved;
    VehicleKind = vkNone;
    ResumeMapMusic();
    return true;
  }
  TLcfgSystem& system = context.Sys();
  // An airship is boarded from the party's own cell, and it rises over 256 counter units.
  if (airship && airship->MapId == MapId && airship->X == X && airship->Y == Y) {
    VehicleKind = vkAirship;
    Aboard = 1;
    FacingDirection = dLeft;
    airship->RiseCounter = 256;
    Flying = airship->Flying = 1;
    SavedSpeed = Speed;
    Speed = airship->Speed;
    system.RememberMusic();
    system.PlayMusic(system.AirshipMusic());
    return true;
  }
  // Sides of the own cell through which the party goes out: up leaves through the top.
  static constexpr int kLeaveSide[] = {3, 2, 0, 1};
  if (!map.IsPassable(X, Y, ID, kLeaveSide[MoveDirection])) return false;
  int kind = vkNone;
  // If a boat and a ship both stand ahead, the ship wins because it is checked last.
  for (int k : {vkBoat, vkShip}) {
    const TLcfgShip* vehicle = context.Vehicle(k);
    if (vehicle && vehicle->MapId == MapId && vehicle->X == tx && vehicle->Y == ty) kind = k;
  }
  if (kind == vkNone) return false;
  VehicleKind = kind;
  Through = 1;
  Step(MoveDirection);
  // After the boarding step, Through becomes Hidden || ThroughSaved.
  Through = Hidden || ThroughSaved;
  // Boarding finishes in Update once the step into the vehicle ends.
  Boarding = 1;
  SavedSpeed = Speed;
  system.RememberMusic();
  system.PlayMusic(kind == vkBoat ? system.BoatMusic() : system.ShipMusic());
  return true;
}

// Leaving happens at once, with no step, and cancels any landing in progress.
void TLcfgParty::LeaveVehicleNow() {
  if (!Aboard) return;
  TLcfgShip* airship = Context ? Context->Vehicle(vkAirship) : nullptr;
  if (airship) airship->LandCounter = 0;
  Aboard = 0;
  if (TLcfgShip* vehicle = CurrentVehicle()) vehicle->ResetFacing();
  VehicleKind = vkNone;
  Speed = ClampSpeed(SavedSpeed);
  Flying = 0;
  if (airship) airship->Flying = 0;
  ResumeMapMusic();
}

// Landing needs all of these: terrain that allows airships, no active event on the cell, no boat
// or ship there, and nonzero low four passage bits on both tile layers.
bool TLcfgParty::CanLandHere() const {
  const TLcfgMap& map = TheMap();
  const TGameContext& context = TheContext();
  const TLcfGroundItem* terrain =
      context.DataBase ? context.DataBase->Terrains.Find(map.TerrainAt(X, Y)) : nullptr;
  if (!terrain || !terrain->AirshipLand) return false;
  for (size_t i = 0; i < map.Events.Count(); ++i) {
    const TLcfgEventItem& event = *map.Events.ItemAt(i);
    if (event.Active && event.Page && event.X == X && event.Y == Y) return false;
  }
  for (int k : {vkBoat, vkShip}) {
    const TLcfgShip* vehicle = context.Vehicle(k);
    if (vehicle && vehicle->MapId == MapId && vehicle->X == X && vehicle->Y == Y) return false;
  }
  const uint8_t lower = map.CurrentChipSet.LowerPassageAt(TileFlagIndex(map.LowerTileAt(X, Y)));
  const uint8_t upper = map.CurrentChipSet.UpperPassageAt(TileFlagIndex(map.UpperTileAt(X, Y)));
  return (lower & 0x0F) && (upper & 0x0F);
}

// Returns true while the airship's rise or landing takes the frame. The counters drop by 8 per
// call, so 256 lasts 32 calls. A landing on an unsuitable cell turns into a new rise.
bool TLcfgParty::AirshipUnderWay() {
  if (!Flying) return false;
  TLcfgShip* airship = Context ? Context->Vehicle(vkAirship) : nullptr;
  if (!airship) return false;
  if (airship->RiseCounter >= 1) {
    airship->RiseCounter = std::max(airship->RiseCounter - 8, 0);
    return true;
  }
  if (airship->LandCounter >= 1) {
    airship->LandCounter = std::max(airship->LandCounter - 8, 0);
    if (airship->LandCounter > 0) return true;
    if (!CanLandHere()) {
      airship->RiseCounter = 256;  // it rises again
      return true;
    }
    Aboard = 0;
    FacingDirection = dDown;
    VehicleKind = vkNone;
    Speed = ClampSpeed(SavedSpeed);
    Flying = airship->Flying = 0;
    airship->ResetFacing();
    ResumeMapMusic();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- encounters

void TLcfgParty::StartEncounter() {
  EncounterPending = 0;
  TGameContext& context = TheContext();
  if (!context.MapTree || !context.DataBase) return;
  const TLcfDataBase& db = *context.DataBase;
  const int32_t terrainId = TerrainId();
  std::vector<int32_t> troops;
  for (size_t i = 0; i < context.MapTree->Count(); ++i) {
    const TLcfMapTreeItem& entry = *context.MapTree->ItemAt(i);
    const bool here = entry.ID == MapId || (entry.NodeKind == TLcfMapTreeItem::nkArea &&
                                            entry.Parent == MapId && entry.AreaContains(X, Y));
    if (!here) continue;
    for (size_t t = 0; t < entry.Encounters.Count(); ++t) {
      const int32_t troop = entry.Encounters.ItemAt(t)->TroopID;
      const TLcfMonGroupItem* group = db.Troops.Find(troop);
      if (group && group->TerrainAllowed(terrainId)) troops.push_back(troop);
    }
  }
  if (troops.empty()) return;
  TEncounterBattle battle;
  battle.TroopId = troops[static_cast<size_t>(context.Rand().Int(static_cast<int>(troops.size())))];
  const TLcfgSystem& system = context.Sys();
  // An override backdrop also sets the battle terrain to 0.
  if (!system.BattleBackOverride.empty()) {
    battle.BackdropName = system.BattleBackOverride;
    battle.BattleTerrain = 0;
  } else {
    const TLcfGroundItem* terrain = db.Terrains.Find(terrainId);
    battle.BackdropName = terrain ? terrain->BackdropName : std::string();
    battle.BattleTerrain = terrainId;
  }
  battle.EscapeAllowed = true;
  battle.DefeatContinues = false;
  // First strike happens when Rand().Int(32) gives 0.
  battle.FirstStrike = context.Rand().Int(32) == 0;
  context.FieldServices().StartBattle(battle);
}

// ---------------------------------------------------------------- the frame

void TLcfgParty::Update() {
  if (!Active || Updated) return;
  TLcfgCharacter::Update();
  // Boarding is complete once the step into the vehicle ends. The party then faces left and takes
  // the vehicle's speed.
  if (Boarding && RemainingMove == 0) {
    Boarding = 0;
    Aboard = 1;
    FacingDirection = dLeft;
    if (const TLcfgShip* vehicle = CurrentVehicle()) Speed = vehicle->Speed;
  }
  if (Unboarding && RemainingMove == 0) Unboarding = 0;
  if (Aboard) {
    if (TLcfgShip* vehicle = CurrentVehicle()) vehicle->FollowParty(*this);
  }
  TLcfgMap& map = TheMap();
  // The camera pans towards its target; at the map's edge it stays where the map stops.
  const int32_t step = ClampPanStep(CameraSpeed);
  auto pan = [step](int32_t& camera, int32_t target, auto scrollTowardsLower, auto scrollTowardsHigher) {
    const int32_t old = camera;
    if (target < old) {
      const int32_t now = std::max(Saturate(int64_t{old} - step), target);
      if (scrollTowardsLower(old - now)) camera = now;
    } else if (old < target) {
      const int32_t now = std::min(Saturate(int64_t{old} + step), target);
      if (scrollTowardsHigher(now - old)) camera = now;
    }
  };
  pan(
      CameraX, CameraTargetX, [&map](int32_t d) { return map.ScrollRight(d); },
      [&map](int32_t d) { return map.ScrollLeft(d); });
  pan(
      CameraY, CameraTargetY, [&map](int32_t d) { return map.ScrollDown(d); },
      [&map](int32_t d) { return map.ScrollUp(d); });
  const TGameContext& context = TheContext();
  // Cancel only requests the menu. DecideMove opens it in a later frame if nothing blocks it by
  // then.
  if (context.Input && context.Input->IsPressed(InputButton::Cancel) && context.Sys().MenuAllowed &&
      !MessageShowing() && !context.FieldServices().InterpreterRunning())
    MenuRequested = 1;
}

void TLcfgParty::Draw(TGlintBoard& board, const TFieldLook& look) {
  // The party is not drawn while aboard, because the vehicle is drawn instead, or while hidden.
  if (!Aboard && !Hidden) TLcfgCharacter::Draw(board, look);
}

void TLcfgParty::SetSprite(const std::string& name, int32_t index) {
  // While a vehicle is in use, a sprite change goes to the vehicle.
  if (TLcfgShip* vehicle = CurrentVehicle())
    vehicle->SetSprite(name, index);
  else
    TLcfgCharacter::SetSprite(name, index);
}

// The encounter counter and any menu request are reset, and the vehicle moves with the party. On
// the same map the display is set so the party appears at its camera place. On another map the map
// is entered and its tree settings are taken over.
void TLcfgParty::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  const int32_t oldMap = MapId;
  TLcfgCharacter::SetPosition(mapId, x, y);
  EncounterCounter = 0;
  MenuRequested = 0;
  if (TLcfgShip* vehicle = CurrentVehicle()) vehicle->SetPosition(mapId, x, y);
  TLcfgMap& map = TheMap();
  if (mapId == oldMap) {
    map.SetDisplayX(Saturate(int64_t{x} * 256 - CameraX));
    map.SetDisplayY(Saturate(int64_t{y} * 256 - CameraY));
    TheContext().FieldServices().DisplayMoved();
  } else {
    StopAnimation();
    map.EnterMap(true);
    TakeOverMapSettings();
  }
  RefreshSprite();
}

namespace {
// Walks from the map towards the root until an entry says something of its own; a
// broken tree (a parent loop) ends the walk after as many steps as it has entries.
template <class TSays>
const TLcfMapTreeItem* WalkTree(const TLcfMapTree& tree, int32_t mapId, TSays says) {
  const TLcfMapTreeItem* entry = tree.Find(mapId);
  // A self-parent marks the root. The step bound stops the walk after tree.Count() + 1 entries
  // when parents loop.
  for (size_t steps = 0; entry && steps <= tree.Count(); ++steps) {
    if (says(*entry)) return entry;
    if (entry->Parent == entry->ID) return nullptr;
    entry = tree.Find(entry->Parent);
  }
  return nullptr;
}

// The first entry with a nonzero music type decides. Only msOwn yields an entry, so any other type
// leaves the current music unchanged.
const TLcfMapTreeItem* MapMusicEntry(const TLcfMapTree& tree, int32_t mapId) {
  const TLcfMapTreeItem* entry =
      WalkTree(tree, mapId, [](const TLcfMapTreeItem& e) { return e.MusicType != 0; });
  return entry && entry->MusicType == TLcfMapTreeItem::msOwn ? entry : nullptr;
}
}  // namespace

void TLcfgParty::PlayFieldMusic() {
  TGameContext& context = TheContext();
  TLcfgSystem& system = context.Sys();
  // Aboard, the vehicle's music plays instead of the map's.
  if (Aboard) {
    system.PlayMusic(VehicleKind == vkAirship ? system.AirshipMusic()
                     : VehicleKind == vkShip  ? system.ShipMusic()
                                              : system.BoatMusic());
  } else if (context.MapTree) {
    if (const TLcfMapTreeItem* entry = MapMusicEntry(*context.MapTree, MapId)) system.PlayMusic(entry->Music);
  }
}

void TLcfgParty::TakeOverMapSettings() {
  TGameContext& context = TheContext();
  if (!context.MapTree) return;
  const TLcfMapTree& tree = *context.MapTree;
  TLcfgSystem& system = context.Sys();
  auto walk = [&](auto says) { return WalkTree(tree, MapId, says); };
  if (const TLcfMapTreeItem* entry = MapMusicEntry(tree, MapId)) {
    // Aboard, the map's music is only stored, so it plays when the party leaves the vehicle.
    if (Aboard)
      system.ReturnMusic.Assign(entry->Music);
    else
      system.PlayMusic(entry->Music);
  }
  // For teleport, escape and save, the first entry with a nonzero value decides. 1 allows the
  // action and any other value forbids it.
  if (const TLcfMapTreeItem* entry = walk([](const TLcfMapTreeItem& e) { return e.Teleport != 0; }))
    system.TeleportAllowed = entry->Teleport == 1;
  if (const TLcfMapTreeItem* entry = walk([](const TLcfMapTreeItem& e) { return e.Escape != 0; }))
    system.EscapeAllowed = entry->Escape == 1;
  if (const TLcfMapTreeItem* entry = walk([](const TLcfMapTreeItem& e) { return e.Save != 0; }))
    system.SaveAllowed = entry->Save == 1;
  // A nonzero backdrop type clears the override, and type 2 sets it to the entry's backdrop.
  if (const TLcfMapTreeItem* entry = walk([](const TLcfMapTreeItem& e) { return e.BackdropType != 0; })) {
    system.BattleBackOverride.clear();
    if (entry->BackdropType == 2) system.BattleBackOverride = entry->BackdropName;
  }
}
