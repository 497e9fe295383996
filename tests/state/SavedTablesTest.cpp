// The field tables of the saved state's records.
#include <gtest/gtest.h>

#include "records/RecordTables.h"
#include "state/LGD_Map.h"
#include "state/LGD_System.h"
#include "state/SaveData.h"

TEST(SavedState, EveryTableIsSound) {
  std::set<std::string> seen;
  TLcfgSystem system;
  ExpectSoundTables(system, seen);
  TLcfgMap map;
  ExpectSoundTables(map, seen);
  TLcfgSaveHeader header;
  ExpectSoundTables(header, seen);
  TLcfgScripter scripter;
  ExpectSoundTables(scripter, seen);
  EXPECT_TRUE(seen.count(typeid(TLcfgEventItem).name()));
}
