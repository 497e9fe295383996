/*
 * Implements the battle's arithmetic and its side effects on battlers. Row checks depend on
 * Condition. Attacks go from the miss roll through AttackDamage, AttributeScale and Vary into
 * ApplyDamage, which applies defending, the cap, death and state release. Skills, states,
 * medicine, reflection, hit counts, escape, gauge growth, state aging and rewards follow the same
 * pattern. Every random draw goes through Roll, and everything shown or heard goes through
 * Effects. MessageLine is shared state: each ClearLines call starts from it, and Hit and
 * SelfDestruct reset it to 1 before the lines they clear.
 */
#include "state/LGD_BattleRules.h"

#include <algorithm>
#include <cmath>

#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "state/GameContext.h"
#include "state/LGD_Monster.h"
#include "state/LGD_Player.h"

namespace {
enum {
  SoundEvaded = 9,
  SoundMonsterDamaged = 7,
  SoundActorDamaged = 8,
  SoundMonsterDefeated = 10,
};
// Game frames a damaged monster blinks, passed to StartBlink on every hit, including a hit for 0.
constexpr int BlinkFrames = 20;

// Limits only from above, so negative values pass unchanged. For example, 3 × 2,000,000,000 with a
// limit of INT32_MAX / 4 gives 536870911.
int32_t Cap(int64_t value, int32_t limit) {
  return static_cast<int32_t>(std::min<int64_t>(value, limit));
}
// A battler counts as defending when its chosen action is of the attack kind with variant 2;
// DefendedDamage halves its damage.
bool Defending(const TLcfgUnitItem& unit) {
  return unit.Action.Kind == TLcfgUnitActItem::akAttack && unit.Action.Variant == 2;
}
}  // namespace

// The single source of randomness for these rules, taken from the context's generator.
int TLcfgBattleRules::Roll(int n) const {
  return Context.Rand().Int(n);
}

// ---------------------------------------------------------------- rows

// Under a back attack the rows swap; surrounded, every actor stands in front to strike
// and behind when struck; in a pincer no row counts.
bool TLcfgBattleRules::FrontRowBonus(const TLcfgUnitItem& attacker) const {
  // Monsters never get the bonus. Conditions 0 and 1 both treat row 0 as the front, and condition
  // 4 or any value outside 0..3 gives no bonus.
  if (!attacker.IsActor()) return false;
  switch (Condition) {
    case 0:
    case 1:
      return attacker.Row == 0;
    case 2:
      return attacker.Row == 1;
    case 3:
      return true;
    default:
      return false;
  }
}

bool TLcfgBattleRules::BackRowGuard(const TLcfgUnitItem& target) const {
  // Monsters are read as row 0, so under condition 2 every monster counts as guarded, and under 0
  // and 1 none does.
  const int row = target.IsActor() ? target.Row : 0;
  switch (Condition) {
    case 0:
    case 1:
      return row == 1;
    case 2:
      return row == 0;
    case 3:
      return true;
    default:
      return false;
  }
}

// Uses the same test as the damage guard, so a target whose row shields it also adds 25 to the
// miss percentage.
bool TLcfgBattleRules::RowMissRule(const TLcfgUnitItem& target) const {
  return BackRowGuard(target);
}

// ---------------------------------------------------------------- attacks

double TLcfgBattleRules::MissPercent(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target,
                                     bool actorStyle) const {
  // The hit rate is first scaled by the state rate and truncated to an integer. For example, hit
  // rate 90 with state rate 100 leaves x = 10.
  double x = 100 - static_cast<int32_t>(int64_t{attacker.GetHitRate()} * attacker.StateHitRate() / 100);
  // Agility scaling: a target with agility 60 against an attacker with 40 gives (1.5 − 1) × 0.5 +
  // 1 = 1.25, so x = 12.5. Evasion armour then makes it 37.5.
  if (!attacker.HandWeaponIgnoresEvasion())
    x = ((static_cast<double>(target.GetAgility()) / attacker.GetAgility() - 1) * 0.5 + 1) * x;
  if (target.HasEvasionArmour()) x += 25;
  // An actor-style attack applies the row rule to every target; otherwise only actor targets get
  // it.
  if ((actorStyle || target.IsActor()) && RowMissRule(target)) x += 25;
  // Comes after every addition, so a target that cannot act is never missed, whatever its armour
  // or row.
  if (!target.CanAct()) x = 0;
  return x;
}

// Physical (Magical == 0) and other attributes each keep their highest rate. When both kinds are
// carried and both rates are non-negative, the rates multiply in turn: base 100, p 150, m 50 gives
// 150 and then 75. If either rate is negative, only the lower one applies once: p 150, m −50 gives
// −50. With nothing carried, the base stays as it is.
int32_t TLcfgBattleRules::AttributeScale(int32_t base, const TLcfgUnitItem& target,
                                         const std::function<bool(int)>& carries) const {
  const TLcfDataBase& data = Context.Data();
  bool physical = false, other = false;
  int32_t p = 0, m = 0;
  for (size_t i = 0; i < data.Attributes.Count(); ++i) {
    const TLcfAttribItem& attribute = *data.Attributes.ItemAt(i);
    if (!carries(attribute.ID)) continue;
    const int32_t rate = attribute.Rate(target.GetEffectiveAttributeRank(attribute.ID));
    if (attribute.Magical == 0) {
      // The first carried rate of a kind replaces the start value rather than competing with 0, so
      // a kind with only negative rates keeps a negative rate.
      p = physical ? std::max(p, rate) : rate;
      physical = true;
    } else {
      m = other ? std::max(m, rate) : rate;
      other = true;
    }
  }
  int64_t d = base;
  if (physical && other) {
    d = p >= 0 && m >= 0 ? int64_t{m} * (int64_t{base} * p / 100) / 100
                         : int64_t{base} * std::min(p, m) / 100;
  } else if (physical) {
    d = int64_t{base} * p / 100;
  } else if (other) {
    d = int64_t{base} * m / 100;
  }
  return ClampSum(d, INT32_MIN / 2, INT32_MAX / 2);
}

int32_t TLcfgBattleRules::AttackDamage(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target,
                                       bool actorStyle) const {
  // In actor style an actor strikes with the attack of its current hand; monsters, and actors
  // outside actor style, use the plain attack.
  const auto* actor = dynamic_cast<const TLcfgPlayerItem*>(&attacker);
  const int32_t attack = actorStyle && actor ? actor->GetHandAttack() : attacker.GetAttack();
  // Attack 100 against defence 40 gives 50 − 10 = 40. A front-row bonus makes it 40 × 125 / 100 =
  // 50, and a back-row guard then makes it 50 × 75 / 100 = 37.
  int32_t b = std::max(0, attack / 2 - target.GetDefence() / 4);
  if (FrontRowBonus(attacker)) b = b * 125 / 100;
  // The attributes come from the attacker's weapon.
  int32_t d = AttributeScale(b, target, [&](int id) { return attacker.WeaponHasAttribute(id); });
  if ((actorStyle || target.IsActor()) && BackRowGuard(target))
    d = static_cast<int32_t>(int64_t{d} * 75 / 100);
  return d;
}

int32_t TLcfgBattleRules::Vary(int32_t value, int32_t variance) const {
  // Damage of 0 or less, or no variance, passes unchanged, so healing values are never varied.
  if (value <= 0 || variance <= 0) return value;
  // The spread l is value × variance / 10, at least 1. For value 50 with variance 4, l = 20, and
  // the result is 50 + Roll(21) − 10.
  const int32_t l = std::max<int32_t>(1, ClampSum(int64_t{value} * variance / 10, 1, INT32_MAX / 4));
  return ClampSum(int64_t{value} + Roll(l + 1) - l / 2, INT32_MIN, INT32_MAX);
}

bool TLcfgBattleRules::Hit(TLcfgUnitItem& attacker, TLcfgUnitItem& target, bool actorStyle) {
  if (!actorStyle) {
    // Only a monster-style hit resets the message line to 1. An actor-style hit keeps the line its
    // caller set.
    MessageLine = 1;
    Effects.ClearLines(1);
  }
  if (target.StateAvoidsAttacks()) {
    ShowMiss(target, true);
    return false;
  }
  const double miss = MissPercent(attacker, target, actorStyle);
  // The miss percentage is compared in hundredths: 37.5 means a miss when Roll(10000) < 3750.
  if (Roll(10000) < miss * 100) {
    ShowMiss(target, true);
    return false;
  }
  double critical = attacker.GetCriticalChance();
  // A target with critical guard, or one on the attacker's own side, is never struck critically.
  if (target.HasCriticalGuard() || attacker.IsSameSide(target)) critical = 0;
  const bool isCritical = Roll(10000) < critical * 100;
  if (isCritical) Effects.FlashScreen(28, 28, 28, 20, 8);
  int32_t damage = AttackDamage(attacker, target, actorStyle);
  // A critical triples the damage and replaces the charge's doubling. Both results are capped at
  // INT32_MAX / 4 before the variance is applied.
  if (isCritical)
    damage = Cap(int64_t{damage} * 3, INT32_MAX / 4);
  else if (attacker.Charged)
    damage = Cap(int64_t{damage} * 2, INT32_MAX / 4);
  // The charge is spent by any hit that gets past both miss checks. A miss returns earlier and
  // keeps it.
  attacker.Charged = false;
  damage = Vary(damage, 4);
  // Normal attacks pass chance 100 and release 10 to ApplyDamage.
  ApplyDamage(target, damage, 100, 10, PopupNew);
  // Weapon states follow only an actor's hit.
  if (attacker.IsActor()) WeaponStates(attacker, target);
  return true;
}

int32_t TLcfgBattleRules::DefendedDamage(const TLcfgUnitItem& target, int32_t amount) {
  // 100 damage to a defender becomes 50, and 25 with super guard. Integer division truncates.
  if (Defending(target)) {
    amount /= 2;
    if (target.HasSuperGuard()) amount /= 2;
  }
  // The 9999 cap applies to every target, defending or not. Negative amounts (healing) pass
  // through.
  return std::min(MaxDamage, amount);
}

void TLcfgBattleRules::Died(TLcfgUnitItem& target) {
  // Only monsters get the defeat sound and the death fade here. An actor at 0 HP gets nothing from
  // this method.
  if (auto* monster = dynamic_cast<TLcfgMonsterItem*>(&target)) {
    Effects.PlaySystemSound(SoundMonsterDefeated);
    monster->StartDeathFade();
  }
}

bool TLcfgBattleRules::ApplyDamage(TLcfgUnitItem& target, int32_t amount, int chance, int release,
                                   int popup) {
  // When the chance fails, nothing is cleared, sounded or changed.
  if (Roll(100) >= chance) return false;
  Effects.ClearLines(MessageLine);
  const int32_t d = DefendedDamage(target, amount);
  // A monster blinks and sounds even for 0 or negative damage. An actor shows its damaged pose
  // only for positive damage.
  if (auto* monster = dynamic_cast<TLcfgMonsterItem*>(&target)) {
    Effects.PlaySystemSound(SoundMonsterDamaged);
    monster->StartBlink(BlinkFrames);
  } else if (d > 0) {
    Effects.ActorDamaged(target);
    Effects.PlaySystemSound(SoundActorDamaged);
  }
  // Zero damage still goes through Damage. A negative result heals by its absolute value instead.
  if (d >= 0) target.Damage(d, true);
  target.PopupTimer = popup;
  if (d < 0) target.Heal(-d);
  if (target.Hp == 0) {
    Died(target);
  } else if (Roll(10) < release) {
    for (size_t i = 0; i < target.StateTurns.size(); ++i) {
      // StateTurns is indexed by state ID − 1, and an entry of 0 means the state is not held.
      if (!target.StateTurns[i]) continue;
      const TLcfStatusItem* state = Context.Data().States.Find(static_cast<int>(i) + 1);
      if (state && Roll(100) < state->HitRelease) target.RemoveState(state->ID);
    }
  }
  return true;
}

void TLcfgBattleRules::WeaponStates(TLcfgUnitItem& attacker, TLcfgUnitItem& target) {
  auto* actor = dynamic_cast<TLcfgPlayerItem*>(&attacker);
  if (!actor || target.Hp <= 0) return;
  // CurrentHand 1 strikes with the item in the shield slot; any other hand uses the weapon slot.
  const int32_t id =
      actor->EquipmentAt(actor->CurrentHand == 1 ? TLcfgPlayerItem::slShield : TLcfgPlayerItem::slWeapon);
  const TLcfItemItem* weapon = Context.Data().Items.Find(id);
  if (!weapon || weapon->Type != TLcfItemItem::itWeapon || weapon->StateChance <= 0) return;
  for (size_t i = 0; i < Context.Data().States.Count(); ++i) {
    const int s = Context.Data().States.ItemAt(i)->ID;
    if (!weapon->HasState(s)) continue;
    // StateMode 0 inflicts each of the weapon's states that the target lacks; mode 1 cures those
    // it holds. Both use the weapon's StateChance.
    if (weapon->StateMode == 0) {
      if (!target.HasState(s)) InflictState(target, s, weapon->StateChance);
    } else if (weapon->StateMode == 1) {
      if (target.HasState(s)) CureState(target, s, weapon->StateChance);
    }
  }
}

void TLcfgBattleRules::SelfDestruct(TLcfgUnitItem& monster, const std::vector<TLcfgUnitItem*>& actors) {
  // The monster leaves the battle before dealing damage, so it can no longer be targeted.
  monster.Present = false;
  Effects.PlaySystemSound(SoundMonsterDefeated);
  if (auto* m = dynamic_cast<TLcfgMonsterItem*>(&monster)) m->StartAppear();
  // Each living actor takes its own hit, rolled and varied independently: attack 120 against
  // defence 60 gives 120 − 30 = 90 before the variance.
  for (TLcfgUnitItem* actor : actors) {
    if (!actor || !actor->IsAlive()) continue;
    MessageLine = 1;
    Effects.ClearLines(1);
    const int32_t damage = std::max(0, monster.GetAttack() - actor->GetDefence() / 2);
    ApplyDamage(*actor, Vary(damage, 4), 100, 10, PopupNew);
  }
}

// ---------------------------------------------------------------- skills

int32_t TLcfgBattleRules::SkillEffect(const TLcfgUnitItem& user, const TLcfgUnitItem& target,
                                      const TLcfSkillItem& skill) const {
  // Power 50, attack 100 with PhysicalRate 10, and spirit 80 with MagicalRate 5 give 50 + 50 + 10
  // = 110.
  int64_t b = int64_t{skill.Power} + int64_t{user.GetAttack()} * skill.PhysicalRate / 20 +
              int64_t{user.GetSpirit()} * skill.MagicalRate / 40;
  // Against enemies, unless the skill ignores defence: defence 60 and spirit 40 with those rates
  // subtract 15 + 2, which leaves 93.
  if (skill.Scope <= TLcfSkillItem::scAllEnemies && !skill.IgnoreDefense)
    b -= int64_t{target.GetDefence()} * skill.PhysicalRate / 40 +
         int64_t{target.GetSpirit()} * skill.MagicalRate / 80;
  // Clamped to at least 0 before attributes and variance are applied.
  const int32_t base = ClampSum(b, 0, INT32_MAX / 4);
  const int32_t scaled = AttributeScale(base, target, [&](int id) { return skill.HasAttribute(id); });
  return Vary(scaled, skill.Variance);
}

bool TLcfgBattleRules::ApplySkill(TLcfgUnitItem& user, TLcfgUnitItem& target, const TLcfSkillItem& skill) {
  // An absent target is never affected and shows no miss text.
  if (!target.Present) return false;
  const bool wasDead = target.Hp == 0;
  const int32_t e = SkillEffect(user, target, skill);
  int chance = skill.HitRate;
  const bool enemies = skill.Scope <= TLcfSkillItem::scAllEnemies;
  // Failure message 3 on an enemy skill turns the hit rate into an attack-like evasion check
  // without the row rule. Hit rate 90 against equal agility leaves x = 10, so the chance is 90.
  // Evasion armour counts only when evasion is not ignored.
  if (skill.FailureMessage == 3 && enemies) {
    double x = 100 - static_cast<int32_t>(int64_t{chance} * user.StateHitRate() / 100);
    if (!user.HandWeaponIgnoresEvasion()) {
      x = ((static_cast<double>(target.GetAgility()) / user.GetAgility() - 1) * 0.5 + 1) * x;
      if (target.HasEvasionArmour()) x += 25;
    }
    if (!target.CanAct()) x = 0;
    chance = 100 - static_cast<int>(std::trunc(x));
  }
  const TLcfDataBase& data = Context.Data();
  // Attribute shifts happen only for skills that affect attribute defence. Each carried attribute
  // rolls the chance on its own.
  auto eachAttribute = [&](auto action) {
    if (!skill.AffectAttributeDefence) return;
    for (size_t i = 0; i < data.Attributes.Count(); ++i) {
      const int id = data.Attributes.ItemAt(i)->ID;
      if (skill.HasAttribute(id) && Roll(100) < chance) action(id);
    }
  };
  bool effect = false;
  // SP and stat changes use the effect clamped to 0..999.
  const int32_t amount = Cap(std::max(e, 0), MaxSpAmount);
  if (!enemies) {
    // A dead ally is affected only by a skill that carries the death state, such as one that cures
    // it.
    if (!target.IsAlive() && !skill.HasState(TLcfgUnitItem::DeathState)) return false;
    Effects.ClearLines(MessageLine);
    // HP healing needs a living target and a positive effect, capped at 9999. A revived target is
    // healed further below.
    if (skill.Affects[0] && Roll(100) < chance && target.IsAlive() && std::min(MaxDamage, e) > 0) {
      target.Heal(std::min(MaxDamage, e));
      effect = true;
    }
    if (skill.Affects[1] && Roll(100) < chance) {
      target.GainSp(amount);
      effect = true;
    }
    // Affects entries 2 to 5 map to battle modifiers 2 to 5, raised by the SP-sized amount.
    for (int stat = 0; stat < 4; ++stat)
      if (skill.Affects[2 + stat] && Roll(100) < chance && target.ChangeBattleModifier(2 + stat, amount) != 0)
        effect = true;
    eachAttribute([&](int id) { effect |= target.ShiftAttributeUp(id); });
  } else {
    if (!target.IsAlive()) return false;
    Effects.ClearLines(MessageLine);
    bool struck = false;
    if (skill.Affects[0] && skill.Absorb) {
      if (Roll(100) < chance) {
        // An absorbed amount never exceeds the target's current HP, so the user is healed by
        // exactly what the target lost.
        const int32_t d = std::min(target.Hp, DefendedDamage(target, e));
        if (d > 0) {
          target.Damage(d, true);
          user.Heal(d);
          if (target.Hp == 0) Died(target);
          struck = effect = true;
        }
      }
      // A target killed by the absorb ends the skill, so no SP, stat or state effects follow.
      if (!target.IsAlive()) return effect;
    }
    if (skill.Affects[1] && skill.Absorb && Roll(100) < chance) {
      const int32_t d = std::min(target.Sp, amount);
      if (d > 0) {
        target.LoseSp(d);
        user.GainSp(d);
        struck = effect = true;
      }
    }
    if (skill.Affects[0] && !skill.Absorb) {
      // Plain damage uses the skill's PhysicalRate as its state-release roll out of 10.
      if (ApplyDamage(target, e, chance, skill.PhysicalRate, PopupNew)) struck = effect = true;
      if (!target.IsAlive()) return effect;
    }
    if (skill.Affects[1] && !skill.Absorb && Roll(100) < chance && target.LoseSp(amount) > 0)
      struck = effect = true;
    // Stats and attribute defences drop only when the HP or SP part struck, or when the skill has
    // neither part.
    if (struck || (!skill.Affects[0] && !skill.Affects[1])) {
      for (int stat = 0; stat < 4; ++stat)
        if (skill.Affects[2 + stat] && Roll(100) < chance &&
            target.ChangeBattleModifier(2 + stat, -amount) != 0)
          effect = true;
      if (!target.IsAlive()) return effect;
      eachAttribute([&](int id) { effect |= target.ShiftAttributeDown(id); });
    }
  }
  // A scope from scSelf on with StateEffect 0 cures, and so does a lower scope with a nonzero
  // StateEffect. The other two combinations inflict.
  const bool cures = (skill.Scope >= TLcfSkillItem::scSelf) == (skill.StateEffect == 0);
  for (size_t i = 0; i < data.States.Count(); ++i) {
    const int s = data.States.ItemAt(i)->ID;
    if (!skill.HasState(s)) continue;
    if (cures ? CureState(target, s, chance) : InflictState(target, s, chance)) effect = true;
  }
  // A target that was dead and now has HP after a cure gets e − 1 more HP when the skill affects
  // HP. Otherwise it gets e percent of its maximum minus 1: a maximum of 500 with e = 30 gives
  // 149.
  if (cures && wasDead && target.Hp > 0) {
    const int64_t hp = skill.Affects[0] ? int64_t{e} - 1 : int64_t{e} * target.GetMaxHp() / 100 - 1;
    if (hp > 0) target.Heal(ClampSum(hp, 0, MaxDamage));
  }
  // With no effect at all, the miss text shows. The evade sound plays only for failure message 3.
  if (!effect) {
    Effects.ClearLines(MessageLine);
    Effects.ShowMissText(target);
    if (skill.FailureMessage == 3) Effects.PlaySystemSound(SoundEvaded);
  }
  return effect;
}

bool TLcfgBattleRules::InflictState(TLcfgUnitItem& target, int state, int chance) {
  // A state already held counts as success without any roll.
  if (target.HasState(state)) return true;
  const TLcfStatusItem* record = Context.Data().States.Find(state);
  if (!record) return false;
  const int rank = target.GetStateRank(state);
  int64_t p = chance;
  // Chance 80 at a rank whose state chance is 50 becomes 40. Armour resistance 25 then leaves 30,
  // so the state lands when Roll(100) < 30. Ranks outside 0..4 keep the raw chance.
  if (rank >= 0 && rank <= 4) p = p * record->Chance(rank) / 100;
  const int64_t resist = target.GetArmourStateResistance(state);
  if (Roll(100) >= p * (100 - resist) / 100) return false;
  target.AddState(state);
  // AddState may still refuse the state, and that counts as a failure.
  if (!target.HasState(state)) return false;
  Effects.ClearLines(MessageLine);
  // A state that leaves the target at 0 HP counts as a defeat.
  if (target.Hp == 0) Died(target);
  return true;
}

bool TLcfgBattleRules::CureState(TLcfgUnitItem& target, int state, int chance) {
  // The chance is rolled before checking whether the state is held.
  if (Roll(100) >= chance || !target.HasState(state)) return false;
  target.RemoveState(state);
  Effects.ClearLines(MessageLine);
  return true;
}

void TLcfgBattleRules::ShowMiss(TLcfgUnitItem& target, bool sound) {
  Effects.ClearLines(MessageLine);
  if (sound) Effects.PlaySystemSound(SoundEvaded);
  Effects.ShowMissText(target);
}

void TLcfgBattleRules::ApplyMedicine(TLcfgUnitItem& target, const TLcfItemItem& item) {
  Effects.ClearLines(MessageLine);
  if (item.KoOnly && target.Hp > 0) return;
  // When EquipByClass is 0, only actors allowed by both the item's actor list and its class list
  // are helped.
  if (Context.Data().System.EquipByClass == 0) {
    const auto* actor = dynamic_cast<const TLcfgPlayerItem*>(&target);
    if (!actor || !item.UsableByActor(actor->ID) || !item.UsableByClass(actor->GetClassId())) return;
  }
  const bool wasDead = target.Hp == 0;
  // A maximum of 400 with 50 % and 0 flat gives 200. This is given only to living targets here.
  const int64_t hp = int64_t{target.GetMaxHp()} * item.RecoverHpPercent / 100 + item.RecoverHp;
  if ((item.RecoverHpPercent > 0 || item.RecoverHp > 0) && target.IsAlive())
    target.Heal(ClampSum(hp, 0, MaxDamage));
  if (item.RecoverSpPercent > 0 || item.RecoverSp > 0)
    target.GainSp(
        ClampSum(int64_t{target.GetMaxSp()} * item.RecoverSpPercent / 100 + item.RecoverSp, 0, MaxSpAmount));
  // Every state the item lists is cured with chance 100.
  for (size_t i = 0; i < Context.Data().States.Count(); ++i) {
    const int s = Context.Data().States.ItemAt(i)->ID;
    if (item.HasState(s)) CureState(target, s, 100);
  }
  // A dead target revived by those cures gets hp − 1, here 199, on top of the HP it has.
  if (wasDead && target.Hp > 0) target.Heal(ClampSum(hp - 1, 0, MaxDamage));
}

int TLcfgBattleRules::ReflectedTargetKind(const TLcfgUnitItem& user, int targetKind,
                                          const std::vector<TLcfgUnitItem*>& targets) {
  const bool aimedAtActors =
      targetKind == TLcfgUnitActItem::tkOneActor || targetKind == TLcfgUnitActItem::tkAllActors;
  const bool aimedAtMonsters =
      targetKind == TLcfgUnitActItem::tkOneMonster || targetKind == TLcfgUnitActItem::tkAllMonsters;
  // Only a skill aimed across sides can be reflected: a monster's at actors, or an actor's at
  // monsters.
  if (!(user.IsMonster() ? aimedAtActors : aimedAtMonsters)) return 0;
  // One reflecting target among those aimed at is enough to turn the whole skill back.
  if (!std::any_of(targets.begin(), targets.end(),
                   [](const TLcfgUnitItem* t) { return t && t->StateReflects(); }))
    return 0;
  const bool single =
      targetKind == TLcfgUnitActItem::tkOneActor || targetKind == TLcfgUnitActItem::tkOneMonster;
  if (user.IsMonster()) return single ? TLcfgUnitActItem::tkOneMonster : TLcfgUnitActItem::tkAllMonsters;
  return single ? TLcfgUnitActItem::tkOneActor : TLcfgUnitActItem::tkAllActors;
}

int32_t TLcfgBattleRules::ComboCount(const TLcfgPlayerItem& actor) const {
  // A combo applies only while the combo command is the command the actor chose last.
  if (actor.ComboCommand < 1 || actor.ComboCommand != actor.LastBattleCommand) return 1;
  const TLcfBattleCMDItem* command = Context.Data().Battle.Commands.Find(actor.ComboCommand);
  if (!command || command->Type < TLcfBattleCMDItem::ctAttack ||
      command->Type > TLcfBattleCMDItem::ctSkillSubset)
    return 1;
  // The count is clamped to 1..99.
  return std::clamp(actor.ComboCount, 1, 99);
}

int32_t TLcfgBattleRules::HandHitCount(const TLcfgPlayerItem& actor, int hand) const {
  const int32_t id = actor.EquipmentAt(hand == 1 ? TLcfgPlayerItem::slShield : TLcfgPlayerItem::slWeapon);
  const TLcfItemItem* weapon = Context.Data().Items.Find(id);
  // A non-weapon item in the slot counts as no weapon, which leaves only the combo count.
  if (weapon && weapon->Type != TLcfItemItem::itWeapon) weapon = nullptr;
  const int64_t twice = weapon && weapon->DualAttack ? 2 : 1;
  int64_t repetitions = 0;
  if (weapon)
    if (const TLcfCBADataItem* setting = weapon->BattlerAnimations.Find(actor.ID))
      repetitions = std::clamp(setting->Repetitions, 0, 99);
  const int64_t combo = ComboCount(actor);
  // Combo 3 with 1 repetition and a weapon that strikes twice gives 3 × 2 × 2 = 12.
  return static_cast<int32_t>(combo * (repetitions + 1) * twice);
}

// ---------------------------------------------------------------- the flow's figures

int32_t TLcfgBattleRules::EscapeChance(int32_t monsterAgility, int32_t partyAgility) {
  // Both agilities are at least 1. Monsters 60 against party 80 give 0.75, so 150 − 75 = 75.
  // Monsters 9 against 8 give 112.5, which rounds to 112, so 38.
  const double ratio = static_cast<double>(std::max(monsterAgility, 1)) / std::max(partyAgility, 1);
  const double rounded = std::nearbyint(100 * ratio);  // ties to even
  // Clamped to 0..100 percent.
  return static_cast<int32_t>(std::clamp(150 - rounded, 0.0, 100.0));
}

int32_t TLcfgBattleRules::GaugeStep(int64_t agilitySum, int32_t agility) {
  // A battler that is not counted in the sum (an absent actor) can reach a divisor of
  // 0: its gauge then fills in one step.
  const int64_t divisor = agilitySum * 100 / (int64_t{agility} + 1);
  if (divisor <= 0) return GaugeFull;
  // A divisor above GaugeFull is limited to GaugeFull + 1, so the step is 0.
  return static_cast<int32_t>(GaugeFull / std::min<int64_t>(divisor, GaugeFull + 1));
}

void TLcfgBattleRules::StateTurns(TLcfgUnitItem& unit) {
  const TLcfDataBase& data = Context.Data();
  for (size_t i = 0; i < unit.StateTurns.size(); ++i) {
    if (!unit.StateTurns[i]) continue;
    const int s = static_cast<int>(i) + 1;
    const TLcfStatusItem* state = data.States.Find(s);
    if (!state) continue;
    // Once a state has been held longer than HoldTurns, it may lift with its AutoRelease percent
    // chance each action. A lifted state has no HP or SP effect that turn.
    if (unit.StateTurns[i] > state->HoldTurns && Roll(100) < state->AutoRelease) {
      unit.RemoveState(s);
      continue;
    }
    unit.SetStateTurns(s, unit.StateTurns[i] + 1);
    // The flat change plus a percent of the maximum, clamped to 0..9999: 10 + 5 % of 400 gives 30.
    const int32_t hp = ClampSum(
        int64_t{state->HpChangeBattle} + int64_t{unit.GetMaxHp()} * state->HpChangeBattlePercent / 100, 0,
        MaxDamage);
    // HP type 0 damages without killing, and type 1 heals. Other types do nothing.
    if (state->HpChangeType == 0 && hp > 0)
      unit.DamageNoKill(hp);
    else if (state->HpChangeType == 1 && hp > 0)
      unit.Heal(hp);
    // SP uses the same sum with a cap of 999. Type 0 drains and type 1 restores.
    const int32_t sp = ClampSum(
        int64_t{state->SpChangeBattle} + int64_t{unit.GetMaxSp()} * state->SpChangeBattlePercent / 100, 0,
        MaxSpAmount);
    if (state->SpChangeType == 0)
      unit.LoseSp(sp);
    else if (state->SpChangeType == 1)
      unit.GainSp(sp);
  }
}

TLcfgBattleRules::TRewards TLcfgBattleRules::CountRewards(const std::vector<TLcfgMonsterItem*>& troop) const {
  TRewards rewards;
  int64_t exp = 0, gold = 0;
  for (const TLcfgMonsterItem* monster : troop) {
    // Absent monsters, whether defeated or fled, earn nothing.
    if (!monster || !monster->Present) continue;
    const TLcfMonsterItem& record = *monster->Record();
    // Negative experience or gold counts as 0.
    exp += std::max(record.Exp, 0);
    gold += std::max(record.Gold, 0);
    // A drop is rolled only when the monster has an item, one roll per monster. The drop lands
    // when DropChance ≥ Roll(100).
    if (record.DropItem > 0 && record.DropChance >= Roll(100)) rewards.Items.push_back(record.DropItem);
  }
  // The totals are added in 64 bits, then passed through ClampSum with the bounds 0 and INT32_MAX.
  rewards.Exp = ClampSum(exp, 0, INT32_MAX);
  rewards.Gold = ClampSum(gold, 0, INT32_MAX);
  return rewards;
}
