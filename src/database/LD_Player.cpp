/*
 * Encodings shared by several tables, and the field tables for actors, classes and skill learning.
 * Parameter curves keep 99 levels per parameter and also read the older edition's 50-level chunk:
 * Describe takes it into OldValues and Loaded copies it over. Byte lists pair a stored count with
 * a byte block. Every access and trim first limits the count to the bytes actually held.
 */
#include "database/LD_Player.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------- shared encodings

void TLcfParamCurves::Reset() {
  // Values is parameter-major: entry p * 99 + l. Parameter 0 resets to 1, parameter 1 to 0, and
  // the other four to 1, at every level.
  for (int p = 0; p < 6; ++p)
    for (int l = 0; l < kLevels; ++l) Values[p * kLevels + l] = p == 0 ? 1 : p == 1 ? 0 : 1;
  OldRead = false;
}

// Levels count from 1. For example, parameter 2 at level 1 reads Values[198]. Any parameter or
// level out of range answers 0.
int TLcfParamCurves::Curve(int param, int level) const {
  if (param < 0 || param > 5 || level < 1 || level > kLevels) return 0;
  return Values[param * kLevels + level - 1];
}

void TLcfParamCurves::SetCurve(int param, int level, int value) {
  if (param < 0 || param > 5 || level < 1 || level > kLevels) return;
  // The value is truncated to 16 bits, and out-of-range calls are ignored.
  Values[param * kLevels + level - 1] = static_cast<uint16_t>(value);
}

void TLcfParamCurves::Describe(TCatalogVarData& d, bool reading) {
  // sizeof OldValues is 6 * 50 * 2 = 600 bytes, so only a chunk of exactly that length is treated
  // as the older edition. Every other chunk is read as the full 1188-byte table.
  if (reading && d.ChunkLength == sizeof OldValues) {
    // The older edition's 50 levels: read them, keep the defaults above.
    OldRead = true;
    return DescribeFixed(d, OldValues.data(), sizeof OldValues, nullptr, TChunkHint::Words16);
  }
  DescribeFixed(d, Values.data(), sizeof Values, nullptr, TChunkHint::Words16);
}

// Each parameter's 50 old levels go into its first 50 slots, so levels 51 to 99 keep their reset
// values. For example, OldValues[50] (parameter 1, level 1) lands in Values[99].
void TLcfParamCurves::Loaded() {
  if (!OldRead) return;
  for (int p = 0; p < 6; ++p)
    for (int l = 0; l < kOldLevels; ++l) Values[p * kLevels + l] = OldValues[p * kOldLevels + l];
  OldRead = false;
}

// The ID must lie within both Count and the byte length. For example, with a count of 3 and 5
// bytes, ID 4 answers the fallback. Bytes are read unsigned.
int TLcfByteList::At(int id, int fallback) const {
  if (id < 1 || id > Count || static_cast<size_t>(id) > Bytes.size()) return fallback;
  return static_cast<uint8_t>(Bytes[id - 1]);
}

// Filling to the ID pads new entries with `fill`. Count is then set to the full byte length, which
// replaces any smaller stored count. IDs below 1 are ignored.
void TLcfByteList::Set(int id, int value, int fill) {
  if (id < 1) return;
  if (static_cast<size_t>(id) > Bytes.size()) Bytes.resize(id, static_cast<char>(fill));
  Bytes[id - 1] = static_cast<char>(value);
  Count = static_cast<int32_t>(Bytes.size());
}

// Trim clamps the count, drops bytes past it, then drops trailing `fill` bytes. Example: count 4
// with bytes {1,2,2,2,2} and fill 2 is cut to four bytes and then to {1}, count 1.
void TLcfByteList::Trim(int fill) {
  Loaded();
  Bytes.resize(static_cast<size_t>(Count));
  while (!Bytes.empty() && static_cast<uint8_t>(Bytes.back()) == fill) Bytes.pop_back();
  Count = static_cast<int32_t>(Bytes.size());
}

// Count only shrinks here. It ends at no more than the remaining bytes.
void TLcfByteList::CutTo(size_t limit) {
  Loaded();
  if (Bytes.size() > limit) Bytes.resize(limit);
  Count = std::min(Count, static_cast<int32_t>(Bytes.size()));
}

// A negative count becomes 0.
void TLcfByteList::Loaded() {
  // The count is stored apart from the block: never reach past it.
  Count = std::clamp<int32_t>(Count, 0, static_cast<int32_t>(Bytes.size()));
}

// ---------------------------------------------------------------- learning lists

const TCatalogFields* TLcfPlayerLearningItem::Fields() const {
  using Self = TLcfPlayerLearningItem;
  static const TCatalogFields fields{
      LCF_INT(1, Level, 1),
      LCF_INT(2, SkillID, 1),
  };
  return &fields;
}

// ---------------------------------------------------------------- actors

const TCatalogFields* TLcfPlayerItem::Fields() const {
  using Self = TLcfPlayerItem;
  // InitialEquipment's ten bytes are written as five 16-bit words, which EquipmentOf joins back
  // into IDs.
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_STRING(2, Title),
      LCF_STRING(3, CharsetName),
      LCF_INT(4, CharsetIndex, 0),
      LCF_BYTE(5, Transparent, 0),
      LCF_INT(7, InitialLevel, 1),
      LCF_INT(8, FinalLevel, 99),
      LCF_BYTE(9, CanCritical, 1),
      LCF_INT(10, CriticalRate, 30),
      LCF_STRING(15, FaceName),
      LCF_INT(16, FaceIndex, 0),
      LCF_BYTE(21, TwoWeapons, 0),
      LCF_BYTE(22, FixedEquipment, 0),
      LCF_BYTE(23, AutoBattle, 0),
      LCF_BYTE(24, StrongGuard, 0),
      LCF_OBJECT(31, Curves),
      LCF_INT(41, ExpBase, 300),
      LCF_INT(42, ExpInflation, 300),
      LCF_INT(43, ExpCorrection, 0),
      LCF_ARRAY(51, InitialEquipment, TChunkHint::Words16),
      LCF_INT(56, UnarmedAnimation, 1),
      LCF_INT(57, ClassID, 0),
      LCF_INT(58, Stored58, 0),
      LCF_INT(59, BattleX, 220),
      LCF_INT(60, BattleY, 120),
      LCF_INT(62, BattlerAnimation, 1),
      LCF_LIST(63, Skills),
      LCF_INT(64, Stored64, 0),
      LCF_BYTE(66, Stored66, 0),
      LCF_STRING(67, Stored67),
      LCF_BYTE_LIST(71, StateRanks, "StateRankCount", "StateRanks"),
      LCF_BYTE_LIST(73, AttributeRanks, "AttributeRankCount", "AttributeRanks"),
      Lcf::ResetTo(LCF_ARRAY(80, BattleCommands, TChunkHint::Ints32), -1),
  };
  return &fields;
}

// Both actor lists trim with 2, the fallback their StateRank and AttributeRank use.
void TLcfPlayerItem::BeforeSave() {
  StateRanks.Trim(2);
  AttributeRanks.Trim(2);
}

// Each slot is two bytes, low byte first. Example: bytes 5 and 1 at indexes 2 and 3 give slot 1
// the value 261. Slots outside 0 to 4 answer 0.
int32_t TLcfPlayerItem::EquipmentOf(int slot) const {
  if (slot < 0 || slot > 4) return 0;
  return InitialEquipment[slot * 2] | (InitialEquipment[slot * 2 + 1] << 8);
}

// ---------------------------------------------------------------- classes

const TCatalogFields* TLcfJobItem::Fields() const {
  using Self = TLcfJobItem;
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_STRING(2, Stored2),
      LCF_BYTE(21, TwoWeapons, 0),
      LCF_BYTE(22, FixedEquipment, 0),
      LCF_BYTE(23, AutoBattle, 0),
      LCF_BYTE(24, StrongGuard, 0),
      LCF_OBJECT(31, Curves),
      LCF_INT(41, ExpBase, 300),
      LCF_INT(42, ExpInflation, 300),
      LCF_INT(43, ExpCorrection, 0),
      LCF_INT(62, BattlerAnimation, 1),
      LCF_LIST(63, Skills),
      LCF_BYTE_LIST(71, StateRanks, "StateRankCount", "StateRanks"),
      LCF_BYTE_LIST(73, AttributeRanks, "AttributeRankCount", "AttributeRanks"),
      Lcf::ResetTo(LCF_ARRAY(80, BattleCommands, TChunkHint::Ints32), -1),
  };
  return &fields;
}

void TLcfJobItem::Reset() {
  TCatalogItem::Reset();
  // The last command slot of a class resets to 0, the others to -1.
  BattleCommands[6] = 0;
}

// Trims with 2, as for actors, matching the class accessors' fallback.
void TLcfJobItem::BeforeSave() {
  StateRanks.Trim(2);
  AttributeRanks.Trim(2);
}
