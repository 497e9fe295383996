#pragma once
// Chipsets: the tile-set picture of a map and the passage and terrain of every tile.

#include <array>
#include <cstdint>
#include <string>

#include "records/Catalog.h"

class TLcfChipSetItem : public TCatalogItem {
 public:
  static constexpr int LowerCount = 162;
  static constexpr int UpperCount = 144;

  std::string GraphicName;  // folder "ChipSet"
  std::array<uint16_t, LowerCount> Terrain{};
  std::array<uint8_t, LowerCount> LowerPassageTable{};
  std::array<uint8_t, UpperCount> UpperPassageTable{};
  int32_t AnimationType = 0;   // water: 0 four steps back and forth, else three
  int32_t AnimationSpeed = 0;  // water: 0 slow (24 counts a step), else fast (12)

  TLcfChipSetItem() { Reset(); }
  void Reset() override;
  const TCatalogFields* Fields() const override;
  // The tables, written only when they differ from their start values.
  void DescribeCustom(int field, TCatalogVarData& d, bool reading) override;

  // By table index; 0 outside the table.
  uint16_t TerrainAt(int index) const { return index >= 0 && index < LowerCount ? Terrain[index] : 0; }
  uint8_t LowerPassage(int index) const {
    return index >= 0 && index < LowerCount ? LowerPassageTable[index] : 0;
  }
  uint8_t UpperPassage(int index) const {
    return index >= 0 && index < UpperCount ? UpperPassageTable[index] : 0;
  }
  // The table index of a tile ID: lower tiles (below 10000) index the terrain and lower
  // passage tables, upper tiles the upper passage table; -1 for negative IDs.
  static int FlagIndex(int32_t tileId);
  // The same lookups by tile ID.
  uint16_t TerrainOfTile(int32_t tileId) const { return TerrainAt(FlagIndex(tileId)); }
  uint8_t LowerPassageOfTile(int32_t tileId) const { return LowerPassage(FlagIndex(tileId)); }
  uint8_t UpperPassageOfTile(int32_t tileId) const { return UpperPassage(FlagIndex(tileId)); }

 private:
  // The terrain table as stored: 162 little-endian 16-bit IDs.
  std::array<uint8_t, 2 * LowerCount> TerrainBytes{};

 protected:
  void AfterLoad() override;
  void BeforeSave() override;
};

class TLcfChipSet : public TCatalogOf<TLcfChipSetItem> {
 public:
  TLcfChipSet() : TCatalogOf("Chipset") {}
};
