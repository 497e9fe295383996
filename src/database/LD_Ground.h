/*
 * Declares the terrain, attribute and state records with their members and reset values, and the
 * catalogs that hold them, each given the name of its kind. The member initialisers repeat the
 * defaults in the chunk tables of LD_Ground.cpp. Each item constructor calls Reset, and states are
 * made through TLcfStatus::NewItem so that their ID is known when they reset.
 */
#pragma once
// Terrain, attributes and states.

#include <array>
#include <cstdint>
#include <string>

#include "database/LD_System.h"
#include "records/Catalog.h"

class TLcfGroundItem : public TCatalogItem {
 public:
  int32_t Damage = 0;
  int32_t EncounterRate = 100;
  std::string BackdropName;
  // Passability flags are stored as bytes in chunks 5, 6, 7 and 9; boats and ships default to 0,
  // airships to 1.
  uint8_t BoatPass = 0, ShipPass = 0, AirshipPass = 1, AirshipLand = 1;
  uint8_t BushDepth = 0;
  TLcfSound FootstepSound;
  uint8_t SoundOnDamageOnly = 0;
  int32_t BackgroundType = 0;
  std::string Frame1Name;
  uint8_t Frame1LoopX = 0, Frame1LoopY = 0;
  int32_t Frame1SpeedX = 0, Frame1SpeedY = 0;
  uint8_t Frame2Shown = 0;
  std::string Frame2Name;
  uint8_t Frame2LoopX = 0, Frame2LoopY = 0;
  int32_t Frame2SpeedX = 0, Frame2SpeedY = 0;
  int32_t SpecialFlags = 0;
  int32_t InitiativeChance = 15, BackAttackChance = 10, SurroundChance = 10, PincerChance = 5;
  int32_t Stored45 = 0;
  int32_t PlacementTop = 120;
  int32_t PlacementInclination = 392;
  int32_t PlacementSpread = 16000;

  // Reset runs at construction, before any chunk is read.
  TLcfGroundItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};
class TLcfGround : public TCatalogOf<TLcfGroundItem> {
 public:
  TLcfGround() : TCatalogOf("Terrain") {}
};

class TLcfAttribItem : public TCatalogItem {
 public:
  uint8_t Magical = 0;
  // Index 0 to 4 holds ranks A to E, read from chunks 11 to 15.
  std::array<int32_t, 5> Rates{300, 200, 100, 50, 0};

  TLcfAttribItem() { Reset(); }
  const TCatalogFields* Fields() const override;
  // Effect rate in percent against rank 0 (A) to 4 (E); 0 for any other rank.
  int32_t Rate(int rank) const { return rank >= 0 && rank < 5 ? Rates[rank] : 0; }
};
class TLcfAttrib : public TCatalogOf<TLcfAttribItem> {
 public:
  TLcfAttrib() : TCatalogOf("Attribute") {}
};

class TLcfStatusItem : public TCatalogItem {
 public:
  uint8_t Persistent = 0;
  int32_t Color = 6;
  int32_t Priority = 50;
  uint8_t Restriction = 0;
  std::array<int32_t, 5> Chances{100, 80, 60, 30, 0};  // against state ranks A to E
  int32_t HoldTurns = 0;
  int32_t AutoRelease = 0;
  int32_t HitRelease = 0;
  int32_t ParamEffect = 0;
  std::array<uint8_t, 4> AffectsParam{};  // attack, defence, spirit, agility
  int32_t HitRate = 100;
  uint8_t Evasion = 0, Reflect = 0, FixedEquipment = 0;
  int32_t BattlerPose = 6;
  uint8_t RestrictSkill = 0;
  int32_t RestrictSkillLevel = 0;
  uint8_t RestrictMagic = 0;
  int32_t RestrictMagicLevel = 0;
  int32_t HpChangeType = 0, SpChangeType = 0;
  // Chunks 51 to 55; for the death state, entries 2 and 3 are emptied after loading.
  std::array<std::string, 5> Messages;
  int32_t HpChangeBattlePercent = 0, HpChangeBattle = 0, HpChangeMapSteps = 0, HpChangeMap = 0;
  int32_t SpChangeBattlePercent = 0, SpChangeBattle = 0, SpChangeMapSteps = 0, SpChangeMap = 0;

  // This Reset runs before NewItem sets an ID, so the death-state values come from the second
  // Reset in TLcfStatus::NewItem.
  TLcfStatusItem() { Reset(); }
  // State 1, the death state, resets differently.
  void Reset() override;
  const TCatalogFields* Fields() const override;
  void DescribeCustom(int field, TCatalogVarData& d, bool reading) override;
  // Same rule as Rate: Chance(0) is 100 by default, while Chance(5) or Chance(-1) is 0.
  int32_t Chance(int rank) const { return rank >= 0 && rank < 5 ? Chances[rank] : 0; }

 protected:
  void AfterLoad() override;
};
class TLcfStatus : public TCatalogOf<TLcfStatusItem> {
 public:
  TLcfStatus() : TCatalogOf("State") {}
  // Sets the ID and then resets, which a plain construction cannot do.
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override;
};
