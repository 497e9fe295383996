// Database loader on arbitrary bytes: any input loads or raises a read error, and the
// tables' lookups answer for whatever was loaded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSink.h"
#include "base/Errors.h"
#include "database/LD_DataBase.h"

namespace {

// Walks every loaded table and passes each lookup's answer to FuzzUse so that the calls are kept.
// The arguments come from the row index i: across rows, Curve sees kinds 0..5 and levels 0..99.
// Row 7, for example, asks AttributeRank(7), EquipmentOf(1) and BattleCommand(7).
void AskTheTables(const TLcfDataBase& db) {
  for (size_t i = 0; i < db.Actors.Count(); ++i) {
    const auto& actor = *db.Actors.ItemAt(i);
    FuzzUse(actor.Curve(static_cast<int>(i % 6), static_cast<int>(i % 100)));
    FuzzUse(actor.StateRank(1));
    FuzzUse(actor.AttributeRank(static_cast<int>(i)));
    FuzzUse(actor.EquipmentOf(static_cast<int>(i % 6)));
    FuzzUse(actor.BattleCommand(static_cast<int>(i % 8)));
  }
  for (size_t i = 0; i < db.Skills.Count(); ++i) {
    const auto& skill = *db.Skills.ItemAt(i);
    FuzzUse(skill.SpCostFor(999));
    FuzzUse(skill.HasState(static_cast<int>(i)));
    FuzzUse(skill.HasAttribute(1));
  }
  for (size_t i = 0; i < db.Items.Count(); ++i) {
    const auto& item = *db.Items.ItemAt(i);
    FuzzUse(item.UsableByActor(static_cast<int>(i)));
    // Class 0 and state 2 are fixed ids, asked of every item whatever its row holds.
    FuzzUse(item.UsableByClass(0));
    FuzzUse(item.HasState(2));
  }
  for (size_t i = 0; i < db.Monsters.Count(); ++i) {
    // Each Monsters row is fetched through ItemAt once for each of its two queries.
    FuzzUse(db.Monsters.ItemAt(i)->StateRank(static_cast<int>(i)));
    FuzzUse(db.Monsters.ItemAt(i)->CriticalChance());
  }
  for (size_t i = 0; i < db.Troops.Count(); ++i)
    FuzzUse(db.Troops.ItemAt(i)->TerrainAllowed(static_cast<int>(i)));
  // The argument grows seven times faster than the row index: row 3 asks AttackFrame(21).
  for (size_t i = 0; i < db.BattlerAnimations.Count(); ++i)
    FuzzUse(db.BattlerAnimations.ItemAt(i)->AttackFrame(static_cast<int>(i * 7)));
  // Fifteen combinations, conditions 0..4 by terrains 0..2, each with fixed placement arguments
  // that include a negative one for MonsterY.
  for (int condition = 0; condition < 5; ++condition)
    for (int terrain = 0; terrain < 3; ++terrain) {
      // The try sits inside both loops, so an error skips only the rest of that combination's four
      // calls and the next combination still runs.
      try {
        FuzzUse(db.Battle.ActorX(condition, 2, terrain, 4, 3, 24));
        FuzzUse(db.Battle.ActorY(condition, 0, terrain, 9, 1));
        FuzzUse(db.Battle.MonsterX(condition, 1, terrain, 8, 7, 40));
        FuzzUse(db.Battle.MonsterY(condition, 0, terrain, 0, -1));
      } catch (const EGameError&) {
        // A terrain the database does not define.
      }
    }
}

}  // namespace

// Any EGameError from either load or the save ends the input quietly. Any other exception, or a
// crash, is left for libFuzzer to report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLcfDataBase db;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    db.LoadFromBytes(bytes);
    AskTheTables(db);
    // Loading again reuses what the first load parsed.
    db.LoadFromBytes(bytes);
    // The saved bytes are discarded: this only checks that saving what was loaded completes.
    db.SaveToBytes();
  } catch (const EGameError&) {
  }
  return 0;
}
