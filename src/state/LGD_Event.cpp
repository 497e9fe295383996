#include "state/LGD_Event.h"

#include <climits>

void TLcfgEventItem::Reset() {
  Active = 1;
  MapId = 0;
  X = Y = 0;
  Priority = 1;
  Through = 0;
  SpriteName.clear();
  SpriteIndex = 0;
}

void TLcfgEventItem::DescribeChunk(int field, TCatalogVarData& d, bool reading) {
  (void)reading;
  switch (field) {
    case 1:
      return DescribeByte(d, &Active, 1, "Active");
    case 11:
      return DescribeInt(d, &MapId, INT32_MIN, "MapId");  // always written
    case 12:
      return DescribeInt(d, &X, INT32_MIN, "X");
    case 13:
      return DescribeInt(d, &Y, INT32_MIN, "Y");
    case 33:
      return DescribeByte(d, &Priority, 255, "Priority");
    case 51:
      return DescribeByte(d, &Through, 0, "Through");
    case 73:
      return DescribeString(d, &SpriteName, false, "SpriteName");
    case 74:
      return DescribeInt(d, &SpriteIndex, 0, "SpriteIndex");
    default:
      return;
  }
}
