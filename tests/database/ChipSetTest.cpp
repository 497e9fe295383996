/*
 * Checks how TLcfChipSetItem saves its terrain and passage tables, and that loading gives back the
 * same values and bytes. It also checks how tile IDs map to table indexes and that a database
 * keeps chip sets across a save and load. Bytes go through TLcfWriteStream and TLcfReadStream.
 */
#include <gtest/gtest.h>

#include "database/LD_DataBase.h"
#include "records/StreamUtils.h"

namespace {

std::string Save(TLcfChipSetItem& item) {
  TLcfWriteStream out;
  item.SaveToStream(out);
  return out.Bytes();
}

TEST(ChipSet, TablesAreWrittenOnlyWhenTheyDiffer) {
  TLcfChipSetItem plain;
  plain.GraphicName = "World";
  const std::string plainBytes = Save(plain);
  TLcfChipSetItem upperZero;
  upperZero.GraphicName = "World";
  upperZero.UpperPassageTable[0] = 15;  // only entry 0 differs: still left out
  EXPECT_EQ(Save(upperZero), plainBytes);

  TLcfChipSetItem changed;
  changed.Terrain[161] = 0x1234;
  changed.LowerPassageTable[18] = 0x0F | 0x20;
  changed.UpperPassageTable[143] = 0x10;
  changed.AnimationType = 1;
  changed.AnimationSpeed = 1;
  const std::string bytes = Save(changed);
  // The sum fits 162 terrain entries at two bytes each plus 162 lower and 144 upper passage bytes,
  // so all three changed tables must have been written.
  EXPECT_GT(bytes.size(), plainBytes.size() + 324 + 162 + 144);

  TLcfChipSetItem back;
  TLcfReadStream in(bytes);
  back.LoadFromStream(in);
  EXPECT_EQ(back.TerrainAt(161), 0x1234);
  EXPECT_EQ(back.TerrainAt(0), 1);
  EXPECT_EQ(back.LowerPassage(18), 0x2F);
  EXPECT_EQ(back.UpperPassage(143), 0x10);
  // Entries that were never set come back at their defaults: terrain 1 and upper passage 31.
  EXPECT_EQ(back.UpperPassage(0), 31);
  EXPECT_EQ(back.AnimationType, 1);
  EXPECT_EQ(back.AnimationSpeed, 1);
  // Saving the loaded item must reproduce the bytes exactly.
  EXPECT_EQ(Save(back), bytes);

  // Lookups outside the tables.
  EXPECT_EQ(back.LowerPassage(162), 0);
  EXPECT_EQ(back.UpperPassage(144), 0);
  EXPECT_EQ(back.TerrainAt(-1), 0);

  // By tile ID: each range of IDs to its table index.
  struct Case {
    int32_t Tile;
    int Index;
  };
  // For example, 5000 maps to 18 and 9999 to 5017, far past the 162-entry lower table, so
  // LowerPassageOfTile(9999) reads 0. IDs from 10000 up map to the upper table and stop at 143.
  for (Case c :
       {Case{-1, -1}, Case{0, 0}, Case{2999, 2}, Case{3000, 3}, Case{3149, 5}, Case{4000, 6}, Case{4599, 17},
        Case{5000, 18}, Case{9999, 5017}, Case{10000, 0}, Case{10143, 143}, Case{10200, 143}}) {
    SCOPED_TRACE(c.Tile);
    EXPECT_EQ(TLcfChipSetItem::FlagIndex(c.Tile), c.Index);
  }
  EXPECT_EQ(back.LowerPassageOfTile(5000), back.LowerPassage(18));
  EXPECT_EQ(back.LowerPassageOfTile(9999), 0);  // past the table
  EXPECT_EQ(back.UpperPassageOfTile(10143), 0x10);
  EXPECT_EQ(back.TerrainOfTile(-5), 0);
}

TEST(ChipSet, ATableChunkOfTheWrongLengthIsIgnored) {
  TLcfWriteStream out;
  // This writes chunk 4 with a 10-byte body instead of a full table, then a 0 to end the item.
  WritePackedInt(out, 4);
  WritePackedInt(out, 10);
  for (int i = 0; i < 10; ++i) out.WriteByte(0);
  WritePackedInt(out, 0);
  TLcfChipSetItem item;
  TLcfReadStream in(out.Bytes());
  item.LoadFromStream(in);
  EXPECT_EQ(item.LowerPassage(0), 15);
}

TEST(ChipSet, TheDatabaseHoldsThemInSection20) {
  TLcfDataBase db;
  // A new database starts with one chip set. GetOrCreate(3) adds another, and Get on an ID that
  // was never created throws.
  ASSERT_EQ(db.ChipSets.Count(), 1u);
  db.ChipSets.GetOrCreate(3)->GraphicName = "Dungeon";
  const std::string bytes = db.SaveToBytes();
  TLcfDataBase back;
  back.LoadFromBytes(bytes);
  EXPECT_EQ(back.ChipSets.Get(3).GraphicName, "Dungeon");
  EXPECT_THROW(back.ChipSets.Get(4), std::exception);
}

}  // namespace
