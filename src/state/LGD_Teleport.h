#pragma once
// The places teleport skills offer, one per map (the item's ID is the map's), and the
// escape point that escape skills use (item 0, map 0 while none is set).

#include <cstdint>

#include "records/Catalog.h"

struct TGameContext;

class TLcfgTeleportItem : public TCatalogItem {
 public:
  int32_t MapId = 0;
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t SetsSwitch = 0;
  int32_t SwitchId = 0;

  TLcfgTeleportItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};

class TLcfgTeleport : public TCatalogOf<TLcfgTeleportItem> {
 public:
  TGameContext* Context = nullptr;

  TLcfgTeleport() : TCatalogOf("Teleport") { Reset(); }
  // Empty but for the escape point.
  void Reset() override;
  void LoadFromStream(TLcfReadStream& stream) override;

  TLcfgTeleportItem& EscapePoint();
  // The item at a list position, or of a map; a missing one fails the assertion.
  TLcfgTeleportItem& TeleportAt(size_t position) const;
  TLcfgTeleportItem& TeleportOf(int32_t mapId) const;
  void SetTeleport(int32_t mapId, int32_t x, int32_t y, bool setsSwitch, int32_t switchId);
  // Removes the map's item; the other items keep their IDs.
  void RemoveTeleport(int32_t mapId);
  // Takes the party there (an area's destination is its parent map).
  void TeleportTo(const TLcfgTeleportItem& item);
};
