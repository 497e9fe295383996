// Database loader on arbitrary bytes: any input loads or raises a read error, and the
// tables' lookups answer for whatever was loaded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "database/LD_DataBase.h"
#include "base/Errors.h"

namespace {

void AskTheTables(const TLcfDataBase& db) {
  volatile int sink = 0;
  for (size_t i = 0; i < db.Actors.Count(); ++i) {
    const auto& actor = *db.Actors.ItemAt(i);
    sink = sink + actor.Curve(static_cast<int>(i % 6), static_cast<int>(i % 100)) + actor.StateRank(1) +
           actor.AttributeRank(static_cast<int>(i)) + actor.EquipmentOf(static_cast<int>(i % 6)) +
           actor.BattleCommand(static_cast<int>(i % 8));
  }
  for (size_t i = 0; i < db.Skills.Count(); ++i) {
    const auto& skill = *db.Skills.ItemAt(i);
    sink = sink + skill.SpCostFor(999) + skill.HasState(static_cast<int>(i)) + skill.HasAttribute(1);
  }
  for (size_t i = 0; i < db.Items.Count(); ++i) {
    const auto& item = *db.Items.ItemAt(i);
    sink = sink + item.UsableByActor(static_cast<int>(i)) + item.UsableByClass(0) + item.HasState(2);
  }
  for (size_t i = 0; i < db.Monsters.Count(); ++i)
    sink = sink + db.Monsters.ItemAt(i)->StateRank(static_cast<int>(i)) +
           db.Monsters.ItemAt(i)->CriticalChance();
  for (size_t i = 0; i < db.Troops.Count(); ++i)
    sink = sink + db.Troops.ItemAt(i)->TerrainAllowed(static_cast<int>(i));
  for (size_t i = 0; i < db.BattlerAnimations.Count(); ++i)
    sink = sink + db.BattlerAnimations.ItemAt(i)->AttackFrame(static_cast<int>(i * 7));
  for (int condition = 0; condition < 5; ++condition)
    for (int terrain = 0; terrain < 3; ++terrain) {
      try {
        sink = sink + db.Battle.ActorX(condition, 2, terrain, 4, 3, 24) +
               db.Battle.ActorY(condition, 0, terrain, 9, 1) +
               db.Battle.MonsterX(condition, 1, terrain, 8, 7, 40) +
               db.Battle.MonsterY(condition, 0, terrain, 0, -1);
      } catch (const EGameError&) {
        // A terrain the database does not define.
      }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLcfDataBase db;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    db.LoadFromBytes(bytes);
    AskTheTables(db);
    // Loading again reuses what the first load parsed.
    db.LoadFromBytes(bytes);
    db.SaveToBytes();
  } catch (const EGameError&) {
  }
  return 0;
}
