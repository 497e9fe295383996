/*
 * Holds one chipset picture in a sheet of fixed size and draws map tiles from it by tile ID.
 * RebuildTiles runs after every picture change and records, for each block and tile, its sheet
 * position, whether it is empty or solid, and autotile links. DrawTile splits IDs into water,
 * animated, autotile, lower and upper ranges. Water and autotiles are built from four 8 x 8
 * quarters looked up in the tables here. When the sheet is opaque and drawn at 16 pixels, pixels
 * come straight from a palette-resolved colour buffer (Colours) with an 8 x 8 map of transparent
 * blocks; otherwise drawing goes through the board's Draw and StretchDraw.
 */
#include "resources/GR_ChipSet.h"

#include "graphics/GlintRows.h"

#include <algorithm>
#include <utility>

namespace {
// Quarter tables: for each pattern (tile ID mod 50) the top-left, top-right,
// bottom-left and bottom-right quarter as x, y in 8-pixel units.
constexpr uint8_t kWaterA[50][8] = {
    {0, 8, 1, 8, 0, 9, 1, 9},  // 0
    {0, 6, 1, 8, 0, 9, 1, 9},  // 1
    {0, 8, 1, 6, 0, 9, 1, 9},  // 2
    {0, 6, 1, 6, 0, 9, 1, 9},  // 3
    {0, 8, 1, 8, 0, 9, 1, 7},  // 4
    {0, 6, 1, 8, 0, 9, 1, 7},  // 5
    {0, 8, 1, 6, 0, 9, 1, 7},  // 6
    {0, 6, 1, 6, 0, 9, 1, 7},  // 7
    {0, 8, 1, 8, 0, 7, 1, 9},  // 8
    {0, 6, 1, 8, 0, 7, 1, 9},  // 9
    {0, 8, 1, 6, 0, 7, 1, 9},  // 10
    {0, 6, 1, 6, 0, 7, 1, 9},  // 11
    {0, 8, 1, 8, 0, 7, 1, 7},  // 12
    {0, 6, 1, 8, 0, 7, 1, 7},  // 13
    {0, 8, 1, 6, 0, 7, 1, 7},  // 14
    {0, 6, 1, 6, 0, 7, 1, 7},  // 15
    {0, 2, 1, 8, 0, 3, 1, 9},  // 16
    {0, 2, 1, 6, 0, 3, 1, 9},  // 17
    {0, 2, 1, 8, 0, 3, 1, 7},  // 18
    {0, 2, 1, 6, 0, 3, 1, 7},  // 19
    {0, 4, 1, 4, 0, 9, 1, 9},  // 20
    {0, 4, 1, 4, 0, 9, 1, 7},  // 21
    {0, 4, 1, 4, 0, 7, 1, 9},  // 22
    {0, 4, 1, 4, 0, 7, 1, 7},  // 23
    {0, 8, 1, 2, 0, 9, 1, 3},  // 24
    {0, 8, 1, 2, 0, 7, 1, 3},  // 25
    {0, 6, 1, 2, 0, 9, 1, 3},  // 26
    {0, 6, 1, 2, 0, 7, 1, 3},  // 27
    {0, 8, 1, 8, 0, 5, 1, 5},  // 28
    {0, 6, 1, 8, 0, 5, 1, 5},  // 29
    {0, 8, 1, 6, 0, 5, 1, 5},  // 30
    {0, 6, 1, 6, 0, 5, 1, 5},  // 31
    {0, 2, 1, 2, 0, 3, 1, 3},  // 32
    {0, 4, 1, 4, 0, 5, 1, 5},  // 33
    {0, 0, 1, 4, 0, 3, 1, 9},  // 34
    {0, 0, 1, 4, 0, 3, 1, 7},  // 35
    {0, 4, 1, 0, 0, 9, 1, 3},  // 36
    {0, 4, 1, 0, 0, 7, 1, 3},  // 37
    {0, 8, 1, 2, 0, 5, 1, 1},  // 38
    {0, 6, 1, 2, 0, 5, 1, 1},  // 39
    {0, 2, 1, 8, 0, 1, 1, 5},  // 40
    {0, 2, 1, 6, 0, 1, 1, 5},  // 41
    {0, 0, 1, 0, 0, 3, 1, 3},  // 42
    {0, 0, 1, 4, 0, 1, 1, 5},  // 43
    {0, 2, 1, 2, 0, 1, 1, 1},  // 44
    {0, 4, 1, 0, 0, 5, 1, 1},  // 45
    {0, 0, 1, 0, 0, 1, 1, 1},  // 46
    {0, 8, 1, 8, 0, 9, 1, 9},  // 47
    {0, 8, 1, 8, 0, 9, 1, 9},  // 48
    {0, 0, 1, 0, 0, 1, 1, 1},  // 49
};

// Water B and deep water follow water A's layout: water B takes the pieces drawn from
// above the plain water (rows 0 to 7) from the columns six to the right; deep water takes
// its plain water from rows 14 and 15 in place of 8 and 9, and draws pattern 49 from the
// deep water block (rows 12 and 13).
struct TWaterTable {
  // The same layout as kWaterA: per pattern, four x, y pairs in 8-pixel units.
  uint8_t XY[50][8];
};
// Derives a water kind's table from water A at compile time. Example for pattern 16: water B turns
// the top-left quarter (0, 2) into (6, 2), and deep water turns the top-right quarter (1, 8) into
// (1, 14).
constexpr TWaterTable WaterTable(int kind) {
  TWaterTable t{};
  for (int pattern = 0; pattern < 50; ++pattern) {
    for (int corner = 0; corner < 4; ++corner) {
      int x = kWaterA[pattern][2 * corner], y = kWaterA[pattern][2 * corner + 1];
      if (kind == 1 && y < 8) x += 6;
      if (kind == 2 && y >= 8) y += 6;
      t.XY[pattern][2 * corner] = static_cast<uint8_t>(x);
      t.XY[pattern][2 * corner + 1] = static_cast<uint8_t>(y);
    }
  }
  if (kind == 2) {
    constexpr uint8_t deepBlock[8] = {0, 12, 1, 12, 0, 13, 1, 13};
    for (int i = 0; i < 8; ++i) t.XY[49][i] = deepBlock[i];
  }
  return t;
}
// Kind 0 uses kWaterA directly, so only kinds 1 and 2 are built.
constexpr TWaterTable kWaterB = WaterTable(1), kDeepWater = WaterTable(2);

// Autotile quarters relative to the corner of their 48 x 64 block (6 x 8 units). Patterns 47 and
// 48 repeat pattern 0.
constexpr uint8_t kAutotile[50][8] = {
    {2, 4, 3, 4, 2, 5, 3, 5},  // 0
    {4, 0, 3, 4, 2, 5, 3, 5},  // 1
    {2, 4, 5, 0, 2, 5, 3, 5},  // 2
    {4, 0, 5, 0, 2, 5, 3, 5},  // 3
    {2, 4, 3, 4, 2, 5, 5, 1},  // 4
    {4, 0, 3, 4, 2, 5, 5, 1},  // 5
    {2, 4, 5, 0, 2, 5, 5, 1},  // 6
    {4, 0, 5, 0, 2, 5, 5, 1},  // 7
    {2, 4, 3, 4, 4, 1, 3, 5},  // 8
    {4, 0, 3, 4, 4, 1, 3, 5},  // 9
    {2, 4, 5, 0, 4, 1, 3, 5},  // 10
    {4, 0, 5, 0, 4, 1, 3, 5},  // 11
    {2, 4, 3, 4, 4, 1, 5, 1},  // 12
    {4, 0, 3, 4, 4, 1, 5, 1},  // 13
    {2, 4, 5, 0, 4, 1, 5, 1},  // 14
    {4, 0, 5, 0, 4, 1, 5, 1},  // 15
    {0, 4, 1, 4, 0, 5, 1, 5},  // 16
    {0, 4, 5, 0, 0, 5, 1, 5},  // 17
    {0, 4, 1, 4, 0, 5, 5, 1},  // 18
    {0, 4, 5, 0, 0, 5, 5, 1},  // 19
    {2, 2, 3, 2, 2, 3, 3, 3},  // 20
    {2, 2, 3, 2, 2, 3, 5, 1},  // 21
    {2, 2, 3, 2, 4, 1, 3, 3},  // 22
    {2, 2, 3, 2, 4, 1, 5, 1},  // 23
    {4, 4, 5, 4, 4, 5, 5, 5},  // 24
    {4, 4, 5, 4, 4, 1, 5, 5},  // 25
    {4, 0, 5, 4, 4, 5, 5, 5},  // 26
    {4, 0, 5, 4, 4, 1, 5, 5},  // 27
    {2, 6, 3, 6, 2, 7, 3, 7},  // 28
    {4, 0, 3, 6, 2, 7, 3, 7},  // 29
    {2, 6, 5, 0, 2, 7, 3, 7},  // 30
    {4, 0, 5, 0, 2, 7, 3, 7},  // 31
    {0, 4, 5, 4, 0, 5, 5, 5},  // 32
    {2, 2, 3, 2, 2, 7, 3, 7},  // 33
    {0, 2, 1, 2, 0, 3, 1, 3},  // 34
    {0, 2, 1, 2, 0, 3, 5, 1},  // 35
    {4, 2, 5, 2, 4, 3, 5, 3},  // 36
    {4, 2, 5, 2, 4, 1, 5, 3},  // 37
    {4, 6, 5, 6, 4, 7, 5, 7},  // 38
    {4, 0, 5, 6, 4, 7, 5, 7},  // 39
    {0, 6, 1, 6, 0, 7, 1, 7},  // 40
    {0, 6, 5, 0, 0, 7, 1, 7},  // 41
    {0, 2, 5, 2, 0, 3, 5, 3},  // 42
    {0, 2, 1, 2, 0, 7, 1, 7},  // 43
    {0, 6, 5, 6, 0, 7, 5, 7},  // 44
    {4, 2, 5, 2, 4, 7, 5, 7},  // 45
    {0, 2, 5, 2, 0, 7, 5, 7},  // 46
    {2, 4, 3, 4, 2, 5, 3, 5},  // 47
    {2, 4, 3, 4, 2, 5, 3, 5},  // 48
    {0, 0, 1, 0, 0, 1, 1, 1},  // 49
};

// Corners of the twelve autotile blocks (48 x 64), in 8-pixel units.
constexpr uint8_t kAutotileBlocks[12][2] = {{0, 16}, {6, 16}, {0, 24},  {6, 24},  {12, 0},  {18, 0},
                                            {12, 8}, {18, 8}, {12, 16}, {18, 16}, {12, 24}, {18, 24}};
// Water edge pieces of each kind (top-left, top-right, bottom-left, bottom-right).
constexpr uint8_t kWaterEdges[3][8] = {
    {0, 10, 1, 10, 0, 11, 1, 11}, {0, 10, 1, 10, 0, 11, 1, 11}, {0, 12, 1, 12, 0, 13, 1, 13}};
}  // namespace

// Rebuilds the records on the empty sheet so that IsSolid and DrawTile have valid records before
// any picture is loaded.
TLcfChipSetGraphic::TLcfChipSetGraphic() {
  TileSheet.SetSize(SheetWidth, SheetHeight);
  RebuildTiles();
}

// The animation settings are stored even when LoadImage then returns early for an unchanged name.
void TLcfChipSetGraphic::SetChipSet(const std::string& graphicName, int32_t animationType,
                                    int32_t animationSpeed) {
  AnimationType = animationType;
  AnimationSpeed = animationSpeed;
  LoadImage(graphicName);
}

void TLcfChipSetGraphic::LoadImage(const std::string& name) {
  // A repeated name skips the reload and RebuildTiles entirely.
  if (name == ImageName) return;
  ImageName = name;
  TileSheet.Clear();
  // The sheet keeps its size whatever the picture's: tiles are read at fixed places.
  TileSheet.SetSize(SheetWidth, SheetHeight);
  // With an empty name or no loader, the sheet stays cleared and the records are rebuilt from it.
  if (!name.empty() && Loader) {
    try {
      Loader(TileSheet, name);
    } catch (...) {
      // A failed load must not leave the name behind: the next request tries again.
      ImageName.clear();
      // The records are rebuilt from whatever the failed load left, so they match the sheet that
      // will be drawn.
      TileSheet.SetSize(SheetWidth, SheetHeight);
      RebuildTiles();
      throw;
    }
    // Restores the fixed size after the loader, whatever size the picture had.
    TileSheet.SetSize(SheetWidth, SheetHeight);
  }
  RebuildTiles();
}

// Valid for autotile 0..11 only. Example: block 4 gives (12, 0), which is pixel position 96, 0.
void TLcfChipSetGraphic::AutotileBlock(int autotile, int& x8, int& y8) {
  x8 = kAutotileBlocks[autotile][0];
  y8 = kAutotileBlocks[autotile][1];
}

// The 144 lower tiles run down columns six tiles wide and 16 tiles tall. Example: t = 100 gives x
// = 192 + 96 + 64 = 352 and y = 16 * (4 / 6) = 0.
void TLcfChipSetGraphic::LowerTilePosition(int t, int& x, int& y) {
  x = 192 + 96 * (t / 96) + 16 * (t % 6);
  y = 16 * ((t % 96) / 6);
}

// Upper tiles begin halfway down the column at x = 288. Example: u = 0 gives (288, 128); u = 50
// gives x = 288 + 96 + 32 = 416 and y = 0.
void TLcfChipSetGraphic::UpperTilePosition(int u, int& x, int& y) {
  x = 288 + 96 * ((u + 48) / 96) + 16 * (u % 6);
  y = 16 * (((u + 48) % 96) / 6);
}

// Record layout: 0..2 water kinds, 3..5 animated tiles, 6..17 autotile blocks, then the lower
// tiles. Clearing ColoursValid forces ResolveColours before the next fast copy.
void TLcfChipSetGraphic::RebuildTiles() {
  const TGlintSheet& s = TileSheet;
  ColoursValid = false;
  // All three water kinds share one solid flag, taken from the whole water area.
  const bool waterSolid = s.IsRectSolid(Rect(0, 0, 96, 64)) && s.IsRectSolid(Rect(0, 64, 48, 128));
  for (int k = 0; k < 3; ++k) Tiles[k] = TTileRecord{0, 0, -1, false, waterSolid};
  for (int a = 0; a < 3; ++a) {
    // The animated tiles are 16-pixel columns at x 48, 64 and 80, each 64 tall, holding four
    // frames stacked.
    const int x = 48 + 16 * a;
    Tiles[3 + a] =
        TTileRecord{static_cast<uint8_t>(x / 8), 8, -1, false, s.IsRectSolid(Bounds(x, 64, 16, 64))};
  }
  for (int i = 0; i < 12; ++i) {
    int x8, y8;
    AutotileBlock(i, x8, y8);
    TTileRecord& r = Tiles[6 + i];
    r = TTileRecord{static_cast<uint8_t>(x8), static_cast<uint8_t>(y8), -1, false,
                    s.IsRectSolid(Bounds(x8 * 8, y8 * 8, 48, 64))};
    // The block's top-right 16 x 16 is compared with the top-left 16 x 16 of each block in index
    // order. The first match wins and may be the block itself; with no match, the link stays -1.
    const TRect probe = Bounds(x8 * 8 + 16, y8 * 8, 16, 16);
    for (int j = 0; j < 12; ++j) {
      int jx, jy;
      AutotileBlock(j, jx, jy);
      if (s.SameRects(Bounds(jx * 8, jy * 8, 16, 16), probe)) {
        r.AutotileLink = 6 + j;
        break;
      }
    }
  }
  for (int t = 0; t < 144; ++t) {
    int x, y;
    LowerTilePosition(t, x, y);
    const TRect area = Bounds(x, y, 16, 16);
    Tiles[FirstLowerRecord + t] = TTileRecord{static_cast<uint8_t>(x / 8), static_cast<uint8_t>(y / 8), -1,
                                              s.IsRectClear(area), s.IsRectSolid(area)};
  }
  for (int u = 0; u < UpperTileCount; ++u) {
    int x, y;
    UpperTilePosition(u, x, y);
    UpperTiles[u] = TUpperTileRecord{static_cast<uint8_t>(x / 8), static_cast<uint8_t>(y / 8),
                                     s.IsRectClear(Bounds(x, y, 16, 16))};
  }
}

// Indexes beyond the water, animated and autotile records give -1.
int32_t TLcfChipSetGraphic::AutotileLink(int index) const {
  return index >= 0 && index <= 17 ? Tiles[index].AutotileLink : -1;
}

// Opacity runs from 255 at level 0 down to 45 at level 7, in steps of 30.
void TLcfChipSetGraphic::SetTransparency(int level) {
  TileSheet.Opacity = 255 - 30 * std::clamp(level, 0, 7);
}

// Maps an ID to its record. Examples: 2500 gives 2, 3120 gives 5, 4580 gives 17 and 5000 gives 18.
bool TLcfChipSetGraphic::IsSolid(int32_t id) const {
  int index;
  if (id < 0) return false;
  if (id < 3000) {
    index = id / 1000;
  } else if (id < 4000) {
    index = (id - 3000) / 50 + 3;
  } else if (id < 5000) {
    index = (id - 4000) / 50 + 6;
  } else if (id < 100000) {
    index = id - 4982;
  } else {
    return false;
  }
  // IDs whose index falls past the table are not solid.
  return index < TileCount && Tiles[index].Solid;
}

// Advances a step every 24 counts at speed 0 and every 12 otherwise. Type 0 cycles offsets 0, 2,
// 4, 2 (6 folds to 2); other types cycle 0, 2, 4. Example: counter 60 at speed 0 gives step 2 and
// offset 4.
int TLcfChipSetGraphic::WaterOffset(uint32_t counter) const {
  const uint32_t step = counter / (AnimationSpeed == 0 ? 24u : 12u);
  int offset = AnimationType == 0 ? static_cast<int>(2 * (step % 4)) : static_cast<int>(2 * (step % 3));
  return offset == 6 ? 2 : offset;
}

// The thousands pick the kind, id % 50 picks the pattern, and bits 0..3 of (id % 1000) / 50 swap
// corners for edge pieces. Example: id 250 has flags 5, so the top-left and bottom-left quarters
// take (0, 10) and (0, 11). The offset then moves every quarter right by that many 8-pixel units,
// which selects the animation frame.
TLcfChipSetGraphic::TQuarters TLcfChipSetGraphic::WaterQuarters(int32_t id, int offset) {
  const int kind = std::clamp(id / 1000, 0, 2);
  const int pattern = id % 50;
  const int flags = (id % 1000) / 50;
  const uint8_t(*table)[8] = kind == 0 ? kWaterA : kind == 1 ? kWaterB.XY : kDeepWater.XY;
  TQuarters q;
  for (int i = 0; i < 8; ++i) q.XY[i] = table[pattern][i];
  for (int corner = 0; corner < 4; ++corner) {
    if (flags & (1 << corner)) {
      q.XY[2 * corner] = kWaterEdges[kind][2 * corner];
      q.XY[2 * corner + 1] = kWaterEdges[kind][2 * corner + 1];
    }
  }
  for (int corner = 0; corner < 4; ++corner)
    q.XY[2 * corner] = static_cast<uint8_t>(q.XY[2 * corner] + offset);
  return q;
}

// Positions are relative to the block; DrawTile adds the block corner.
TLcfChipSetGraphic::TQuarters TLcfChipSetGraphic::AutotileQuarters(int32_t id) {
  TQuarters q;
  for (int i = 0; i < 8; ++i) q.XY[i] = kAutotile[id % 50][i];
  return q;
}

// A translucent sheet returns false, and callers fall back to board.Draw. The colour cache is
// rebuilt when it was invalidated, when the palette version changed (for example after
// TakeBrightness), or when the sheet size no longer matches.
bool TLcfChipSetGraphic::ReadyToCopy(TGlintBoard& board) {
  // Translucent tiles (tile events) blend through the board's blit instead.
  if (TileSheet.Opacity < 255) return false;
  TileSheet.TakeBrightness(board.Brightness);
  if (!ColoursValid || ColoursVersion != TileSheet.ColorTableVersion ||
      Colours.size() != static_cast<size_t>(TileSheet.Width) * TileSheet.Height)
    ResolveColours();
  return true;
}

void TLcfChipSetGraphic::CopyPiece(TGlintBoard& board, int x, int y, int sx, int sy, int w, int h) {
  if (ReadyToCopy(board))
    CopyReadyPiece(board, x, y, sx, sy, w, h);
  else
    board.Draw(x, y, TileSheet, Bounds(sx, sy, w, h));
}

// Clipping on the left or top moves the source too. Example: x = -5, w = 16 gives sx + 5, w = 11
// and x = 0. The mask pointer is passed only when a transparent sheet has a hole in the covered
// blocks.
void TLcfChipSetGraphic::CopyReadyPiece(TGlintBoard& board, int x, int y, int sx, int sy, int w, int h) {
  if (x < 0) {
    sx -= x;
    w += x;
    x = 0;
  }
  if (y < 0) {
    sy -= y;
    h += y;
    y = 0;
  }
  w = std::min({w, board.Width() - x, TileSheet.Width - sx});
  h = std::min({h, board.Height() - y, TileSheet.Height - sy});
  if (w <= 0 || h <= 0 || sx < 0 || sy < 0) return;
  const size_t at = static_cast<size_t>(sy) * TileSheet.Width + sx;
  const uint8_t* holes =
      TileSheet.Transparent && HasHoles(sx, sy, w, h) ? TileSheet.Pixels.data() + at : nullptr;
  GlintCopyRect(board.ScanLine(y) + x, board.Width(), Colours.data() + at, holes, TileSheet.Width, w, h);
}

// All or nothing: if the 16 x 16 cell leaves the board or any quarter leaves the sheet, it returns
// false and copies nothing, so the caller can clip quarter by quarter.
bool TLcfChipSetGraphic::CopyWholeQuarters(TGlintBoard& board, int x, int y, const TQuarters& q, int baseX8,
                                           int baseY8) {
  if (x < 0 || y < 0 || x + 16 > board.Width() || y + 16 > board.Height()) return false;
  ptrdiff_t at[4];
  bool holes = false;
  for (int corner = 0; corner < 4; ++corner) {
    const int sx = (baseX8 + q.XY[2 * corner]) * 8, sy = (baseY8 + q.XY[2 * corner + 1]) * 8;
    if (sx + 8 > TileSheet.Width || sy + 8 > TileSheet.Height) return false;
    at[corner] = static_cast<ptrdiff_t>(sy) * TileSheet.Width + sx;
    holes = holes || (TileSheet.Transparent && HasHoles(sx, sy, 8, 8));
  }
  GlintCopyQuarters(board.ScanLine(y) + x, board.Width(), Colours.data(),
                    holes ? TileSheet.Pixels.data() : nullptr, TileSheet.Width, at);
  return true;
}

// Expands the whole sheet through its colour table in one pass. BlockHoles marks each 8 x 8 block,
// partial edge blocks included, that holds at least one pixel of index 0.
void TLcfChipSetGraphic::ResolveColours() {
  const TGlintSheet& s = TileSheet;
  Colours.resize(static_cast<size_t>(s.Width) * s.Height);
  const TGlintRowWrite how{s.ColorTable.data(), false, 0};
  GlintWriteRect(how, Colours.data(), s.Width, s.Pixels.data(), s.Width, s.Width, s.Height);
  BlockColumns = (s.Width + 7) / 8;
  BlockHoles.assign(static_cast<size_t>(BlockColumns) * ((s.Height + 7) / 8), 0);
  for (int y = 0; y < s.Height; ++y) {
    const uint8_t* row = s.ScanLine(y);
    for (int x = 0; x < s.Width; ++x)
      if (row[x] == 0) BlockHoles[static_cast<size_t>(y / 8) * BlockColumns + x / 8] = 1;
  }
  ColoursVersion = s.ColorTableVersion;
  ColoursValid = true;
}

// Checks every 8 x 8 block the rectangle touches. It needs w and h above zero and the rectangle
// inside the sheet, which the callers ensure.
bool TLcfChipSetGraphic::HasHoles(int sx, int sy, int w, int h) const {
  for (int by = sy / 8; by <= (sy + h - 1) / 8; ++by)
    for (int bx = sx / 8; bx <= (sx + w - 1) / 8; ++bx)
      if (BlockHoles[static_cast<size_t>(by) * BlockColumns + bx]) return true;
  return false;
}

// Size 16 copies one to one; any other size is scaled from the 16 x 16 source.
void TLcfChipSetGraphic::DrawPiece(TGlintBoard& board, int x, int y, int size, int sx, int sy) {
  if (size == 16)
    CopyPiece(board, x, y, sx, sy, 16, 16);
  else
    board.StretchDraw(Bounds(x, y, size, size), TileSheet, Bounds(sx, sy, 16, 16));
}

void TLcfChipSetGraphic::DrawQuarters(TGlintBoard& board, int x, int y, int size, const TQuarters& q,
                                      int baseX8, int baseY8) {
  const int half = size / 2;
  const auto& v = q.XY;
  const int left = (baseX8 + v[0]) * 8, top = (baseY8 + v[1]) * 8;
  // Four quarters that form one contiguous 2 x 2 block, such as autotile pattern 0, draw as a
  // single 16 x 16 piece.
  if (v[2] == v[0] + 1 && v[3] == v[1] && v[4] == v[0] && v[5] == v[1] + 1 && v[6] == v[0] + 1 &&
      v[7] == v[1] + 1) {
    if (size == 16)
      CopyPiece(board, x, y, left, top, 16, 16);
    else
      board.StretchDraw(Bounds(x, y, 2 * half, 2 * half), TileSheet, Bounds(left, top, 16, 16));
    return;
  }
  static constexpr int kCornerX[4] = {0, 1, 0, 1}, kCornerY[4] = {0, 0, 1, 1};
  // The fast path applies only at size 16 with an opaque sheet.
  const bool ready = size == 16 && ReadyToCopy(board);
  if (ready && CopyWholeQuarters(board, x, y, q, baseX8, baseY8)) return;
  for (int corner = 0; corner < 4; ++corner) {
    const int cx = x + 8 * kCornerX[corner], cy = y + 8 * kCornerY[corner];
    const int sx = (baseX8 + v[2 * corner]) * 8, sy = (baseY8 + v[2 * corner + 1]) * 8;
    if (ready) {
      CopyReadyPiece(board, cx, cy, sx, sy, 8, 8);
      continue;
    }
    if (size == 16) {
      board.Draw(cx, cy, TileSheet, Bounds(sx, sy, 8, 8));
      continue;
    }
    // Scaled quarters are half the target size each.
    board.StretchDraw(Bounds(x + half * kCornerX[corner], y + half * kCornerY[corner], half, half), TileSheet,
                      Bounds(sx, sy, 8, 8));
  }
}

// IDs 3150..3999, 4600..4999, 5144..9999 and 20000 upward draw nothing. Animated tiles change
// frame every 6 counts, reading rows at y 64, 80, 96 and 112. Lower and upper tiles are skipped
// when empty on a transparent sheet.
void TLcfChipSetGraphic::DrawTile(TGlintBoard& board, int x, int y, int size, int32_t id, uint32_t counter) {
  if (id < 0) return;
  if (id < 3000) {
    DrawQuarters(board, x, y, size, WaterQuarters(id, WaterOffset(counter)), 0, 0);
  } else if (id < 3150) {
    const int a = (id - 3000) / 50;
    DrawPiece(board, x, y, size, 48 + 16 * a, 64 + 16 * static_cast<int>((counter / 6) % 4));
  } else if (id < 4000) {
    return;
  } else if (id < 4600) {
    int x8, y8;
    AutotileBlock((id - 4000) / 50, x8, y8);
    DrawQuarters(board, x, y, size, AutotileQuarters(id), x8, y8);
  } else if (id < 5000) {
    return;
  } else if (id < 5144) {
    const TTileRecord& r = Tiles[static_cast<size_t>(id - 4982)];
    if (r.Empty && TileSheet.Transparent) return;
    DrawPiece(board, x, y, size, r.X * 8, r.Y * 8);
  } else if (id < 10000) {
    return;
  } else if (id < 20000) {
    // IDs past the last upper record draw that last record.
    const TUpperTileRecord& r = UpperTiles[static_cast<size_t>(std::min(id - 10000, UpperTileCount - 1))];
    if (r.Empty && TileSheet.Transparent) return;
    DrawPiece(board, x, y, size, r.X * 8, r.Y * 8);
  }
}
