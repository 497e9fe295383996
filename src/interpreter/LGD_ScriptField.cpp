// The commands of the map and its characters: teleports and the memorized location,
// vehicles, event places and swaps, what lies at a cell, the party's visibility, sprite
// flashes, move routes, and the map's chipset, panorama, encounters and tiles.

#include <algorithm>

#include "base/Errors.h"
#include "database/LD_MoveRoute.h"
#include "interpreter/ScriptCommands.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"

namespace {

// Asks the host for the teleport, then, unless the scripter is a TLcfgRegularScripter, performs it
// at once; after an immediate teleport that changed the party's map id, every frame on the
// scripter's stack gets EventId 0.
void Teleport(TCommandCall& c, int32_t mapId, int32_t x, int32_t y) {
  // A line with only three parameters carries no direction and passes 0.
  const int32_t direction = c.Line.ParamCount() >= 4 ? c.Param(3) : 0;
  TScriptHost& host = c.Interpreter.TheHost();
  host.RequestTeleport(mapId, x, y, direction);
  // A parallel script leaves the teleport to the end of the field's frame.
  if (dynamic_cast<TLcfgRegularScripter*>(&c.Scripter)) return;
  TGameContext& context = c.Context();
  // The map id is read before the teleport so that a change of map can be seen; with no party it
  // stays 0 and no frame is touched.
  const int32_t before = context.Party ? context.Party->MapId : 0;
  host.PerformTeleport();
  // On another map the scripts no longer belong to an event there.
  if (context.Party && context.Party->MapId != before)
    for (size_t i = 0; i < c.Scripter.Stack.Count(); ++i) c.Scripter.Stack.ItemAt(i)->EventId = 0;
}

// Map, x and y are the literal parameters p0, p1 and p2.
void TeleportCommand(TCommandCall& c) {
  Teleport(c, c.Param(0), c.Param(1), c.Param(2));
}

// Here p0, p1 and p2 name variables, whose values give map, x and y.
void TeleportByVariables(TCommandCall& c) {
  const TLcfgSystem& system = c.Context().Sys();
  Teleport(c, system.GetVariable(c.Param(0)), system.GetVariable(c.Param(1)), system.GetVariable(c.Param(2)));
}

// Writes map, x and y into variables p0, p1 and p2, the same order TeleportByVariables reads them
// in.
void MemorizeLocation(TCommandCall& c) {
  TGameContext& context = c.Context();
  const TLcfgParty& party = context.TheParty();
  TLcfgSystem& system = context.Sys();
  system.SetVariable(c.Param(0), party.MapId);
  system.SetVariable(c.Param(1), party.X);
  system.SetVariable(c.Param(2), party.Y);
}

void BoardOrLeave(TCommandCall& c) {
  c.Context().TheParty().BoardOrLeave();
}

// The party and the commands' directions 1 up .. 4 left.
void Face(TLcfgCharacter& who, int32_t direction) {
  // Directions 1 to 4 become MoveDirection 0 to 3, e.g. 4 (left) stores 3; both callers pass only
  // values from 1 to 4.
  who.MoveDirection = static_cast<uint8_t>(direction - 1);
  who.UpdateFacing();
}

// p0 of 0 to 2 picks vehicle kind 1 to 3; if the party is aboard that kind, the party itself is
// moved instead of the vehicle.
void VehicleLocation(TCommandCall& c) {
  TGameContext& context = c.Context();
  const int32_t kind = c.Param(0) + 1;
  // For example p0 = 2 gives kind 3, while p0 = 3 gives 4 and the command does nothing.
  if (kind < 1 || kind > 3) return;
  TLcfgParty& party = context.TheParty();
  TLcfgCharacter* who = party.Aboard && party.VehicleKind == kind ? static_cast<TLcfgCharacter*>(&party)
                                                                  : context.Vehicle(kind);
  // When Vehicle gives no character for the kind, nothing moves.
  if (!who) return;
  if (c.Param(1) != 0) {
    const TLcfgSystem& system = context.Sys();
    who->SetPosition(system.GetVariable(c.Param(2)), system.GetVariable(c.Param(3)),
                     system.GetVariable(c.Param(4)));
    // The variable form (map, x, y from the variables p2 to p4 name) returns here, so it never
    // changes the facing.
    return;
  }
  who->SetPosition(c.Param(2), c.Param(3), c.Param(4));
  // The facing p5 is used only when the line has it and it lies from 1 to 4.
  if (c.Line.ParamCount() >= 6 && c.Param(5) >= 1 && c.Param(5) <= 4) Face(*who, c.Param(5));
}

// An event of the map (10005: the script's own); the table error for a missing one.
TLcfgEventItem& MapEvent(TCommandCall& c, int32_t id) {
  if (id == TEventInterpreter::ThisEvent) id = c.Frame.EventId;
  return c.Context().CurrentMap().Events.Get(id);
}

// Moves the event to x and y from p2 and p3, or from the variables they name when p1 is nonzero;
// as with vehicles, only the literal form turns it, by p4 when present and from 1 to 4.
void EventLocation(TCommandCall& c) {
  TLcfgCharacter& event = MapEvent(c, c.Param(0));
  if (c.Param(1) != 0) {
    const TLcfgSystem& system = c.Context().Sys();
    event.SetPosition(0, system.GetVariable(c.Param(2)), system.GetVariable(c.Param(3)));
    return;
  }
  event.SetPosition(0, c.Param(2), c.Param(3));
  if (c.Line.ParamCount() >= 5 && c.Param(4) >= 1 && c.Param(4) <= 4) Face(event, c.Param(4));
}

void SwapEvents(TCommandCall& c) {
  TLcfgEventItem& a = MapEvent(c, c.Param(0));
  TLcfgEventItem& b = MapEvent(c, c.Param(1));
  // A's position is saved before a moves, because the SetPosition call changes the X and Y that
  // b's new place would otherwise be read from; two equal ids leave the event where it was.
  const int32_t ax = a.X, ay = a.Y;
  a.SetPosition(0, b.X, b.Y);
  b.SetPosition(0, ax, ay);
}

// A nonzero p0 makes p1 and p2 variable numbers; both callers then store their answer in variable
// p3.
void CellOf(TCommandCall& c, int32_t& x, int32_t& y) {
  if (c.Param(0) != 0) {
    const TLcfgSystem& system = c.Context().Sys();
    x = system.GetVariable(c.Param(1));
    y = system.GetVariable(c.Param(2));
  } else {
    x = c.Param(1);
    y = c.Param(2);
  }
}

void TerrainAt(TCommandCall& c) {
  int32_t x, y;
  CellOf(c, x, y);
  c.Context().Sys().SetVariable(c.Param(3), c.Context().CurrentMap().TerrainAt(x, y));
}

void EventAt(TCommandCall& c) {
  int32_t x, y;
  CellOf(c, x, y);
  c.Context().Sys().SetVariable(c.Param(3), c.Context().CurrentMap().EventIdAt(x, y));
}

void PartyVisibility(TCommandCall& c) {
  // p0 of 0 hides the party; any other value shows it.
  c.Context().TheParty().SetHidden(c.Param(0) == 0);
}

void FlashSprite(TCommandCall& c) {
  TLcfgCharacter& who = c.Interpreter.TargetCharacter(c.Param(0), c.Frame);
  // p5 is in tenths of a second, six frames each, computed in 64 bits and clamped to int32, e.g.
  // p5 = 15 gives 90 frames.
  const int32_t frames =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{c.Param(5)} * 6, INT32_MIN, INT32_MAX));
  who.SetFlash(c.Param(1), c.Param(2), c.Param(3), c.Param(4), frames);
  // With p6 set the script waits the flash's length, and at least one frame even when p5 is 0.
  if (c.Param(6)) c.Scripter.WaitCount = std::max(1, frames);
}

void SetMoveRoute(TCommandCall& c) {
  TLcfgCharacter* who = &c.Interpreter.TargetCharacter(c.Param(0), c.Frame);
  TLcfgParty& party = c.Context().TheParty();
  // A ship whose ShipKind matches the vehicle the party is aboard is not moved itself; the route
  // goes to the party.
  if (auto* vehicle = dynamic_cast<TLcfgShip*>(who);
      vehicle && party.Aboard && party.VehicleKind == vehicle->ShipKind())
    who = &party;
  std::string data;
  // Each parameter from p4 on gives one byte of route data, its low eight bits, e.g. 0x141 gives
  // 0x41.
  for (int i = 4; i < c.Line.ParamCount(); ++i) data += static_cast<char>(c.Param(i) & 0xFF);
  TLcfMoveRoute route;
  try {
    route.SetData(data.data(), data.size());
  } catch (const EReadError&) {
    // A route cut off inside a command: the command is passed over.
    c.Interpreter.Report("a move route that ends inside a command is ignored (" +
                         c.Frame.Origin.Describe(c.Frame.EventId) + ", line " + std::to_string(c.Index + 1) +
                         ")");
    return;
  }
  // p1 goes to ForceRoute as given; p2 and p3 become flags.
  who->ForceRoute(route, c.Param(2) != 0, c.Param(3) != 0, c.Param(1));
}

void ProceedWithMovement(TCommandCall& c) {
  // Only sets the scripter's flag; the wait for all moves happens where the scripter reads
  // WaitAllMoves.
  c.Scripter.WaitAllMoves = 1;
}

void HaltAllMovement(TCommandCall& c) {
  TLcfgMap& map = c.Context().CurrentMap();
  // The forced route of every character slot the map lists is ended, skipping empty slots.
  for (int i = 0; i < map.CharacterCount(); ++i)
    if (TLcfgCharacter* who = map.CharacterAt(i)) who->EndForcedRoute();
}

void ChangeChipSet(TCommandCall& c) {
  c.Context().CurrentMap().ChangeChipSet(c.Param(0));
}

void ChangePanorama(TCommandCall& c) {
  // The panorama name comes from the line's text; p0, p1, p2 and p4 are reduced to 0 or 1, while
  // p3 and p5 pass as given.
  c.Context().CurrentMap().ChangePanorama(
      c.Line.Text, static_cast<uint8_t>(c.Param(0) != 0), static_cast<uint8_t>(c.Param(1) != 0),
      static_cast<uint8_t>(c.Param(2) != 0), c.Param(3), static_cast<uint8_t>(c.Param(4) != 0), c.Param(5));
}

void EncounterRate(TCommandCall& c) {
  c.Context().CurrentMap().SetEncounterSteps(c.Param(0));
}

void TileSubstitution(TCommandCall& c) {
  c.Context().CurrentMap().SubstituteTile(c.Param(0), c.Param(1), c.Param(2));
}

}  // namespace

// Binds each field command code to its handler in the table.
void AddFieldCommands(TCommandTable& t) {
  t.Set(10810, TeleportCommand);
  t.Set(10830, TeleportByVariables);
  t.Set(10820, MemorizeLocation);
  t.Set(10840, BoardOrLeave);
  t.Set(10850, VehicleLocation);
  t.Set(10860, EventLocation);
  t.Set(10870, SwapEvents);
  t.Set(10910, TerrainAt);
  t.Set(10920, EventAt);
  t.Set(11310, PartyVisibility);
  t.Set(11320, FlashSprite);
  t.Set(11330, SetMoveRoute);
  t.Set(11340, ProceedWithMovement);
  t.Set(11350, HaltAllMovement);
  t.Set(11710, ChangeChipSet);
  t.Set(11720, ChangePanorama);
  t.Set(11740, EncounterRate);
  t.Set(11750, TileSubstitution);
}
