/*
 * Runs the monsters of a battle: each member reads its stats from its database record, holds its
 * HP, SP, pictures and frame counters, and picks its own action each turn. The troop builds its
 * members from a troop record in one Setup call, which also decides who appears, where each
 * stands, which way each faces and how full each gauge starts. Action choice goes from
 * ChooseAutoAction to PatternWeights, which filters the record's action patterns through
 * PatternConditionHolds and SkillWouldAffect, then to a weighted random draw. The context, reached
 * by every member, supplies the database, the random generator, the switches, the party and the
 * battle host.
 */
#include "state/LGD_Monster.h"

#include <algorithm>
#include <cmath>

#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "resources/GR_Assets.h"
#include "state/GameContext.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

namespace {
constexpr int32_t GaugeFull = 300000;
const TLcfMonsterItem kNoMonster;

// A share in percent; a maximum of 0 (possible in the data) counts as 0 %.
int32_t Percent(int32_t value, int32_t maximum) {
  // Widened to 64 bits so value * 100 cannot overflow; e.g. 45 of 120 gives 4500 / 120 = 37.
  return maximum > 0 ? static_cast<int32_t>(int64_t{value} * 100 / maximum) : 0;
}
}  // namespace

// ---------------------------------------------------------------- a member

const TCatalogFields* TLcfgMonsterItem::Fields() const {
  static const TCatalogFields none{std::vector<TCatalogField>{}};
  return &none;
}

void TLcfgMonsterItem::Reset() {
  ResetBattler();
  MonsterId = 0;
  Hp = Sp = 0;
  Picture.FreePixels();
  MirrorPicture.FreePixels();
  BlinkCounter = DeathFadeCounter = AppearCounter = 0;
  FlashRed = FlashGreen = FlashBlue = 0;
  FlashStrength = 0;
  FlashFrames = 0;
  ClassOverride = 0;
  Gauge = 0;
  SwitchOnId = SwitchOffId = 0;
  // Phase starts at a random value when the context has a generator, and at 0 otherwise.
  Phase = Context && Context->Random ? Context->Rand().Int(64) : 0;
}

const TLcfMonsterItem* TLcfgMonsterItem::Record() const {
  // Falls back to a default-constructed record, so every getter below can dereference the result
  // without a null check.
  if (!Context || !Context->DataBase) return &kNoMonster;
  const TLcfMonsterItem* record = Context->Data().Monsters.Find(MonsterId);
  return record ? record : &kNoMonster;
}

void TLcfgMonsterItem::LoadPictures() {
  Picture.FreePixels();
  MirrorPicture.FreePixels();
  const TLcfMonsterItem* record = Record();
  // With no asset loader or no file name, both sheets stay freed.
  if (!Context || !Context->Assets || record->FileName.empty()) return;
  for (TGlintSheet* sheet : {&Picture, &MirrorPicture}) {
    sheet->AutoSize = true;
    Context->Assets->LoadPicture(*sheet, "Monster", record->FileName, TStandIn::Nothing);
    sheet->Transparent = true;
    if (record->Hue) sheet->RotateHue(record->Hue);
  }
  // Both sheets load the same picture with the same hue, and only the second is flipped; it is
  // skipped when nothing loaded.
  if (MirrorPicture.Width > 0) MirrorPicture.Mirror();
}

void TLcfgMonsterItem::Setup(int32_t id) {
  // Reset comes first, and MonsterId must be set before the maxima are read, since Record looks
  // the monster up by it.
  Reset();
  MonsterId = id;
  Hp = GetMaxHp();
  Sp = GetMaxSp();
  LoadPictures();
}

void TLcfgMonsterItem::Transform(int32_t id) {
  MonsterId = id;
  // The new form keeps the damage taken, and has at least its own full SP.
  Hp = std::min(Hp, GetMaxHp());
  Sp = std::max(Sp, GetMaxSp());
  LoadPictures();
  StartFlash(31, 31, 31, 31, 20);
}

void TLcfgMonsterItem::StartFlash(int red, int green, int blue, double strength, int frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashStrength = strength;
  FlashFrames = frames;
}

void TLcfgMonsterItem::UpdateFrame() {
  if (ShakeDuration > 0) --ShakeDuration;
  if (BlinkCounter > 0) --BlinkCounter;
  if (DeathFadeCounter > 0) --DeathFadeCounter;
  if (AppearCounter > 0) --AppearCounter;
  // The popup timer falls by 4 per frame, stopping at 0.
  if (PopupTimer > 0) PopupTimer = std::max(PopupTimer - 4, 0);
  if (FlashFrames > 0) {
    // Each frame removes strength / (frames left + 1): strength 30 over 2 frames goes 30, 20, 10,
    // then 0 on the frame after the last.
    FlashStrength -= FlashStrength / (FlashFrames + 1);
    --FlashFrames;
  } else {
    FlashStrength = 0;
  }
  ++Phase;
}

std::string TLcfgMonsterItem::GetName() const {
  return Record()->Name;
}
// Stats and ranks are read live from the record, so they follow MonsterId after a Transform.
int32_t TLcfgMonsterItem::GetMaxHp() const {
  return Record()->MaxHp;
}
int32_t TLcfgMonsterItem::GetMaxSp() const {
  return Record()->MaxSp;
}
int32_t TLcfgMonsterItem::GetBaseAttack() const {
  return Record()->Attack;
}
int32_t TLcfgMonsterItem::GetBaseDefence() const {
  return Record()->Defense;
}
int32_t TLcfgMonsterItem::GetBaseSpirit() const {
  return Record()->Spirit;
}
int32_t TLcfgMonsterItem::GetBaseAgility() const {
  return Record()->Agility;
}
int TLcfgMonsterItem::GetAttributeRank(int attribute) const {
  return Record()->AttributeRank(attribute);
}
int TLcfgMonsterItem::GetStateRank(int state) const {
  return Record()->StateRank(state);
}
double TLcfgMonsterItem::GetCriticalChance() const {
  return Record()->CriticalChance();
}
int32_t TLcfgMonsterItem::GetHitRate() const {
  return Record()->HitRate();
}

// ---------------------------------------------------------------- the action

int TLcfgMonsterItem::DrawLivingActor() const {
  const TLcfgPartyInfo& party = Context->ThePartyInfo();
  std::vector<int> living;
  for (int i = 0; i < party.MemberCount(); ++i)
    if (const TLcfgPlayerItem* actor = party.Member(i); actor && actor->IsAlive()) living.push_back(i);
  // -1 tells the caller that no party member is alive.
  if (living.empty()) return -1;
  // Drawing party positions until a living actor comes up: the same odds for each
  // living actor, and an end even when none lives.
  return living[Context->Rand().Int(static_cast<int>(living.size()))];
}

bool TLcfgMonsterItem::AimAtLivingActor() {
  const int target = DrawLivingActor();
  if (target < 0) {
    // Leaves Action reset, so the caller's early return ends the turn with no action.
    Action.Reset();  // nobody to attack: no action
    return false;
  }
  Action.TargetKind = TLcfgUnitActItem::tkOneActor;
  Action.TargetIndex = target;
  return true;
}

bool TLcfgMonsterItem::PatternConditionHolds(int condition, int32_t a, int32_t b, int32_t switchId) const {
  switch (condition) {
    // Every range test below includes both ends, a and b.
    case TLcfMonsterActItem::acSwitch:
      return Context->Sys().GetSwitch(switchId) != 0;
    case TLcfMonsterActItem::acTurn:
      return Context->ThePartyInfo().TurnConditionHolds(a, b);
    case TLcfMonsterActItem::acMonsters: {
      TPartyHost& host = Context->Host();
      int living = 0;
      for (int m = 0; m < host.MonsterCount(); ++m)
        if (const TLcfgUnitItem* member = host.Monster(m); member && member->IsAlive()) ++living;
      return a <= living && living <= b;
    }
    case TLcfMonsterActItem::acHp: {
      const int32_t p = Percent(Hp, GetMaxHp());
      return a <= p && p <= b;
    }
    case TLcfMonsterActItem::acSp: {
      const int32_t p = Percent(Sp, GetMaxSp());
      return a <= p && p <= b;
    }
    case TLcfMonsterActItem::acPartyLevel: {
      const int32_t level = Context->ThePartyInfo().AverageLevel();
      return a <= level && level <= b;
    }
    case TLcfMonsterActItem::acPartyFatigue: {
      const int32_t fatigue = Context->ThePartyInfo().Fatigue();
      return a <= fatigue && fatigue <= b;
    }
    // Unknown or absent conditions always hold, so such patterns stay eligible.
    default:
      return true;
  }
}

std::vector<int32_t> TLcfgMonsterItem::PatternWeights() {
  const TLcfMonsterItem* record = Record();
  const TLcfDataBase& data = Data();
  TPartyHost& host = Host();
  const size_t n = record->Actions.Count();
  std::vector<int32_t> weights(n, 0);
  int32_t best = 0;
  for (size_t i = 0; i < n; ++i) {
    const TLcfMonsterActItem& pattern = *record->Actions.ItemAt(i);
    // Patterns whose condition fails keep weight 0, as do skill patterns the monster cannot use.
    if (!PatternConditionHolds(pattern.Condition, pattern.ConditionA, pattern.ConditionB,
                               pattern.ConditionSwitch))
      continue;
    if (pattern.Kind == TLcfMonsterActItem::akSkill && !CanUseSkill(pattern.SkillID)) continue;
    weights[i] = pattern.Rating;
    best = std::max(best, weights[i]);
  }
  // No eligible pattern with a positive rating: all weights 0, so the caller chooses nothing.
  if (best <= 0) return std::vector<int32_t>(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (weights[i] > 0)
      weights[i] = std::max<int32_t>(ClampSum(int64_t{weights[i]} + 10 - best, 0, INT32_MAX), 0);
    const TLcfMonsterActItem& pattern = *record->Actions.ItemAt(i);
    if (!weights[i] || pattern.Kind != TLcfMonsterActItem::akSkill) continue;
    const TLcfSkillItem* skill = data.Skills.Find(pattern.SkillID);
    if (!skill || !IsNormalSkill(*skill)) continue;
    if (skill->Scope == TLcfSkillItem::scSelf) {
      // A self-targeted skill is dropped when it would change nothing on this monster.
      if (!SkillWouldAffect(*skill, *this)) weights[i] = 0;
    } else if (skill->Scope == TLcfSkillItem::scOneAlly || skill->Scope == TLcfSkillItem::scAllAllies) {
      bool any = false;
      // The loop stops at the first ally the skill would affect.
      for (int m = 0; m < host.MonsterCount() && !any; ++m)
        if (const TLcfgUnitItem* member = host.Monster(m)) any = SkillWouldAffect(*skill, *member);
      if (!any) weights[i] = 0;
    }
  }
  return weights;
}

void TLcfgMonsterItem::ChooseAutoAction() {
  Action.Reset();
  SwitchOnId = SwitchOffId = 0;
  // SwitchOnId and SwitchOffId are already cleared, so a monster that cannot act leaves no
  // switches set.
  if (!CanAct()) return;
  TPartyHost& host = Host();
  if (IsBerserk() || Charged) {
    Action.Kind = TLcfgUnitActItem::akAttack;
    AimAtLivingActor();
    return;
  }
  // A confused monster attacks any monster index, itself or a fallen one included.
  if (IsConfused()) {
    Action.Kind = TLcfgUnitActItem::akAttack;
    Action.TargetKind = TLcfgUnitActItem::tkOneMonster;
    Action.TargetIndex = Context->Rand().Int(host.MonsterCount());
    return;
  }
  const std::vector<int32_t> weights = PatternWeights();
  int64_t sum = 0;
  for (int32_t w : weights) sum += w;
  if (sum <= 0) return;
  // The sum is capped to fit Int's int argument.
  const int32_t r = Context->Rand().Int(static_cast<int>(std::min<int64_t>(sum, INT32_MAX)));
  int64_t from = 0;
  size_t chosen = weights.size();
  // A roulette over the weights: with weights 10 and 4 (sum 14), a draw of 12 misses [0, 10) and
  // lands in [10, 14), choosing the second pattern.
  for (size_t i = 0; i < weights.size(); ++i) {
    if (r >= from && r < from + weights[i]) {
      chosen = i;
      break;
    }
    from += weights[i];
  }
  // A draw outside every weight band raises an assertion.
  if (chosen == weights.size()) RaiseAssertion("LGD_Monster", 644);
  const TLcfMonsterActItem& pattern = *Record()->Actions.ItemAt(chosen);
  Action.Kind = pattern.Kind;
  switch (pattern.Kind) {
    case TLcfMonsterActItem::akBasic:
      Action.Variant = pattern.Basic;
      // Basic actions 0 and 1 aim at a living actor, 5 targets all actors; other basic actions set
      // no target.
      if (pattern.Basic == 0 || pattern.Basic == 1) {
        if (!AimAtLivingActor()) return;
      } else if (pattern.Basic == 5) {
        Action.TargetKind = TLcfgUnitActItem::tkAllActors;
      }
      break;
    case TLcfMonsterActItem::akSkill: {
      Action.SkillId = pattern.SkillID;
      const TLcfSkillItem* skill = Data().Skills.Find(pattern.SkillID);
      // A missing or non-normal skill keeps its SkillId but gets no target.
      if (!skill || !IsNormalSkill(*skill)) break;
      switch (skill->Scope) {
        case TLcfSkillItem::scOneEnemy:
          if (!AimAtLivingActor()) return;
          break;
        case TLcfSkillItem::scAllEnemies:
          Action.TargetKind = TLcfgUnitActItem::tkAllActors;
          break;
        case TLcfSkillItem::scSelf:
          Action.TargetKind = TLcfgUnitActItem::tkOneMonster;
          // ID is the member's 1-based place in the troop (set in TLcfgMonster::Setup), so ID - 1
          // is its index in the host's monster list.
          Action.TargetIndex = ID - 1;
          break;
        case TLcfSkillItem::scOneAlly: {
          Action.TargetKind = TLcfgUnitActItem::tkOneMonster;
          Action.TargetIndex = 0;
          // Up to 100 random draws look for an ally the skill would affect; if none hits, the
          // target stays at index 0.
          for (int tries = 0; tries < 100; ++tries) {
            const int m = Context->Rand().Int(host.MonsterCount());
            if (const TLcfgUnitItem* member = host.Monster(m); member && SkillWouldAffect(*skill, *member)) {
              Action.TargetIndex = m;
              break;
            }
          }
          break;
        }
        case TLcfSkillItem::scAllAllies:
          Action.TargetKind = TLcfgUnitActItem::tkAllMonsters;
          break;
        default:
          break;
      }
      break;
    }
    case TLcfMonsterActItem::akTransform:
      Action.SkillId = pattern.TransformInto;  // the monster to become
      break;
    default:
      break;
  }
  // Reached only when an action was set; the early returns above leave both switch IDs at 0.
  if (pattern.SwitchOn) SwitchOnId = pattern.SwitchOnID;
  if (pattern.SwitchOff) SwitchOffId = pattern.SwitchOffID;
}

// ---------------------------------------------------------------- the troop

void TLcfgMonster::Setup(int32_t troopId, int& condition, int backdropLayout, int terrain, bool firstStrike) {
  Members.clear();
  TroopId = troopId;
  // Members, TroopId and the animation are reset before the checks, so a missing context or troop
  // leaves an empty troop.
  Animation.Stop();
  if (!Context) return;
  const TLcfDataBase& data = Context->Data();
  const TLcfMonGroupItem* troop = data.Troops.Find(troopId);
  if (!troop) return;
  int present = 0;
  for (size_t i = 0; i < troop->Members.Count(); ++i) {
    const TLcfMonGroupMonsterItem& member = *troop->Members.ItemAt(i);
    auto monster = std::make_unique<TLcfgMonsterItem>();
    monster->Context = Context;
    monster->ID = static_cast<int32_t>(i) + 1;
    monster->Setup(member.MonsterID);
    monster->Present = !member.Hidden;
    // The first visible member always appears; with random appearance each later visible one
    // appears only when the draw is below 9.
    if (monster->Present && troop->RandomAppearance && present > 0)
      monster->Present = Context->Rand().Int(15) < 9;
    if (monster->Present) ++present;
    Members.push_back(std::move(monster));
  }
  const bool automatic = data.Battle.AutoPlacement != 0;
  // condition is also an output: surround becomes initiative without automatic placement or with
  // fewer than two party members, and pincer becomes back attack without automatic placement or
  // with fewer than two present monsters.
  if (condition == TLcfBattle::bcSurround && (!automatic || Context->ThePartyInfo().MemberCount() < 2))
    condition = TLcfBattle::bcInitiative;
  if (condition == TLcfBattle::bcPincer && (!automatic || present < 2)) condition = TLcfBattle::bcBackAttack;

  const bool spread =
      troop->AutoAlignment || condition == TLcfBattle::bcSurround || condition == TLcfBattle::bcPincer;
  int k = 0;
  for (size_t i = 0; i < Members.size(); ++i) {
    TLcfgMonsterItem& monster = *Members[i];
    const TLcfMonGroupMonsterItem& member = *troop->Members.ItemAt(i);
    const int halfWidth = monster.PictureWidth() / 2, halfHeight = monster.PictureHeight() / 2;
    // Present members are placed by their order among present ones out of present; absent ones by
    // their troop index out of the whole troop.
    const int place = monster.Present ? k : static_cast<int>(i);
    const int n = monster.Present ? present : Count();
    int x, y;
    if (spread) {
      x = data.Battle.MonsterX(condition, backdropLayout, terrain, std::max(n, 1), place, halfWidth);
      y = data.Battle.MonsterY(condition, backdropLayout, terrain, std::max(n, 1), place);
    } else {
      // Back attacks mirror the troop's stored X across 320.
      x = condition == TLcfBattle::bcBackAttack ? 320 - member.X : member.X;
      y = member.Y;
    }
    // Keeps the picture between 0 and 230 vertically: half height 40 and y 220 give 190; a half
    // height over 115 wins and yields y = half height.
    y = std::max(std::min(y, 230 - halfHeight), halfHeight);
    monster.ScreenX = monster.HomeX = x;
    monster.ScreenY = monster.HomeY = y;
    monster.Facing = TLcfBattle::MonsterFacing(condition, place);
    // Absent members start with an empty gauge; the others by the battle condition, with the
    // default case halving the full gauge unless firstStrike is set.
    if (!monster.Present) {
      monster.Gauge = 0;
    } else {
      switch (condition) {
        case TLcfBattle::bcInitiative:
        case TLcfBattle::bcSurround:
          monster.Gauge = 0;
          break;
        case TLcfBattle::bcBackAttack:
        case TLcfBattle::bcPincer:
          monster.Gauge = GaugeFull;
          break;
        default:
          monster.Gauge = firstStrike ? 0 : GaugeFull / 2;
          break;
      }
      ++k;
    }
  }
}

int TLcfgMonster::LivingCount() const {
  return static_cast<int>(
      std::count_if(Members.begin(), Members.end(), [](const auto& m) { return m->IsAlive(); }));
}

int TLcfgMonster::PresentCount() const {
  return static_cast<int>(
      std::count_if(Members.begin(), Members.end(), [](const auto& m) { return m->Present; }));
}

int32_t TLcfgMonster::AverageAgility() const {
  // An empty troop and a mean below 1 both give 1; agilities 5 and 6 give 11 / 2 = 5.
  if (Members.empty()) return 1;
  int64_t sum = 0;
  for (const auto& m : Members) sum += m->GetAgility();
  return static_cast<int32_t>(std::max<int64_t>(sum / static_cast<int64_t>(Members.size()), 1));
}

void TLcfgMonster::DeriveFacings(int condition, const std::vector<int>& presentActorX) {
  int before = 0;
  for (const auto& m : Members) {
    switch (condition) {
      case TLcfBattle::bcBackAttack:
        // The facing is true when the monster stands at or right of any present actor's X.
        m->Facing =
            std::any_of(presentActorX.begin(), presentActorX.end(), [&](int x) { return m->ScreenX >= x; });
        break;
      case TLcfBattle::bcSurround:
      case TLcfBattle::bcPincer:
        // In surrounds and pincers facings alternate by how many present members come earlier, so
        // an absent member shares the parity of the next present one.
        m->Facing = before % 2;
        break;
      default:
        m->Facing =
            std::any_of(presentActorX.begin(), presentActorX.end(), [&](int x) { return x <= m->ScreenX; });
        break;
    }
    if (m->Present) ++before;
  }
}

void TLcfgMonster::UpdateFrame() {
  for (const auto& m : Members) m->UpdateFrame();
}

// ---------------------------------------------------------------- skills on a target

bool SkillWouldAffect(const TLcfSkillItem& skill, const TLcfgUnitItem& target) {
  // Switch-type skills always count as affecting.
  if (skill.Type == TLcfSkillItem::stSwitch) return true;
  if (!IsNormalSkill(skill)) return false;
  if (skill.Scope == TLcfSkillItem::scOneEnemy || skill.Scope == TLcfSkillItem::scAllEnemies)
    return target.IsAlive();
  // A fallen target counts only when present and the skill's state set holds the death state.
  if (!target.IsAlive()) return target.Present && skill.HasState(TLcfgUnitItem::DeathState);
  // A living target counts when any Affects entry is nonzero, when the skill touches a state the
  // target has, or when it changes attribute defence with any attribute set.
  for (uint8_t affects : skill.Affects)
    if (affects) return true;
  for (size_t i = 0; i < target.StateTurns.size(); ++i)
    if (target.StateTurns[i] && skill.HasState(static_cast<int>(i) + 1)) return true;
  if (skill.AffectAttributeDefence)
    for (int a = 1; a <= skill.Attributes.Count; ++a)
      if (skill.HasAttribute(a)) return true;
  return false;
}

bool IsNormalSkill(const TLcfSkillItem& skill) {
  // Skill types ordered after stSwitch are treated as normal too.
  return skill.Type == TLcfSkillItem::stNormal || skill.Type > TLcfSkillItem::stSwitch;
}
