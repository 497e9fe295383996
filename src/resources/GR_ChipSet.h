#pragma once
// The tile-set picture of the current map and the drawing of one map tile: plain
// lower and upper tiles, the three animated tiles, the twelve autotiles and the
// three water kinds (the last two put together from 8 x 8 quarters by the pattern
// number kept in the tile ID). Which tiles are wholly clear or wholly opaque is
// worked out once per picture, so the field can skip work.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/GlintSheet.h"

class TLcfChipSetGraphic {
 public:
  static constexpr int SheetWidth = 480;
  static constexpr int SheetHeight = 256;
  static constexpr int TileCount = 162;  // 3 water, 3 animated, 12 autotiles, 144 lower
  static constexpr int UpperTileCount = 144;
  static constexpr int FirstLowerRecord = 18;

  struct TTileRecord {
    uint8_t X = 0, Y = 0;  // top-left corner in 8-pixel units
    int32_t AutotileLink = -1;
    bool Empty = false;  // only index 0 in the 16 x 16 area
    bool Solid = false;  // no index 0 in the area
  };
  struct TUpperTileRecord {
    uint8_t X = 0, Y = 0;
    bool Empty = false;
  };

  // Reads a picture file into a sheet (errors raised); the owner sets it (the game's
  // "ChipSet" folder). Without one the sheet stays clear.
  using TImageLoader = std::function<void(TGlintSheet& sheet, const std::string& name)>;

  TLcfChipSetGraphic();

  TGlintSheet TileSheet;
  std::string ImageName;  // the picture now in TileSheet
  // Water animation of the chipset in use: type 0 runs four steps back and forth,
  // others three; speed 0 holds each step 24 counts, others 12.
  int32_t AnimationType = 0;
  int32_t AnimationSpeed = 0;
  TImageLoader Loader;

  // The picture and water animation of a chipset (an empty name: no picture).
  void SetChipSet(const std::string& graphicName, int32_t animationType, int32_t animationSpeed);
  // Loads the picture unless it is the one loaded already, then rebuilds the records.
  void LoadImage(const std::string& name);
  // Rebuilds the per-tile records from TileSheet's pixels; call it whenever they change.
  void RebuildTiles();

  const TTileRecord& Tile(int index) const { return Tiles[static_cast<size_t>(index)]; }
  const TUpperTileRecord& UpperTile(int index) const { return UpperTiles[static_cast<size_t>(index)]; }
  int32_t AutotileLink(int index) const;
  void SetTransparent(bool transparent) { TileSheet.Transparent = transparent; }
  // Tile-graphic events: 0 opaque .. 7 most transparent.
  void SetTransparency(int level);
  // The tile covers its cell completely (the panorama under it need not be drawn).
  bool IsSolid(int32_t tileId) const;

  // Draws tile `tileId` with its top-left corner at (x, y), scaled to size x size;
  // counter is the frame counter that drives the animations. IDs without picture
  // data draw nothing.
  void DrawTile(TGlintBoard& board, int x, int y, int size, int32_t tileId, uint32_t counter);

  // Quarter positions (8-pixel units) of a water or autotile pattern, top-left,
  // top-right, bottom-left, bottom-right, before the animation offset. Water quarters
  // are absolute in the picture, autotile quarters relative to the autotile's block.
  struct TQuarters {
    std::array<uint8_t, 8> XY;  // x0, y0, x1, y1, x2, y2, x3, y3
  };
  // Water quarters of kind 0..2 with the edge flags applied and the animation offset added.
  static TQuarters WaterQuarters(int32_t tileId, int animationOffset);
  static TQuarters AutotileQuarters(int32_t tileId);
  // Animation offset (8-pixel units) of the water at a counter value.
  int WaterOffset(uint32_t counter) const;
  // The 8-pixel corner of an autotile's 48 x 64 block.
  static void AutotileBlock(int autotile, int& x8, int& y8);
  // Pixel corner of lower tile t (0..143) and upper tile u (0..143).
  static void LowerTilePosition(int t, int& x, int& y);
  static void UpperTilePosition(int u, int& x, int& y);

 private:
  std::array<TTileRecord, TileCount> Tiles{};
  std::array<TUpperTileRecord, UpperTileCount> UpperTiles{};

  // The field draws hundreds of small pieces a frame from one picture whose colours
  // rarely change: the picture is looked up through its colour table once (again when
  // the table's version, the picture or its size changes) and pieces are copied from
  // there. With it, for each 8 x 8 block whether it holds index 0 (only those need the
  // transparent copy).
  std::vector<uint16_t> Colours;
  uint64_t ColoursVersion = 0;
  bool ColoursValid = false;
  std::vector<uint8_t> BlockHoles;
  int BlockColumns = 0;

  void ResolveColours();
  bool HasHoles(int sx, int sy, int w, int h) const;
  // Brings the colours up to date; false when the sheet is translucent and pieces go
  // through the board's blending blit instead.
  bool ReadyToCopy(TGlintBoard& board);
  void CopyReadyPiece(TGlintBoard& board, int x, int y, int sx, int sy, int w, int h);
  // The four quarters of a tile wholly on the board in one go; false when clipped.
  bool CopyWholeQuarters(TGlintBoard& board, int x, int y, const TQuarters& q, int baseX8, int baseY8);

  void DrawPiece(TGlintBoard& board, int x, int y, int size, int sx, int sy);
  void CopyPiece(TGlintBoard& board, int x, int y, int sx, int sy, int w, int h);
  void DrawQuarters(TGlintBoard& board, int x, int y, int size, const TQuarters& q, int baseX8, int baseY8);
};
