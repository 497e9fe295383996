#pragma once
// Troops: members, terrain set and battle event pages.

#include <cstdint>
#include <string>

#include "database/LD_Event.h"
#include "database/LD_Player.h"
#include "records/Catalog.h"

class TLcfMonGroupMonsterItem : public TCatalogItem {
 public:
  int32_t MonsterID = 1;
  int32_t X = 0, Y = 0;
  uint8_t Hidden = 0;

  TLcfMonGroupMonsterItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};
class TLcfMonGroupMonster : public TCatalogOf<TLcfMonGroupMonsterItem> {
 public:
  TLcfMonGroupMonster() : TCatalogOf("Troop member") {}
};

class TLcfBattleEventTrigger : public TCatalogBaseItem {
 public:
  enum {
    tfSwitchA = 1 << 0,
    tfSwitchB = 1 << 1,
    tfVariable = 1 << 2,
    tfTurn = 1 << 3,
    tfFatigue = 1 << 4,
    tfMonsterHp = 1 << 5,
    tfActorHp = 1 << 6,
    tfMonsterTurn = 1 << 7,
    tfActorTurn = 1 << 8,
    tfCommand = 1 << 9
  };
  std::array<uint8_t, 2> FlagBytes{};
  int32_t SwitchA = 1, SwitchB = 1, Variable = 1, VariableValue = 0;
  int32_t TurnA = 0, TurnB = 0;
  int32_t FatigueMin = 0, FatigueMax = 100;
  int32_t MonsterIndex = 0, MonsterHpMin = 0, MonsterHpMax = 100;
  int32_t ActorID = 1, ActorHpMin = 0, ActorHpMax = 100;
  int32_t TurnMonsterIndex = 0, TurnMonsterA = 0, TurnMonsterB = 0;
  int32_t TurnActorID = 1, TurnActorA = 0, TurnActorB = 0;
  int32_t CommandActorID = 1, CommandID = 1;

  TLcfBattleEventTrigger() { Reset(); }
  void Reset() override;
  const TCatalogFields* Fields() const override;
  // The flags: the older edition stores them in one byte.
  void DescribeCustom(int field, TCatalogVarData& d, bool reading) override;
  int Flags() const { return FlagBytes[0] | (FlagBytes[1] << 8); }
  void SetFlags(int flags) {
    FlagBytes[0] = static_cast<uint8_t>(flags);
    FlagBytes[1] = static_cast<uint8_t>(flags >> 8);
  }
  // The turn test of chunks 6/7 (and 17/18, 20/21): with period 0 the counter equals
  // the offset, otherwise it is at least the offset and agrees with it modulo the period.
  static bool TurnMatches(int counter, int period, int offset);

 protected:
  void AfterLoad() override;

 private:
  uint8_t OldFlags = 0;
  bool OldRead = false;
};

class TLcfBattleEventPageItem : public TLcfBaseEventPageItem {
 public:
  TLcfBattleEventTrigger Trigger;

  TLcfBattleEventPageItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};
class TLcfBattleEventPage : public TCatalogOf<TLcfBattleEventPageItem> {
 public:
  TLcfBattleEventPage() : TCatalogOf("Battle event page") {}
};

class TLcfMonGroupItem : public TCatalogItem {
 public:
  TLcfMonGroupMonster Members;
  int32_t AutoAlignment = 0;
  TLcfByteList TerrainSet;
  uint8_t RandomAppearance = 0;
  TLcfBattleEventPage Pages;

  TLcfMonGroupItem() { Reset(); }
  const TCatalogFields* Fields() const override;
  // Whether the troop may be met on that terrain; IDs beyond the stored set count as allowed.
  bool TerrainAllowed(int terrainId) const { return TerrainSet.At(terrainId, 1) != 0; }
  const TLcfMonGroupMonsterItem* MemberAt(size_t index) const { return Members.ItemAt(index); }
};
class TLcfMonGroup : public TCatalogOf<TLcfMonGroupItem> {
 public:
  TLcfMonGroup() : TCatalogOf("Troop") {}
};
