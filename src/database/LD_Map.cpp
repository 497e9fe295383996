/*
 * Reads and writes map files: a signature string, then the map's chunks, two of which are tile
 * layers stored as raw 16-bit words. TLcfMap keeps each layer's size in step with its Width and
 * Height. DescribeCustom sizes a layer as its chunk is read, AfterLoad checks the size, resizes
 * both layers and sets their wrapping, and BeforeSave resizes them again before writing. Free
 * functions convert between tile IDs and class indices.
 */
#include "database/LD_Map.h"

#include <bit>
#include <cstdio>

#include "base/Errors.h"

// The layer chunks are written straight from Tiles.data(), so the host byte order must already
// match the file's.
static_assert(std::endian::native == std::endian::little, "tile layers are stored little-endian");

const char* const kMapSignature = "LcfMapUnit";

// IDs 0 to 2999 give classes 0 to 2 by thousands, 3000 up and 4000 up give one class per 50 IDs
// starting at 3 and 6, and 5000 up give one class per ID. So 3050 gives 4, 4000 gives 6 and 5000
// gives 18.
int TileClassIndex(int32_t id) {
  if (id < 0) return -1;
  if (id < 3000) return id / 1000;
  if (id < 4000) return (id - 3000) / 50 + 3;
  if (id < 5000) return (id - 4000) / 50 + 6;
  return id - 4982;
}

// Matches TileClassIndex on the first ID of each class: 4 gives 3050, 6 gives 4000, 17 gives 4550
// and 18 gives 5000.
int32_t FirstTileOfClass(int k) {
  if (k < 3) return k * 1000;
  if (k < 6) return 50 * k + 2850;
  if (k <= 17) return 50 * k + 3700;
  return k + 4982;
}

// ---------------------------------------------------------------- layers

namespace {
// A true modulo: the result is in [0, n) for negative values too.
int32_t Wrap(int64_t value, int32_t n) {
  // C++ % keeps the dividend's sign, so -1 % 20 is -1 and the correction turns it into 19. n must
  // be positive.
  int64_t r = value % n;
  return static_cast<int32_t>(r < 0 ? r + n : r);
}
}  // namespace

int32_t TLcfMapLayer::TileAt(int32_t x, int32_t y) const {
  // This check also keeps Wrap from dividing by zero.
  if (Width <= 0 || Height <= 0) return -1;
  if (WrapX) x = Wrap(x, Width);
  if (WrapY) y = Wrap(y, Height);
  // Still needed after wrapping, for an axis that does not wrap.
  if (x < 0 || y < 0 || x >= Width || y >= Height) return -1;
  // Tiles are stored row by row: (3, 2) on a 20-wide layer is index 43. This relies on Tiles
  // holding Width x Height entries, which SetSize keeps.
  return Tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(Width)];
}

void TLcfMapLayer::SetTile(int32_t x, int32_t y, uint16_t id) {
  // Unlike TileAt, no wrapping is applied; writes outside the layer are dropped.
  if (x < 0 || y < 0 || x >= Width || y >= Height) return;
  Tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(Width)] = id;
}

void TLcfMapLayer::SetSize(int32_t width, int32_t height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // A vector of the wrong length is rebuilt even when the size is unchanged.
  if (width == Width && height == Height && Tiles.size() == static_cast<size_t>(width) * height) return;
  std::vector<uint16_t> tiles(static_cast<size_t>(width) * static_cast<size_t>(height), FillTile);
  // Only the overlap is copied: shrinking 20x15 to 10x20 keeps columns 0 to 9 of rows 0 to 14, and
  // rows 15 to 19 stay FillTile.
  int32_t keepW = std::min(width, Width), keepH = std::min(height, Height);
  for (int32_t y = 0; y < keepH; ++y)
    for (int32_t x = 0; x < keepW; ++x)
      tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * width] =
          Tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(Width)];
  // Width and Height change only after the copy, because the loop reads the old vector with the
  // old Width.
  Tiles = std::move(tiles);
  Width = width;
  Height = height;
}

void TLcfMapLayer::Reset() {
  Width = 20;
  Height = 15;
  Tiles.assign(20 * 15, FillTile);
}

// ---------------------------------------------------------------- map units

std::string TLcfBaseMapUnit::MapFileName(int32_t mapId) {
  char name[32];
  // The map number is zero-padded to at least four digits: map 7 gives Map0007.lmu.
  std::snprintf(name, sizeof name, "Map%.4d.lmu", mapId);
  return name;
}

void TLcfBaseMapUnit::LoadUnit(TLcfReadStream& stream) {
  // The signature is checked before any chunk is read, mirroring SaveUnit, which writes it first.
  CheckSignature(stream, kMapSignature, "The map file is damaged or of another kind");
  LoadFromStream(stream);
}

void TLcfBaseMapUnit::SaveUnit(TLcfWriteStream& stream) {
  WritePackedString(stream, kMapSignature);
  SaveToStream(stream);
}

void TLcfBaseMapUnit::LoadFromFile(const std::string& path) {
  std::string bytes = ReadWholeFile(path);
  TLcfReadStream stream(bytes);
  LoadUnit(stream);
}

void TLcfBaseMapUnit::SaveToFile(const std::string& path) {
  TLcfWriteStream stream;
  SaveUnit(stream);
  WriteWholeFile(path, stream.Bytes());
}

void TLcfBaseMapUnit::LoadMap(const std::string& gameFolder, int32_t mapId) {
  std::string path = gameFolder;
  // A separator is added only when the folder is non-empty and does not already end in one.
  if (!path.empty() && path.back() != '/') path += '/';
  LoadFromFile(path + MapFileName(mapId));
  // Reached only when loading did not throw; the ID then comes from mapId.
  SetID(mapId);
}

TLcfMap::TLcfMap() {
  // Each layer points back to this map, and Reset follows so that both layers start at 20 x 15.
  Lower.Map = this;
  Upper.Map = this;
  Reset();
}

// Chunks 71 and 72 are the lower and upper layers, handled in DescribeCustom; chunks 43 to 48 and
// 51 to 56 fill GeneratorSettings and GeneratorSwitches in order.
const TCatalogFields* TLcfMap::Fields() const {
  using Self = TLcfMap;
  static const TCatalogFields fields{
      LCF_INT(1, ChipSetID, 1),
      LCF_INT(2, Width, 20),
      LCF_INT(3, Height, 15),
      LCF_FIXED(11, Wrapping, wrNone),
      LCF_BYTE(31, PanoramaUsed, 0),
      LCF_STRING(32, PanoramaName),
      LCF_BYTE(33, PanoramaLoopX, 0),
      LCF_BYTE(34, PanoramaLoopY, 0),
      LCF_BYTE(35, PanoramaAutoX, 0),
      LCF_INT(36, PanoramaSpeedX, 0),
      LCF_BYTE(37, PanoramaAutoY, 0),
      LCF_INT(38, PanoramaSpeedY, 0),
      LCF_BYTE(40, Generated, 0),
      LCF_INT(41, GeneratorMode, 0),
      LCF_BYTE(42, GeneratorFlag, 0),
      LCF_ELEMENT(Int, 43, GeneratorSettings, 0, 0, "Generator43"),
      LCF_ELEMENT(Int, 44, GeneratorSettings, 1, 0, "Generator44"),
      LCF_ELEMENT(Int, 45, GeneratorSettings, 2, 0, "Generator45"),
      LCF_ELEMENT(Int, 46, GeneratorSettings, 3, 0, "Generator46"),
      LCF_ELEMENT(Int, 47, GeneratorSettings, 4, 0, "Generator47"),
      LCF_ELEMENT(Int, 48, GeneratorSettings, 5, 0, "Generator48"),
      LCF_INT(49, GeneratorWidth, 4),
      LCF_INT(50, GeneratorHeight, 1),
      LCF_ELEMENT(Byte, 51, GeneratorSwitches, 0, 1, "GeneratorSwitch51"),
      LCF_ELEMENT(Byte, 52, GeneratorSwitches, 1, 1, "GeneratorSwitch52"),
      LCF_ELEMENT(Byte, 53, GeneratorSwitches, 2, 1, "GeneratorSwitch53"),
      LCF_ELEMENT(Byte, 54, GeneratorSwitches, 3, 1, "GeneratorSwitch54"),
      LCF_ELEMENT(Byte, 55, GeneratorSwitches, 4, 1, "GeneratorSwitch55"),
      LCF_ELEMENT(Byte, 56, GeneratorSwitches, 5, 1, "GeneratorSwitch56"),
      LCF_ARRAY(60, GeneratorTable1, TChunkHint::None),
      LCF_ARRAY(61, GeneratorTable2, TChunkHint::None),
      LCF_ARRAY(62, GeneratorTiles, TChunkHint::Words16),
      Lcf::Custom(71, "LowerLayer"),
      Lcf::Custom(72, "UpperLayer"),
      LCF_LIST(81, Events),
      LCF_INT(91, SaveCount, 0),
  };
  return &fields;
}

void TLcfMap::Reset() {
  TLcfBaseMapUnit::Reset();
  Name.clear();
  Lower.Reset();
  Upper.Reset();
  Lower.WrapX = Lower.WrapY = Upper.WrapX = Upper.WrapY = false;
  Modified = false;
}

void TLcfMap::DescribeCustom(int field, TCatalogVarData& d, bool reading) {
  // Chunk 71 is the lower layer; any other number reaches the upper one.
  TLcfMapLayer& layer = field == 71 ? Lower : Upper;
  if (reading) {
    // Sized from the width and height read so far, and only when the chunk holds
    // exactly that many tiles: a wrong length keeps the fill tiles.
    int64_t bytes = static_cast<int64_t>(Width) * Height * 2;
    // A 20 x 15 map expects a 600-byte chunk. The size is computed in 64 bits, so it cannot
    // overflow before the kMaxCells test. On a mismatch no target is passed and the layer keeps
    // what it held.
    if (Width <= 0 || Height <= 0 || Width * static_cast<int64_t>(Height) > kMaxCells ||
        static_cast<uint64_t>(bytes) != d.ChunkLength)
      return DescribeFixed(d, nullptr, -1, nullptr, TChunkHint::Words16);
    layer.SetSize(Width, Height);
  }
  // When writing, the length is the layer's own tile count times two, which BeforeSave has matched
  // to the map size.
  DescribeFixed(d, layer.Tiles.data(), static_cast<int32_t>(layer.Tiles.size() * 2), nullptr,
                TChunkHint::Words16);
}

void TLcfMap::AfterLoad() {
  // Throws on a zero, negative or oversized map; otherwise both layers become Width x Height,
  // including one whose chunk was missing or rejected.
  if (Width <= 0 || Height <= 0 || static_cast<int64_t>(Width) * Height > kMaxCells)
    throw EReadError("The map file holds an invalid map size");
  Lower.SetSize(Width, Height);
  Upper.SetSize(Width, Height);
  // wrHorizontal wraps X, wrVertical wraps Y and wrBoth wraps both; any other value wraps neither.
  bool wrapX = Wrapping == wrHorizontal || Wrapping == wrBoth;
  bool wrapY = Wrapping == wrVertical || Wrapping == wrBoth;
  Lower.WrapX = Upper.WrapX = wrapX;
  Lower.WrapY = Upper.WrapY = wrapY;
  Modified = false;
}

void TLcfMap::BeforeSave() {
  // The layers always hold width x height tiles when written.
  if (Width > 0 && Height > 0 && static_cast<int64_t>(Width) * Height <= kMaxCells) {
    Lower.SetSize(Width, Height);
    Upper.SetSize(Width, Height);
  }
}

void TLcfMap::SaveToFile(const std::string& path) {
  // The count is raised before writing so the file holds the new value; if the write throws, the
  // count stays raised and Modified keeps its value.
  ++SaveCount;
  TLcfBaseMapUnit::SaveToFile(path);
  Modified = false;
}

uint16_t TLcfMap::GeneratorTile(int index) const {
  if (index < 0 || index >= 18) return 0;
  // Each tile takes two bytes, low byte first: bytes 0x34 then 0x12 give 0x1234. An index outside
  // 0 to 17 gives 0.
  return static_cast<uint16_t>(GeneratorTiles[index * 2] | (GeneratorTiles[index * 2 + 1] << 8));
}
