#pragma once
// Items.

#include <cstdint>
#include <string>

#include "database/LD_Battle.h"
#include "database/LD_Player.h"
#include "records/Catalog.h"

class TLcfItemItem : public TCatalogItem {
 public:
  enum {
    itCommon = 0,
    itWeapon,
    itShield,
    itArmor,
    itHelmet,
    itAccessory,
    itMedicine,
    itBook,
    itSeed,
    itSpecial,
    itSwitch
  };

  std::string Description;
  uint8_t Type = itCommon;
  int32_t Price = 0;
  int32_t Uses = 1;
  int32_t AttackBonus = 0, DefenseBonus = 0, SpiritBonus = 0, AgilityBonus = 0;
  uint8_t TwoHanded = 0;
  int32_t SpCost = 0;
  int32_t HitRate = 90;
  int32_t CriticalBonus = 0;
  int32_t AnimationID = 1;
  uint8_t Preemptive = 0, DualAttack = 0, AttackAll = 0, IgnoreEvasion = 0;
  uint8_t PreventCritical = 0, RaiseEvasion = 0, HalfSpCost = 0, NoTerrainDamage = 0, Cursed = 0;
  uint8_t EntireParty = 0;
  int32_t RecoverHpPercent = 0, RecoverHp = 0, RecoverSpPercent = 0, RecoverSp = 0;
  uint8_t OccasionFieldOnly = 0;
  uint8_t KoOnly = 0;
  std::array<int32_t, 6> SeedBonus{};  // max HP, max SP, attack, defence, spirit, agility
  uint8_t Stored51 = 1;
  int32_t SkillID = 1;
  int32_t SwitchID = 1;
  uint8_t OccasionField = 1;
  uint8_t OccasionBattle = 0;
  TLcfByteList Actors, States, Attributes;
  int32_t StateChance = 0;
  int32_t StateMode = 0;
  int32_t BattlerPose = -1;
  TLcfCBAData BattlerAnimations;
  uint8_t UseSkill = 0;
  TLcfByteList Classes;  // indexed by class ID + 1
  int32_t WeaponAnimation75 = 0;
  int32_t WeaponAnimation76 = 0;

  TLcfItemItem() { Reset(); }
  const TCatalogFields* Fields() const override;

  // Who may use or equip the item. IDs beyond a set's stored entries are admitted: games
  // store short or empty sets (items made before later actors or classes, medicine whose
  // class set was never written), and those items serve everyone.
  bool UsableByActor(int actorId) const { return Actors.At(actorId, 1) != 0; }
  // Class IDs are shifted by one: entry 0 stands for "no class".
  bool UsableByClass(int classId) const { return Classes.At(classId + 1, 1) != 0; }
  bool HasState(int id) const { return States.At(id, 0) != 0; }
  bool HasAttribute(int id) const { return Attributes.At(id, 0) != 0; }
  // Hit rate in percent; -1 counts as 90.
  int32_t EffectiveHitRate() const { return HitRate == -1 ? 90 : HitRate; }
};

class TLcfItem : public TCatalogOf<TLcfItemItem> {
 public:
  TLcfItem() : TCatalogOf("Item") {}
};
