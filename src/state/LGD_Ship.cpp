/*
 * Runs a vehicle on the field. It resets to its start position from the map tree and takes its
 * sprite from a saved override or from the database's system record. While ridden it follows the
 * party, and it decides passage by terrain, other characters and upper tiles. A flying airship is
 * drawn raised above a shadow. FixedKind, set at construction, chooses the start position, speed,
 * database sprite and passage column everywhere, while the saved Kind only mirrors it. The sprite
 * must be refreshed after the override fields change, which Reset, AfterLoad and SetSpriteOverride
 * each do.
 */
#include "state/LGD_Ship.h"

#include <algorithm>

#include "database/LD_DataBase.h"
#include "database/LD_MapTree.h"
#include "resources/GR_System.h"
#include "state/GameContext.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"

const TCatalogFields* TLcfgShip::Fields() const {
  using Self = TLcfgShip;
  // Kind skips the catalogue reset; Reset sets it from FixedKind itself.
  static const TCatalogFields fields{*TLcfgCharacter::Fields(),
                                     {
                                         Lcf::NoReset(LCF_INT(101, Kind, 0)),
                                         LCF_INT(106, RiseCounter, 0),
                                         LCF_INT(107, LandCounter, 0),
                                         LCF_STRING(111, SpriteOverrideName),
                                         LCF_INT(112, SpriteOverrideIndex, 0),
                                     }};
  return &fields;
}

void TLcfgShip::Reset() {
  TLcfgCharacter::Reset();
  Kind = FixedKind;
  // Without a context or map tree, the position stays as the character's reset left it.
  if (Context && Context->MapTree) {
    const TLcfMapStartPosition& start = Context->MapTree->Origins;
    MapId = start.StartMap(FixedKind);
    X = start.StartX(FixedKind);
    Y = start.StartY(FixedKind);
  }
  Speed = FixedKind == vkAirship ? 5 : 4;
  ResetFacing();
  RefreshSprite();
}

void TLcfgShip::AfterLoad() {
  TLcfgCharacter::AfterLoad();
  // The loaded override fields may name another sprite than the one Reset chose.
  RefreshSprite();
}

void TLcfgShip::ResetFacing() {
  MoveDirection = FacingDirection = dLeft;
}

bool TLcfgShip::DatabaseSprite(std::string& name, int32_t& index) const {
  name.clear();
  index = 0;
  // Only a missing database gives false; an unknown kind returns true with an empty name and index
  // 0.
  if (!Context || !Context->DataBase) return false;
  const TLcfSystem& system = Context->DataBase->System;
  switch (FixedKind) {
    case vkBoat:
      name = system.BoatName;
      index = system.BoatIndex;
      break;
    case vkShip:
      name = system.ShipName;
      index = system.ShipIndex;
      break;
    case vkAirship:
      name = system.AirshipName;
      index = system.AirshipIndex;
      break;
    default:
      break;
  }
  return true;
}

void TLcfgShip::RefreshSprite() {
  std::string name;
  int32_t index = 0;
  if (!SpriteOverrideName.empty()) {
    name = SpriteOverrideName;
    index = SpriteOverrideIndex;
  } else if (!DatabaseSprite(name, index)) {
    return;  // without the database there is nothing to refresh from
  }
  SetSprite(name, index);
}

void TLcfgShip::SetSpriteOverride(const std::string& name, int32_t index) {
  SpriteOverrideName = name;
  SpriteOverrideIndex = index;
  std::string own;
  int32_t ownIndex = 0;
  // Without a database, own stays empty with index 0, so an override of an empty name and index 0
  // is cleared as well.
  DatabaseSprite(own, ownIndex);
  // The database's own sprite is no override: later changes of the database show.
  if (name == own && index == ownIndex) {
    SpriteOverrideName.clear();
    SpriteOverrideIndex = 0;
  }
  RefreshSprite();
}

void TLcfgShip::FollowParty(const TLcfgParty& party) {
  // Copies the party's position, directions and step in progress each time it is ridden, then
  // animates with it.
  Updated = 1;
  MapId = party.MapId;
  X = party.X;
  Y = party.Y;
  MoveDirection = party.MoveDirection;
  FacingDirection = party.FacingDirection;
  RemainingMove = party.RemainingMove;
  Animate();
}

bool TLcfgShip::IsOnScreen() const {
  return Context && Context->Party && MapId == Context->Party->MapId && TLcfgCharacter::IsOnScreen();
}

bool TLcfgShip::CollidesWith(const TLcfgCharacter& other, bool selfIsTile) const {
  // The party rides vehicles, so it never blocks one.
  if (other.IsParty()) return false;
  return TLcfgCharacter::CollidesWith(other, selfIsTile);
}

bool TLcfgShip::CanMoveTo(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  (void)fromX;
  (void)fromY;
  TLcfgMap& map = TheMap();
  if (!map.IsInside(toX, toY)) return false;
  // Outside the map fails even with Through; inside the map, Through skips every other test.
  if (Through) return true;
  const int32_t x = map.WrapX(toX), y = map.WrapY(toY);
  // Only boats and ships are blocked by characters. A character blocks only if it is still on the
  // wrapped target cell after its own update and CollidesWith counts it.
  if (FixedKind != vkAirship) {
    for (int i = 0; i < map.CharacterCount(); ++i) {
      TLcfgCharacter* other = map.CharacterAt(i);
      if (!other || other == this || other->X != x || other->Y != y) continue;
      other->Update();  // it may walk away this frame
      if (other->X == x && other->Y == y && CollidesWith(*other, false)) return false;
    }
  }
  const TLcfGroundItem* terrain =
      Context && Context->DataBase ? Context->DataBase->Terrains.Find(map.TerrainAt(x, y)) : nullptr;
  // A cell without a terrain record, or no database at all, blocks every kind.
  if (!terrain) return false;
  const uint8_t pass = FixedKind == vkBoat   ? terrain->BoatPass
                       : FixedKind == vkShip ? terrain->ShipPass
                                             : terrain->AirshipPass;
  if (!pass) return false;
  if (FixedKind == vkAirship) return true;
  // Boats and ships pass only under upper tiles drawn above characters; a tile event
  // below characters that is not such a tile counts as the cell's upper tile.
  int32_t upper = map.UpperTileAt(x, y);
  const int32_t event = map.EventTileAt(x, y, ID);
  // An event tile carrying the 0x10 flag leaves the map's own upper tile to decide.
  if (event > 0 && !(map.CurrentChipSet.UpperPassageAt(TileFlagIndex(event)) & 0x10)) upper = event;
  return (map.CurrentChipSet.UpperPassageAt(TileFlagIndex(upper)) & 0x10) != 0;
}

void TLcfgShip::Animate() {
  if (FixedKind == vkAirship && !Flying) {
    AnimFrame = 1;
    AnimCount = 0;
    return;
  }
  if (AnimCount < INT32_MAX) ++AnimCount;
  // A moving vehicle (StopCount 0) steps its frame after 12 ticks, a stopped one after 16.
  if ((StopCount == 0 && AnimCount > 11) || (StopCount > 0 && AnimCount > 15)) {
    // Normalised so that a negative saved frame still lands in 0 to 3: frame 3 goes to 0, and
    // frame -1 gives (3 + 1) % 4 = 0.
    AnimFrame = ((AnimFrame % 4 + 4) % 4 + 1) % 4;
    AnimCount = 0;
  }
  if (Jumping) {
    AnimFrame = 1;
    AnimCount = 0;
  }
}

void TLcfgShip::DecideMove() {
  ExecuteRoute(Route, RouteIndex, true);
}

void TLcfgShip::Draw(TGlintBoard& board, const TFieldLook& look) {
  // Only a flying airship gets the shadow and the lift.
  if (!Flying) {
    TLcfgCharacter::Draw(board, look);
    return;
  }
  if (!Active) return;
  const int x = ScreenX();
  const int y = ScreenY() - JumpHeight();
  // Rising the shadow darkens and the airship climbs; landing both go back.
  const int32_t strength = std::clamp(LandCounter == 0 ? 256 - RiseCounter : LandCounter, 0, 256);
  if (Context && Context->SystemGraphic)
    Context->SystemGraphic->DrawAirshipShadow(board, x - 8, y - 16, strength);
  DrawAt(board, x, y - strength / 16, look);
}
