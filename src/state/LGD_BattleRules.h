#pragma once
// What an action does to the battlers: whether an attack hits, criticals, damage with
// rows, attributes and variance, defending, skills (damage, healing, absorbing, stats,
// attribute shifts, states, revival), items of medicine, states inflicted and cured,
// the self-destruct, and the figures of the flow (escape chance, gauge growth, state
// turns, victory rewards). The battle scene asks these for every action and shows what
// they report through the effects interface; the tests call them directly.

#include <cstdint>
#include <functional>
#include <vector>

#include "state/LGD_Unit.h"

struct TGameContext;
class TLcfSkillItem;
class TLcfItemItem;
class TLcfgMonsterItem;
class TLcfgPlayerItem;

// What the rules show and sound; the battle scene fills it in. Defaults do nothing.
class IBattleEffects {
 public:
  virtual ~IBattleEffects() = default;
  virtual void PlaySystemSound(int index) { (void)index; }
  virtual void FlashScreen(int red, int green, int blue, int level, int frames) {
    (void)red, (void)green, (void)blue, (void)level, (void)frames;
  }
  // The battle message window's lines from `from` to 3 are emptied.
  virtual void ClearLines(int from) { (void)from; }
  // An actor took damage: its damaged pose.
  virtual void ActorDamaged(TLcfgUnitItem& actor) { (void)actor; }
  // The miss text over a battler.
  virtual void ShowMissText(TLcfgUnitItem& target) { (void)target; }
};

class TLcfgBattleRules {
 public:
  static constexpr int32_t GaugeFull = 300000;
  static constexpr int32_t MaxDamage = 9999;
  static constexpr int32_t MaxSpAmount = 999;
  static constexpr int PopupNew = 128;

  TLcfgBattleRules(TGameContext& context, IBattleEffects& effects) : Context(context), Effects(effects) {}

  int Condition = 0;    // the battle condition, 0..4
  int MessageLine = 0;  // first battle-message line the effects may clear

  // ---- normal attacks
  // The miss percentage (real) of an attack; actorStyle takes the row rule for any
  // target (an actor's attack), otherwise only for actor targets.
  double MissPercent(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target, bool actorStyle) const;
  // The damage before the critical, the charge and the variance.
  int32_t AttackDamage(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target, bool actorStyle) const;
  // B scaled by the highest physical and other attribute rates (see the mixing rule)
  // over the attributes for which `carries` answers true.
  int32_t AttributeScale(int32_t base, const TLcfgUnitItem& target,
                         const std::function<bool(int)>& carries) const;
  // The variance of attacks (4) and skills (their own): J plus or minus a fifth.
  int32_t Vary(int32_t value, int32_t variance) const;
  // One hit of a monster (or an actor with actorStyle); false on a miss.
  bool Hit(TLcfgUnitItem& attacker, TLcfgUnitItem& target, bool actorStyle);
  // Damage through the defending rules and the cap; false when the chance failed.
  bool ApplyDamage(TLcfgUnitItem& target, int32_t amount, int chance, int release, int popup);
  // The damage a defending target takes: halved, again with super guard, then capped.
  static int32_t DefendedDamage(const TLcfgUnitItem& target, int32_t amount);
  // The states of the hand's weapon after an actor's hit.
  void WeaponStates(TLcfgUnitItem& attacker, TLcfgUnitItem& target);
  void SelfDestruct(TLcfgUnitItem& monster, const std::vector<TLcfgUnitItem*>& actors);

  // ---- skills and items
  int32_t SkillEffect(const TLcfgUnitItem& user, const TLcfgUnitItem& target,
                      const TLcfSkillItem& skill) const;
  // The skill on one target; true when anything happened (else the miss text shows).
  bool ApplySkill(TLcfgUnitItem& user, TLcfgUnitItem& target, const TLcfSkillItem& skill);
  bool InflictState(TLcfgUnitItem& target, int state, int chance);
  bool CureState(TLcfgUnitItem& target, int state, int chance);
  void ShowMiss(TLcfgUnitItem& target, bool sound);
  void ApplyMedicine(TLcfgUnitItem& target, const TLcfItemItem& item);
  // The SP a skill costs the user in battle.
  int32_t SkillCost(const TLcfgUnitItem& user, const TLcfSkillItem& skill) const {
    return user.SpCost(skill);
  }

  // The target kind a skill turns back to when a target reflects it: a monster's skill
  // on one actor (1) or all actors (2) comes back to the monster (3) or to all monsters
  // (4); an actor's on one monster (3) or all monsters (4) to the actor (1) or all actors
  // (2). 0 when nothing reflects. `targets` are the battlers the skill was aimed at.
  static int ReflectedTargetKind(const TLcfgUnitItem& user, int targetKind,
                                 const std::vector<TLcfgUnitItem*>& targets);
  // How many times the actor carries out its action: its combo count (1 to 99) when a
  // script made the battle command it chose last a combo and that command attacks or
  // uses skills (types 0, 1, 2); otherwise once.
  int32_t ComboCount(const TLcfgPlayerItem& actor) const;
  // The hits of one hand of an actor's attack: the combo count times the weapon
  // setting's repetitions + 1, doubled by a weapon that strikes twice. The ranged rule
  // multiplies by the foes.
  int32_t HandHitCount(const TLcfgPlayerItem& actor, int hand) const;

  // ---- the flow's figures
  static int32_t EscapeChance(int32_t monsterAgility, int32_t partyAgility);
  // What one frame adds to a gauge for an agility among the agility sum.
  static int32_t GaugeStep(int64_t agilitySum, int32_t agility);
  // Ages the battler's states by one action: release rolls, then HP and SP effects.
  void StateTurns(TLcfgUnitItem& unit);
  struct TRewards {
    int32_t Exp = 0, Gold = 0;
    std::vector<int32_t> Items;
  };
  TRewards CountRewards(const std::vector<TLcfgMonsterItem*>& troop) const;

 private:
  TGameContext& Context;
  IBattleEffects& Effects;

  int Roll(int n) const;
  bool FrontRowBonus(const TLcfgUnitItem& attacker) const;
  bool BackRowGuard(const TLcfgUnitItem& target) const;
  bool RowMissRule(const TLcfgUnitItem& target) const;
  void Died(TLcfgUnitItem& target);
};
