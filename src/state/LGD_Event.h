#pragma once
// The map's events at run time: characters that follow the stored event of the current
// map. The active page (the highest-numbered one whose conditions hold) gives an event
// its graphic, layer, speed and frequency and decides how it starts.
//
// Movement by the page's move type, the touch checks from the event's side and the
// scripts grow on top of this with the interpreter.

#include <cstdint>
#include <string>

#include "records/Catalog.h"
#include "state/LGD_Character.h"

class TLcfEventItem;
class TLcfEventPageItem;
class TLcfEventCondition;

class TLcfgEventItem : public TLcfgCharacter {
 public:
  enum { trAction = 0, trTouch = 1, trCollision = 2, trAutoStart = 3, trParallel = 4, trNone = 5 };

  // Saved fields after the character's.
  uint8_t StartQueued = 0;  // started, waiting for the map interpreter to take its script
  int32_t CustomRouteIndex = 0;
  uint8_t StartedByAction = 0;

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

  void DecideMove() override;
  void UpdateFacing() override;
  void Update() override;
  void Draw(TGlintBoard& board, const TFieldLook& look) override;

 protected:
  void AfterLoad() override;

 private:
  void FindDefinition();
};

class TLcfgEvent : public TCatalogOf<TLcfgEventItem> {
 public:
  TLcfgEvent() : TCatalogOf("Map event") {}
  // Items created by the list (entering a map, loading) reach the game through this.
  TGameContext* Context = nullptr;
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override;
  // Every event chooses its page again, in list order.
  void RefreshPages();
};
