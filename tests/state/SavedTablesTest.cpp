// The field tables of the saved state's records.
#include <gtest/gtest.h>

#include "records/RecordTables.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"
#include "state/SaveData.h"

// Each saved-state record is handed to ExpectSoundTables with one shared set, and the check at the
// end looks for a type's name in that set.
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
  TLcfgPartyInfo info;
  ExpectSoundTables(info, seen);
  TLcfgPlayerItem actor;
  ExpectSoundTables(actor, seen);
  TLcfgTeleportItem teleport;
  ExpectSoundTables(teleport, seen);
  TLcfgSaveHeader header;
  ExpectSoundTables(header, seen);
  TLcfgScripter scripter;
  ExpectSoundTables(scripter, seen);
  // No TLcfgEventItem is passed in above, so this holds only if its name was added while another
  // record's table was being checked.
  EXPECT_TRUE(seen.count(typeid(TLcfgEventItem).name()));
}
