#pragma once
// Battle settings with their commands and battler placement, battler animations
// (poses and weapon graphics) and the per-actor battler settings of skills and items.

#include <cstdint>
#include <string>

#include "records/Catalog.h"

class TLcfGround;

class TLcfBattleCMDItem : public TCatalogItem {
 public:
  enum { ctAttack = 0, ctSkill, ctSkillSubset, ctDefend, ctItem, ctEscape };
  int32_t Type = ctAttack;

  TLcfBattleCMDItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};
class TLcfBattleCMD : public TCatalogOf<TLcfBattleCMDItem> {
 public:
  TLcfBattleCMD() : TCatalogOf("Battle command") {}
};

class TLcfBattle : public TCatalogBaseItem {
 public:
  enum { bcNormal = 0, bcInitiative, bcBackAttack, bcSurround, bcPincer };

  int32_t AutoPlacement = 0;
  int32_t DefeatHandling = 0;
  int32_t Stored6 = 0;
  int32_t BattleLayout = 0;
  uint8_t Stored9 = 1;
  TLcfBattleCMD Commands;
  int32_t DefeatCommonEvent = 1;
  int32_t SmallWindows = 0;
  uint8_t TranslucentWindows = 0;
  uint8_t DefeatTeleport = 0;
  int32_t DefeatMap = 1, DefeatX = 0, DefeatY = 0, DefeatDirection = 0;
  // The terrain table the placement reads (the database sets it).
  const TLcfGround* Terrains = nullptr;

  TLcfBattle() { Reset(); }
  const TCatalogFields* Fields() const override;

  // Placement of n battlers (1 to 8); k is the battler's 0-based index among them.
  // `backdropLayout` and `terrain` are the battle's; r is 24 for an actor in the front
  // row and 0 in the back row; h is half the width of the monster's picture.
  int ActorX(int condition, int backdropLayout, int terrain, int n, int k, int r) const;
  int ActorY(int condition, int backdropLayout, int terrain, int n, int k) const;
  int MonsterX(int condition, int backdropLayout, int terrain, int n, int k, int h) const;
  int MonsterY(int condition, int backdropLayout, int terrain, int n, int k) const;
  static int MonsterFacing(int condition, int k);

 private:
  struct TPlacement {
    int Elongation, Top, Inclination;
  };
  TPlacement PlacementFor(int backdropLayout, int terrain) const;
};

class TLcfBattleMyCharacterItem : public TCatalogItem {
 public:
  std::string FileName;
  int32_t Row = 0;
  int32_t AsAnimation = 0;
  int32_t AnimationID = 1;

  TLcfBattleMyCharacterItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};
class TLcfBattleMyCharacter : public TCatalogOf<TLcfBattleMyCharacterItem> {
 public:
  TLcfBattleMyCharacter() : TCatalogOf("Battler pose") {}
};

class TLcfCBAWeaponItem : public TCatalogItem {
 public:
  std::string FileName;
  int32_t Row = 0;

  TLcfCBAWeaponItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};
class TLcfCBAWeapon : public TCatalogOf<TLcfCBAWeaponItem> {
 public:
  TLcfCBAWeapon() : TCatalogOf("Battler weapon") {}
};

class TLcfAnimation2Item : public TCatalogItem {
 public:
  int32_t Speed = 20;
  TLcfBattleMyCharacter Poses;
  TLcfCBAWeapon Weapons;

  TLcfAnimation2Item() { Reset(); }
  void Reset() override;
  const TCatalogFields* Fields() const override;
  // Frame of the attack pose: min(counter div speed, 2). A speed of 0 or less counts as 1.
  int AttackFrame(int counter) const;
};
class TLcfAnimation2 : public TCatalogOf<TLcfAnimation2Item> {
 public:
  TLcfAnimation2() : TCatalogOf("Battler animation") {}
};

class TLcfCBADataItem : public TCatalogItem {
 public:
  int32_t Stored2 = 0;
  int32_t WeaponDisplay = 0;
  int32_t WeaponIndex = 0;
  int32_t Movement = 0;
  int32_t AfterImage = 0;
  int32_t Repetitions = 0;
  uint8_t Ranged = 0;
  int32_t RangedIndex = 0;
  int32_t RangedSpeed = 0;
  int32_t AnimationID = 1;
  int32_t Pose = 3;

  TLcfCBADataItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};
class TLcfCBAData : public TCatalogOf<TLcfCBADataItem> {
 public:
  TLcfCBAData() : TCatalogOf("Battler animation setting") {}
};
