#pragma once
// The map's events at run time: characters that follow the stored event of the current
// map. The active page (the highest-numbered one whose conditions hold) gives an event
// its graphic, layer, speed and frequency, how it moves on its own and how it starts.
// A page with the parallel trigger runs its script in the event's own interpreter,
// one pass at most per frame; the other triggers queue the script for the map
// interpreter.

#include <cstdint>
#include <string>

#include "records/Catalog.h"
#include "state/LGD_Character.h"
#include "state/LGD_ScriptData.h"

class TLcfEventItem;
class TLcfEventPageItem;
class TLcfEventCondition;

class TLcfgEventItem : public TLcfgCharacter {
 public:
  enum { trAction = 0, trTouch = 1, trCollision = 2, trAutoStart = 3, trParallel = 4, trNone = 5 };
  // Movement types of a page.
  enum { mtFixed = 0, mtRandom = 1, mtUpDown = 2, mtLeftRight = 3, mtToward = 4, mtAway = 5, mtCustom = 6 };

  // Saved fields after the character's.
  uint8_t StartQueued = 0;  // started, waiting for the map interpreter to take its script
  int32_t CustomRouteIndex = 0;
  uint8_t StartedByAction = 0;
  TLcfgRegularScripter ParallelScripter;  // the page's script when its trigger is parallel

  // Not saved: the stored event with this ID on the current map and its active page.
  const TLcfEventItem* Definition = nullptr;
  const TLcfEventPageItem* Page = nullptr;

  TLcfgEventItem() { TLcfgEventItem::Reset(); }
  const TCatalogFields* Fields() const override;
  // The character's reset, then the stored event's position and the page chosen anew.
  void Reset() override;

  // Chooses the active page again; settings change only when the page does.
  void RefreshPage();
  int32_t PageId() const;
  int Trigger() const;
  // Queues the page's script for the map interpreter; false when there is none to run.
  bool Start();
  bool ConditionsHold(const TLcfEventCondition& condition) const;
  // The event's side of the touch trigger: the party on its cell (below or above the
  // party's level), or in the cell ahead (same level). True when the event started.
  bool CheckTouchHere();
  bool CheckTouchAhead();

  // A step that does not begin may be a touch of the party ahead.
  void Step(int direction) override;
  void DecideMove() override;
  void UpdateFacing() override;
  void Update() override;
  void Draw(TGlintBoard& board, const TFieldLook& look) override;

 protected:
  void AfterLoad() override;

 private:
  void FindDefinition();
  void ConnectScripter();
  bool MapInterpreterRunning() const;
  // Start from the event's own touch checks and automatic trigger.
  bool StartByItself();
  void MoveByType();
};

class TLcfgEvent : public TCatalogOf<TLcfgEventItem> {
 public:
  TLcfgEvent() : TCatalogOf("Map event") {}
  // Items created by the list (entering a map, loading) reach the game through this.
  TGameContext* Context = nullptr;
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override;
  // Every event chooses its page again, in list order.
  void RefreshPages();
  // The saved list is used only when the map has not been changed since the game was
  // saved (the party's map save counter matches the map's); otherwise the list built
  // on entering the map stays.
  void LoadFromStream(TLcfReadStream& stream) override;
  // The first event with a pending start that the map interpreter takes: pending
  // starts of erased events before it are dropped on the way. nullptr when none.
  TLcfgEventItem* TakeStarted();
};
