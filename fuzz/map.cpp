// Map loader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "base/Errors.h"
#include "database/LD_Map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLcfMap map;
  try {
    TLcfReadStream stream(data, size);
    map.LoadUnit(stream);
    // (-1, -1) and (Width, Height) lie just outside the grid on both sides, for whatever sizes the
    // loaded map declared.
    map.Lower.TileAt(-1, -1);
    map.Upper.TileAt(map.Width, map.Height);
    TLcfWriteStream out;
    map.SaveUnit(out);
  } catch (const EGameError&) {
  }
  return 0;
}
