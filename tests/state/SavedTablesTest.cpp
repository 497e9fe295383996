// The field tables of the saved state's records.
#include <gtest/gtest.h>

#include "records/RecordTables.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"

TEST(SavedState, EveryTableIsSound) {
  std::set<std::string> seen;
  TLcfgSystem system;
  ExpectSoundTables(system, seen);
  TLcfgMap map;
  ExpectSoundTables(map, seen);
  TLcfgParty party;
  ExpectSoundTables(party, seen);
  TLcfgShip ship(TLcfgShip::vkBoat);
  ExpectSoundTables(ship, seen);
  EXPECT_TRUE(seen.count(typeid(TLcfgEventItem).name()));
}
