// The commands that move the party between places: teleports and the memorized location.

#include "interpreter/LGD_Scripter.h"
#include "state/LGD_Party.h"
#include "state/LGD_System.h"

namespace {

void Teleport(TCommandCall& c, int32_t mapId, int32_t x, int32_t y) {
  const int32_t direction = c.Line.ParamCount() >= 4 ? c.Param(3) : 0;
  TScriptHost& host = c.Interpreter.TheHost();
  host.RequestTeleport(mapId, x, y, direction);
  // A parallel script leaves the teleport to the end of the field's frame.
  if (dynamic_cast<TLcfgRegularScripter*>(&c.Scripter)) return;
  TGameContext& context = c.Context();
  const int32_t before = context.Party ? context.Party->MapId : 0;
  host.PerformTeleport();
  // On another map the scripts no longer belong to an event there.
  if (context.Party && context.Party->MapId != before)
    for (size_t i = 0; i < c.Scripter.Stack.Count(); ++i) c.Scripter.Stack.ItemAt(i)->EventId = 0;
}

void TeleportCommand(TCommandCall& c) {
  Teleport(c, c.Param(0), c.Param(1), c.Param(2));
}

void TeleportByVariables(TCommandCall& c) {
  const TLcfgSystem& system = c.Context().Sys();
  Teleport(c, system.GetVariable(c.Param(0)), system.GetVariable(c.Param(1)), system.GetVariable(c.Param(2)));
}

void MemorizeLocation(TCommandCall& c) {
  TGameContext& context = c.Context();
  const TLcfgParty& party = context.TheParty();
  TLcfgSystem& system = context.Sys();
  system.SetVariable(c.Param(0), party.MapId);
  system.SetVariable(c.Param(1), party.X);
  system.SetVariable(c.Param(2), party.Y);
}

}  // namespace

void AddFieldCommands(TCommandTable& t) {
  t.Set(10810, TeleportCommand);
  t.Set(10830, TeleportByVariables);
  t.Set(10820, MemorizeLocation);
}
