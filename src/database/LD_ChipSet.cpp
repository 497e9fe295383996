/*
 * Maps tile IDs to table indexes and keeps a chipset's terrain and passage tables, with the
 * terrain mirrored as bytes for reading and writing. Reset fills the tables and refreshes the
 * bytes through BeforeSave. AfterLoad rebuilds Terrain from the bytes, and DescribeCustom hands
 * those byte arrays to chunks 3 to 5.
 */
#include "database/LD_ChipSet.h"

#include <algorithm>

// Worked IDs: 2500 gives 2, 3120 gives 120 / 50 + 3 = 5, 4275 gives 5 + 6 = 11, 5000 gives 18, and
// 10005 gives 5. Upper IDs past the table clamp to 143.
int TLcfChipSetItem::FlagIndex(int32_t t) {
  if (t < 0) return -1;
  if (t < 3000) return t / 1000;                    // water
  if (t < 4000) return (t - 3000) / 50 + 3;         // animated tiles
  if (t < 5000) return (t - 4000) / 50 + 6;         // auto-tile blocks
  if (t <= 9999) return t - 4982;                   // plain lower tiles
  return std::clamp(t - 10000, 0, UpperCount - 1);  // upper tiles
}

const TCatalogFields* TLcfChipSetItem::Fields() const {
  using Self = TLcfChipSetItem;
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_STRING(2, GraphicName),
      Lcf::Custom(3, "Terrain"),
      Lcf::Custom(4, "LowerPassage"),
      Lcf::Custom(5, "UpperPassage"),
      LCF_INT(11, AnimationType, 0),
      LCF_INT(12, AnimationSpeed, 0),
  };
  return &fields;
}

void TLcfChipSetItem::Reset() {
  TCatalogItem::Reset();
  Terrain.fill(1);
  LowerPassageTable.fill(15);
  UpperPassageTable.fill(15);
  // Index 0 starts at 31 unlike the rest, so case 5 below leaves it out when judging the table
  // plain.
  UpperPassageTable[0] = 31;
  BeforeSave();
}

void TLcfChipSetItem::BeforeSave() {
  for (int i = 0; i < LowerCount; ++i) {
    // Little-endian: terrain 258 becomes bytes 2 then 1.
    TerrainBytes[2 * i] = static_cast<uint8_t>(Terrain[i] & 0xFF);
    TerrainBytes[2 * i + 1] = static_cast<uint8_t>(Terrain[i] >> 8);
  }
}

void TLcfChipSetItem::AfterLoad() {
  for (int i = 0; i < LowerCount; ++i)
    Terrain[i] = static_cast<uint16_t>(TerrainBytes[2 * i] | (TerrainBytes[2 * i + 1] << 8));
}

// When writing, a table still at its start values is not described, so its chunk is left out. When
// reading, the bytes are always offered.
void TLcfChipSetItem::DescribeCustom(int field, TCatalogVarData& d, bool reading) {
  switch (field) {
    case 3: {
      bool plain = true;
      for (uint16_t t : Terrain) plain = plain && t == 1;
      if (reading || !plain)
        DescribeFixed(d, TerrainBytes.data(), 2 * LowerCount, nullptr, TChunkHint::Words16);
      return;
    }
    case 4: {
      bool plain = true;
      for (uint8_t p : LowerPassageTable) plain = plain && p == 15;
      if (reading || !plain)
        DescribeFixed(d, LowerPassageTable.data(), LowerCount, nullptr, TChunkHint::Bytes8);
      return;
    }
    case 5: {
      bool plain = true;
      for (int i = 1; i < UpperCount; ++i) plain = plain && UpperPassageTable[i] == 15;
      if (reading || !plain)
        DescribeFixed(d, UpperPassageTable.data(), UpperCount, nullptr, TChunkHint::Bytes8);
      return;
    }
    default:
      return;
  }
}
