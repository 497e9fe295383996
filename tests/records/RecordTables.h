#pragma once
// Checks of the field tables of a record and of every record it holds (its sub-records
// and the items of its sub-lists), so that no record class needs listing by hand.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>

#include "records/Catalog.h"
#include "records/RecordBytes.h"

// Every field has a name, no name twice (the data tool finds fields by name) and a kind
// when read; a count counts a byte block of the same record; and a new record saves to
// bytes that load back to the same bytes, the same bytes as after a reset. `seen` holds
// the classes already checked.
inline void ExpectSoundTables(TCatalogBaseItem& record, std::set<std::string>& seen, bool isNew = true) {
  const std::string type = typeid(record).name();
  if (!seen.insert(type).second) return;
  SCOPED_TRACE(type);
  const TCatalogFields& fields = *record.Fields();
  std::set<std::string> names;
  for (const TCatalogField& entry : fields.All()) {
    TCatalogVarData d;
    TCatalogFields::Describe(entry, record, d, true);
    ASSERT_NE(d.Name, nullptr) << "field " << entry.Field;
    EXPECT_TRUE(names.insert(d.Name).second) << d.Name << " is named twice";
    EXPECT_NE(d.Kind, ckNone) << d.Name;
    if (d.CountOf) {
      const TCatalogField* block = fields.Find(d.CountOf);
      ASSERT_NE(block, nullptr) << d.Name << " counts a field the record lacks";
      TCatalogVarData b;
      TCatalogFields::Describe(*block, record, b, true);
      EXPECT_EQ(b.Kind, ckBlock) << d.Name << " counts no byte block";
    }
    auto* object = static_cast<TCatalogObject*>(d.Data);
    if (d.Kind == ckRecord) {
      auto* child = dynamic_cast<TCatalogBaseItem*>(object);
      ASSERT_NE(child, nullptr) << d.Name;
      ExpectSoundTables(*child, seen, false);
    } else if (d.Kind == ckList) {
      auto* list = dynamic_cast<TCatalog*>(object);
      ASSERT_NE(list, nullptr) << d.Name;
      auto item = list->NewItem(1);
      ExpectSoundTables(*item, seen);
    }
  }
  // A new record is in its reset state (the constructors of the commonest records rely
  // on their members' first values instead of a reset). A sub-record may have been set
  // otherwise by its owner's reset.
  const std::string bytes = Save(record);
  if (isNew) {
    record.Reset();
    EXPECT_EQ(Save(record), bytes) << "a new record differs from a reset one";
  }
  Load(record, bytes);
  EXPECT_EQ(Save(record), bytes);
}
