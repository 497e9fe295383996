#include "database/LD_Player.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------- shared encodings

void TLcfParamCurves::Reset() {
  for (int p = 0; p < 6; ++p)
    for (int l = 0; l < kLevels; ++l) Values[p * kLevels + l] = p == 0 ? 1 : p == 1 ? 0 : 1;
  OldRead = false;
}

int TLcfParamCurves::Curve(int param, int level) const {
  if (param < 0 || param > 5 || level < 1 || level > kLevels) return 0;
  return Values[param * kLevels + level - 1];
}

void TLcfParamCurves::SetCurve(int param, int level, int value) {
  if (param < 0 || param > 5 || level < 1 || level > kLevels) return;
  Values[param * kLevels + level - 1] = static_cast<uint16_t>(value);
}

void TLcfParamCurves::Describe(TCatalogVarData& d, bool reading, const char* name) {
  if (reading && d.ChunkLength == sizeof OldValues) {
    // The older edition's 50 levels: read them, keep the defaults above.
    OldRead = true;
    return DescribeFixed(d, OldValues.data(), sizeof OldValues, name, TChunkHint::Words16);
  }
  DescribeFixed(d, Values.data(), sizeof Values, name, TChunkHint::Words16);
}

void TLcfParamCurves::Loaded() {
  if (!OldRead) return;
  for (int p = 0; p < 6; ++p)
    for (int l = 0; l < kOldLevels; ++l) Values[p * kLevels + l] = OldValues[p * kOldLevels + l];
  OldRead = false;
}

int TLcfByteList::At(int id, int fallback) const {
  if (id < 1 || id > Count || static_cast<size_t>(id) > Bytes.size()) return fallback;
  return static_cast<uint8_t>(Bytes[id - 1]);
}

void TLcfByteList::Set(int id, int value, int fill) {
  if (id < 1) return;
  if (static_cast<size_t>(id) > Bytes.size()) Bytes.resize(id, static_cast<char>(fill));
  Bytes[id - 1] = static_cast<char>(value);
  Count = static_cast<int32_t>(Bytes.size());
}

void TLcfByteList::Trim(int fill) {
  Loaded();
  Bytes.resize(static_cast<size_t>(Count));
  while (!Bytes.empty() && static_cast<uint8_t>(Bytes.back()) == fill) Bytes.pop_back();
  Count = static_cast<int32_t>(Bytes.size());
}

void TLcfByteList::CutTo(size_t limit) {
  Loaded();
  if (Bytes.size() > limit) Bytes.resize(limit);
  Count = std::min(Count, static_cast<int32_t>(Bytes.size()));
}

void TLcfByteList::Loaded() {
  // The count is stored apart from the block: never reach past it.
  Count = std::clamp<int32_t>(Count, 0, static_cast<int32_t>(Bytes.size()));
}

void TLcfByteList::Describe(int field, int countField, TCatalogVarData& d, const char* countName,
                            const char* bytesName) {
  if (field == countField)
    DescribeCount(d, &Count, 0, countName, countField + 1, 1);
  else
    DescribeBlock(d, &Bytes, bytesName, TChunkHint::Bytes8);
}

// ---------------------------------------------------------------- learning lists

void TLcfPlayerLearningItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  if (field == 1) DescribeInt(d, &Level, 1, "Level");
  if (field == 2) DescribeInt(d, &SkillID, 1, "SkillID");
}

// ---------------------------------------------------------------- actors

void TLcfPlayerItem::Reset() {
  Name.clear();
  Title.clear();
  CharsetName.clear();
  CharsetIndex = 0;
  Transparent = 0;
  InitialLevel = 1;
  FinalLevel = 99;
  CanCritical = 1;
  CriticalRate = 30;
  FaceName.clear();
  FaceIndex = 0;
  TwoWeapons = FixedEquipment = AutoBattle = StrongGuard = 0;
  Curves.Reset();
  ExpBase = ExpInflation = 300;
  ExpCorrection = 0;
  InitialEquipment.fill(0);
  UnarmedAnimation = 1;
  ClassID = 0;
  Stored58 = 0;
  BattleX = 220;
  BattleY = 120;
  BattlerAnimation = 1;
  Skills.Clear();
  Stored64 = 0;
  Stored66 = 0;
  Stored67.clear();
  StateRanks.Reset();
  AttributeRanks.Reset();
  BattleCommands.fill(-1);
}

void TLcfPlayerItem::DescribeChunk(int field, TCatalogVarData& d, bool reading) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeString(d, &Title, true, "Title");
      break;
    case 3:
      DescribeString(d, &CharsetName, true, "CharsetName");
      break;
    case 4:
      DescribeInt(d, &CharsetIndex, 0, "CharsetIndex");
      break;
    case 5:
      DescribeByte(d, &Transparent, 0, "Transparent");
      break;
    case 7:
      DescribeInt(d, &InitialLevel, 1, "InitialLevel");
      break;
    case 8:
      DescribeInt(d, &FinalLevel, 99, "FinalLevel");
      break;
    case 9:
      DescribeByte(d, &CanCritical, 1, "CanCritical");
      break;
    case 10:
      DescribeInt(d, &CriticalRate, 30, "CriticalRate");
      break;
    case 15:
      DescribeString(d, &FaceName, true, "FaceName");
      break;
    case 16:
      DescribeInt(d, &FaceIndex, 0, "FaceIndex");
      break;
    case 21:
      DescribeByte(d, &TwoWeapons, 0, "TwoWeapons");
      break;
    case 22:
      DescribeByte(d, &FixedEquipment, 0, "FixedEquipment");
      break;
    case 23:
      DescribeByte(d, &AutoBattle, 0, "AutoBattle");
      break;
    case 24:
      DescribeByte(d, &StrongGuard, 0, "StrongGuard");
      break;
    case 31:
      Curves.Describe(d, reading, "Curves");
      break;
    case 41:
      DescribeInt(d, &ExpBase, 300, "ExpBase");
      break;
    case 42:
      DescribeInt(d, &ExpInflation, 300, "ExpInflation");
      break;
    case 43:
      DescribeInt(d, &ExpCorrection, 0, "ExpCorrection");
      break;
    case 51:
      DescribeFixed(d, InitialEquipment.data(), sizeof InitialEquipment, "InitialEquipment",
                    TChunkHint::Words16);
      break;
    case 56:
      DescribeInt(d, &UnarmedAnimation, 1, "UnarmedAnimation");
      break;
    case 57:
      DescribeInt(d, &ClassID, 0, "ClassID");
      break;
    case 58:
      DescribeInt(d, &Stored58, 0, "Stored58");
      break;
    case 59:
      DescribeInt(d, &BattleX, 220, "BattleX");
      break;
    case 60:
      DescribeInt(d, &BattleY, 120, "BattleY");
      break;
    case 62:
      DescribeInt(d, &BattlerAnimation, 1, "BattlerAnimation");
      break;
    case 63:
      DescribeList(d, &Skills, "Skills");
      break;
    case 64:
      DescribeInt(d, &Stored64, 0, "Stored64");
      break;
    case 66:
      DescribeByte(d, &Stored66, 0, "Stored66");
      break;
    case 67:
      DescribeString(d, &Stored67, true, "Stored67");
      break;
    case 71:
    case 72:
      StateRanks.Describe(field, 71, d, "StateRankCount", "StateRanks");
      break;
    case 73:
    case 74:
      AttributeRanks.Describe(field, 73, d, "AttributeRankCount", "AttributeRanks");
      break;
    case 80:
      DescribeFixed(d, BattleCommands.data(), sizeof BattleCommands, "BattleCommands", TChunkHint::Ints32);
      break;
  }
}

void TLcfPlayerItem::AfterLoad() {
  Curves.Loaded();
  StateRanks.Loaded();
  AttributeRanks.Loaded();
}

void TLcfPlayerItem::BeforeSave() {
  StateRanks.Trim(2);
  AttributeRanks.Trim(2);
}

int32_t TLcfPlayerItem::EquipmentOf(int slot) const {
  if (slot < 0 || slot > 4) return 0;
  return InitialEquipment[slot * 2] | (InitialEquipment[slot * 2 + 1] << 8);
}

// ---------------------------------------------------------------- classes

void TLcfJobItem::Reset() {
  Name.clear();
  Stored2.clear();
  TwoWeapons = FixedEquipment = AutoBattle = StrongGuard = 0;
  Curves.Reset();
  ExpBase = ExpInflation = 300;
  ExpCorrection = 0;
  BattlerAnimation = 1;
  Skills.Clear();
  StateRanks.Reset();
  AttributeRanks.Reset();
  BattleCommands.fill(-1);
  BattleCommands[6] = 0;
}

void TLcfJobItem::DescribeChunk(int field, TCatalogVarData& d, bool reading) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeString(d, &Stored2, true, "Stored2");
      break;
    case 21:
      DescribeByte(d, &TwoWeapons, 0, "TwoWeapons");
      break;
    case 22:
      DescribeByte(d, &FixedEquipment, 0, "FixedEquipment");
      break;
    case 23:
      DescribeByte(d, &AutoBattle, 0, "AutoBattle");
      break;
    case 24:
      DescribeByte(d, &StrongGuard, 0, "StrongGuard");
      break;
    case 31:
      Curves.Describe(d, reading, "Curves");
      break;
    case 41:
      DescribeInt(d, &ExpBase, 300, "ExpBase");
      break;
    case 42:
      DescribeInt(d, &ExpInflation, 300, "ExpInflation");
      break;
    case 43:
      DescribeInt(d, &ExpCorrection, 0, "ExpCorrection");
      break;
    case 62:
      DescribeInt(d, &BattlerAnimation, 1, "BattlerAnimation");
      break;
    case 63:
      DescribeList(d, &Skills, "Skills");
      break;
    case 71:
    case 72:
      StateRanks.Describe(field, 71, d, "StateRankCount", "StateRanks");
      break;
    case 73:
    case 74:
      AttributeRanks.Describe(field, 73, d, "AttributeRankCount", "AttributeRanks");
      break;
    case 80:
      DescribeFixed(d, BattleCommands.data(), sizeof BattleCommands, "BattleCommands", TChunkHint::Ints32);
      break;
  }
}

void TLcfJobItem::AfterLoad() {
  Curves.Loaded();
  StateRanks.Loaded();
  AttributeRanks.Loaded();
}

void TLcfJobItem::BeforeSave() {
  StateRanks.Trim(2);
  AttributeRanks.Trim(2);
}
