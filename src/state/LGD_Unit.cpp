/*
 * Holds the battler rules that actors and monsters share: stats with battle modifiers and state
 * halving or doubling, HP and SP changes with their popups, the held-state table and its
 * priorities, attribute shifts, and whether a skill may be used. Each state's data is looked up in
 * the context's database by ID, and StateTurns and AttributeShifts are indexed by ID minus 1 and
 * grow on demand. Sums are taken in 64 bits and clamped with ClampSum. Battle-only reactions
 * depend on the system's CurrentScene, and Data and Host fail an assertion when there is no
 * context.
 */
#include "state/LGD_Unit.h"

#include <algorithm>

#include "database/LD_DataBase.h"
#include "state/GameContext.h"
#include "state/LGD_Party.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

namespace {
// Scene numbers compared with the system's CurrentScene; the colour and timer values are what
// ShowPopup is given.
constexpr int SceneMenu = 1;
constexpr int SceneBattle = 2;
constexpr int HealColor = 9;
constexpr int DamageColor = 0;
constexpr int PopupShown = 131;
constexpr int PopupFatal = 127;
}  // namespace

const TLcfDataBase& TLcfgUnitItem::Data() const {
  if (!Context) RaiseAssertion("LGD_Unit", __LINE__);
  return Context->Data();
}

TPartyHost& TLcfgUnitItem::Host() const {
  if (!Context) RaiseAssertion("LGD_Unit", __LINE__);
  return Context->Host();
}

// With no context or system state the battler counts as outside battle, so AddState and
// RemoveState skip their battle reactions.
bool TLcfgUnitItem::InBattle() const {
  return Context && Context->System && Context->System->CurrentScene == SceneBattle;
}

bool TLcfgUnitItem::InMenu() const {
  return Context && Context->System && Context->System->CurrentScene == SceneMenu;
}

const TLcfStatusItem* TLcfgUnitItem::StateRecord(int state) const {
  return Data().States.Find(state);
}

// Leaves HP, SP, states and row untouched; ResetBattler calls it before clearing the screen
// fields.
void TLcfgUnitItem::ClearBattleFields() {
  Action.Reset();
  BattleModifiers.fill(0);
  AttributeShifts.clear();
  Gauge = 0;
  ActingStatus = 0;
  ActionCount = 0;
  Charged = false;
}

void TLcfgUnitItem::ResetBattler() {
  Present = true;
  ClearBattleFields();
  Facing = Pose = ScreenX = ScreenY = HomeX = HomeY = TargetX = TargetY = MoveCounter = 0;
  PopupTimer = PopupValue = PopupColor = 0;
  ShakeAmplitude = ShakeSpeed = ShakeDuration = 0;
  ShakePhase = 0;
  TopStates.fill(0);
}

// ---------------------------------------------------------------- stats

int32_t TLcfgUnitItem::ApplyStateRule(int32_t value, int param) const {
  // Params 0 and 1 are attack and defence, 2 and 3 spirit and agility, as the Get methods pass
  // them. Example: value 7 with one halving state gives 3; value 1 gives 1, never 0; a halving and
  // a doubling state held together leave 7.
  if (param <= 1) {
    // Attack and defence: every held state counts, and halving and doubling cancel.
    bool halves = false, doubles = false;
    for (size_t i = 0; i < StateTurns.size(); ++i) {
      if (!StateTurns[i]) continue;
      const TLcfStatusItem* state = StateRecord(static_cast<int>(i) + 1);
      if (!state || !state->AffectsParam[param]) continue;
      if (state->ParamEffect == 0) halves = true;
      if (state->ParamEffect == 1) doubles = true;
    }
    if (halves && !doubles) return std::max(value / 2, 1);
    if (doubles && !halves) return value * 2;
    return value;
  }
  // Spirit and agility: only the held state of lowest ID that affects the stat.
  for (size_t i = 0; i < StateTurns.size(); ++i) {
    if (!StateTurns[i]) continue;
    const TLcfStatusItem* state = StateRecord(static_cast<int>(i) + 1);
    if (!state || !state->AffectsParam[param]) continue;
    if (state->ParamEffect == 0) return std::max(value / 2, 1);
    if (state->ParamEffect == 1) return value * 2;
    return value;
  }
  return value;
}

int32_t TLcfgUnitItem::GetAttack() const {
  // Base plus modifier is clamped to 1..9999 before the state rule, so a doubled stat can reach
  // 19998.
  return ApplyStateRule(ClampSum(int64_t{GetBaseAttack()} + BattleModifiers[0], 1, MaxEffective), 0);
}
int32_t TLcfgUnitItem::GetDefence() const {
  return ApplyStateRule(ClampSum(int64_t{GetBaseDefence()} + BattleModifiers[1], 1, MaxEffective), 1);
}
int32_t TLcfgUnitItem::GetSpirit() const {
  return ApplyStateRule(ClampSum(int64_t{GetBaseSpirit()} + BattleModifiers[2], 1, MaxEffective), 2);
}
int32_t TLcfgUnitItem::GetAgility() const {
  return ApplyStateRule(ClampSum(int64_t{GetBaseAgility()} + BattleModifiers[3], 1, MaxEffective), 3);
}

int32_t TLcfgUnitItem::ChangeBattleModifier(int stat, int32_t delta) {
  int32_t base;
  switch (stat) {
    case stAttack:
      base = GetBaseAttack();
      break;
    case stDefence:
      base = GetBaseDefence();
      break;
    case stSpirit:
      base = GetBaseSpirit();
      break;
    case stAgility:
      base = GetBaseAgility();
      break;
    default:
      return 0;
  }
  // stAttack..stAgility (2..5) index BattleModifiers 0..3.
  int32_t& modifier = BattleModifiers[stat - stAttack];
  const int32_t old = modifier;
  // Example: base 100, old modifier 90, delta +30 caps at 100 and answers 10. With base 101 the
  // floor is -50, by integer division.
  modifier = ClampSum(int64_t{old} + delta, -(base / 2), base);
  return modifier - old;
}

int32_t TLcfgUnitItem::SpCost(const TLcfSkillItem& skill) const {
  if (skill.SpPercent) {
    // Percent cost: MaxSp 250 at 10% costs 25, and half-SP equipment makes it 12.
    const int32_t cost = ClampSum(int64_t{GetMaxSp()} * skill.SpCostPercent / 100, INT32_MIN, INT32_MAX);
    return HasHalfSpCost() ? cost / 2 : cost;
  }
  // A halved fixed cost rounds up: 5 becomes 3.
  return HasHalfSpCost() ? ClampSum((int64_t{skill.SpCost} + 1) / 2, INT32_MIN, INT32_MAX) : skill.SpCost;
}

// ---------------------------------------------------------------- HP and SP

void TLcfgUnitItem::ShowPopup(int32_t value, int color, int timer) {
  PopupValue = value;
  PopupColor = color;
  PopupTimer = timer;
}

int32_t TLcfgUnitItem::Heal(int32_t amount) {
  // Dead battlers are not healed. A living one keeps at least 1 HP even with MaxHp 0 or a negative
  // amount. The popup shows the amount asked for: Hp 90 of 100 healed by 50 shows 50 but answers
  // 10.
  if (Hp == 0) return 0;
  const int32_t old = Hp;
  Hp = ClampSum(int64_t{Hp} + amount, 1, std::max(GetMaxHp(), 1));
  ShowPopup(amount, HealColor, PopupShown);
  return Hp - old;
}

bool TLcfgUnitItem::TakeHp(int32_t amount, bool canKill) {
  // Clamped to 0..MaxHp, so a negative amount cannot lift HP past the maximum. With canKill,
  // reaching 0 goes through AddState(DeathState), which sets HP to 0 and runs the state
  // bookkeeping. Without canKill the battler keeps 1 HP, and the answer is still true.
  const int32_t left = ClampSum(int64_t{Hp} - amount, 0, GetMaxHp());
  if (left > 0) {
    Hp = left;
    return false;
  }
  if (canKill)
    AddState(DeathState);
  else
    Hp = 1;
  return true;
}

int32_t TLcfgUnitItem::Damage(int32_t amount, bool canKill) {
  if (Hp == 0) return 0;
  const int32_t old = Hp;
  const bool fatal = TakeHp(amount, canKill);
  // A blow that reaches 0 uses the fatal timer whether or not the battler died.
  ShowPopup(amount, DamageColor, fatal ? PopupFatal : PopupShown);
  return old - Hp;
}

int32_t TLcfgUnitItem::DamageRegen(int32_t amount, bool canKill) {
  if (Hp == 0) return 0;
  const int32_t old = Hp;
  TakeHp(amount, canKill);
  const int32_t lost = old - Hp;
  // Nothing is shown for no loss. A killing loss shows the amount asked for, a survived one the HP
  // actually lost. Example: Hp 30, amount 50, no kill leaves Hp 1 and shows and answers 29.
  if (lost > 0) ShowPopup(canKill ? amount : lost, DamageColor, PopupFatal);
  return lost;
}

int32_t TLcfgUnitItem::DamageNoKill(int32_t amount) {
  // A dead battler keeps its 0 HP: lifting it to 1 would leave it alive while it
  // still holds the death state.
  if (Hp == 0) return 0;
  const int32_t old = Hp;
  // Example: Hp 10 and amount 50 leave Hp 1, and the loss is 9.
  Hp = std::max(ClampSum(int64_t{Hp} - amount, 0, GetMaxHp()), 1);
  const int32_t lost = old - Hp;
  if (lost > 0) ShowPopup(lost, DamageColor, PopupShown);
  return lost;
}

int32_t TLcfgUnitItem::GainSp(int32_t amount) {
  const int32_t old = Sp;
  Sp = ClampSum(int64_t{Sp} + amount, 0, GetMaxSp());
  return Sp - old;
}

int32_t TLcfgUnitItem::LoseSp(int32_t amount) {
  const int32_t old = Sp;
  Sp = ClampSum(int64_t{Sp} - amount, 0, GetMaxSp());
  return old - Sp;
}

int TLcfgUnitItem::HpColor() const {
  // The colour is 5 at 0 HP, 4 at or below a quarter of MaxHp (25 of 100), otherwise 0. SpColor
  // stays 0 when MaxSp is 0.
  if (Hp == 0) return 5;
  return Hp <= GetMaxHp() / 4 ? 4 : 0;
}

int TLcfgUnitItem::SpColor() const {
  const int32_t maxSp = GetMaxSp();
  return maxSp > 0 && Sp <= maxSp / 4 ? 4 : 0;
}

void TLcfgUnitItem::ClampHpSp() {
  Hp = std::clamp(Hp, 0, GetMaxHp());
  Sp = std::clamp(Sp, 0, GetMaxSp());
}

// ---------------------------------------------------------------- states

int TLcfgUnitItem::GetStateTurns(int state) const {
  // IDs outside the vector read as not held.
  if (state < 1 || static_cast<size_t>(state) > StateTurns.size()) return 0;
  return StateTurns[state - 1];
}

void TLcfgUnitItem::SetStateTurns(int state, int turns) {
  // Only IDs with a database record are stored. The vector grows to at least the database's state
  // count, so later IDs fit without another resize. Turns are capped at 0xFFFF to fit uint16.
  // Setting 0 drops a state without RemoveState's death and top-state handling.
  if (state < 1 || !StateRecord(state)) return;
  if (static_cast<size_t>(state) > StateTurns.size())
    StateTurns.resize(std::max(static_cast<size_t>(state), Data().States.Count()), 0);
  StateTurns[state - 1] = static_cast<uint16_t>(std::clamp(turns, 0, 0xFFFF));
}

void TLcfgUnitItem::AddState(int state) {
  if (state < 1 || !StateRecord(state)) return;
  // An already held state has its turn count restarted at 1.
  SetStateTurns(state, 1);
  if (state == DeathState) Hp = 0;
  // Held states far below the highest priority give way.
  int32_t highest = INT32_MIN;
  for (size_t i = 0; i < StateTurns.size(); ++i)
    if (StateTurns[i])
      if (const TLcfStatusItem* held = StateRecord(static_cast<int>(i) + 1))
        highest = std::max(highest, held->Priority);
  for (size_t i = 0; i < StateTurns.size(); ++i) {
    if (!StateTurns[i]) continue;
    const TLcfStatusItem* held = StateRecord(static_cast<int>(i) + 1);
    if (held && int64_t{held->Priority} <= int64_t{highest} - 10) RemoveState(static_cast<int>(i) + 1);
  }
  ChooseTopStates();
  // The rest applies only in battle: the pose is chosen again and a turn that can no longer be
  // taken is dropped.
  if (!InBattle()) return;
  Host().ChooseBattlePose(*this);
  // Berserk or confusion cancels the charge, and a monster picks its new action at once.
  if ((IsBerserk() || IsConfused()) && Action.Kind != 5) {
    Charged = false;
    if (IsMonster()) ChooseAutoAction();
  }
  if (!CanAct()) {
    Charged = false;
    Action.Kind = TLcfgUnitActItem::akNone;
  }
  if (Action.Kind == TLcfgUnitActItem::akSkill && !CanUseSkill(Action.SkillId)) {
    Charged = false;
    Action.Kind = TLcfgUnitActItem::akNone;
  }
  // A battler that died also loses its modifiers, shifts, charge and gauge.
  if (Hp == 0) {
    BattleModifiers.fill(0);
    ClearAttributeShifts();
    Charged = false;
    Gauge = 0;
  }
}

void TLcfgUnitItem::RemoveState(int state) {
  if (state < 1 || !StateRecord(state) || StateIsLocked(state)) return;
  // The restriction flags are read before removal, so losing berserk or confusion cancels the
  // action chosen under it.
  const bool wasBerserk = IsBerserk(), wasConfused = IsConfused();
  if (static_cast<size_t>(state) <= StateTurns.size()) StateTurns[state - 1] = 0;
  // Removing death revives the battler with at least 1 HP.
  if (state == DeathState) Hp = std::max(Hp, 1);
  ChooseTopStates();
  if (!InBattle()) return;
  if ((wasBerserk && !IsBerserk()) || (wasConfused && !IsConfused())) Action.Kind = TLcfgUnitActItem::akNone;
  if (IsActor()) Host().ChooseBattlePose(*this);
}

int TLcfgUnitItem::GetTopState() const {
  int top = 0;
  int32_t best = INT32_MIN;
  for (size_t i = 0; i < StateTurns.size(); ++i) {
    if (!StateTurns[i]) continue;
    const TLcfStatusItem* state = StateRecord(static_cast<int>(i) + 1);
    // >= lets ties go to the higher ID: states 3 and 7 at equal priority give 7.
    if (state && state->Priority >= best) {
      best = state->Priority;
      top = static_cast<int>(i) + 1;
    }
  }
  return top;
}

// Fills up to five slots with held state IDs by falling priority, ties going to the higher ID.
// Each pass skips IDs already chosen, and the first pass that finds nothing ends the search,
// leaving the later slots 0.
void TLcfgUnitItem::ChooseTopStates() {
  TopStates.fill(0);
  for (int k = 0; k < 5; ++k) {
    int32_t best = INT32_MIN;
    for (size_t i = 0; i < StateTurns.size(); ++i) {
      const int id = static_cast<int>(i) + 1;
      if (!StateTurns[i] || std::find(TopStates.begin(), TopStates.begin() + k, id) != TopStates.begin() + k)
        continue;
      const TLcfStatusItem* state = StateRecord(id);
      if (state && state->Priority >= best) {
        best = state->Priority;
        TopStates[k] = id;
      }
    }
    if (!TopStates[k]) break;
  }
}

void TLcfgUnitItem::EndBattleStates() {
  Action.Reset();
  BattleModifiers.fill(0);
  for (size_t i = 0; i < StateTurns.size(); ++i) {
    if (!StateTurns[i]) continue;
    const TLcfStatusItem* state = StateRecord(static_cast<int>(i) + 1);
    // States that are not persistent, or that release on their own, end with the battle.
    if (state && (!state->Persistent || state->AutoRelease > 0)) RemoveState(static_cast<int>(i) + 1);
  }
  ClearAttributeShifts();
  Charged = false;
  ActingStatus = 0;
}

void TLcfgUnitItem::FullRecovery() {
  // Zeroes every state directly, so neither locks nor RemoveState's battle handling apply; the top
  // states are rebuilt afterwards.
  std::fill(StateTurns.begin(), StateTurns.end(), 0);
  Hp = GetMaxHp();
  Sp = GetMaxSp();
  ChooseTopStates();
}

namespace {
// True as soon as a held state with a database record passes the test. Callers whose test always
// answers false use it to visit every held state.
template <class Test>
bool AnyHeldState(const TLcfgUnitItem& unit, const TLcfDataBase& data, Test test) {
  for (size_t i = 0; i < unit.StateTurns.size(); ++i) {
    if (!unit.StateTurns[i]) continue;
    const TLcfStatusItem* state = data.States.Find(static_cast<int>(i) + 1);
    if (state && test(*state)) return true;
  }
  return false;
}
}  // namespace

bool TLcfgUnitItem::CanAct() const {
  return !AnyHeldState(*this, Data(), [](const TLcfStatusItem& s) { return s.Restriction == 1; });
}
// Stricter than !CanAct: only restricting states that never release on their own count.
bool TLcfgUnitItem::IsOutOfAction() const {
  return AnyHeldState(*this, Data(),
                      [](const TLcfStatusItem& s) { return s.Restriction == 1 && s.AutoRelease == 0; });
}
bool TLcfgUnitItem::IsBerserk() const {
  return AnyHeldState(*this, Data(), [](const TLcfStatusItem& s) { return s.Restriction == 2; });
}
bool TLcfgUnitItem::IsConfused() const {
  return AnyHeldState(*this, Data(), [](const TLcfStatusItem& s) { return s.Restriction == 3; });
}
bool TLcfgUnitItem::StateAvoidsAttacks() const {
  return AnyHeldState(*this, Data(), [](const TLcfStatusItem& s) { return s.Evasion != 0; });
}
bool TLcfgUnitItem::StateReflects() const {
  return AnyHeldState(*this, Data(), [](const TLcfStatusItem& s) { return s.Reflect != 0; });
}
bool TLcfgUnitItem::StateLocksEquipment() const {
  return AnyHeldState(*this, Data(), [](const TLcfStatusItem& s) { return s.FixedEquipment != 0; });
}

int32_t TLcfgUnitItem::StateHitRate() const {
  int32_t rate = 100;
  bool any = false;
  // Takes the lowest rate among held states, ignoring the start value, so states at 90 and 70 give
  // 70, and a single state at 120 gives 120. With no state held the rate is 100.
  AnyHeldState(*this, Data(), [&](const TLcfStatusItem& s) {
    rate = any ? std::min(rate, s.HitRate) : s.HitRate;
    any = true;
    return false;
  });
  return rate;
}

// ---------------------------------------------------------------- attributes

int TLcfgUnitItem::GetAttributeShift(int attribute) const {
  // Stored as shift + 1, and growth fills with 1, so 1 means no shift. IDs outside the vector read
  // as 0.
  if (attribute < 1 || static_cast<size_t>(attribute) > AttributeShifts.size()) return 0;
  return AttributeShifts[attribute - 1] - 1;
}

int TLcfgUnitItem::GetEffectiveAttributeRank(int attribute) const {
  // A rank is A to E; a shift taken before the rank itself moved cannot leave that range.
  return std::clamp(GetAttributeRank(attribute) + GetAttributeShift(attribute), 0, 4);
}

bool TLcfgUnitItem::ShiftAttributeDown(int attribute) {
  if (attribute < 1 || !Data().Attributes.Find(attribute)) return false;
  const int shift = GetAttributeShift(attribute);
  // Shifts stay within -1..1. A shift down works from shift 0 or 1 when the rank is at least 1; a
  // shift up from -1 or 0 when the rank is at most 3. Example: rank 2 at shift 0 shifted down
  // stores 0, which reads as shift -1.
  if (GetAttributeRank(attribute) < 1 || shift < 0) return false;
  if (static_cast<size_t>(attribute) > AttributeShifts.size())
    AttributeShifts.resize(std::max(static_cast<size_t>(attribute), Data().Attributes.Count()), 1);
  AttributeShifts[attribute - 1] = static_cast<uint16_t>(shift - 1 + 1);
  return true;
}

bool TLcfgUnitItem::ShiftAttributeUp(int attribute) {
  if (attribute < 1 || !Data().Attributes.Find(attribute)) return false;
  const int shift = GetAttributeShift(attribute);
  if (GetAttributeRank(attribute) > 3 || shift > 0) return false;
  if (static_cast<size_t>(attribute) > AttributeShifts.size())
    AttributeShifts.resize(std::max(static_cast<size_t>(attribute), Data().Attributes.Count()), 1);
  AttributeShifts[attribute - 1] = static_cast<uint16_t>(shift + 1 + 1);
  return true;
}

// ---------------------------------------------------------------- skills

bool TLcfgUnitItem::CanUseSkill(int32_t skillId) const {
  if (skillId <= 0) return false;
  const TLcfDataBase& data = Data();
  const TLcfSkillItem* skill = data.Skills.Find(skillId);
  if (!skill) return false;
  if (Sp < SpCost(*skill)) return false;
  // 11 means no limit. Restricting states lower the level, and a skill whose physical or magical
  // rate reaches it is barred: a level-5 restriction bars a physical rate of 5 or more.
  int32_t skillLevel = 11, magicLevel = 11;
  AnyHeldState(*this, data, [&](const TLcfStatusItem& s) {
    if (s.RestrictSkill) skillLevel = std::min(skillLevel, s.RestrictSkillLevel);
    if (s.RestrictMagic) magicLevel = std::min(magicLevel, s.RestrictMagicLevel);
    return false;
  });
  if (skill->PhysicalRate >= skillLevel || skill->MagicalRate >= magicLevel) return false;
  // Only actors face this check, and only for skills that do not affect attribute defence.
  if (IsActor() && !skill->AffectAttributeDefence) {
    // A physical attribute of the skill needs a weapon that carries it.
    for (size_t i = 0; i < data.Attributes.Count(); ++i) {
      const TLcfAttribItem* attribute = data.Attributes.ItemAt(i);
      if (skill->HasAttribute(attribute->ID) && attribute->Magical == 0 && !WeaponHasAttribute(attribute->ID))
        return false;
    }
  }
  // Types beyond stSwitch count as normal skills in battle.
  const bool normal = skill->Type == TLcfSkillItem::stNormal || skill->Type > TLcfSkillItem::stSwitch;
  if (InMenu()) {
    switch (skill->Type) {
      case TLcfSkillItem::stTeleport:
        // Item 0 always exists, so more than one item means at least one map teleport is set.
        return Context->Sys().TeleportAllowed && Context->TeleportList().Count() > 1 &&
               !PartyAboard(*Context);
      case TLcfSkillItem::stEscape:
        // Escape needs an escape point that was set, which means a MapId above 0.
        return Context->Sys().EscapeAllowed && Context->TeleportList().EscapePoint().MapId > 0 &&
               !PartyAboard(*Context);
      case TLcfSkillItem::stSwitch:
        return skill->OccasionField != 0;
      default:
        break;
    }
    // Other menu skills need an ally scope and either of the first two Affects flags or a
    // persistent state to give.
    if (skill->Scope < TLcfSkillItem::scSelf || skill->Scope > TLcfSkillItem::scAllAllies) return false;
    if (skill->Affects[0] || skill->Affects[1]) return true;
    for (size_t i = 0; i < data.States.Count(); ++i) {
      const TLcfStatusItem* state = data.States.ItemAt(i);
      if (skill->HasState(state->ID) && state->Persistent) return true;
    }
    return false;
  }
  if (InBattle()) {
    if (normal) return true;
    return skill->Type == TLcfSkillItem::stSwitch && skill->OccasionBattle != 0;
  }
  // Outside the menu and battle no skill can be used.
  return false;
}
