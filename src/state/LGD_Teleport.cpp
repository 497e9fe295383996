/*
 * Keeps the teleport destinations as a catalog keyed by map ID, with item 0 reserved for the
 * escape point. Reset, loading and RemoveTeleport all recreate item 0, so EscapePoint always finds
 * it. SetTeleport creates or overwrites one map's item. TeleportTo needs Context: it takes the
 * party out of any vehicle, turns an area node into its parent map, asks the host to place the
 * party, may turn on a switch, and then refreshes the map's event pages.
 */
#include "state/LGD_Teleport.h"

#include "database/LD_MapTree.h"
#include "state/GameContext.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_System.h"

const TCatalogFields* TLcfgTeleportItem::Fields() const {
  using Self = TLcfgTeleportItem;
  static const TCatalogFields fields{
      LCF_INT(1, MapId, 0),       LCF_INT(2, X, 0),        LCF_INT(3, Y, 0),
      LCF_BYTE(4, SetsSwitch, 0), LCF_INT(5, SwitchId, 0),
  };
  return &fields;
}

void TLcfgTeleport::Reset() {
  Clear();
  GetOrCreate(0);
}

void TLcfgTeleport::LoadFromStream(TLcfReadStream& stream) {
  TCatalog::LoadFromStream(stream);
  // A loaded save may lack item 0; recreating it after the load keeps the escape point present.
  GetOrCreate(0);
}

TLcfgTeleportItem& TLcfgTeleport::EscapePoint() {
  return *GetOrCreate(0);
}

TLcfgTeleportItem& TLcfgTeleport::TeleportAt(size_t position) const {
  TLcfgTeleportItem* item = ItemAt(position);
  if (!item) RaiseAssertion("LGD_Teleport", __LINE__);
  return *item;
}

TLcfgTeleportItem& TLcfgTeleport::TeleportOf(int32_t mapId) const {
  TLcfgTeleportItem* item = Find(mapId);
  if (!item) RaiseAssertion("LGD_Teleport", __LINE__);
  return *item;
}

void TLcfgTeleport::SetTeleport(int32_t mapId, int32_t x, int32_t y, bool setsSwitch, int32_t switchId) {
  // Item 0 is the escape point, which has a command of its own; maps count from 1.
  if (mapId < 1) return;
  TLcfgTeleportItem& item = *GetOrCreate(mapId);
  item.MapId = mapId;
  item.X = x;
  item.Y = y;
  item.SetsSwitch = setsSwitch ? 1 : 0;
  item.SwitchId = switchId;
}

void TLcfgTeleport::RemoveTeleport(int32_t mapId) {
  // Not the catalog's Delete: that renumbers the items behind, and the IDs are maps.
  Materialise();
  for (auto it = Items.begin(); it != Items.end(); ++it) {
    if ((*it)->ID == mapId) {
      Items.erase(it);
      break;
    }
  }
  // Removing the escape point only empties it: a fresh item 0 takes its place at once.
  if (mapId == 0) GetOrCreate(0);
}

void TLcfgTeleport::TeleportTo(const TLcfgTeleportItem& item) {
  if (!Context) RaiseAssertion("LGD_Teleport", __LINE__);
  if (Context->Party) Context->Party->LeaveVehicleNow();
  int32_t destination = item.MapId;
  // An area node is not a map of its own, so the party lands on the parent map at the item's
  // coordinates.
  if (Context->MapTree)
    if (const TLcfMapTreeItem* node = Context->MapTree->Find(item.MapId))
      if (node->NodeKind == TLcfMapTreeItem::nkArea) destination = node->Parent;
  Context->Host().PlaceParty(destination, item.X, item.Y);
  if (item.SetsSwitch) Context->Sys().SetSwitch(item.SwitchId, 1);
  // Pages are refreshed last, so page conditions see the switch that was just set.
  if (Context->Map) Context->Map->Events.RefreshPages();
}
