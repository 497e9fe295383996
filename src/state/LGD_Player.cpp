/*
 * Holds one actor's changing state on top of its database record and derives what the game asks of
 * it. Many values fall back to the record while left at their default: Name and Title at
 * DataBaseText, the charset and face while their names are empty, the class while ClassOverride is
 * -1, the battle commands while OwnBattleCommands is 0. Stats come from the class's or the actor's
 * curves plus Modifiers, BattleModifiers and equipment, each sum clamped, and experience and level
 * move together through ExpForLevel. Equipping trades items with the party's inventory through
 * Context, which also supplies the database, the message pool and the random numbers, so it must
 * be set. TLcfgPlayer holds one such actor per database actor.
 */
#include "state/LGD_Player.h"

#include <algorithm>
#include <cmath>

#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "state/GameContext.h"
#include "state/LGD_Message.h"
#include "state/LGD_PartyInfo.h"

// Name or Title equal to this marker read as the record's own text.
const std::string TLcfgPlayerItem::DataBaseText = "\x01";

namespace {
// Indices of the vocabulary terms that the level and skill messages use.
constexpr int VocabLevelUp = 36;
constexpr int VocabSkillLearned = 37;
constexpr int VocabLevel = 123;

bool IsWeapon(const TLcfItemItem& item) {
  return item.Type == TLcfItemItem::itWeapon;
}
// Every type from itShield to itAccessory counts as armour, which relies on those types being
// numbered in a run.
bool IsArmour(const TLcfItemItem& item) {
  return item.Type >= TLcfItemItem::itShield && item.Type <= TLcfItemItem::itAccessory;
}

// Each value goes into two little-endian bytes at its index, truncated to 16 bits: 70000 is
// written as 4464.
std::string ToBytes16(const std::vector<int32_t>& values) {
  std::string bytes;
  for (size_t i = 0; i < values.size(); ++i) SetLE16(bytes, i, static_cast<uint16_t>(values[i]));
  return bytes;
}
std::string ToBytes16(const std::vector<uint16_t>& values) {
  std::string bytes;
  for (size_t i = 0; i < values.size(); ++i) SetLE16(bytes, i, values[i]);
  return bytes;
}
}  // namespace

TLcfgPlayerItem::TLcfgPlayerItem() {
  Reset();
}

// Each modifier chunk reads and writes one element of the Modifiers array.
#define MODIFIER(field, index, name, def) LCF_ELEMENT(Int, field, Modifiers, index, def, name)

const TCatalogFields* TLcfgPlayerItem::Fields() const {
  using Self = TLcfgPlayerItem;
  // ClassOverride defaults to -1, which GetClassId reads as the record's class.
  static const TCatalogFields fields{
      LCF_STRING_ALWAYS(1, Name),
      LCF_STRING_ALWAYS(2, Title),
      LCF_STRING(11, CharsetName),
      LCF_INT(12, CharsetIndex, 0),
      LCF_INT(13, CharsetFlags, 0),
      LCF_STRING(21, FaceName),
      LCF_INT(22, FaceIndex, 0),
      Lcf::Always(LCF_INT(31, Level, 1)),
      Lcf::Always(LCF_INT(32, Exp, 0)),
      Lcf::Always(MODIFIER(33, 0, "MaxHpModifier", 0)),
      Lcf::Always(MODIFIER(34, 1, "MaxSpModifier", 0)),
      MODIFIER(41, 2, "AttackModifier", 0),
      MODIFIER(42, 3, "DefenceModifier", 0),
      MODIFIER(43, 4, "SpiritModifier", 0),
      MODIFIER(44, 5, "AgilityModifier", 0),
      Lcf::Always(LCF_COUNT(51, SkillCount, 0, 52, 2)),
      LCF_BLOCK(52, SkillBytes, TChunkHint::Words16),
      LCF_ARRAY(61, Equipment, TChunkHint::Words16),
      Lcf::Always(LCF_INT(71, Hp, 0)),
      Lcf::Always(LCF_INT(72, Sp, 0)),
      Lcf::ResetTo(LCF_ARRAY(80, BattleCommands, TChunkHint::Ints32), -1),
      LCF_COUNT(81, StateCount, 0, 82, 2),
      LCF_BLOCK(82, StateBytes, TChunkHint::Words16),
      LCF_BYTE(83, OwnBattleCommands, 0),
      LCF_INT(90, ClassOverride, -1),
      LCF_INT(91, Row, 0),
      LCF_BYTE(92, TwoWeapons, 0),
      LCF_BYTE(93, FixedEquipment, 0),
      LCF_BYTE(94, AutoBattle, 0),
      LCF_BYTE(95, SuperGuard, 0),
      LCF_INT(96, BattlerAnimation, 0),
  };
  return &fields;
}

void TLcfgPlayerItem::Reset() {
  TCatalogBaseItem::Reset();
  // The markers make GetName and GetTitle show the record's text until SetName or SetTitle stores
  // another.
  Name = Title = DataBaseText;
  Skills.clear();
  StateTurns.clear();
  StateCount = 0;
  ResetBattler();
  ClassChanged = false;
  CurrentHand = 0;
  BattleAuto = false;
  RequestedRow = 0;
  LastBattleCommand = 0;
  ComboCommand = 0;
  ComboCount = 1;
  BattleItems.clear();
}

void TLcfgPlayerItem::ResetFromDataBase() {
  Reset();
  const TLcfPlayerItem& record = Record();
  // The record's starting level is held to 1..MaxLevel and Exp is set to exactly that level's
  // threshold, so GainExp and LoseExp start on the boundary.
  Level = std::clamp(record.InitialLevel, 1, MaxLevel);
  Exp = ExpForLevel(Level);
  TwoWeapons = record.TwoWeapons;
  FixedEquipment = record.FixedEquipment;
  AutoBattle = record.AutoBattle;
  SuperGuard = record.StrongGuard;
  // HP and SP start full at the level's curve values, within the maxima.
  Hp = std::clamp(Curve(0, Level), 0, GetMaxHp());
  Sp = std::clamp(Curve(1, Level), 0, GetMaxSp());
  // Every learning entry at or below the starting level is learned at once; LearnSkill keeps the
  // list sorted and drops repeats.
  for (size_t i = 0; i < record.Skills.Count(); ++i) {
    const TLcfPlayerLearningItem* learning = record.Skills.ItemAt(i);
    if (learning->Level <= Level) LearnSkill(learning->SkillID);
  }
  // A two-handed weapon leaves no room for the second slot's item. The database's
  // record stays as it is: the rule is applied again at every reset.
  const TLcfDataBase& data = Data();
  int32_t second = record.EquipmentOf(slShield);
  const TLcfItemItem* weapon = data.Items.Find(record.EquipmentOf(slWeapon));
  const TLcfItemItem* other = data.Items.Find(second);
  if (weapon && other && (weapon->TwoHanded || other->TwoHanded)) second = 0;
  // CanEquip filters each slot, so an item the actor may not use or of the wrong type leaves that
  // slot as Reset left it.
  for (int slot = 0; slot < Slots; ++slot) {
    const int32_t item = slot == slShield ? second : record.EquipmentOf(slot);
    if (CanEquip(slot, item)) Equipment[slot] = static_cast<uint16_t>(item);
  }
  // Armour with StateMode 1 imposes its states; this pass runs only after every slot is filled.
  for (int slot = 0; slot < Slots; ++slot)
    if (const TLcfItemItem* item = EquippedItem(slot))
      if (IsArmour(*item) && item->StateMode == 1) AddArmourStates(*item);
}

// ---------------------------------------------------------------- records

const TLcfPlayerItem& TLcfgPlayerItem::Record() const {
  return Data().Actors.Get(ID);
}

const TLcfJobItem* TLcfgPlayerItem::ClassRecord() const {
  // Only IDs of 1 or more name a class; 0 and -1 give nullptr, so the actor's own curves and
  // skills apply.
  return ClassOverride >= 1 ? Data().Classes.Find(ClassOverride) : nullptr;
}

int32_t TLcfgPlayerItem::GetClassId() const {
  // -1 falls back to the record's class, while 0 stays 0, an explicit absence of class.
  return ClassOverride >= 0 ? ClassOverride : Record().ClassID;
}

const TLcfPlayerLearning& TLcfgPlayerItem::Learning() const {
  const TLcfJobItem* job = ClassRecord();
  return job ? job->Skills : Record().Skills;
}

int32_t TLcfgPlayerItem::Curve(int param, int level) const {
  const TLcfJobItem* job = ClassRecord();
  return job ? job->Curve(param, level) : Record().Curve(param, level);
}

const TLcfItemItem* TLcfgPlayerItem::EquippedItem(int slot) const {
  // An empty slot (0) or a slot number outside 0..Slots-1 gives nullptr.
  if (slot < 0 || slot >= Slots || !Equipment[slot]) return nullptr;
  return Data().Items.Find(Equipment[slot]);
}

const TLcfItemItem* TLcfgPlayerItem::HandWeapon() const {
  // CurrentHand 1 picks the second slot, which holds a weapon only with TwoWeapons; a shield there
  // makes HandWeapon nullptr.
  const TLcfItemItem* item = EquippedItem(CurrentHand == 1 ? slShield : slWeapon);
  return item && IsWeapon(*item) ? item : nullptr;
}

int32_t TLcfgPlayerItem::EquipmentSum(int param, bool armourOnly) const {
  int64_t sum = 0;
  for (int slot = 0; slot < Slots; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (!item || (armourOnly && !IsArmour(*item))) continue;
    // param 0..3 selects attack, defence, spirit or agility; armourOnly leaves weapons out so that
    // the current hand's weapon can be added by itself.
    const int32_t bonus[4] = {item->AttackBonus, item->DefenseBonus, item->SpiritBonus, item->AgilityBonus};
    sum += bonus[param];
  }
  // The total is held to a quarter of the int32 range, so several such terms summed in the stat
  // getters stay far from overflow.
  return ClampSum(sum, INT32_MIN / 4, INT32_MAX / 4);
}

// ---------------------------------------------------------------- loading and saving

void TLcfgPlayerItem::AfterLoad() {
  // The counts are stored apart from their blocks: the blocks say what is held.
  Skills.clear();
  // Blocks are read two bytes per element; an odd last byte is ignored.
  for (size_t i = 0; i < SkillBytes.size() / 2; ++i) Skills.push_back(GetLE16(SkillBytes, i));
  StateTurns.assign(StateBytes.size() / 2, 0);
  for (size_t i = 0; i < StateTurns.size(); ++i) StateTurns[i] = GetLE16(StateBytes, i);
  // Level and experience are clamped at once, as the level walks assume these ranges.
  Level = std::clamp(Level, 1, MaxLevel);
  Exp = std::clamp(Exp, 0, MaxExp);
  CheckIds();
}

void TLcfgPlayerItem::CheckIds() {
  // Without a database nothing can be checked, and everything loaded is kept as read.
  if (!Context || !Context->DataBase) return;
  const TLcfDataBase& data = *Context->DataBase;
  // IDs the database does not define would fail a later lookup: they go now.
  const auto skillCount = static_cast<int32_t>(data.Skills.Count());
  // After the range filter Skills is sorted and made unique, as LearnSkill, ForgetSkill and
  // HasSkill search it by binary search.
  std::erase_if(Skills, [&](int32_t id) { return id < 1 || id > skillCount; });
  std::sort(Skills.begin(), Skills.end());
  Skills.erase(std::unique(Skills.begin(), Skills.end()), Skills.end());
  // State turns past the database's states are zeroed rather than removed, so the saved length is
  // kept.
  for (size_t i = data.States.Count(); i < StateTurns.size(); ++i) StateTurns[i] = 0;
  // Equipment IDs above the item table's size are emptied.
  for (uint16_t& item : Equipment)
    if (item > data.Items.Count()) item = 0;
  // An actor the database lacks stops here, before GetMaxHp and GetMaxSp read its record.
  if (!data.Actors.Find(ID)) return;
  // A save may hold more HP or SP than the maxima allow now (changed database or equipment).
  Hp = std::clamp(Hp, 0, GetMaxHp());
  Sp = std::clamp(Sp, 0, GetMaxSp());
  ChooseTopStates();
}

void TLcfgPlayerItem::BeforeSave() {
  // The counts are written from the lists themselves, so they always match their blocks.
  SkillCount = static_cast<int32_t>(Skills.size());
  SkillBytes = ToBytes16(Skills);
  StateCount = static_cast<int32_t>(StateTurns.size());
  StateBytes = ToBytes16(StateTurns);
}

// ---------------------------------------------------------------- stats

int32_t TLcfgPlayerItem::GetMaxHp() const {
  // Max HP never falls below 1: curve 500 with modifier -600 gives 1. Max SP may be 0.
  return ClampSum(int64_t{Curve(0, Level)} + Modifiers[0], 1, MaxHpLimit);
}
int32_t TLcfgPlayerItem::GetMaxSp() const {
  return ClampSum(int64_t{Curve(1, Level)} + Modifiers[1], 0, MaxSpLimit);
}
int32_t TLcfgPlayerItem::GetBaseAttack() const {
  // Base attack and agility take no battle modifier, while base defence and spirit take
  // BattleModifiers 1 and 2; every base value is held to 1..MaxBase.
  return ClampSum(int64_t{Curve(2, Level)} + Modifiers[2] + EquipmentSum(0, false), 1, MaxBase);
}
int32_t TLcfgPlayerItem::GetBaseDefence() const {
  return ClampSum(int64_t{Curve(3, Level)} + BattleModifiers[1] + Modifiers[3] + EquipmentSum(1, false), 1,
                  MaxBase);
}
int32_t TLcfgPlayerItem::GetBaseSpirit() const {
  return ClampSum(int64_t{Curve(4, Level)} + BattleModifiers[2] + Modifiers[4] + EquipmentSum(2, false), 1,
                  MaxBase);
}
int32_t TLcfgPlayerItem::GetBaseAgility() const {
  return ClampSum(int64_t{Curve(5, Level)} + Modifiers[5] + EquipmentSum(3, false), 1, MaxBase);
}
int32_t TLcfgPlayerItem::GetHandAgility() const {
  // Agility for the current hand: armour counts from every slot, but of the weapons only the one
  // in the current hand, so with two weapons the other one's agility bonus is left out.
  const TLcfItemItem* weapon = HandWeapon();
  return ClampSum(int64_t{Curve(5, Level)} + BattleModifiers[3] + Modifiers[5] + EquipmentSum(3, true) +
                      (weapon ? weapon->AgilityBonus : 0),
                  1, MaxBase);
}

int32_t TLcfgPlayerItem::GetHandAttack() const {
  const TLcfItemItem* weapon = HandWeapon();
  // Attack for the current hand sums like GetHandAgility, then passes through ApplyStateRule for
  // parameter 0 before the clamp to 1..MaxEffective.
  const int32_t sum = ClampSum(int64_t{Curve(2, Level)} + BattleModifiers[0] + Modifiers[2] +
                                   EquipmentSum(0, true) + (weapon ? weapon->AttackBonus : 0),
                               INT32_MIN / 4, INT32_MAX / 4);
  return std::clamp(ApplyStateRule(sum, 0), 1, MaxEffective);
}

void TLcfgPlayerItem::ChangeParameter(int stat, int32_t delta) {
  // Stats 0..5 are max HP, max SP, attack, defence, spirit and agility; only max HP uses
  // MaxHpLimit, the rest MaxBase. A stat outside 0..5 changes nothing but the clamps below.
  if (stat >= 0 && stat <= 5) {
    const int32_t limit = stat == 0 ? MaxHpLimit : MaxBase;
    Modifiers[stat] = ClampSum(int64_t{Modifiers[stat]} + delta, -limit, limit);
  }
  // HP and SP drop when their maximum falls below them, and never rise here.
  Hp = std::min(Hp, GetMaxHp());
  Sp = std::min(Sp, GetMaxSp());
}

int TLcfgPlayerItem::GetAttributeRank(int attribute) const {
  const TLcfJobItem* job = ClassRecord();
  int rank = job ? job->AttributeRank(attribute) : Record().AttributeRank(attribute);
  // Any one non-weapon item with the attribute raises the rank by one, and only once however many
  // carry it; the result stays within 0..4.
  for (int slot = 0; slot < Slots; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item && !IsWeapon(*item) && item->HasAttribute(attribute)) {
      ++rank;
      break;
    }
  }
  return std::clamp(rank, 0, 4);
}

int TLcfgPlayerItem::GetStateRank(int state) const {
  // A state the database lacks ranks 2.
  if (!Data().States.Find(state)) return 2;
  const TLcfJobItem* job = ClassRecord();
  return job ? job->StateRank(state) : Record().StateRank(state);
}

bool TLcfgPlayerItem::WeaponHasAttribute(int attribute) const {
  for (int slot = 0; slot < Slots; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item && IsWeapon(*item) && item->HasAttribute(attribute)) return true;
  }
  return false;
}

int32_t TLcfgPlayerItem::GetWeaponStateChance(int state) const {
  int32_t chance = 0;
  for (int slot = 0; slot < Slots; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    // The strongest chance among the weapons that carry the state wins; 0 without one.
    if (item && IsWeapon(*item) && item->HasState(state)) chance = std::max(chance, item->StateChance);
  }
  return chance;
}

int32_t TLcfgPlayerItem::GetArmourStateResistance(int state) const {
  int32_t chance = 0;
  for (int slot = 0; slot < Slots; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    // Only StateMode 0 armour resists; StateMode 1 armour imposes its states instead.
    if (item && IsArmour(*item) && item->StateMode == 0 && item->HasState(state))
      chance = std::max(chance, item->StateChance);
  }
  return chance;
}

double TLcfgPlayerItem::GetCriticalChance() const {
  const TLcfPlayerItem& record = Record();
  // A rate of 0 (or below) from the data means no critical hits rather than a division by it.
  double chance = record.CanCritical && record.CriticalRate > 0 ? 100.0 / record.CriticalRate : 0.0;
  // The weapon's bonus is added even when the record cannot score critical hits. Example: rate 20
  // gives 5, plus a bonus of 3 gives 8.
  if (const TLcfItemItem* weapon = HandWeapon()) chance += weapon->CriticalBonus;
  return chance;
}

int32_t TLcfgPlayerItem::GetHitRate() const {
  const TLcfItemItem* weapon = HandWeapon();
  // Without a weapon in the current hand the rate is 90.
  return weapon ? weapon->EffectiveHitRate() : 90;
}

namespace {
template <class Test>
bool AnyEquipped(const TLcfgPlayerItem& actor, const TLcfDataBase& data, bool weapons, Test test) {
  // Every slot is looked through, not only the current hand, so these tests hold for either weapon
  // of a two-weapon actor.
  for (int slot = 0; slot < TLcfgPlayerItem::Slots; ++slot) {
    const TLcfItemItem* item = actor.Equipment[slot] ? data.Items.Find(actor.Equipment[slot]) : nullptr;
    if (item && (weapons ? IsWeapon(*item) : IsArmour(*item)) && test(*item)) return true;
  }
  return false;
}
}  // namespace

bool TLcfgPlayerItem::HasPreemptiveWeapon() const {
  return AnyEquipped(*this, Data(), true, [](const TLcfItemItem& i) { return i.Preemptive != 0; });
}
bool TLcfgPlayerItem::HasAttackAllWeapon() const {
  return AnyEquipped(*this, Data(), true, [](const TLcfItemItem& i) { return i.AttackAll != 0; });
}
bool TLcfgPlayerItem::HandWeaponAttacksTwice() const {
  const TLcfItemItem* weapon = HandWeapon();
  return weapon && weapon->DualAttack;
}
bool TLcfgPlayerItem::HandWeaponIgnoresEvasion() const {
  const TLcfItemItem* weapon = HandWeapon();
  return weapon && weapon->IgnoreEvasion;
}
bool TLcfgPlayerItem::HasCriticalGuard() const {
  return AnyEquipped(*this, Data(), false, [](const TLcfItemItem& i) { return i.PreventCritical != 0; });
}
bool TLcfgPlayerItem::HasEvasionArmour() const {
  return AnyEquipped(*this, Data(), false, [](const TLcfItemItem& i) { return i.RaiseEvasion != 0; });
}
bool TLcfgPlayerItem::HasHalfSpCost() const {
  return AnyEquipped(*this, Data(), false, [](const TLcfItemItem& i) { return i.HalfSpCost != 0; });
}
bool TLcfgPlayerItem::HasTerrainGuard() const {
  return AnyEquipped(*this, Data(), false, [](const TLcfItemItem& i) { return i.NoTerrainDamage != 0; });
}
int32_t TLcfgPlayerItem::GetHandWeaponSpCost() const {
  const TLcfItemItem* weapon = HandWeapon();
  return weapon ? weapon->SpCost : 0;
}

// ---------------------------------------------------------------- names and graphics

std::string TLcfgPlayerItem::GetName() const {
  // The comparison with the marker is exact, so an empty Name is shown as empty.
  return Name == DataBaseText ? Record().Name : Name;
}
std::string TLcfgPlayerItem::GetTitle() const {
  return Title == DataBaseText ? Record().Title : Title;
}
void TLcfgPlayerItem::SetName(const std::string& name) {
  // A name equal to the record's is stored as the marker, so giving the actor its database name
  // makes GetName follow the record again, later database changes included.
  Name = name == Record().Name ? DataBaseText : name;
}
void TLcfgPlayerItem::SetTitle(const std::string& title) {
  Title = title == Record().Title ? DataBaseText : title;
}

const std::string& TLcfgPlayerItem::GetCharsetName() const {
  // An empty CharsetName makes the index and transparency come from the record too.
  return CharsetName.empty() ? Record().CharsetName : CharsetName;
}
int32_t TLcfgPlayerItem::GetCharsetIndex() const {
  return CharsetName.empty() ? Record().CharsetIndex : CharsetIndex;
}
bool TLcfgPlayerItem::CharsetTransparent() const {
  return CharsetName.empty() ? Record().Transparent != 0 : CharsetFlags != 0;
}
void TLcfgPlayerItem::SetCharset(const std::string& name, int32_t index, bool transparent) {
  const TLcfPlayerItem& record = Record();
  // The record's own graphic clears the override; any other is stored, with flags 3 for
  // transparent and 0 otherwise, which CharsetTransparent reads as nonzero or not.
  if (name == record.CharsetName && index == record.CharsetIndex &&
      transparent == (record.Transparent != 0)) {
    CharsetName.clear();
    CharsetIndex = 0;
    CharsetFlags = 0;
  } else {
    CharsetName = name;
    CharsetIndex = index;
    CharsetFlags = transparent ? 3 : 0;
  }
}

const std::string& TLcfgPlayerItem::GetFaceName() const {
  return FaceName.empty() ? Record().FaceName : FaceName;
}
int32_t TLcfgPlayerItem::GetFaceIndex() const {
  return FaceName.empty() ? Record().FaceIndex : FaceIndex;
}
void TLcfgPlayerItem::SetFace(const std::string& name, int32_t index) {
  const TLcfPlayerItem& record = Record();
  if (name == record.FaceName && index == record.FaceIndex) {
    FaceName.clear();
    FaceIndex = 0;
  } else {
    FaceName = name;
    FaceIndex = index;
  }
}

// ---------------------------------------------------------------- levels and experience

int32_t TLcfgPlayerItem::ExpForLevel(int32_t level) const {
  // Levels below 2 need no experience.
  if (level < 2) return 0;
  // Levels end at 99: the one after the last is the highest ever asked, and the walk
  // below stays short whatever a caller passes.
  level = std::min(level, MaxLevel + 1);
  const TLcfJobItem* job = ClassRecord();
  const TLcfPlayerItem* actor = job ? nullptr : &Record();
  const double base = job ? job->ExpBase : actor->ExpBase;
  const double inflation = job ? job->ExpInflation : actor->ExpInflation;
  const double correction = job ? job->ExpCorrection : actor->ExpCorrection;
  double sum = 0;
  double total = 0;
  // sum collects inflation times 1, 2, ... level-1, while base and correction are taken level-1
  // times. Example: base 30, inflation 20, correction 0, level 3: sum is 20 then 60, total 2*30 +
  // 60 = 120.
  for (int32_t e = 2; e <= level; ++e) {
    sum += inflation * (e - 1);
    total = std::trunc((level - 1) * base + sum + correction * (level - 1));
    // A threshold past MaxExp returns MaxExp+1, which no Exp can reach, so GainExp's climb stops
    // before that level.
    if (total > MaxExp) return MaxExp + 1;
  }
  // A negative total from negative data is kept, held above INT32_MIN before the conversion.
  return static_cast<int32_t>(std::max(total, double{INT32_MIN}));
}

int32_t TLcfgPlayerItem::GetMaxLevel() const {
  // Walks down from the record's final level, at most MaxLevel, to the first whose threshold fits;
  // 1 when none does.
  for (int32_t level = std::min(Record().FinalLevel, MaxLevel); level >= 1; --level)
    if (ExpForLevel(level) <= MaxExp) return level;
  return 1;
}

void TLcfgPlayerItem::LearnLevelSkills(int32_t oldLevel, bool announce) {
  const TLcfDataBase& data = Data();
  const bool hasClass = ClassRecord() != nullptr;
  const TLcfPlayerLearning& learning = Learning();
  for (size_t i = 0; i < learning.Count(); ++i) {
    const TLcfPlayerLearningItem* entry = learning.ItemAt(i);
    // An entry is due when the level passes it, from after oldLevel up to the new Level; during a
    // change to a real class its level-1 entries are due too, as the actor restarts at level 1.
    const bool due =
        (oldLevel < entry->Level && entry->Level <= Level) || (hasClass && ClassChanged && entry->Level == 1);
    if (!due) continue;
    LearnSkill(entry->SkillID);
    // Announcing needs Context for the message pool; a skill ID the table lacks gives no message.
    if (announce)
      if (const TLcfSkillItem* skill = data.Skills.Find(entry->SkillID))
        Context->Pool().Add(skill->Name + data.Vocabulary.Term(VocabSkillLearned));
  }
}

void TLcfgPlayerItem::GainExp(int32_t amount, bool announce) {
  // Exp is held to 0..MaxExp in 64 bits before the levels follow.
  Exp = ClampSum(int64_t{Exp} + amount, 0, MaxExp);
  const int32_t oldLevel = Level;
  // Levels then rise one at a time while Exp reaches the next threshold, never past GetMaxLevel.
  const int32_t maxLevel = GetMaxLevel();
  while (Level < maxLevel && Exp >= ExpForLevel(Level + 1)) ++Level;
  // ClassChanged lets ChangeClass run the skill learning even when no level is gained.
  if (Level > oldLevel || ClassChanged) {
    const TLcfVocabulary& vocabulary = Data().Vocabulary;
    if (announce)
      Context->Pool().Add(GetName() + " " + vocabulary.Term(VocabLevel) + " " + std::to_string(Level) +
                          DataBaseText + vocabulary.Term(VocabLevelUp));
    LearnLevelSkills(oldLevel, announce);
    // An empty line ends the announcement.
    if (announce) Context->Pool().Add("");
  }
  ClampHpSp();
}

void TLcfgPlayerItem::LoseExp(int32_t amount) {
  // Exp is held to 0..MaxExp, then levels fall until Exp reaches the current level's threshold;
  // skills already learned are kept.
  Exp = ClampSum(int64_t{Exp} - amount, 0, MaxExp);
  while (Level > 1 && Exp < ExpForLevel(Level)) --Level;
  ClampHpSp();
}

void TLcfgPlayerItem::GainLevels(int32_t n, bool announce) {
  // The change becomes experience: Level 5 gaining 3 targets level 8 and gains the gap between Exp
  // and ExpForLevel(8); GetMaxLevel may still stop it lower.
  const auto target = ClampSum(int64_t{Level} + n, 1, MaxLevel);
  GainExp(ExpForLevel(target) - Exp, announce);
}

void TLcfgPlayerItem::LoseLevels(int32_t n) {
  // Likewise, the experience lost is what lies above the target level's threshold.
  const auto target = ClampSum(int64_t{Level} - n, 1, MaxLevel);
  LoseExp(Exp - ExpForLevel(target));
}

void TLcfgPlayerItem::ChangeClass(int32_t classId, bool toLevelOne, int skillMode, int statMode,
                                  bool announce) {
  const TLcfDataBase& data = Data();
  // A class the database lacks would fail every later lookup of the actor's curves.
  if (classId < 0 || (classId > 0 && !data.Classes.Find(classId))) return;
  const int32_t oldClass = GetClassId(), oldLevel = Level, oldHp = Hp, oldSp = Sp;
  // The old stats are read before anything changes, for the ccKeep and ccHalve modes below.
  const int32_t oldValues[6] = {GetMaxHp(), GetMaxSp(), GetAttack(), GetDefence(), GetSpirit(), GetAgility()};
  const std::vector<int32_t> oldSkills = Skills;

  ClassChanged = classId != oldClass;
  if (ClassChanged) {
    // A real change empties every slot and forgets every skill; the same class keeps both.
    for (int slot = 0; slot < Slots; ++slot) Unequip(slot);
    Skills.clear();
  }
  ClassOverride = classId;
  // The battle settings come from the class, or with none from the actor's record.
  const auto takeBattleSettings = [this](const auto& source) {
    TwoWeapons = source.TwoWeapons;
    FixedEquipment = source.FixedEquipment;
    AutoBattle = source.AutoBattle;
    SuperGuard = source.StrongGuard;
    BattlerAnimation = source.BattlerAnimation;
    BattleCommands = source.BattleCommands;
  };
  if (const TLcfJobItem* job = ClassRecord())
    takeBattleSettings(*job);
  else
    takeBattleSettings(Record());
  // The copied commands are now the actor's own, so BattleCommand no longer reads the record.
  OwnBattleCommands = 1;

  // Dropping MaxLevel-1 levels always lands on level 1 with Exp 0; the old levels are then
  // regained on the new class's curves, announced only when new skills are wanted and the class
  // really changed.
  LoseLevels(MaxLevel - 1);
  if (!toLevelOne) {
    GainLevels(oldLevel - 1, announce && skillMode > smKeep && ClassChanged);
  } else if (skillMode > smKeep && ClassChanged) {
    // At level one, only the new class's level-1 skills are learned.
    const TLcfPlayerLearning& learning = Learning();
    for (size_t i = 0; i < learning.Count(); ++i) {
      const TLcfPlayerLearningItem* entry = learning.ItemAt(i);
      if (entry->Level != 1) continue;
      LearnSkill(entry->SkillID);
      if (announce)
        if (const TLcfSkillItem* skill = data.Skills.Find(entry->SkillID))
          Context->Pool().Add(skill->Name + data.Vocabulary.Term(VocabSkillLearned));
    }
  }
  // smKeep restores exactly the old skills, smBoth adds them to the new ones, and any other mode
  // keeps only what the new class taught.
  if (skillMode == smKeep) {
    Skills = oldSkills;
  } else if (skillMode == smBoth) {
    for (int32_t skill : oldSkills) LearnSkill(skill);
  }

  Modifiers.fill(0);
  switch (statMode) {
    case ccKeep:
    case ccHalve: {
      const int32_t newValues[6] = {GetMaxHp(),   GetMaxSp(),  GetAttack(),
                                    GetDefence(), GetSpirit(), GetAgility()};
      // Each modifier makes up the gap to the old value: old max HP 300 against a new 250 gives
      // modifier 50 with ccKeep, and 150 - 250 = -100 with ccHalve.
      for (int p = 0; p < 6; ++p)
        Modifiers[p] = (statMode == ccKeep ? oldValues[p] : oldValues[p] / 2) - newValues[p];
      break;
    }
    // Each stat is set back to its level-1 curve value: curve 40 at level 1 and 200 at the current
    // level give modifier -160.
    case ccClassLevelOne:
      // Without a class the actor's own curves stand in for the class's.
      for (int p = 0; p < 6; ++p) Modifiers[p] = Curve(p, 1) - Curve(p, Level);
      break;
    // Any other mode leaves the modifiers at 0, so the stats are the new curves' own.
    default:
      break;
  }
  // A dead actor stays dead: HP 1 with the death state held would be neither.
  Hp = oldHp > 0 ? std::clamp(oldHp, 1, GetMaxHp()) : 0;
  Sp = std::clamp(oldSp, 0, GetMaxSp());
  // Cleared so that later experience gains do not relearn level-1 skills.
  ClassChanged = false;
}

// ---------------------------------------------------------------- skills

bool TLcfgPlayerItem::LearnSkill(int32_t skill) {
  // Skill IDs come from scripts and data: only those of the skill table are kept.
  if (skill < 1 || static_cast<size_t>(skill) > Data().Skills.Count()) return false;
  // lower_bound finds the sorted place, and a skill already held returns false.
  const auto at = std::lower_bound(Skills.begin(), Skills.end(), skill);
  if (at != Skills.end() && *at == skill) return false;
  Skills.insert(at, skill);
  return true;
}

void TLcfgPlayerItem::ForgetSkill(int32_t skill) {
  const auto at = std::lower_bound(Skills.begin(), Skills.end(), skill);
  if (at != Skills.end() && *at == skill) Skills.erase(at);
}

bool TLcfgPlayerItem::HasSkill(int32_t skill) const {
  return std::binary_search(Skills.begin(), Skills.end(), skill);
}

// ---------------------------------------------------------------- equipment

bool TLcfgPlayerItem::MayUse(const TLcfItemItem& item) const {
  // The system flag chooses whether equipment rights follow the class or the actor.
  if (Data().System.EquipByClass) return item.UsableByClass(GetClassId());
  return item.UsableByActor(ID);
}

bool TLcfgPlayerItem::CanEquip(int slot, int32_t itemId) const {
  // A slot outside 0..Slots-1 raises an assertion.
  if (slot < 0 || slot >= Slots) RaiseAssertion("LGD_Player", 1880);
  // Item 0 is the empty slot and always fits.
  if (itemId == 0) return true;
  const TLcfDataBase& data = Data();
  if (itemId < 0 || static_cast<size_t>(itemId) > data.Items.Count()) return false;
  const TLcfItemItem* item = data.Items.Find(itemId);
  if (!item || !MayUse(*item)) return false;
  switch (slot) {
    case slWeapon:
      return item->Type == TLcfItemItem::itWeapon;
    case slShield:
      // The second slot takes a weapon with TwoWeapons, otherwise a shield.
      return item->Type == (TwoWeapons ? TLcfItemItem::itWeapon : TLcfItemItem::itShield);
    case slArmour:
      return item->Type == TLcfItemItem::itArmor;
    case slHelmet:
      return item->Type == TLcfItemItem::itHelmet;
    default:
      return item->Type == TLcfItemItem::itAccessory;
  }
}

namespace {
bool TwoHandedIn(const TLcfgPlayerItem& actor, const TLcfDataBase& data, int slot) {
  const TLcfItemItem* item = actor.Equipment[slot] ? data.Items.Find(actor.Equipment[slot]) : nullptr;
  return item && item->TwoHanded;
}
bool CursedTwoHandedIn(const TLcfgPlayerItem& actor, const TLcfDataBase& data, int slot) {
  const TLcfItemItem* item = actor.Equipment[slot] ? data.Items.Find(actor.Equipment[slot]) : nullptr;
  return item && item->TwoHanded && item->Cursed;
}
bool HandsClash(const TLcfgPlayerItem& actor, const TLcfDataBase& data) {
  // A clash needs both hands filled and either item two-handed.
  return actor.Equipment[0] && actor.Equipment[1] &&
         (TwoHandedIn(actor, data, 0) || TwoHandedIn(actor, data, 1));
}
}  // namespace

void TLcfgPlayerItem::SetEquipment(int slot, int32_t item) {
  if (slot < 0 || slot >= Slots) RaiseAssertion("LGD_Player", 1927);
  // Sets the slot directly, with no trade with the inventory and no change of states; a clash
  // empties the other hand, so a two-handed weapon put in slot 0 beside a shield in slot 1 leaves
  // slot 1 at 0.
  Equipment[slot] = static_cast<uint16_t>(item);
  if (HandsClash(*this, Data())) Equipment[slot == slShield ? slWeapon : slShield] = 0;
}

void TLcfgPlayerItem::RestoreEquipment(const std::array<uint16_t, Slots>& remembered) {
  for (int slot = 0; slot < Slots; ++slot) SetEquipment(slot, remembered[slot]);
}

int32_t TLcfgPlayerItem::TrialStatSum(int slot, int32_t item) {
  // Each slot is set back in turn after the sum is read; inventory and states are not touched.
  const std::array<uint16_t, Slots> remembered = Equipment;
  SetEquipment(slot, item);
  const int32_t sum = GetAttack() + GetDefence() + GetSpirit() + GetAgility();
  RestoreEquipment(remembered);
  return sum;
}

void TLcfgPlayerItem::AddArmourStates(const TLcfItemItem& item) {
  const TLcfDataBase& data = Data();
  // Outside battle only persistent states are added.
  const bool battle = InBattle();
  for (size_t i = 0; i < data.States.Count(); ++i) {
    const TLcfStatusItem* state = data.States.ItemAt(i);
    if (item.HasState(state->ID) && (battle || state->Persistent)) AddState(state->ID);
  }
}

void TLcfgPlayerItem::Equip(int slot, int32_t item) {
  EquipAt(slot, item, 0);
}

void TLcfgPlayerItem::EquipAt(int slot, int32_t itemId, int depth) {
  // Nothing happens for a bad slot, an item the slot cannot take, or the item already there.
  if (slot < 0 || slot >= Slots || !CanEquip(slot, itemId) || itemId == Equipment[slot]) return;
  const TLcfDataBase& data = Data();
  const int other = slot == slWeapon ? slShield : slot == slShield ? slWeapon : -1;
  // A cursed two-handed weapon holds the other hand too.
  if (other < 0 || !CursedTwoHandedIn(*this, data, other)) {
    // The old item goes back to the party and the new one comes out; an empty slot trades item 0.
    const int32_t oldId = Equipment[slot];
    TLcfgPartyInfo& party = Context->ThePartyInfo();
    party.GainItem(oldId, 1);
    party.LoseItem(itemId, 1);
    // The slot is emptied first, so that the armour that goes no longer holds its states.
    Equipment[slot] = 0;
    // The old armour's states are removed only if it imposed them (StateMode 1).
    if (const TLcfItemItem* old = data.Items.Find(oldId);
        oldId && old && IsArmour(*old) && old->StateMode == 1)
      for (size_t i = 0; i < data.States.Count(); ++i)
        if (old->HasState(data.States.ItemAt(i)->ID)) RemoveState(data.States.ItemAt(i)->ID);
    Equipment[slot] = static_cast<uint16_t>(itemId);
    if (const TLcfItemItem* item = EquippedItem(slot); item && IsArmour(*item) && item->StateMode == 1)
      AddArmourStates(*item);
  }
  // Two nested calls settle any pair of hands; a save with two cursed two-handed
  // weapons cannot make them call each other for ever.
  if (depth < 2 && HandsClash(*this, data)) EquipAt(slot == slShield ? slWeapon : slShield, 0, depth + 1);
  ClampHpSp();
}

bool TLcfgPlayerItem::IsEquipped(int32_t item) const {
  // Item 0 never counts, so an empty slot is not an equipped item.
  return item > 0 && std::find(Equipment.begin(), Equipment.end(), item) != Equipment.end();
}

bool TLcfgPlayerItem::StateIsLocked(int state) const {
  const TLcfStatusItem* record = StateRecord(state);
  if (!record || !(record->Persistent || InBattle())) return false;
  // The loop starts at the second slot, so a weapon in the first never locks a state; outside
  // battle only persistent states can be locked.
  for (int slot = slShield; slot < Slots; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item && IsArmour(*item) && item->StateMode == 1 && item->HasState(state)) return true;
  }
  return false;
}

namespace {
bool FitsSlot(const TLcfItemItem& item, int slot, bool twoWeapons) {
  switch (slot) {
    case 0:
      return item.Type == TLcfItemItem::itWeapon;
    case 1:
      return item.Type == (twoWeapons ? TLcfItemItem::itWeapon : TLcfItemItem::itShield);
    case 2:
    case 3:
    case 4:
      // Slots 2..4 take the item type numbered one above the slot; any other slot fits nothing.
      return item.Type == slot + 1;
    default:
      return false;
  }
}
}  // namespace

int TLcfgPlayerItem::FittingItemCount(int slot) const {
  // Starts at 1 for the empty choice and counts inventory entries, not pieces: five swords held as
  // one entry add 1.
  int count = 1;
  for (const TLcfgPartyInfo::TEntry& entry : Context->ThePartyInfo().Inventory) {
    const TLcfItemItem* item = Data().Items.Find(entry.Id);
    if (item && MayUse(*item) && FitsSlot(*item, slot, TwoWeapons)) ++count;
  }
  return count;
}

int32_t TLcfgPlayerItem::FittingItem(int slot, int n) const {
  for (const TLcfgPartyInfo::TEntry& entry : Context->ThePartyInfo().Inventory) {
    const TLcfItemItem* item = Data().Items.Find(entry.Id);
    // n counts from 0 over the same entries FittingItemCount counts after its first; 0 when fewer
    // match.
    if (item && MayUse(*item) && FitsSlot(*item, slot, TwoWeapons) && n-- == 0) return entry.Id;
  }
  return 0;
}

void TLcfgPlayerItem::RebuildBattleItems() {
  BattleItems.clear();
  // Merges the inventory and the equipped items that cast a skill into one list sorted by ID, each
  // count held to 99: 99 held plus one equipped stays 99.
  auto add = [&](int32_t id, int32_t count) {
    if (count <= 0) return;
    auto at = std::lower_bound(BattleItems.begin(), BattleItems.end(), id,
                               [](const TBattleItem& e, int32_t value) { return e.Id < value; });
    if (at != BattleItems.end() && at->Id == id)
      at->Count = std::min(at->Count + count, TLcfgPartyInfo::MaxItemCount);
    else
      BattleItems.insert(at, {id, std::min(count, TLcfgPartyInfo::MaxItemCount)});
  };
  for (const TLcfgPartyInfo::TEntry& entry : Context->ThePartyInfo().Inventory) add(entry.Id, entry.Count);
  for (int slot = 0; slot < Slots; ++slot)
    if (const TLcfItemItem* item = EquippedItem(slot); item && item->UseSkill) add(Equipment[slot], 1);
}

bool TLcfgPlayerItem::CanUseItem(int32_t itemId) const {
  if (itemId <= 0) return false;
  const TLcfItemItem* item = Data().Items.Find(itemId);
  if (!item) return false;
  // Medicine needs no MayUse; other items do, and the party has the last word.
  if (item->Type != TLcfItemItem::itMedicine && !MayUse(*item)) return false;
  return Context->ThePartyInfo().CanUseItemNow(itemId);
}

// ---------------------------------------------------------------- states

void TLcfgPlayerItem::FullRecovery() {
  TLcfgUnitItem::FullRecovery();
  const TLcfDataBase& data = Data();
  // After the full recovery, StateMode 1 armour from the second slot on imposes its states again;
  // in battle the host then picks a pose for the result.
  for (int slot = slShield; slot < Slots; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (!item || !IsArmour(*item) || item->StateMode != 1) continue;
    for (size_t i = 0; i < data.States.Count(); ++i)
      if (item->HasState(data.States.ItemAt(i)->ID)) AddState(data.States.ItemAt(i)->ID);
  }
  if (InBattle()) Host().ChooseBattlePose(*this);
}

void TLcfgPlayerItem::RunStepEffects() {
  const int32_t steps = Context->ThePartyInfo().StepCount;
  // Each held state (a nonzero StateTurns entry for ID i+1) acts when the step count is a multiple
  // of its interval: every 5 steps means steps 5, 10, 15. Type 1 restores, type 0 harms and
  // flashes the screen, other types do nothing.
  for (size_t i = 0; i < StateTurns.size(); ++i) {
    if (!StateTurns[i]) continue;
    const TLcfStatusItem* state = StateRecord(static_cast<int>(i) + 1);
    if (!state) continue;
    if (state->HpChangeMapSteps > 0 && steps % state->HpChangeMapSteps == 0) {
      if (state->HpChangeType == 1) {
        Heal(state->HpChangeMap);
      } else if (state->HpChangeType == 0) {
        Damage(state->HpChangeMap, false);
        Context->FieldServices().FlashScreen(31, 10, 0, 6, 20);
      }
    }
    if (state->SpChangeMapSteps > 0 && steps % state->SpChangeMapSteps == 0) {
      if (state->SpChangeType == 1) {
        GainSp(state->SpChangeMap);
      } else if (state->SpChangeType == 0) {
        LoseSp(state->SpChangeMap);
        Context->FieldServices().FlashScreen(31, 10, 0, 6, 20);
      }
    }
  }
}

// ---------------------------------------------------------------- battle commands

int32_t TLcfgPlayerItem::BattleCommand(int position) const {
  // Positions 0..5 only; anything else gives -1.
  if (position < 0 || position > 5) return -1;
  return OwnBattleCommands ? BattleCommands[position] : Record().BattleCommand(position);
}

void TLcfgPlayerItem::ChangeBattleCommand(int32_t command, bool add) {
  // Commands run from 0 up to the battle table's count; others are ignored. The record's commands
  // are copied first, so that changes apply to this actor alone.
  if (command < 0 || static_cast<size_t>(command) > Data().Battle.Commands.Count()) return;
  if (!OwnBattleCommands) {
    BattleCommands = Record().BattleCommands;
    OwnBattleCommands = 1;
  }
  if (add) {
    // Adding puts the command in the first position below 1 and marks the next one 0, unless the
    // command is already listed before it.
    for (int p = 0; p < 6; ++p) {
      if (BattleCommands[p] == command) break;
      if (BattleCommands[p] < 1) {
        BattleCommands[p] = command;
        BattleCommands[p + 1] = 0;
        break;
      }
    }
  } else if (command != 0) {
    // Removing shifts every later command one place left over the first match.
    for (int p = 0; p < 6; ++p) {
      if (BattleCommands[p] != command) continue;
      for (int q = p; q < 6; ++q) BattleCommands[q] = BattleCommands[q + 1];
      break;
    }
  } else {
    // Removing command 0 clears the list: every position -1 but the first, which becomes 0.
    BattleCommands.fill(-1);
    BattleCommands[0] = 0;
  }
}

// ---------------------------------------------------------------- automatic action

double TLcfgPlayerItem::TargetScore(const TLcfSkillItem& skill, TLcfgUnitItem& target, bool firstLiving) {
  const int32_t maxSp = GetMaxSp();
  const double cost = skill.SpCostFor(maxSp);
  double r;
  // Scopes from scSelf on are the actor's side. A living target scores the share of its max HP the
  // skill can still restore, less an eighth of the SP cost's share of max SP.
  if (skill.Scope >= TLcfSkillItem::scSelf) {
    if (target.Hp != 0) {
      if (!skill.Affects[0]) return 0;
      const int32_t targetMaxHp = std::max(target.GetMaxHp(), 1);
      const double a = std::min(Host().SkillEffect(*this, target, skill), targetMaxHp - target.Hp);
      r = a / targetMaxHp;
      if (maxSp > 0) r = std::max(r - cost / maxSp * 0.125, 0.0);
    } else {
      // A dead target scores only for a skill that names the death state: Power/1000 + 1, at least
      // as much as any healing share.
      r = skill.HasState(DeathState) ? skill.Power / 1000.0 + 1 : 0;
    }
    return r;
  }
  if (!target.IsAlive() || !skill.Affects[0]) return 0;
  // Against enemies: the share of remaining HP removed, 1.5 for a kill, less a quarter of the cost
  // share, then raised for the first living monster. Example: 40 of 100 HP is 0.4; cost 10 of max
  // SP 50 takes 0.05, giving 0.35; as the first living monster it becomes 1.025.
  const double a = std::min(Host().SkillEffect(*this, target, skill), target.Hp);
  r = a / target.Hp;
  if (r == 1) r = 1.5;
  if (maxSp > 0) r = std::max(r - cost / maxSp * 0.25, 0.0);
  if (firstLiving) r = r * 1.5 + 0.5;
  return r;
}

double TLcfgPlayerItem::AttackTargetScore(TLcfgUnitItem& monster, bool firstLiving) {
  if (!monster.IsAlive()) return 0;
  const double a = std::min(Host().AttackDamage(*this, monster), monster.Hp);
  double b = a / monster.Hp;
  if (b == 1) b = 1.5;
  if (firstLiving) b = b * 1.5 + 0.5;
  // A positive score is scaled by 1.5 and gets a random share from Int(100)/100: half of the HP
  // removed gives 0.75 plus that share.
  return b > 0 ? Context->Rand().Int(100) / 100.0 + b * 1.5 : b;
}

namespace {
int FirstLivingMonster(const TPartyHost& host) {
  for (int i = 0; i < host.MonsterCount(); ++i)
    if (const TLcfgUnitItem* monster = host.Monster(i); monster && monster->IsAlive()) return i;
  // -1 when none lives, so no target gets the first-living raise.
  return -1;
}
// The position of the highest score: a later one must score strictly higher, and 0
// when none scores above 0.
int BestPosition(const std::vector<double>& scores) {
  int best = 0;
  double top = 0;
  for (size_t i = 0; i < scores.size(); ++i)
    if (scores[i] > top) {
      top = scores[i];
      best = static_cast<int>(i);
    }
  return best;
}
}  // namespace

double TLcfgPlayerItem::SkillScore(int32_t skillId) {
  // Skills the actor cannot use now, and the types from stTeleport to stSwitch, score 0.
  if (!CanUseSkill(skillId)) return 0;
  const TLcfSkillItem* skill = Data().Skills.Find(skillId);
  if (!skill || (skill->Type >= TLcfSkillItem::stTeleport && skill->Type <= TLcfSkillItem::stSwitch))
    return 0;
  TPartyHost& host = Host();
  double score = 0;
  switch (skill->Scope) {
    case TLcfSkillItem::scOneEnemy:
    case TLcfSkillItem::scAllEnemies: {
      const int first = FirstLivingMonster(host);
      for (int i = 0; i < host.MonsterCount(); ++i) {
        TLcfgUnitItem* monster = host.Monster(i);
        if (!monster) continue;
        const double s = TargetScore(*skill, *monster, i == first);
        // A single-target scope takes the best target, an all-target scope the sum over targets.
        score = skill->Scope == TLcfSkillItem::scOneEnemy ? std::max(score, s) : score + s;
      }
      break;
    }
    case TLcfSkillItem::scSelf:
      score = TargetScore(*skill, *this, false);
      break;
    default: {
      const TLcfgPartyInfo& party = Context->ThePartyInfo();
      for (int i = 0; i < party.MemberCount(); ++i) {
        TLcfgPlayerItem* member = party.Member(i);
        if (!member) continue;
        const double s = TargetScore(*skill, *member, false);
        score = skill->Scope == TLcfSkillItem::scOneAlly ? std::max(score, s) : score + s;
      }
      break;
    }
  }
  // Only a positive score gets the random share, so a useless skill stays at 0.
  if (score > 0) score += Context->Rand().Int(100) / 100.0;
  return score;
}

void TLcfgPlayerItem::ChooseAutoAction() {
  Action.Reset();
  if (!CanAct()) return;
  TPartyHost& host = Host();
  // A berserk actor attacks a random monster and a confused one a random party member, before any
  // scoring.
  if (IsBerserk()) {
    Action.Kind = TLcfgUnitActItem::akAttack;
    Action.TargetKind = TLcfgUnitActItem::tkOneMonster;
    Action.TargetIndex = Context->Rand().Int(host.MonsterCount());
    return;
  }
  if (IsConfused()) {
    Action.Kind = TLcfgUnitActItem::akAttack;
    Action.TargetKind = TLcfgUnitActItem::tkOneActor;
    Action.TargetIndex = Context->Rand().Int(Context->ThePartyInfo().MemberCount());
    return;
  }
  std::vector<double> skillScores;
  double best = 0;
  for (int32_t skill : Skills) {
    skillScores.push_back(SkillScore(skill));
    best = std::max(best, skillScores.back());
  }
  const int first = FirstLivingMonster(host);
  std::vector<double> attackScores;
  double attackScore = 0;
  for (int i = 0; i < host.MonsterCount(); ++i) {
    TLcfgUnitItem* monster = host.Monster(i);
    attackScores.push_back(monster ? AttackTargetScore(*monster, i == first) : 0);
    attackScore = std::max(attackScore, attackScores.back());
  }
  // A skill is chosen only when its best score beats the best attack; a tie goes to the attack.
  // The first skill with that score is used.
  if (!(attackScore >= best)) {
    const size_t chosen = std::find(skillScores.begin(), skillScores.end(), best) - skillScores.begin();
    const TLcfSkillItem& skill = Data().Skills.Get(Skills[chosen]);
    Action.Kind = TLcfgUnitActItem::akSkill;
    Action.SkillId = skill.ID;
    switch (skill.Scope) {
      case TLcfSkillItem::scOneEnemy: {
        std::vector<double> scores;
        for (int i = 0; i < host.MonsterCount(); ++i) {
          TLcfgUnitItem* monster = host.Monster(i);
          scores.push_back(monster ? TargetScore(skill, *monster, i == first) : 0);
        }
        Action.TargetKind = TLcfgUnitActItem::tkOneMonster;
        Action.TargetIndex = BestPosition(scores);
        break;
      }
      case TLcfSkillItem::scAllEnemies:
        Action.TargetKind = TLcfgUnitActItem::tkAllMonsters;
        break;
      case TLcfSkillItem::scSelf:
        Action.TargetKind = TLcfgUnitActItem::tkOneActor;
        // An actor not found in the party targets position 0.
        Action.TargetIndex = std::max(Context->ThePartyInfo().PositionOf(ID), 0);
        break;
      case TLcfSkillItem::scOneAlly: {
        const TLcfgPartyInfo& party = Context->ThePartyInfo();
        std::vector<double> scores;
        for (int i = 0; i < party.MemberCount(); ++i) {
          TLcfgPlayerItem* member = party.Member(i);
          scores.push_back(member ? TargetScore(skill, *member, false) : 0);
        }
        Action.TargetKind = TLcfgUnitActItem::tkOneActor;
        Action.TargetIndex = BestPosition(scores);
        break;
      }
      default:
        // The remaining scopes aim at the whole party.
        Action.TargetKind = TLcfgUnitActItem::tkAllActors;
        break;
    }
    return;
  }
  Action.Kind = TLcfgUnitActItem::akAttack;
  // A weapon that attacks all, in any slot, sends the attack at every monster.
  if (HasAttackAllWeapon()) {
    Action.TargetKind = TLcfgUnitActItem::tkAllMonsters;
  } else {
    Action.TargetKind = TLcfgUnitActItem::tkOneMonster;
    Action.TargetIndex = BestPosition(attackScores);
  }
}

// ---------------------------------------------------------------- the actors

std::unique_ptr<TCatalogItem> TLcfgPlayer::NewItem(int32_t id) const {
  auto item = std::make_unique<TLcfgPlayerItem>();
  // Each actor gets the list's Context, which its lookups need.
  item->SetID(id);
  item->Context = Context;
  return item;
}

void TLcfgPlayer::ResetAll() {
  // Without a database the list ends up empty; otherwise each database actor starts anew from its
  // record.
  const size_t count = Context && Context->DataBase ? Context->DataBase->Actors.Count() : 0;
  Clear();
  for (size_t i = 0; i < count; ++i) {
    const TLcfPlayerItem* record = Context->DataBase->Actors.ItemAt(i);
    GetOrCreate(record->ID)->ResetFromDataBase();
  }
}

void TLcfgPlayer::LoadFromStream(TLcfReadStream& stream) {
  TCatalog::LoadFromStream(stream);
  if (!Context || !Context->DataBase) return;
  const TLcfPlayer& actors = Context->DataBase->Actors;
  // Saved actors the database no longer defines are dropped, and any it defines that the save
  // lacks start from their records.
  std::erase_if(Items, [&](const std::unique_ptr<TCatalogItem>& item) { return !actors.Find(item->ID); });
  for (size_t i = 0; i < actors.Count(); ++i) {
    const int32_t id = actors.ItemAt(i)->ID;
    if (!Find(id)) GetOrCreate(id)->ResetFromDataBase();
  }
}
