#include "database/LD_Map.h"

#include <bit>
#include <cstdio>

#include "base/Errors.h"

static_assert(std::endian::native == std::endian::little, "tile layers are stored little-endian");

const char* const kMapSignature = "LcfMapUnit";

int TileClassIndex(int32_t id) {
  if (id < 0) return -1;
  if (id < 3000) return id / 1000;
  if (id < 4000) return (id - 3000) / 50 + 3;
  if (id < 5000) return (id - 4000) / 50 + 6;
  return id - 4982;
}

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
  int64_t r = value % n;
  return static_cast<int32_t>(r < 0 ? r + n : r);
}
}  // namespace

int32_t TLcfMapLayer::TileAt(int32_t x, int32_t y) const {
  if (Width <= 0 || Height <= 0) return -1;
  if (WrapX) x = Wrap(x, Width);
  if (WrapY) y = Wrap(y, Height);
  if (x < 0 || y < 0 || x >= Width || y >= Height) return -1;
  return Tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(Width)];
}

void TLcfMapLayer::SetTile(int32_t x, int32_t y, uint16_t id) {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return;
  Tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(Width)] = id;
}

void TLcfMapLayer::SetSize(int32_t width, int32_t height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (width == Width && height == Height && Tiles.size() == static_cast<size_t>(width) * height) return;
  std::vector<uint16_t> tiles(static_cast<size_t>(width) * static_cast<size_t>(height), FillTile);
  int32_t keepW = std::min(width, Width), keepH = std::min(height, Height);
  for (int32_t y = 0; y < keepH; ++y)
    for (int32_t x = 0; x < keepW; ++x)
      tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * width] =
          Tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(Width)];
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
  std::snprintf(name, sizeof name, "Map%.4d.lmu", mapId);
  return name;
}

void TLcfBaseMapUnit::LoadUnit(TLcfReadStream& stream) {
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
  if (!path.empty() && path.back() != '/') path += '/';
  LoadFromFile(path + MapFileName(mapId));
  SetID(mapId);
}

TLcfMap::TLcfMap() {
  Lower.Map = this;
  Upper.Map = this;
  Reset();
}

void TLcfMap::Reset() {
  Name.clear();
  ChipSetID = 1;
  Width = 20;
  Height = 15;
  Wrapping = wrNone;
  PanoramaUsed = 0;
  PanoramaName.clear();
  PanoramaLoopX = PanoramaLoopY = PanoramaAutoX = PanoramaAutoY = 0;
  PanoramaSpeedX = PanoramaSpeedY = 0;
  Generated = 0;
  GeneratorMode = 0;
  GeneratorFlag = 0;
  GeneratorSettings.fill(0);
  GeneratorWidth = 4;
  GeneratorHeight = 1;
  GeneratorSwitches.fill(1);
  GeneratorTable1.fill(0);
  GeneratorTable2.fill(0);
  GeneratorTiles.fill(0);
  Lower.Reset();
  Upper.Reset();
  Lower.WrapX = Lower.WrapY = Upper.WrapX = Upper.WrapY = false;
  Events.Clear();
  SaveCount = 0;
  Modified = false;
}

void TLcfMap::DescribeChunk(int field, TCatalogVarData& d, bool reading) {
  static const char* const kSettings[6] = {"Generator43", "Generator44", "Generator45",
                                           "Generator46", "Generator47", "Generator48"};
  static const char* const kSwitches[6] = {"GeneratorSwitch51", "GeneratorSwitch52", "GeneratorSwitch53",
                                           "GeneratorSwitch54", "GeneratorSwitch55", "GeneratorSwitch56"};
  if (field >= 43 && field <= 48)
    return DescribeInt(d, &GeneratorSettings[field - 43], 0, kSettings[field - 43]);
  if (field >= 51 && field <= 56)
    return DescribeByte(d, &GeneratorSwitches[field - 51], 1, kSwitches[field - 51]);
  switch (field) {
    case 1:
      DescribeInt(d, &ChipSetID, 1, "ChipSetID");
      break;
    case 2:
      DescribeInt(d, &Width, 20, "Width");
      break;
    case 3:
      DescribeInt(d, &Height, 15, "Height");
      break;
    case 11:
      DescribeFixed(d, &Wrapping, 1, "Wrapping");
      break;
    case 31:
      DescribeByte(d, &PanoramaUsed, 0, "PanoramaUsed");
      break;
    case 32:
      DescribeString(d, &PanoramaName, true, "PanoramaName");
      break;
    case 33:
      DescribeByte(d, &PanoramaLoopX, 0, "PanoramaLoopX");
      break;
    case 34:
      DescribeByte(d, &PanoramaLoopY, 0, "PanoramaLoopY");
      break;
    case 35:
      DescribeByte(d, &PanoramaAutoX, 0, "PanoramaAutoX");
      break;
    case 36:
      DescribeInt(d, &PanoramaSpeedX, 0, "PanoramaSpeedX");
      break;
    case 37:
      DescribeByte(d, &PanoramaAutoY, 0, "PanoramaAutoY");
      break;
    case 38:
      DescribeInt(d, &PanoramaSpeedY, 0, "PanoramaSpeedY");
      break;
    case 40:
      DescribeByte(d, &Generated, 0, "Generated");
      break;
    case 41:
      DescribeInt(d, &GeneratorMode, 0, "GeneratorMode");
      break;
    case 42:
      DescribeByte(d, &GeneratorFlag, 0, "GeneratorFlag");
      break;
    case 49:
      DescribeInt(d, &GeneratorWidth, 4, "GeneratorWidth");
      break;
    case 50:
      DescribeInt(d, &GeneratorHeight, 1, "GeneratorHeight");
      break;
    case 60:
      DescribeFixed(d, GeneratorTable1.data(), 36, "GeneratorTable1");
      break;
    case 61:
      DescribeFixed(d, GeneratorTable2.data(), 36, "GeneratorTable2");
      break;
    case 62:
      DescribeFixed(d, GeneratorTiles.data(), 36, "GeneratorTiles", TChunkHint::Words16);
      break;
    case 71:
    case 72: {
      TLcfMapLayer& layer = field == 71 ? Lower : Upper;
      const char* name = field == 71 ? "LowerLayer" : "UpperLayer";
      if (reading) {
        // Sized from the width and height read so far, and only when the chunk holds
        // exactly that many tiles: a wrong length keeps the fill tiles.
        int64_t bytes = static_cast<int64_t>(Width) * Height * 2;
        if (Width <= 0 || Height <= 0 || Width * static_cast<int64_t>(Height) > kMaxCells ||
            static_cast<uint64_t>(bytes) != d.ChunkLength)
          return DescribeFixed(d, nullptr, -1, name, TChunkHint::Words16);
        layer.SetSize(Width, Height);
      }
      DescribeFixed(d, layer.Tiles.data(), static_cast<int32_t>(layer.Tiles.size() * 2), name,
                    TChunkHint::Words16);
      break;
    }
    case 81:
      DescribeList(d, &Events, "Events");
      break;
    case 91:
      DescribeInt(d, &SaveCount, 0, "SaveCount");
      break;
  }
}

void TLcfMap::AfterLoad() {
  if (Width <= 0 || Height <= 0 || static_cast<int64_t>(Width) * Height > kMaxCells)
    throw EReadError("The map file holds an invalid map size");
  Lower.SetSize(Width, Height);
  Upper.SetSize(Width, Height);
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
  ++SaveCount;
  TLcfBaseMapUnit::SaveToFile(path);
  Modified = false;
}

uint16_t TLcfMap::GeneratorTile(int index) const {
  if (index < 0 || index >= 18) return 0;
  return static_cast<uint16_t>(GeneratorTiles[index * 2] | (GeneratorTiles[index * 2 + 1] << 8));
}
