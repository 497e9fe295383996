/*
 * Holds the party's saved information: up to MaxMembers actor IDs, an inventory of item entries
 * (ID, count and uses spent), gold, two countdown timers and the battle, turn and step counters.
 * Fields() maps members to save chunks. The member and item lists travel as raw byte blocks with
 * separate counts: BeforeSave packs the vectors into them, and AfterLoad unpacks them, dropping
 * what is invalid and clamping what is too large. Inventory is kept sorted by ID on every
 * insertion, so FindEntry can use a binary search. Faces holds one face sheet per party position
 * and is reloaded whenever members join, leave or are loaded.
 */
#include "state/LGD_PartyInfo.h"

#include <algorithm>
#include <cmath>

#include "database/LD_DataBase.h"
#include "state/GameContext.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

namespace {
// Values of the system's CurrentScene that CanUseItemNow tells apart; in any other scene it allows
// no item.
constexpr int SceneMenu = 1;
constexpr int SceneBattle = 2;
// Pixel width and height of one face cell; a face sheet holds 4 x 4 such cells.
constexpr int FaceSize = 48;
constexpr int FaceCells = 16;
}  // namespace

// Each sheet is sized and made transparent before Reset, which only clears them.
TLcfgPartyInfo::TLcfgPartyInfo() {
  for (TGlintSheet& face : Faces) {
    face.SetSize(FaceSize, FaceSize);
    face.Transparent = true;
  }
  Reset();
}

// These bind an array index into the field entry, so one array member serves both timers: index 0
// is timer 1 and index 1 is timer 2.
#define TIMER_INT(field, member, index, name) LCF_ELEMENT(Int, field, member, index, 0, name)
#define TIMER_BYTE(field, member, index, name) LCF_ELEMENT(Byte, field, member, index, 0, name)

const TCatalogFields* TLcfgPartyInfo::Fields() const {
  using Self = TLcfgPartyInfo;
  // Built once, on the first call. The member and item lists appear here only as byte blocks and
  // counts, so they are saved correctly only if BeforeSave has filled those blocks first.
  static const TCatalogFields fields{
      Lcf::Always(LCF_COUNT(1, MemberCountField, 0, 2, 2)),
      LCF_BLOCK(2, MemberBytes, TChunkHint::Words16),
      Lcf::Always(LCF_COUNT(11, ItemCountField, 0, 12, 2)),
      LCF_BLOCK(12, ItemIdBytes, TChunkHint::Words16),
      LCF_BLOCK(13, ItemCountBytes, TChunkHint::Bytes8),
      LCF_BLOCK(14, ItemUseBytes, TChunkHint::Bytes8),
      LCF_INT(21, Gold, 0),
      TIMER_INT(23, TimerFrames, 0, "Timer1Frames"),
      TIMER_BYTE(24, TimerRunning, 0, "Timer1Running"),
      TIMER_BYTE(25, TimerVisible, 0, "Timer1Visible"),
      TIMER_BYTE(26, TimerInBattle, 0, "Timer1InBattle"),
      TIMER_INT(27, TimerFrames, 1, "Timer2Frames"),
      TIMER_BYTE(28, TimerRunning, 1, "Timer2Running"),
      TIMER_BYTE(29, TimerVisible, 1, "Timer2Visible"),
      TIMER_BYTE(30, TimerInBattle, 1, "Timer2InBattle"),
      LCF_INT(32, BattleCount, 0),
      LCF_INT(33, DefeatCount, 0),
      LCF_INT(34, EscapeCount, 0),
      LCF_INT(35, VictoryCount, 0),
      LCF_INT(41, TurnCount, 0),
      LCF_INT(42, StepCount, 0),
  };
  return &fields;
}

// The base Reset restores the catalogued fields; the vectors and face sheets are not in the
// catalogue, so they are cleared here.
void TLcfgPartyInfo::Reset() {
  TCatalogBaseItem::Reset();
  Members.clear();
  Inventory.clear();
  ClearFaces();
}

// Starting members go through AddMember, so the database's starting list gets the same filtering
// as a script would: unknown actors, duplicates and members past MaxMembers are dropped.
void TLcfgPartyInfo::ResetFromDataBase() {
  Reset();
  if (!Context || !Context->DataBase) return;
  const TLcfSystem& system = Context->DataBase->System;
  for (int i = 0; i < system.StartingPartyCount(); ++i) AddMember(system.StartingParty(i));
}

void TLcfgPartyInfo::ClearFaces() {
  for (TGlintSheet& face : Faces) {
    face.SetSize(FaceSize, FaceSize);
    face.Clear();
  }
}

// ---------------------------------------------------------------- loading and saving

void TLcfgPartyInfo::AfterLoad() {
  // The counts are stored apart from their blocks: the blocks say what is held, and
  // what the database does not define, or a member twice or a fifth one, goes.
  const TLcfDataBase* data = Context ? Context->DataBase : nullptr;
  Members.clear();
  // Each member takes two bytes, so an odd trailing byte is ignored; a 5-byte block gives two IDs.
  for (size_t i = 0; i < MemberBytes.size() / 2; ++i) {
    const int32_t id = GetLE16(MemberBytes, i);
    // Without a database, only the duplicate and MaxMembers checks apply.
    if (Members.size() < MaxMembers && !IsMember(id) && (!data || data->Actors.Find(id)))
      Members.push_back(id);
  }
  Inventory.clear();
  for (size_t i = 0; i < ItemIdBytes.size() / 2; ++i) {
    TEntry entry;
    entry.Id = GetLE16(ItemIdBytes, i);
    // A missing count byte gives 0, and the check below then drops the entry; a missing uses byte
    // gives 0 uses spent.
    entry.Count = i < ItemCountBytes.size() ? static_cast<uint8_t>(ItemCountBytes[i]) : 0;
    entry.Uses = i < ItemUseBytes.size() ? static_cast<uint8_t>(ItemUseBytes[i]) : 0;
    // The first entry for an ID wins; later duplicates are skipped.
    if (entry.Id < 1 || entry.Count < 1 || FindEntry(entry.Id)) continue;
    // Item IDs run from 1 to Items.Count(), so an ID equal to the count is kept.
    if (data && static_cast<size_t>(entry.Id) > data->Items.Count()) continue;
    entry.Count = std::min(entry.Count, MaxItemCount);
    // The saved order need not be sorted; inserting at lower_bound restores the order that
    // FindEntry relies on.
    Inventory.insert(std::lower_bound(Inventory.begin(), Inventory.end(), entry,
                                      [](const TEntry& a, const TEntry& b) { return a.Id < b.Id; }),
                     entry);
  }
  Gold = std::clamp(Gold, 0, MaxGold);
  for (int32_t& frames : TimerFrames) frames = std::clamp(frames, 0, MaxTimerFrames);
  // Every position is reloaded, so the slots of positions that are now empty are cleared too.
  for (int position = 0; position < MaxMembers; ++position) LoadMemberFace(position);
  // The map sprite follows whoever now leads the party.
  if (Context && Context->Party) Context->Party->RefreshSprite();
}

void TLcfgPartyInfo::BeforeSave() {
  // The counts are taken from the vectors, so they always match the blocks written below.
  MemberCountField = static_cast<int32_t>(Members.size());
  MemberBytes.clear();
  for (size_t i = 0; i < Members.size(); ++i) SetLE16(MemberBytes, i, static_cast<uint16_t>(Members[i]));
  ItemCountField = static_cast<int32_t>(Inventory.size());
  ItemIdBytes.clear();
  ItemCountBytes.clear();
  ItemUseBytes.clear();
  for (size_t i = 0; i < Inventory.size(); ++i) {
    SetLE16(ItemIdBytes, i, static_cast<uint16_t>(Inventory[i].Id));
    ItemCountBytes += static_cast<char>(Inventory[i].Count);
    ItemUseBytes += static_cast<char>(Inventory[i].Uses);
  }
}

// ---------------------------------------------------------------- members

bool TLcfgPartyInfo::LeaderSprite(std::string& name, int32_t& index, int32_t& transparency) const {
  // On false, the output arguments are left unchanged. Transparency is 3 for a transparent sheet
  // and 0 otherwise.
  const TLcfgPlayerItem* leader = Member(0);
  if (!leader) return false;
  name = leader->GetCharsetName();
  index = leader->GetCharsetIndex();
  transparency = leader->CharsetTransparent() ? 3 : 0;
  return true;
}

bool TLcfgPartyInfo::HasTerrainGuard(int position) const {
  const TLcfgPlayerItem* member = Member(position);
  return member && member->HasTerrainGuard();
}

// A position with no member is ignored, as in Heal below.
void TLcfgPartyInfo::DamageNoKill(int position, int32_t amount) {
  if (TLcfgPlayerItem* member = Member(position)) member->DamageNoKill(amount);
}

void TLcfgPartyInfo::Heal(int position, int32_t amount) {
  if (TLcfgPlayerItem* member = Member(position)) member->Heal(amount);
}

void TLcfgPartyInfo::RunStepEffects() {
  for (int position = 0; position < MemberCount(); ++position)
    if (TLcfgPlayerItem* member = Member(position)) member->RunStepEffects();
}

// Returns null for a position out of range or without a players table; otherwise it is the players
// table's lookup of the stored actor ID, which may itself return nothing.
TLcfgPlayerItem* TLcfgPartyInfo::Member(int position) const {
  if (position < 0 || position >= MemberCount() || !Context || !Context->Players) return nullptr;
  return Context->Players->Find(Members[position]);
}

bool TLcfgPartyInfo::IsMember(int32_t actor) const {
  return PositionOf(actor) >= 0;
}

// Linear search over at most MaxMembers IDs; -1 when the actor is absent.
int TLcfgPartyInfo::PositionOf(int32_t actor) const {
  const auto at = std::find(Members.begin(), Members.end(), actor);
  return at == Members.end() ? -1 : static_cast<int>(at - Members.begin());
}

void TLcfgPartyInfo::AddMember(int32_t actor) {
  // Actor IDs come from scripts and are stored as 16-bit values: only the actor table's.
  if (!Context || !Context->DataBase || !Context->DataBase->Actors.Find(actor)) return;
  // A full party or a duplicate is ignored without notice. The new member's face goes into the
  // last position.
  if (MemberCount() >= MaxMembers || IsMember(actor)) return;
  Members.push_back(actor);
  LoadMemberFace(MemberCount() - 1);
}

void TLcfgPartyInfo::RemoveMember(int32_t actor) {
  const int position = PositionOf(actor);
  if (position < 0) return;
  Members.erase(Members.begin() + position);
  // Later members move forward one place, so every face from the removed position onward is
  // reloaded. Removing position 1 of three members reloads slots 1 to the last: slot 1 takes the
  // old third member's face and slot 2 is cleared.
  for (int p = position; p < MaxMembers; ++p) LoadMemberFace(p);
}

void TLcfgPartyInfo::LoadMemberFace(int position) {
  if (position < 0 || position >= MaxMembers) return;
  TGlintSheet& face = Faces[position];
  face.SetSize(FaceSize, FaceSize);
  face.Clear();
  const TLcfgPlayerItem* member = Member(position);
  // A missing member or a member without a face name leaves the sheet blank.
  if (!member || member->GetFaceName().empty()) return;
  // The index comes from scripts and saves: outside the sheet's 4 x 4 cells it is
  // taken as the nearest one.
  const int index = std::clamp(member->GetFaceIndex(), 0, FaceCells - 1);
  // Cells are numbered row by row, four to a row: index 6 is column 2, row 1, so the cell starts
  // at x 96, y 48. Setting the size again leaves the sheet at one cell, whatever the load did to
  // it.
  Context->Host().LoadFace(face, member->GetFaceName(), (index % 4) * FaceSize, (index / 4) * FaceSize);
  face.SetSize(FaceSize, FaceSize);
}

void TLcfgPartyInfo::DrawMemberFace(TGlintBoard& board, int position, int x, int y) {
  if (position < 0 || position >= MaxMembers) return;
  // A blank sheet draws nothing visible because the sheet is transparent.
  board.Draw(x, y, Faces[position], TRect{0, 0, FaceSize, FaceSize});
}

// ---------------------------------------------------------------- inventory

TLcfgPartyInfo::TEntry* TLcfgPartyInfo::FindEntry(int32_t item) {
  // Binary search by ID; it is correct only while Inventory stays sorted.
  const auto at = std::lower_bound(Inventory.begin(), Inventory.end(), item,
                                   [](const TEntry& e, int32_t id) { return e.Id < id; });
  return at != Inventory.end() && at->Id == item ? &*at : nullptr;
}

const TLcfgPartyInfo::TEntry* TLcfgPartyInfo::FindEntry(int32_t item) const {
  // The const overload reuses the mutable one; the lookup itself modifies nothing.
  return const_cast<TLcfgPartyInfo*>(this)->FindEntry(item);
}

// The argument is an index into the sorted inventory, not an item ID; out of range gives 0.
int32_t TLcfgPartyInfo::ItemIdAt(int entry) const {
  return entry >= 0 && entry < ItemEntries() ? Inventory[entry].Id : 0;
}

int32_t TLcfgPartyInfo::ItemCountAt(int entry) const {
  return entry >= 0 && entry < ItemEntries() ? Inventory[entry].Count : 0;
}

int32_t TLcfgPartyInfo::ItemInInventory(int32_t item) const {
  const TEntry* entry = FindEntry(item);
  return entry ? entry->Count : 0;
}

int32_t TLcfgPartyInfo::ItemUsesSpent(int32_t item) const {
  const TEntry* entry = FindEntry(item);
  return entry ? entry->Uses : 0;
}

// The sum is formed in 64 bits and then clamped, so a huge n cannot overflow. A new entry starts
// with no uses spent.
void TLcfgPartyInfo::GainItem(int32_t item, int32_t n) {
  // Item IDs come from scripts and are stored as 16-bit values: only the item table's.
  if (item < 1 || n <= 0 || !Context || !Context->DataBase ||
      static_cast<size_t>(item) > Context->DataBase->Items.Count())
    return;
  if (TEntry* entry = FindEntry(item)) {
    entry->Count = ClampSum(int64_t{entry->Count} + n, 0, MaxItemCount);
    return;
  }
  TEntry entry{item, std::min(n, MaxItemCount), 0};
  Inventory.insert(std::lower_bound(Inventory.begin(), Inventory.end(), entry,
                                    [](const TEntry& a, const TEntry& b) { return a.Id < b.Id; }),
                   entry);
}

// Uses spent are reset even when some items remain, and the entry is removed once its count
// reaches 0.
void TLcfgPartyInfo::LoseItem(int32_t item, int32_t n) {
  TEntry* entry = FindEntry(item);
  if (n <= 0 || !entry) return;
  entry->Count = ClampSum(int64_t{entry->Count} - n, 0, MaxItemCount);
  entry->Uses = 0;
  if (entry->Count == 0) Inventory.erase(Inventory.begin() + (entry - Inventory.data()));
}

// Items whose record has 0 uses, and equipment that casts a skill, are never counted down here.
// With 3 uses, the third call reaches 3 and loses one item, and LoseItem restarts the count for
// any that remain.
void TLcfgPartyInfo::UseItemOnce(int32_t item) {
  const TLcfItemItem* record = Context ? Context->Data().Items.Find(item) : nullptr;
  TEntry* entry = FindEntry(item);
  if (!record || !entry || record->Uses == 0) return;
  if (record->UseSkill && record->Type >= TLcfItemItem::itWeapon && record->Type <= TLcfItemItem::itAccessory)
    return;
  entry->Uses += 1;
  if (entry->Uses >= record->Uses) LoseItem(item, 1);
}

// Counts every equipment slot across present members that holds the item.
int32_t TLcfgPartyInfo::ItemEquipped(int32_t item) const {
  if (item < 1) return 0;
  int32_t count = 0;
  for (int position = 0; position < MemberCount(); ++position)
    if (const TLcfgPlayerItem* member = Member(position))
      count += static_cast<int32_t>(std::count(member->Equipment.begin(), member->Equipment.end(), item));
  return count;
}

bool TLcfgPartyInfo::CanUseItemNow(int32_t itemId) const {
  if (itemId <= 0 || !Context) return false;
  const TLcfDataBase& data = Context->Data();
  const TLcfItemItem* item = data.Items.Find(itemId);
  if (!item) return false;
  const TLcfSkillItem* skill = data.Skills.Find(item->SkillID);
  const bool skillItem =
      item->UseSkill && item->Type >= TLcfItemItem::itWeapon && item->Type <= TLcfItemItem::itAccessory;
  const TLcfgSystem& system = Context->Sys();
  // In the menu, skill-casting equipment needs a scope from self to all allies. Medicine, books
  // and seeds are always usable, and switch items need their occasion flag. Special items fall
  // through to the checks on their skill.
  if (system.CurrentScene == SceneMenu) {
    if (skillItem)
      return skill && skill->Scope >= TLcfSkillItem::scSelf && skill->Scope <= TLcfSkillItem::scAllAllies;
    switch (item->Type) {
      case TLcfItemItem::itMedicine:
      case TLcfItemItem::itBook:
      case TLcfItemItem::itSeed:
        return true;
      case TLcfItemItem::itSwitch:
        return item->OccasionField != 0;
      case TLcfItemItem::itSpecial:
        break;
      default:
        return false;
    }
    if (!skill) return false;
    switch (skill->Type) {
      case TLcfSkillItem::stTeleport:
        // Teleport needs more than one destination in the list, and neither it nor escape works
        // while flying.
        return system.TeleportAllowed && Context->TeleportList().Count() > 1 && !PartyFlying(*Context);
      case TLcfSkillItem::stEscape:
        return system.EscapeAllowed && Context->TeleportList().EscapePoint().MapId > 0 &&
               !PartyFlying(*Context);
      case TLcfSkillItem::stSwitch:
        return skill->OccasionField != 0;
      default:
        break;
    }
    // A remaining skill must target allies, change HP, SP or some state, and have at least one
    // member who may use the item and can act.
    if (skill->Scope < TLcfSkillItem::scSelf) return false;
    bool changesSomething = skill->Affects[0] || skill->Affects[1];
    // The scan over states stops at the first state the skill touches.
    for (size_t i = 0; i < data.States.Count() && !changesSomething; ++i)
      changesSomething = skill->HasState(data.States.ItemAt(i)->ID);
    if (!changesSomething) return false;
    for (int position = 0; position < MemberCount(); ++position) {
      const TLcfgPlayerItem* member = Member(position);
      if (member && member->MayUse(*item) && member->CanAct()) return true;
    }
    return false;
  }
  // In battle, skill-casting equipment is always usable. A special item's skill qualifies if it is
  // normal, beyond the switch type, or a switch marked for battle.
  if (system.CurrentScene == SceneBattle) {
    if (skillItem) return true;
    switch (item->Type) {
      case TLcfItemItem::itMedicine:
        return item->OccasionFieldOnly == 0;
      case TLcfItemItem::itSwitch:
        return item->OccasionBattle != 0;
      case TLcfItemItem::itSpecial:
        return skill && (skill->Type == TLcfSkillItem::stNormal || skill->Type > TLcfSkillItem::stSwitch ||
                         (skill->Type == TLcfSkillItem::stSwitch && skill->OccasionBattle != 0));
      default:
        return false;
    }
  }
  return false;
}

// ---------------------------------------------------------------- gold

void TLcfgPartyInfo::GainGold(int32_t n) {
  // Works through a 64-bit sum clamped to 0 to MaxGold; a negative n lowers the gold.
  Gold = ClampSum(int64_t{Gold} + n, 0, MaxGold);
}

void TLcfgPartyInfo::LoseGold(int32_t n) {
  Gold = ClampSum(int64_t{Gold} - n, 0, MaxGold);
}

// ---------------------------------------------------------------- timers

void TLcfgPartyInfo::SetTimer(int which, int32_t seconds) {
  if (!ValidTimer(which)) return;
  // The extra 59 frames make the display begin at the whole second: 10 s gives 659 frames, which
  // show as 10 until frame 600.
  TimerFrames[which] = ClampSum(int64_t{seconds} * 60 + 59, 0, MaxTimerFrames);
}

// Only the flags are set here; the frame count comes from SetTimer.
void TLcfgPartyInfo::StartTimer(int which, bool visible, bool inBattle) {
  if (!ValidTimer(which)) return;
  TimerRunning[which] = 1;
  TimerVisible[which] = visible ? 1 : 0;
  TimerInBattle[which] = inBattle ? 1 : 0;
}

void TLcfgPartyInfo::StopTimer(int which) {
  if (!ValidTimer(which)) return;
  TimerRunning[which] = TimerVisible[which] = TimerInBattle[which] = 0;
}

int32_t TLcfgPartyInfo::TimerSeconds(int which) const {
  return ValidTimer(which) ? TimerFrames[which] / 60 : 0;
}

void TLcfgPartyInfo::UpdateTimers(bool inBattle) {
  for (int which = 0; which < 2; ++which) {
    // A timer is skipped if it is stopped, has run out, or the party is in battle and the timer is
    // not marked for battle.
    if (!TimerRunning[which] || TimerFrames[which] <= 0 || (inBattle && !TimerInBattle[which])) continue;
    TimerFrames[which] -= 1;
    // A new whole second can change which event pages hold.
    if (TimerFrames[which] % 60 == 59 && Context && Context->Map) Context->Map->Events.RefreshPages();
    // The timer stops once under 60 frames remain; 60 becomes 59, which first refreshes the pages
    // and then stops the timer.
    if (TimerSeconds(which) == 0) StopTimer(which);
  }
}

bool TLcfgPartyInfo::TimerShown(int which) const {
  return ValidTimer(which) && TimerRunning[which] && TimerVisible[which];
}

// ---------------------------------------------------------------- the inn and game over

void TLcfgPartyInfo::RecoverAll() {
  for (int position = 0; position < MemberCount(); ++position)
    if (TLcfgPlayerItem* member = Member(position)) member->FullRecovery();
}

bool TLcfgPartyInfo::AnyAlive() const {
  for (int position = 0; position < MemberCount(); ++position)
    if (const TLcfgPlayerItem* member = Member(position); member && member->IsAlive()) return true;
  return false;
}

// ---------------------------------------------------------------- counters and figures

bool TLcfgPartyInfo::TurnConditionHolds(int32_t a, int32_t b) const {
  // With a equal to 0, only turn b counts; otherwise turn b and every a-th turn after it do, so a
  // 3 with b 2 holds on turns 2, 5 and 8.
  if (a == 0) return TurnCount == b;
  return TurnCount >= b && TurnCount % a == b % a;
}

// Divides by MemberCount, so a member with no record counts as 0 agility. Integer division: 10 and
// 11 give 10. A zero average is reported as 1.
int32_t TLcfgPartyInfo::AverageAgility() const {
  int64_t sum = 0;
  for (int position = 0; position < MemberCount(); ++position)
    if (const TLcfgPlayerItem* member = Member(position)) sum += member->GetAgility();
  const int64_t average = MemberCount() ? sum / MemberCount() : 0;
  return average == 0 ? 1 : static_cast<int32_t>(average);
}

int32_t TLcfgPartyInfo::AverageLevel() const {
  int64_t sum = 0;
  for (int position = 0; position < MemberCount(); ++position)
    if (const TLcfgPlayerItem* member = Member(position)) sum += member->Level;
  const int64_t average = MemberCount() ? sum / MemberCount() : 0;
  return average == 0 ? 1 : static_cast<int32_t>(average);
}

int32_t TLcfgPartyInfo::Fatigue() const {
  int64_t hp = 0, maxHp = 0, sp = 0, maxSp = 0;
  for (int position = 0; position < MemberCount(); ++position) {
    if (const TLcfgPlayerItem* member = Member(position)) {
      hp += member->Hp;
      maxHp += member->GetMaxHp();
      sp += member->Sp;
      maxSp += member->GetMaxSp();
    }
  }
  // Nobody to be tired: a party without members is fresh, not a division by zero.
  if (maxHp == 0) return 0;
  // With no SP across the party, the SP sum is used as it stands instead of dividing by zero.
  const double spDivisor = maxSp == 0 ? 1.0 : static_cast<double>(maxSp);
  // HP weighs twice as much as SP: half HP (50/100) with half SP (30/60) gives 100 - trunc(150 /
  // 3) = 50, and full HP and SP give 0.
  const double fatigue =
      100 - std::trunc((static_cast<double>(hp) / static_cast<double>(maxHp) * 2 + sp / spDivisor) * 100 / 3);
  // A result outside 0 to 100 raises the assertion and is still returned.
  if (!(fatigue >= 0 && fatigue <= 100)) RaiseAssertion("LGD_PartyInfo", __LINE__);
  return static_cast<int32_t>(fatigue);
}
