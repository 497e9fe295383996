// Saved game state on arbitrary bytes: the system record, then the map record with its
// events. Any input loads or raises a read error; what was loaded answers every query
// and saves again.
#include <cstddef>
#include <cstdint>

#include "database/LD_Map.h"
#include "base/Errors.h"
#include "state/LGD_Map.h"
#include "state/LGD_System.h"

namespace {

void AskTheSystem(TLcfgSystem& system) {
  volatile int sink = 0;
  for (int32_t id : {-1, 0, 1, system.SwitchCount, system.SwitchCount + 1, TLcfgSystem::MaxSwitches + 1})
    sink = sink + system.GetSwitch(id);
  for (int32_t id : {-1, 0, 1, system.VariableCount, system.VariableCount + 1, TLcfgSystem::MaxVariables + 1})
    sink = sink + system.GetVariable(id);
  system.SetSwitch(system.SwitchCount + 1, 1);
  system.SetVariable(system.VariableCount + 1, 7);
  for (int k = -1; k <= TLcfgSystem::MusicKinds; ++k)
    sink = sink + static_cast<int>(system.Music(k).Name.size());
  for (int k = -1; k <= TLcfgSystem::SystemSounds; ++k)
    sink = sink + static_cast<int>(system.SystemSound(k).Name.size());
  for (int k = -1; k <= TLcfgSystem::Transitions; ++k) sink = sink + system.Transition(k);
  sink = sink + static_cast<int>(system.SkinName().size()) + system.SkinStretch() + system.SkinFont();
}

void AskTheMap(TLcfgMap& map, TLcfMap& stored) {
  volatile int sink = 0;
  sink = sink + map.GetChipSetId() + map.GetEncounterSteps() + map.PanoramaSettings().SpeedX;
  for (TLcfMap* on : {static_cast<TLcfMap*>(nullptr), &stored}) {
    map.Stored = on;
    for (int32_t x : {-1, 0, 5, 19, 20})
      for (int32_t y : {-1, 0, 14, 15}) {
        sink = sink + map.LowerTileAt(x, y) + map.UpperTileAt(x, y) + map.TerrainAt(x, y) +
               map.EventIdAt(x, y) + map.EventTileAt(x, y, 0) + map.IsPassable(x, y, 0, 4) +
               map.IsPassable(x, y, 1, 9);
      }
    map.SetDisplayX(map.DisplayX);
    map.SetDisplayY(map.DisplayY);
    map.ScrollRight(1 << 20);
    map.ScrollUp(1 << 20);
  }
  map.Stored = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLcfgSystem system;
  TLcfgMap map;
  TLcfMap stored;
  stored.Lower.SetSize(20, 15);
  stored.Upper.SetSize(20, 15);
  stored.Lower.SetTile(0, 0, 5005);
  stored.Lower.SetTile(19, 14, 5143);
  stored.Upper.SetTile(5, 0, 10010);
  stored.Wrapping = size % 4;  // none, vertical, horizontal, both
  try {
    TLcfReadStream stream(data, size);
    system.LoadFromStream(stream);
    AskTheSystem(system);
    map.LoadFromStream(stream);
    AskTheMap(map, stored);
    TLcfWriteStream out;
    system.SaveToStream(out);
    map.SaveToStream(out);
  } catch (const EGameError&) {
  }
  return 0;
}
