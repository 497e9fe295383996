/*
 * Declares the skill record and the catalog that holds it. Each TLcfSkillItem keeps one skill's
 * texts, type, cost, scope, switch, animation, sound, effect rates and state and attribute lists,
 * and its constructor calls Reset so every member starts from its field table's defaults.
 * TLcfSkill is the catalog of these items under the name "Skill".
 */
#pragma once
// Skills.

#include <cstdint>
#include <string>

#include "database/LD_Battle.h"
#include "database/LD_Player.h"
#include "database/LD_System.h"
#include "records/Catalog.h"

class TLcfSkillItem : public TCatalogItem {
 public:
  enum { stNormal = 0, stTeleport = 1, stEscape = 2, stSwitch = 3 };
  enum { scOneEnemy = 0, scAllEnemies, scSelf, scOneAlly, scAllAllies };

  std::string Description;
  std::string UsingMessage1, UsingMessage2;
  int32_t FailureMessage = 0;
  uint8_t Type = stNormal;
  int32_t SpPercent = 0;
  int32_t SpCostPercent = 0;
  int32_t SpCost = 0;
  uint8_t Scope = scOneEnemy;
  int32_t SwitchID = 1;
  int32_t AnimationID = 1;
  TLcfSound Sound;
  uint8_t OccasionField = 1;
  uint8_t OccasionBattle = 0;
  int32_t StateEffect = 0;
  int32_t PhysicalRate = 0;
  int32_t MagicalRate = 3;
  int32_t Variance = 4;
  int32_t Power = 0;
  int32_t HitRate = 100;
  std::array<uint8_t, 6> Affects{};  // HP, SP, attack, defence, spirit, agility
  uint8_t Absorb = 0;
  uint8_t IgnoreDefense = 0;
  uint8_t Stored39 = 0;
  TLcfByteList States, Attributes;
  uint8_t AffectAttributeDefence = 0;
  int32_t BattlerPose = -1;
  TLcfCBAData BattlerAnimations;

  TLcfSkillItem() { Reset(); }
  const TCatalogFields* Fields() const override;

  // With SpPercent set, the cost is a share of the given maximum SP, truncated by integer
  // division: maxSp 255 and SpCostPercent 10 give 2550 / 100 = 25. Otherwise the fixed SpCost
  // applies and maxSp is ignored.
  int32_t SpCostFor(int32_t maxSp) const { return SpPercent ? maxSp * SpCostPercent / 100 : SpCost; }
  // An ID past the end of the list reads as 0 through At's default, so it counts as not set.
  bool HasState(int id) const { return States.At(id, 0) != 0; }
  bool HasAttribute(int id) const { return Attributes.At(id, 0) != 0; }
};

class TLcfSkill : public TCatalogOf<TLcfSkillItem> {
 public:
  TLcfSkill() : TCatalogOf("Skill") {}
};
