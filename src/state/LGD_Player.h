#pragma once
// The actors during play: one live object per actor of the database, holding what
// changes (level, experience, HP and SP, modifiers, skills, equipment, states, class,
// battle commands and the overrides of the database's name, title and graphics).
//
// Overrides follow one rule: a name or title of the single byte 0x01, and an empty
// charset or face name, mean the database's; setting the database's own value stores
// that mark again, so a saved game follows later changes of the database.
//
// Every change of level, experience, HP and SP goes through the operations here,
// which keep them within their limits.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/LGD_Unit.h"

class TLcfPlayerItem;
class TLcfJobItem;
class TLcfItemItem;
class TLcfPlayerLearning;

class TLcfgPlayerItem : public TLcfgUnitItem {
 public:
  static constexpr int32_t MaxLevel = 99;
  static constexpr int32_t MaxExp = 9999999;
  static constexpr int32_t MaxHpLimit = 9999;
  static constexpr int32_t MaxSpLimit = 999;
  static constexpr int32_t MaxBase = 999;
  static const std::string DataBaseText;  // the one-byte 0x01 mark

  enum { slWeapon = 0, slShield = 1, slArmour = 2, slHelmet = 3, slAccessory = 4, Slots = 5 };
  enum { ccKeep = 0, ccHalve = 1, ccClassLevelOne = 2, ccFollow = 3 };  // stat modes of ChangeClass
  enum { smKeep = 0, smNew = 1, smBoth = 2 };                           // skill modes of ChangeClass

  // Saved fields (the HP, SP, states, class override and row of the base too).
  std::string Title;  // Name (of the catalog item) and Title: 0x01 for the database's
  std::string CharsetName;
  int32_t CharsetIndex = 0;
  int32_t CharsetFlags = 0;  // 3 semi-transparent, 0 opaque
  std::string FaceName;
  int32_t FaceIndex = 0;
  int32_t Level = 1;
  int32_t Exp = 0;
  std::array<int32_t, 6> Modifiers{};  // max HP, max SP, attack, defence, spirit, agility
  std::vector<int32_t> Skills;         // ascending, no repeats
  std::array<uint16_t, Slots> Equipment{};
  std::array<int32_t, 7> BattleCommands{};
  uint8_t OwnBattleCommands = 0;
  uint8_t TwoWeapons = 0, FixedEquipment = 0, AutoBattle = 0, SuperGuard = 0;
  int32_t BattlerAnimation = 0;  // 0: the actor's

  // Not saved.
  bool ClassChanged = false;
  int32_t CurrentHand = 0;
  bool BattleAuto = false;
  int32_t RequestedRow = 0;
  int32_t LastBattleCommand = 0;
  // The battle command that a script made repeat, and how many times it is carried out.
  int32_t ComboCommand = 0;
  int32_t ComboCount = 1;
  struct TBattleItem {
    int32_t Id = 0;
    int32_t Count = 0;
  };
  std::vector<TBattleItem> BattleItems;

  TLcfgPlayerItem();
  const TCatalogFields* Fields() const override;
  void Reset() override;
  // A new game's actor, from its database record.
  void ResetFromDataBase();

  const TLcfPlayerItem& Record() const;
  // The class in force (ClassOverride >= 1 and defined), or nullptr.
  const TLcfJobItem* ClassRecord() const;
  int32_t GetClassId() const;

  // ---- battler answers
  std::string GetName() const override;
  int32_t GetMaxHp() const override;
  int32_t GetMaxSp() const override;
  int32_t GetBaseAttack() const override;
  int32_t GetBaseDefence() const override;
  int32_t GetBaseSpirit() const override;
  int32_t GetBaseAgility() const override;
  int32_t GetHandAgility() const override;
  int GetAttributeRank(int attribute) const override;
  int GetStateRank(int state) const override;
  bool WeaponHasAttribute(int attribute) const override;
  int32_t GetWeaponStateChance(int state) const override;
  int32_t GetArmourStateResistance(int state) const override;
  double GetCriticalChance() const override;
  int32_t GetHitRate() const override;
  bool HasSuperGuard() const override { return SuperGuard != 0; }
  bool HasPreemptiveWeapon() const override;
  bool HandWeaponAttacksTwice() const override;
  bool HasAttackAllWeapon() const override;
  bool HandWeaponIgnoresEvasion() const override;
  bool HasCriticalGuard() const override;
  bool HasEvasionArmour() const override;
  bool HasHalfSpCost() const override;
  bool HasTerrainGuard() const override;
  int32_t GetHandWeaponSpCost() const override;
  bool IsSameSide(const TLcfgUnitItem& other) const override { return other.IsActor(); }
  bool IsActor() const override { return true; }
  bool IsMonster() const override { return false; }
  bool CanUseItem(int32_t item) const override;
  void ChooseAutoAction() override;
  void FullRecovery() override;

  int32_t GetHandAttack() const;
  // Changes a permanent modifier (stat 0..5); HP and SP then stay within the maxima.
  void ChangeParameter(int stat, int32_t delta);
  // Curve value of the class in force (or the actor's own) for a parameter 0..5.
  int32_t Curve(int param, int level) const;

  // ---- names and graphics
  std::string GetTitle() const;
  void SetName(const std::string& name);
  void SetTitle(const std::string& title);
  const std::string& GetCharsetName() const;
  int32_t GetCharsetIndex() const;
  bool CharsetTransparent() const;
  void SetCharset(const std::string& name, int32_t index, bool transparent);
  const std::string& GetFaceName() const;
  int32_t GetFaceIndex() const;
  void SetFace(const std::string& name, int32_t index);

  // ---- levels and experience
  int32_t ExpForLevel(int32_t level) const;
  int32_t GetMaxLevel() const;
  void GainExp(int32_t amount, bool announce);
  void LoseExp(int32_t amount);
  void GainLevels(int32_t n, bool announce);
  void LoseLevels(int32_t n);
  void ChangeClass(int32_t classId, bool toLevelOne, int skillMode, int statMode, bool announce);

  // ---- skills
  bool LearnSkill(int32_t skill);
  void ForgetSkill(int32_t skill);
  bool HasSkill(int32_t skill) const;
  int32_t SkillAt(size_t position) const { return position < Skills.size() ? Skills[position] : 0; }
  // How much the automatic action wants the skill (0: not at all).
  double SkillScore(int32_t skill);

  // ---- equipment
  bool CanEquip(int slot, int32_t item) const;
  // Writes a slot without touching the inventory or the states (the menu's trial).
  void SetEquipment(int slot, int32_t item);
  // Changes a slot with the inventory and the armour's states.
  void Equip(int slot, int32_t item);
  void Unequip(int slot) { Equip(slot, 0); }
  int32_t EquipmentAt(int slot) const { return slot >= 0 && slot < Slots ? Equipment[slot] : 0; }
  bool IsEquipped(int32_t item) const;
  // The sum of the effective attack, defence, spirit and agility with `item` put in
  // `slot`; the equipment is restored afterwards.
  int32_t TrialStatSum(int slot, int32_t item);
  // Writes the five slots back in slot order, as remembered before a trial.
  void RestoreEquipment(const std::array<uint16_t, Slots>& remembered);
  // The inventory entries that fit a slot, the blank entry first in the count.
  int FittingItemCount(int slot) const;
  int32_t FittingItem(int slot, int n) const;
  // The actor (or its class) may use or wear the item.
  bool MayUse(const TLcfItemItem& item) const;
  void RebuildBattleItems();

  // ---- battle commands
  int32_t BattleCommand(int position) const;
  void ChangeBattleCommand(int32_t command, bool add);

  // ---- on the map
  void RunStepEffects();

 protected:
  void AfterLoad() override;
  void BeforeSave() override;
  bool StateIsLocked(int state) const override;

 private:
  int32_t SkillCount = 0;
  std::string SkillBytes;
  int32_t StateCount = 0;
  std::string StateBytes;

  const TLcfItemItem* EquippedItem(int slot) const;
  const TLcfItemItem* HandWeapon() const;
  int32_t EquipmentSum(int param, bool armourOnly) const;
  const TLcfPlayerLearning& Learning() const;
  void EquipAt(int slot, int32_t item, int depth);
  void AddArmourStates(const TLcfItemItem& item);
  void LearnLevelSkills(int32_t oldLevel, bool announce);
  double TargetScore(const TLcfSkillItem& skill, TLcfgUnitItem& target, bool firstLiving);
  double AttackTargetScore(TLcfgUnitItem& monster, bool firstLiving);
  void CheckIds();
};

class TLcfgPlayer : public TCatalogOf<TLcfgPlayerItem> {
 public:
  TGameContext* Context = nullptr;

  TLcfgPlayer() : TCatalogOf("Actor") {}
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override;
  // One actor for every ID of the database, each from its record.
  void ResetAll();
  // As saved; actors the save lacks start from the database, those the database lacks go.
  void LoadFromStream(TLcfReadStream& stream) override;
};
