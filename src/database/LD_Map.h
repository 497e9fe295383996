#pragma once
// Map files: size, the two tile layers, panorama and generator settings and the events.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/LD_Event.h"
#include "records/Catalog.h"

// Tile class index of a tile ID (the index into a chipset's per-tile arrays); -1 for negative IDs.
int TileClassIndex(int32_t tileId);
// The first tile ID of a class index (the inverse of TileClassIndex).
int32_t FirstTileOfClass(int classIndex);

class TLcfMap;

// One tile layer. Not a record: the map stores its tiles as a fixed field.
class TLcfMapLayer {
 public:
  int32_t Width = 0;
  int32_t Height = 0;
  bool WrapX = false;
  bool WrapY = false;
  std::vector<uint16_t> Tiles;
  uint16_t FillTile = 0;
  TLcfMap* Map = nullptr;

  explicit TLcfMapLayer(uint16_t fillTile = 0) : FillTile(fillTile) { Reset(); }
  // The tile at (x, y), wrapping where the layer wraps; -1 outside.
  int32_t TileAt(int32_t x, int32_t y) const;
  void SetTile(int32_t x, int32_t y, uint16_t id);
  // Keeps the overlapping part and fills the rest with FillTile.
  void SetSize(int32_t width, int32_t height);
  void Reset();
};

// The base of map records: the ID is the map number.
class TLcfBaseMapUnit : public TCatalogItem {
 public:
  virtual void LoadFromFile(const std::string& path);
  virtual void SaveToFile(const std::string& path);
  // Loads the file of map `mapId` from `gameFolder` and sets the ID.
  void LoadMap(const std::string& gameFolder, int32_t mapId);
  static std::string MapFileName(int32_t mapId);

  void LoadUnit(TLcfReadStream& stream);
  void SaveUnit(TLcfWriteStream& stream);
};

class TLcfMap : public TLcfBaseMapUnit {
 public:
  // Largest map we accept (cells); the authoring tool makes at most 500 x 500.
  static constexpr int64_t kMaxCells = 4 * 1024 * 1024;
  enum { wrNone = 0, wrVertical = 1, wrHorizontal = 2, wrBoth = 3 };

  int32_t ChipSetID = 1;
  int32_t Width = 20;
  int32_t Height = 15;
  uint8_t Wrapping = wrNone;
  uint8_t PanoramaUsed = 0;
  std::string PanoramaName;
  uint8_t PanoramaLoopX = 0, PanoramaLoopY = 0;
  uint8_t PanoramaAutoX = 0;
  int32_t PanoramaSpeedX = 0;
  uint8_t PanoramaAutoY = 0;
  int32_t PanoramaSpeedY = 0;
  uint8_t Generated = 0;
  int32_t GeneratorMode = 0;
  uint8_t GeneratorFlag = 0;
  std::array<int32_t, 6> GeneratorSettings{};  // chunks 43 to 48
  int32_t GeneratorWidth = 4;
  int32_t GeneratorHeight = 1;
  std::array<uint8_t, 6> GeneratorSwitches{};  // chunks 51 to 56
  std::array<uint8_t, 36> GeneratorTable1{};
  std::array<uint8_t, 36> GeneratorTable2{};
  std::array<uint8_t, 36> GeneratorTiles{};  // 18 little-endian 16-bit tile IDs
  TLcfMapLayer Lower{0};
  TLcfMapLayer Upper{10000};
  TLcfEvent Events;
  int32_t SaveCount = 0;
  bool Modified = false;

  TLcfMap();
  void Reset() override;
  const TCatalogFields* Fields() const override;
  // The tile layers: sized from the width and height.
  void DescribeCustom(int field, TCatalogVarData& d, bool reading) override;
  void SaveToFile(const std::string& path) override;
  uint16_t GeneratorTile(int index) const;

 protected:
  void AfterLoad() override;
  void BeforeSave() override;
};

extern const char* const kMapSignature;
