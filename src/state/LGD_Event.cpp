#include "state/LGD_Event.h"

const TCatalogFields* TLcfgEventItem::Fields() const {
  using Self = TLcfgEventItem;
  static const TCatalogFields fields{
      LCF_BYTE(1, Active, 1),
      Lcf::Always(LCF_INT(11, MapId, 0)),
      Lcf::Always(LCF_INT(12, X, 0)),
      Lcf::Always(LCF_INT(13, Y, 0)),
      Lcf::Always(LCF_BYTE(33, Priority, 1)),
      LCF_BYTE(51, Through, 0),
      LCF_STRING_ALWAYS(73, SpriteName),
      LCF_INT(74, SpriteIndex, 0),
  };
  return &fields;
}
