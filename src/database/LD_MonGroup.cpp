/*
 * Field tables for troop members, battle event triggers, battle event pages and troops, plus the
 * trigger's flag handling and turn test. Each table maps chunk numbers to members with their reset
 * values. The trigger's flags come in either a one-byte chunk from the older edition or a two-byte
 * chunk. DescribeCustom records which kind it read, and AfterLoad then moves a one-byte value into
 * FlagBytes.
 */
#include "database/LD_MonGroup.h"

const TCatalogFields* TLcfMonGroupMonsterItem::Fields() const {
  using Self = TLcfMonGroupMonsterItem;
  static const TCatalogFields fields{
      LCF_INT(1, MonsterID, 1),
      LCF_INT(2, X, 0),
      LCF_INT(3, Y, 0),
      LCF_BYTE(4, Hidden, 0),
  };
  return &fields;
}

const TCatalogFields* TLcfBattleEventTrigger::Fields() const {
  using Self = TLcfBattleEventTrigger;
  static const TCatalogFields fields{
      Lcf::Custom(1, "Flags"),      LCF_INT(2, SwitchA, 1),
      LCF_INT(3, SwitchB, 1),       LCF_INT(4, Variable, 1),
      LCF_INT(5, VariableValue, 0), LCF_INT(6, TurnA, 0),
      LCF_INT(7, TurnB, 0),         LCF_INT(8, FatigueMin, 0),
      LCF_INT(9, FatigueMax, 100),  LCF_INT(10, MonsterIndex, 0),
      LCF_INT(11, MonsterHpMin, 0), LCF_INT(12, MonsterHpMax, 100),
      LCF_INT(13, ActorID, 1),      LCF_INT(14, ActorHpMin, 0),
      LCF_INT(15, ActorHpMax, 100), LCF_INT(16, TurnMonsterIndex, 0),
      LCF_INT(17, TurnMonsterA, 0), LCF_INT(18, TurnMonsterB, 0),
      LCF_INT(19, TurnActorID, 1),  LCF_INT(20, TurnActorA, 0),
      LCF_INT(21, TurnActorB, 0),   LCF_INT(22, CommandActorID, 1),
      LCF_INT(23, CommandID, 1),
  };
  return &fields;
}

// Clears both flag bytes and the older-edition marker, so a reset trigger has no conditions and
// does not carry a pending one-byte value into the next AfterLoad.
void TLcfBattleEventTrigger::Reset() {
  TCatalogBaseItem::Reset();
  FlagBytes.fill(0);
  OldRead = false;
}

void TLcfBattleEventTrigger::DescribeCustom(int, TCatalogVarData& d, bool reading) {
  // A one-byte flags chunk marks the older edition: it goes into OldFlags and is spread later by
  // AfterLoad. Every other length, and every write, uses the two FlagBytes.
  if (reading && d.ChunkLength == 1) {
    OldRead = true;
    return DescribeFixed(d, &OldFlags, 1, nullptr, TChunkHint::Bytes8);
  }
  DescribeFixed(d, FlagBytes.data(), 2, nullptr, TChunkHint::Bytes8);
}

// SetFlags(OldFlags) puts the old byte into FlagBytes[0] and 0 into FlagBytes[1]. The marker is
// then cleared so a later load without a one-byte chunk keeps its own flags.
void TLcfBattleEventTrigger::AfterLoad() {
  if (OldRead) SetFlags(OldFlags);
  OldRead = false;
}

// Example: counter 7, period 3, offset 1 gives 7 >= 1 and 7 mod 3 = 1 = 1 mod 3, so true. Counter
// 0 with offset 1 is false because it is below the offset.
bool TLcfBattleEventTrigger::TurnMatches(int counter, int period, int offset) {
  if (period == 0) return counter == offset;
  // A true modulo, so negative values from damaged data still compare sensibly.
  auto mod = [](long long a, long long n) { return ((a % n) + n) % n; };
  return counter >= offset && mod(counter, period) == mod(offset, period);
}

const TCatalogFields* TLcfBattleEventPageItem::Fields() const {
  using Self = TLcfBattleEventPageItem;
  static const TCatalogFields fields{
      LCF_RECORD(2, Trigger),
      // The size is written even at its reset value, as the script beside it always is.
      LCF_SCRIPT(11, 0),
  };
  return &fields;
}

// LCF_BYTE_LIST puts TerrainSet's count at chunk 4 and its bytes at chunk 5, which is why the next
// entry starts at 6.
const TCatalogFields* TLcfMonGroupItem::Fields() const {
  using Self = TLcfMonGroupItem;
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_LIST(2, Members),
      LCF_INT(3, AutoAlignment, 0),
      LCF_BYTE_LIST(4, TerrainSet, "TerrainCount", "TerrainSet"),
      LCF_BYTE(6, RandomAppearance, 0),
      Lcf::ResetTo(LCF_LIST(11, Pages), 1),
  };
  return &fields;
}
