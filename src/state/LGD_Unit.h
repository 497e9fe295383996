#pragma once
// The battler: what actors and monsters share. It holds the current HP and SP, the
// held states, the battle-time stat modifiers and attribute shifts, the action chosen
// for the next turn and the fields the battle screen draws from. Stats, ranks and
// equipment questions are answered by the actor or the monster; the rules on HP, SP and
// states live here once, for both sides.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/Catalog.h"

struct TGameContext;
class TLcfDataBase;
class TLcfSkillItem;
class TLcfStatusItem;
class TPartyHost;

// The action a battler takes on its next turn.
class TLcfgUnitActItem {
 public:
  enum { akAttack = 0, akSkill = 1, akNone = 4 };
  enum { tkNone = 0, tkOneActor = 1, tkAllActors = 2, tkOneMonster = 3, tkAllMonsters = 4 };

  uint8_t Kind = akNone;
  uint8_t Variant = 0;
  int32_t SkillId = 0;  // the skill, or the item of an item action
  uint8_t TargetKind = tkNone;
  int32_t TargetIndex = 0;  // position in the party or in the troop

  void Reset() { *this = TLcfgUnitActItem(); }
};

class TLcfgUnitItem : public TCatalogItem {
 public:
  static constexpr int32_t MaxEffective = 9999;
  enum { stAttack = 2, stDefence = 3, stSpirit = 4, stAgility = 5 };
  enum { DeathState = 1 };

  TGameContext* Context = nullptr;

  bool Present = true;
  TLcfgUnitActItem Action;
  int32_t Hp = 0, Sp = 0;
  std::array<int32_t, 4> BattleModifiers{};  // attack, defence, spirit, agility
  std::vector<uint16_t> AttributeShifts;     // shift + 1, by attribute ID - 1
  std::vector<uint16_t> StateTurns;          // 0 not held, else turns held, by state ID - 1
  int32_t Gauge = 0;
  int32_t ActingStatus = 0;  // 0 idle, 1 action queued, 2 action executing
  int32_t ActionCount = 0;
  bool Charged = false;
  int32_t Facing = 0, Pose = 0, ScreenX = 0, ScreenY = 0, HomeX = 0, HomeY = 0, TargetX = 0, TargetY = 0;
  int32_t MoveCounter = 0;
  int32_t Row = 0;  // 0 front, 1 back
  // The number shown over the battler after damage or healing.
  int32_t PopupTimer = 0, PopupValue = 0, PopupColor = 0;
  int32_t ShakeAmplitude = 0, ShakeSpeed = 0, ShakeDuration = 0;
  double ShakePhase = 0;
  int32_t ClassOverride = -1;  // -1 the actor's own data, 0 no class, else the class ID
  std::array<int32_t, 5> TopStates{};

  // The battle-time fields to their start (the saved fields are the record's).
  void ResetBattler();

  // ---- answered by the actor or the monster
  virtual std::string GetName() const = 0;
  virtual int32_t GetMaxHp() const = 0;
  virtual int32_t GetMaxSp() const = 0;
  virtual int32_t GetBaseAttack() const = 0;
  virtual int32_t GetBaseDefence() const = 0;
  virtual int32_t GetBaseSpirit() const = 0;
  virtual int32_t GetBaseAgility() const = 0;
  virtual int32_t GetHandAgility() const = 0;
  virtual int GetAttributeRank(int attribute) const = 0;
  virtual int GetStateRank(int state) const = 0;
  virtual bool WeaponHasAttribute(int attribute) const {
    (void)attribute;
    return false;
  }
  virtual int32_t GetWeaponStateChance(int state) const {
    (void)state;
    return 0;
  }
  virtual int32_t GetArmourStateResistance(int state) const {
    (void)state;
    return 0;
  }
  virtual double GetCriticalChance() const = 0;
  virtual int32_t GetHitRate() const = 0;
  virtual bool HasSuperGuard() const { return false; }
  virtual bool HasPreemptiveWeapon() const { return false; }
  virtual bool HandWeaponAttacksTwice() const { return false; }
  virtual bool HasAttackAllWeapon() const { return false; }
  virtual bool HandWeaponIgnoresEvasion() const { return false; }
  virtual bool HasCriticalGuard() const { return false; }
  virtual bool HasEvasionArmour() const { return false; }
  virtual bool HasHalfSpCost() const { return false; }
  virtual bool HasTerrainGuard() const { return false; }
  virtual int32_t GetHandWeaponSpCost() const { return 0; }
  virtual bool IsSameSide(const TLcfgUnitItem& other) const = 0;
  virtual bool IsActor() const = 0;
  virtual bool IsMonster() const = 0;
  virtual bool CanUseItem(int32_t item) const {
    (void)item;
    return false;
  }
  virtual bool CanUseSkill(int32_t skill) const;
  virtual void ChooseAutoAction() = 0;

  // ---- stats
  int32_t GetAttack() const;
  int32_t GetDefence() const;
  int32_t GetSpirit() const;
  int32_t GetAgility() const;
  // Changes a battle modifier (stat 2..5) within -(base div 2)..base; answers the change.
  int32_t ChangeBattleModifier(int stat, int32_t delta);
  int32_t SpCost(const TLcfSkillItem& skill) const;

  // ---- HP and SP; each answers the change
  int32_t Heal(int32_t amount);
  int32_t Damage(int32_t amount, bool canKill);
  // The loss of a regeneration state in battle, shown as it was taken.
  int32_t DamageRegen(int32_t amount, bool canKill);
  int32_t DamageNoKill(int32_t amount);
  int32_t GainSp(int32_t amount);
  int32_t LoseSp(int32_t amount);
  // Font colour numbers of the HP and SP figures.
  int HpColor() const;
  int SpColor() const;

  // ---- states
  int GetStateTurns(int state) const;
  bool HasState(int state) const { return GetStateTurns(state) > 0; }
  void SetStateTurns(int state, int turns);
  void AddState(int state);
  void RemoveState(int state);
  int GetTopState() const;
  void EndBattleStates();
  virtual void FullRecovery();
  bool IsAlive() const { return Present && Hp > 0; }
  bool CanAct() const;
  bool IsOutOfAction() const;
  bool IsBerserk() const;
  bool IsConfused() const;
  bool CanTakeCommands() const { return CanAct() && !IsBerserk() && !IsConfused(); }
  int32_t StateHitRate() const;
  bool StateAvoidsAttacks() const;
  bool StateReflects() const;
  bool StateLocksEquipment() const;

  // ---- attributes
  int GetEffectiveAttributeRank(int attribute) const;
  int GetAttributeShift(int attribute) const;
  bool ShiftAttributeDown(int attribute);
  bool ShiftAttributeUp(int attribute);
  void ClearAttributeShifts() { AttributeShifts.clear(); }

 protected:
  const TLcfDataBase& Data() const;
  TPartyHost& Host() const;
  bool InBattle() const;
  bool InMenu() const;
  // A held state's record, or nullptr.
  const TLcfStatusItem* StateRecord(int state) const;
  // A state the battler cannot lose now (the actor's worn armour inflicts it).
  virtual bool StateIsLocked(int state) const {
    (void)state;
    return false;
  }
  // The state rule of attack and defence (all held states count), of spirit and
  // agility (the lowest affecting state counts).
  int32_t ApplyStateRule(int32_t value, int param) const;
  void ShowPopup(int32_t value, int color, int timer);
  // Lowers HP; at 0 the battler dies (canKill) or keeps 1 HP. True when it reached 0.
  bool TakeHp(int32_t amount, bool canKill);
  void ChooseTopStates();
  void ClearBattleFields();
  void ClampHpSp();
};

// A value clamped to a range, from a 64-bit sum that cannot overflow.
inline int32_t ClampSum(int64_t value, int32_t low, int32_t high) {
  return static_cast<int32_t>(value < low ? low : value > high ? high : value);
}
