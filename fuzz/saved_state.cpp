// Saved game state on arbitrary bytes: the system record, then the map record with its
// events. Any input loads or raises a read error; what was loaded answers every query
// and saves again.
#include <cstddef>
#include <cstdint>

#include "FuzzSink.h"
#include "base/Errors.h"
#include "database/LD_Map.h"
#include "state/GameContext.h"
#include "state/LGD_Map.h"
#include "state/LGD_System.h"

namespace {

// Probes switches and variables at ids around every edge: below 1, the loaded count and one past
// it, and one past the maximum. With a loaded SwitchCount of 10 the ids are -1, 0, 1, 10, 11 and
// MaxSwitches + 1.
void AskTheSystem(TLcfgSystem& system) {
  for (int32_t id : {-1, 0, 1, system.SwitchCount, system.SwitchCount + 1, TLcfgSystem::MaxSwitches + 1})
    FuzzUse(system.GetSwitch(id));
  for (int32_t id : {-1, 0, 1, system.VariableCount, system.VariableCount + 1, TLcfgSystem::MaxVariables + 1})
    FuzzUse(system.GetVariable(id));
  // The writes one past the loaded counts come after the reads, so the reads see the sizes as
  // loaded.
  system.SetSwitch(system.SwitchCount + 1, 1);
  system.SetVariable(system.VariableCount + 1, 7);
  // k runs from -1 up to and including the count, so one below the range and one at its end are
  // both asked.
  for (int k = -1; k <= TLcfgSystem::MusicKinds; ++k)
    FuzzUse(static_cast<int64_t>(system.Music(k).Name.size()));
  for (int k = -1; k <= TLcfgSystem::SystemSounds; ++k)
    FuzzUse(static_cast<int64_t>(system.SystemSound(k).Name.size()));
  for (int k = -1; k <= TLcfgSystem::Transitions; ++k) FuzzUse(system.Transition(k));
  FuzzUse(static_cast<int64_t>(system.SkinName().size()));
  FuzzUse(system.SkinStretch());
  FuzzUse(system.SkinFont());
}

void AskTheMap(TLcfgMap& map, TGameContext& context, TLcfMap& stored) {
  FuzzUse(map.GetChipSetId());
  FuzzUse(map.GetEncounterSteps());
  FuzzUse(map.PanoramaSettings().SpeedX);
  // The whole query set runs twice, once with no stored map in the context and once with the 20 x
  // 15 map built in the entry point.
  for (TLcfMap* on : {static_cast<TLcfMap*>(nullptr), &stored}) {
    context.StoredMap = on;
    // x 20 and y 15 are one past the stored map's last cell, and -1 is one before its first.
    for (int32_t x : {-1, 0, 5, 19, 20})
      for (int32_t y : {-1, 0, 14, 15}) {
        for (int64_t answer :
             {int64_t{map.LowerTileAt(x, y)}, int64_t{map.UpperTileAt(x, y)}, int64_t{map.TerrainAt(x, y)},
              int64_t{map.EventIdAt(x, y)}, int64_t{map.EventTileAt(x, y, 0)},
              int64_t{map.IsPassable(x, y, 0, 4)}, int64_t{map.IsPassable(x, y, 1, 9)}})
          FuzzUse(answer);
      }
    // Passes the loaded position back through the setters, then scrolls by 1048576 in a single
    // step in each direction.
    map.SetDisplayX(map.DisplayX);
    map.SetDisplayY(map.DisplayY);
    map.ScrollRight(1 << 20);
    map.ScrollUp(1 << 20);
  }
  // Leaves the context without a stored map, as it was before this call.
  context.StoredMap = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLcfgSystem system;
  TLcfgMap map;
  TGameContext context;
  map.Context = &context;
  TLcfMap stored;
  stored.Lower.SetSize(20, 15);
  stored.Upper.SetSize(20, 15);
  // Two lower tiles at opposite corners and one upper tile sit on cells the queries in AskTheMap
  // visit, so some probes find non-zero tiles.
  stored.Lower.SetTile(0, 0, 5005);
  stored.Lower.SetTile(19, 14, 5143);
  stored.Upper.SetTile(5, 0, 10010);
  // The input's length picks the wrapping mode: a 7-byte input gives 3.
  stored.Wrapping = size % 4;  // none, vertical, horizontal, both
  try {
    TLcfReadStream stream(data, size);
    system.LoadFromStream(stream);
    AskTheSystem(system);
    // Reads on from wherever the system record ended in the same stream.
    map.LoadFromStream(stream);
    AskTheMap(map, context, stored);
    TLcfWriteStream out;
    system.SaveToStream(out);
    map.SaveToStream(out);
  } catch (const EGameError&) {
  }
  return 0;
}
