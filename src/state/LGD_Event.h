#pragma once
// The map's events at run time. For now an event holds what the map asks of it
// (where it stands, whether it phases, its layer and its sprite); movement and pages
// grow on top of it.

#include <cstdint>
#include <string>

#include "records/Catalog.h"

class TLcfgEventItem : public TCatalogItem {
 public:
  uint8_t Active = 1;
  int32_t MapId = 0;
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Priority = 1;    // 0 below characters, 1 same level, 2 above
  uint8_t Through = 0;     // phasing: no passage tests, no collisions
  std::string SpriteName;  // empty: the sprite is upper tile SpriteIndex
  int32_t SpriteIndex = 0;

  TLcfgEventItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};

class TLcfgEvent : public TCatalogOf<TLcfgEventItem> {
 public:
  TLcfgEvent() : TCatalogOf("Map event") {}
};
