/*
 * Monster records and their action-pattern lists. The accessors read rank lists with a fallback
 * per list and derive hit and critical values from the stored flags and rates.
 */
#pragma once
// Monsters and their action patterns.

#include <cstdint>
#include <string>

#include "database/LD_Player.h"
#include "records/Catalog.h"

class TLcfMonsterActItem : public TCatalogItem {
 public:
  enum { akBasic = 0, akSkill, akTransform };
  // Condition picks one of these cases. ConditionA and ConditionB hold its operands, and
  // ConditionSwitch is a switch ID.
  enum { acAlways = 0, acSwitch, acTurn, acMonsters, acHp, acSp, acPartyLevel, acPartyFatigue };

  uint8_t Kind = akBasic;
  uint8_t Basic = 0;
  int32_t SkillID = 1;
  int32_t TransformInto = 1;
  uint8_t Condition = acAlways;
  int32_t ConditionA = 0, ConditionB = 0;
  int32_t ConditionSwitch = 1;
  uint8_t SwitchOn = 0;
  int32_t SwitchOnID = 1;
  uint8_t SwitchOff = 0;
  int32_t SwitchOffID = 1;
  int32_t Rating = 50;

  TLcfMonsterActItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};
class TLcfMonsterAct : public TCatalogOf<TLcfMonsterActItem> {
 public:
  TLcfMonsterAct() : TCatalogOf("Monster action") {}
};

class TLcfMonsterItem : public TCatalogItem {
 public:
  std::string FileName;
  int32_t Hue = 0;
  int32_t MaxHp = 10, MaxSp = 10, Attack = 10, Defense = 10, Spirit = 10, Agility = 10;
  uint8_t Transparent = 0;
  int32_t Exp = 0, Gold = 0, DropItem = 0, DropChance = 100;
  uint8_t CanCritical = 0;
  int32_t CriticalRate = 30;
  uint8_t Miss = 0;
  uint8_t Levitate = 0;
  // Each list has a count and a byte block stored as separate chunks. Reads go through At, which
  // stays within both.
  TLcfByteList StateRanks, AttributeRanks;
  TLcfMonsterAct Actions;

  TLcfMonsterItem() { Reset(); }
  const TCatalogFields* Fields() const override;

  // IDs past the stored entries read as rank 1 for states and 2 for attributes. BeforeSave trims
  // with these same values.
  int StateRank(int id) const { return StateRanks.At(id, 1); }
  int AttributeRank(int id) const { return AttributeRanks.At(id, 2); }
  // Critical-hit chance in percent: 100 / rate; none when the rate is 0 or less.
  int CriticalChance() const { return CanCritical && CriticalRate > 0 ? 100 / CriticalRate : 0; }
  // CriticalChance above uses integer division: a rate of 30 gives 3, and any rate above 100 gives
  // 0.
  int HitRate() const { return Miss ? 70 : 90; }

 protected:
  void BeforeSave() override;
};
class TLcfMonster : public TCatalogOf<TLcfMonsterItem> {
 public:
  TLcfMonster() : TCatalogOf("Monster") {}
};
