#pragma once
// Actors and classes with their skill-learning lists, and the encodings they share
// with other tables: parameter curves, rank lists and ID sets.

#include <array>
#include <cstdint>
#include <string>

#include "records/Catalog.h"

// Six parameters (max HP, max SP, attack, defence, spirit, agility) for levels 1 to 99,
// parameter-major, little-endian 16-bit.
class TLcfParamCurves {
 public:
  static constexpr int kLevels = 99;
  static constexpr int kOldLevels = 50;  // the older edition stores 50 levels
  std::array<uint16_t, 6 * kLevels> Values{};

  TLcfParamCurves() { Reset(); }
  int Curve(int param, int level) const;
  void SetCurve(int param, int level, int value);
  // Its chunk (LCF_OBJECT): while reading, a chunk of the older edition's length is read
  // into OldValues and spread by Loaded().
  void Reset();
  void Describe(TCatalogVarData& d, bool reading);
  void Loaded();

 private:
  std::array<uint16_t, 6 * kOldLevels> OldValues{};
  bool OldRead = false;
};

// An integer count and a byte block of one entry per ID: ranks (0 A .. 4 E) or set flags.
class TLcfByteList {
 public:
  int32_t Count = 0;
  std::string Bytes;

  void Reset() {
    Count = 0;
    Bytes.clear();
  }
  // The entry for an ID counted from 1; `fallback` beyond the stored entries or below 1.
  int At(int id, int fallback) const;
  void Set(int id, int value, int fill);
  // Cuts trailing entries equal to `fill` (rank lists before saving).
  void Trim(int fill);
  // Keeps at most `limit` entries (rank lists: no entries past the database's last state
  // or attribute).
  void CutTo(size_t limit);
  void Loaded();
};

namespace Lcf {
// The count of a byte list member, kept within its bytes after reading.
template <auto M>
TCatalogField ByteListCount(int field, const char* name) {
  TCatalogField f = CountOf<TNested<M, &TLcfByteList::Count>>(field, 0, name, field + 1, 1);
  f.Loaded = [](TCatalogBaseItem& record, const TCatalogField&) { TMember<M>::Ref(record).Loaded(); };
  return f;
}
}  // namespace Lcf

// A byte list member: its count at `field`, its bytes at field + 1.
#define LCF_BYTE_LIST(field, member, countName, bytesName)                                  \
  Lcf::ByteListCount<&Self::member>(field, countName),                                      \
      Lcf::BlockOf<Lcf::TNested<&Self::member, &TLcfByteList::Bytes>>(field + 1, bytesName, \
                                                                      TChunkHint::Bytes8)

// Seven battle-command IDs, -1 for none.
using TLcfBattleCommands = std::array<int32_t, 7>;

class TLcfPlayerLearningItem : public TCatalogItem {
 public:
  int32_t Level = 1;
  int32_t SkillID = 1;

  TLcfPlayerLearningItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};
class TLcfPlayerLearning : public TCatalogOf<TLcfPlayerLearningItem> {
 public:
  TLcfPlayerLearning() : TCatalogOf("Skill learning") {}
};
using TLcfJobLearningItem = TLcfPlayerLearningItem;
using TLcfJobLearning = TLcfPlayerLearning;

class TLcfPlayerItem : public TCatalogItem {
 public:
  std::string Title;
  std::string CharsetName;
  int32_t CharsetIndex = 0;
  uint8_t Transparent = 0;
  int32_t InitialLevel = 1;
  int32_t FinalLevel = 99;
  uint8_t CanCritical = 1;
  int32_t CriticalRate = 30;
  std::string FaceName;
  int32_t FaceIndex = 0;
  uint8_t TwoWeapons = 0, FixedEquipment = 0, AutoBattle = 0, StrongGuard = 0;
  TLcfParamCurves Curves;
  int32_t ExpBase = 300, ExpInflation = 300, ExpCorrection = 0;
  std::array<uint8_t, 10> InitialEquipment{};
  int32_t UnarmedAnimation = 1;
  int32_t ClassID = 0;
  int32_t Stored58 = 0;
  int32_t BattleX = 220, BattleY = 120;
  int32_t BattlerAnimation = 1;
  TLcfPlayerLearning Skills;
  int32_t Stored64 = 0;
  uint8_t Stored66 = 0;
  std::string Stored67;
  TLcfByteList StateRanks, AttributeRanks;
  TLcfBattleCommands BattleCommands{};

  TLcfPlayerItem() { Reset(); }
  const TCatalogFields* Fields() const override;

  int Curve(int param, int level) const { return Curves.Curve(param, level); }
  int StateRank(int id) const { return StateRanks.At(id, 2); }
  int AttributeRank(int id) const { return AttributeRanks.At(id, 2); }
  int32_t EquipmentOf(int slot) const;
  int32_t BattleCommand(int index) const { return index >= 0 && index < 7 ? BattleCommands[index] : -1; }
  // Chance of a critical hit (0 to 1): 1 in CriticalRate attacks; none when the rate is 0 or less.
  double CriticalChance() const { return CanCritical && CriticalRate > 0 ? 1.0 / CriticalRate : 0.0; }

 protected:
  void BeforeSave() override;
};
class TLcfPlayer : public TCatalogOf<TLcfPlayerItem> {
 public:
  TLcfPlayer() : TCatalogOf("Actor") {}
};

class TLcfJobItem : public TCatalogItem {
 public:
  std::string Stored2;
  uint8_t TwoWeapons = 0, FixedEquipment = 0, AutoBattle = 0, StrongGuard = 0;
  TLcfParamCurves Curves;
  int32_t ExpBase = 300, ExpInflation = 300, ExpCorrection = 0;
  int32_t BattlerAnimation = 1;
  TLcfJobLearning Skills;
  TLcfByteList StateRanks, AttributeRanks;
  TLcfBattleCommands BattleCommands{};

  TLcfJobItem() { Reset(); }
  void Reset() override;
  const TCatalogFields* Fields() const override;

  int Curve(int param, int level) const { return Curves.Curve(param, level); }
  int StateRank(int id) const { return StateRanks.At(id, 2); }
  int AttributeRank(int id) const { return AttributeRanks.At(id, 2); }
  int32_t BattleCommand(int index) const { return index >= 0 && index < 7 ? BattleCommands[index] : -1; }

 protected:
  void BeforeSave() override;
};
class TLcfJob : public TCatalogOf<TLcfJobItem> {
 public:
  TLcfJob() : TCatalogOf("Class") {}
};
