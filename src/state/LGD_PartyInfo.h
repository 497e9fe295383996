#pragma once
// The party as the game counts it: the members in order (the first one leads), the
// inventory, the gold, the two countdown timers, the battle statistics and the steps,
// and the members' faces for the windows.
//
// Gold and item counts change only through the operations here, which keep them within
// their limits (gold 0..999,999, 1..99 of each item held) whatever amount a script gives.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GlintSheet.h"
#include "records/Catalog.h"
#include "state/GameContext.h"

class TGlintBoard;
class TLcfgPlayerItem;

// It answers the party sprite and the map's events as their TPartyMembers.
class TLcfgPartyInfo : public TCatalogBaseItem, public TPartyMembers {
 public:
  static constexpr int MaxMembers = 4;
  static constexpr int32_t MaxGold = 999999;
  static constexpr int32_t MaxItemCount = 99;
  static constexpr int32_t MaxTimerFrames = 359999;

  struct TEntry {
    int32_t Id = 0;
    int32_t Count = 0;
    int32_t Uses = 0;  // uses spent of one piece
  };

  // Saved fields.
  std::vector<int32_t> Members;   // actor IDs in party order
  std::vector<TEntry> Inventory;  // ascending IDs
  int32_t Gold = 0;
  std::array<int32_t, 2> TimerFrames{};
  std::array<uint8_t, 2> TimerRunning{}, TimerVisible{}, TimerInBattle{};
  int32_t BattleCount = 0, DefeatCount = 0, EscapeCount = 0, VictoryCount = 0;
  int32_t TurnCount = 0;
  int32_t StepCount = 0;

  // Not saved: the members' faces by party position.
  std::array<TGlintSheet, MaxMembers> Faces;

  TGameContext* Context = nullptr;

  TLcfgPartyInfo();
  const TCatalogFields* Fields() const override;
  // Empty: no members, nothing held.
  void Reset() override;
  // A new game: the database's starting party, nothing held.
  void ResetFromDataBase();

  // ---- members
  int MemberCount() const { return static_cast<int>(Members.size()); }
  TLcfgPlayerItem* Member(int position) const;
  void AddMember(int32_t actor);
  void RemoveMember(int32_t actor);
  bool IsMember(int32_t actor) const;
  int PositionOf(int32_t actor) const;
  void LoadMemberFace(int position);
  void DrawMemberFace(TGlintBoard& board, int position, int x, int y);

  // ---- inventory
  int ItemEntries() const { return static_cast<int>(Inventory.size()); }
  int32_t ItemIdAt(int entry) const;
  int32_t ItemCountAt(int entry) const;
  void GainItem(int32_t item, int32_t n);
  void LoseItem(int32_t item, int32_t n);
  void UseItemOnce(int32_t item);
  int32_t ItemInInventory(int32_t item) const;
  int32_t ItemUsesSpent(int32_t item) const;
  int32_t ItemEquipped(int32_t item) const;
  bool HasItem(int32_t item) const { return ItemInInventory(item) > 0 || ItemEquipped(item) > 0; }
  bool CanUseItemNow(int32_t item) const;

  // ---- gold
  void GainGold(int32_t n);
  void LoseGold(int32_t n);

  // ---- timers (0 timer 1, 1 timer 2)
  void SetTimer(int which, int32_t seconds);
  void StartTimer(int which, bool visible, bool inBattle);
  void StopTimer(int which);
  int32_t TimerSeconds(int which) const;
  // One frame; in battle only the timers that run there.
  void UpdateTimers(bool inBattle);
  void UpdateTimers() override { UpdateTimers(false); }
  bool TimerShown(int which) const override;

  // ---- counters
  void CountBattle() { ++BattleCount; }
  void CountVictory() { ++VictoryCount; }
  void CountDefeat() { ++DefeatCount; }
  void CountEscape() { ++EscapeCount; }
  void ResetTurns() { TurnCount = 0; }
  void CountTurn() { ++TurnCount; }
  void CountStep() override { ++StepCount; }
  bool TurnConditionHolds(int32_t a, int32_t b) const;

  // ---- what the party sprite and the events ask
  int Count() const override { return MemberCount(); }
  bool LeaderSprite(std::string& name, int32_t& index, int32_t& transparency) const override;
  bool HasTerrainGuard(int position) const override;
  void DamageNoKill(int position, int32_t amount) override;
  void Heal(int position, int32_t amount) override;
  void RunStepEffects() override;
  bool HoldsItem(int32_t item) const override { return HasItem(item); }
  bool HasActor(int32_t actor) const override { return IsMember(actor); }
  int32_t TimerFramesLeft(int which) const override { return ValidTimer(which) ? TimerFrames[which] : 0; }
  void RecoverAll() override;
  bool AnyAlive() const override;

  // ---- party figures
  int32_t AverageAgility() const;
  int32_t AverageLevel() const;
  int32_t Fatigue() const;

 protected:
  void AfterLoad() override;
  void BeforeSave() override;

 private:
  int32_t MemberCountField = 0;
  std::string MemberBytes;
  int32_t ItemCountField = 0;
  std::string ItemIdBytes, ItemCountBytes, ItemUseBytes;

  bool ValidTimer(int which) const { return which == 0 || which == 1; }
  TEntry* FindEntry(int32_t item);
  const TEntry* FindEntry(int32_t item) const;
  void ClearFaces();
};
