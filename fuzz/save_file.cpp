// Whole save files through the loader the running game uses: the file is read into a
// fresh set of state objects first and into the game only when that succeeds. Any input
// loads or raises the save-file error (with the game unchanged); a loaded game saves
// again, and the saved bytes load back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSink.h"
#include "base/Errors.h"
#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "state/SaveData.h"

namespace {

struct TWorld {
  TLcfDataBase DataBase;
  TLcfMapTree MapTree;
  TLcfMap StoredMap;
  TGameRandom Random;
  TGameContext Context;
  TWorld() {
    for (int id = 1; id <= 3; ++id) DataBase.CommonEvents.GetOrCreate(id);
    MapTree.Origins.Map[0] = 1;
    Context.DataBase = &DataBase;
    Context.MapTree = &MapTree;
    Context.StoredMap = &StoredMap;
    Context.Random = &Random;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TWorld world;
  TLcfgSaveData save(world.Context);
  save.Clock = [] { return 1.0; };
  save.ResetAll();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    save.LoadHeaderFromBytes(bytes);
    FuzzUse(static_cast<int64_t>(save.Header.LeaderName.size()));
  } catch (const EGameError&) {
  }
  const std::string before = save.SaveToBytes();
  try {
    save.LoadFromBytes(bytes);
  } catch (const ESaveFileError&) {
    // Refused: nothing changed.
    if (save.SaveToBytes() != before) __builtin_trap();
    return 0;
  }
  FuzzUse(save.System.GetVariable(1));
  FuzzUse(save.System.LastSaveSlot);
  FuzzUse(static_cast<int64_t>(save.CommonEvents.Count()));
  const std::string again = save.SaveToBytes();
  TLcfgSaveData other(world.Context);
  other.Clock = save.Clock;
  other.LoadFromBytes(again);
  if (other.SaveToBytes() != again) __builtin_trap();
  return 0;
}
