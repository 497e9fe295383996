#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <utility>

#include "graphics/GlintRows.h"
#include "resources/GR_ChipSet.h"

namespace {

// A palette whose 256 colours are all different in 5-6-5.
void DistinctPalette(TGlintSheet& sheet) {
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>((i & 7) << 5), static_cast<uint8_t>(((i >> 3) & 7) << 5),
                          static_cast<uint8_t>(((i >> 6) & 3) << 6));
  sheet.UpdateColorTable();
}

// A chipset whose 8 x 8 quarters inside one area carry their own index, so the
// quarter a board pixel came from can be read back.
struct TQuarterChipSet {
  TLcfChipSetGraphic Graphic;
  int AreaX8 = 0, AreaY8 = 0, AreaW = 0;

  TQuarterChipSet() { Graphic.Loader = nullptr; }

  void Mark(int x8, int y8, int w8, int h8) {
    AreaX8 = x8;
    AreaY8 = y8;
    AreaW = w8;
    TGlintSheet& s = Graphic.TileSheet;
    s.Clear();
    for (int qy = 0; qy < h8; ++qy)
      for (int qx = 0; qx < w8; ++qx)
        s.FillRect(Bounds((x8 + qx) * 8, (y8 + qy) * 8, 8, 8), static_cast<uint8_t>(1 + qx + w8 * qy));
    DistinctPalette(s);
    Graphic.RebuildTiles();
  }

  // The quarter (absolute, 8-pixel units) that landed at a board pixel.
  std::pair<int, int> QuarterAt(const TGlintBoard& board, int x, int y) const {
    const uint16_t c = board.Pixel(x, y);
    for (int i = 1; i < 256; ++i) {
      if (Graphic.TileSheet.ColorTable[i] == c) return {AreaX8 + (i - 1) % AreaW, AreaY8 + (i - 1) / AreaW};
    }
    return {-1, -1};
  }

  // The four quarters of one 16 x 16 tile drawn at (0, 0).
  std::array<std::pair<int, int>, 4> Draw(int32_t tileId, uint32_t counter = 0) {
    TGlintBoard board(16, 16);
    Graphic.DrawTile(board, 0, 0, 16, tileId, counter);
    return {QuarterAt(board, 0, 0), QuarterAt(board, 8, 0), QuarterAt(board, 0, 8), QuarterAt(board, 8, 8)};
  }
};

using Quarters = std::array<std::pair<int, int>, 4>;

TEST(ChipSetGraphic, AutotileQuartersFollowThePattern) {
  struct Case {
    int Autotile, Pattern;
    Quarters Expected;  // relative to the block
  };
  const Case cases[] = {
      {0, 0, {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}}},    // the centre square as one piece
      {0, 1, {{{4, 0}, {3, 4}, {2, 5}, {3, 5}}}},    // inner corner top-left
      {5, 17, {{{0, 4}, {5, 0}, {0, 5}, {1, 5}}}},   // left edge with an inner corner
      {11, 46, {{{0, 2}, {5, 2}, {0, 7}, {5, 7}}}},  // an island
      {7, 49, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}},   // the thumbnail
      {3, 33, {{{2, 2}, {3, 2}, {2, 7}, {3, 7}}}},
  };
  for (const Case& c : cases) {
    TQuarterChipSet chips;
    int x8, y8;
    TLcfChipSetGraphic::AutotileBlock(c.Autotile, x8, y8);
    chips.Mark(x8, y8, 6, 8);
    const Quarters got = chips.Draw(4000 + 50 * c.Autotile + c.Pattern);
    for (int corner = 0; corner < 4; ++corner) {
      EXPECT_EQ(got[corner], std::make_pair(x8 + c.Expected[corner].first, y8 + c.Expected[corner].second))
          << "autotile " << c.Autotile << " pattern " << c.Pattern << " corner " << corner;
    }
  }
}

TEST(ChipSetGraphic, AutotileBlocksSitWhereTheLayoutSays) {
  const std::pair<int, int> blocks[12] = {{0, 128}, {48, 128}, {0, 192},  {48, 192},  {96, 0},   {144, 0},
                                          {96, 64}, {144, 64}, {96, 128}, {144, 128}, {96, 192}, {144, 192}};
  for (int a = 0; a < 12; ++a) {
    int x8, y8;
    TLcfChipSetGraphic::AutotileBlock(a, x8, y8);
    EXPECT_EQ(std::make_pair(x8 * 8, y8 * 8), blocks[a]) << a;
  }
}

TEST(ChipSetGraphic, WaterQuartersEdgesAndKinds) {
  struct Case {
    int32_t Id;
    Quarters Expected;
  };
  const Case cases[] = {
      {0, {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}}},
      {0 + 15 * 50, {{{0, 10}, {1, 10}, {0, 11}, {1, 11}}}},      // all four edge pieces
      {0 + 5 * 50 + 3, {{{0, 10}, {1, 6}, {0, 11}, {1, 9}}}},     // flags 1 and 4 on pattern 3
      {1001, {{{6, 6}, {1, 8}, {0, 9}, {1, 9}}}},                 // water B
      {1000 + 2 * 50 + 46, {{{6, 0}, {1, 10}, {6, 1}, {7, 1}}}},  // water B, flag 2 on pattern 46
      {1049, {{{6, 0}, {7, 0}, {6, 1}, {7, 1}}}},
      {2017, {{{0, 2}, {1, 6}, {0, 3}, {1, 15}}}},
      {2000, {{{0, 14}, {1, 14}, {0, 15}, {1, 15}}}},  // deep water
      {2049, {{{0, 12}, {1, 12}, {0, 13}, {1, 13}}}},
      {2000 + 8 * 50 + 20, {{{0, 4}, {1, 4}, {0, 15}, {1, 13}}}},  // deep water's own edge piece
      {999, {{{0, 10}, {1, 10}, {0, 1}, {1, 1}}}},                 // flags 19: bit 16 means nothing
  };
  for (const Case& c : cases) {
    TQuarterChipSet chips;
    chips.Mark(0, 0, 12, 16);
    const Quarters got = chips.Draw(c.Id, 0);
    for (int corner = 0; corner < 4; ++corner)
      EXPECT_EQ(got[corner], c.Expected[corner]) << "tile " << c.Id << " corner " << corner;
  }
}

TEST(ChipSetGraphic, WaterAnimationSteps) {
  struct Case {
    int Type, Speed;
    uint32_t Counter;
    int OffsetX8;
  };
  const Case
      cases[] =
          {
              {0, 0, 0, 0},  {0, 0, 23, 0}, {0, 0, 24, 2},          {0, 0, 48, 4},
              {0, 0, 72, 2}, {0, 0, 96, 0}, {1, 0, 48, 4},          {1, 0, 72, 0},
              {0, 1, 12, 2}, {1, 5, 36, 0}, {0, 0, 0xFFFFFFFFu, 4},  // the counter's last value: step
                                                                     // 178956970, mod 4 = 2
          };
  for (const Case& c : cases) {
    TQuarterChipSet chips;
    chips.Mark(0, 0, 12, 16);
    chips.Graphic.AnimationType = c.Type;
    chips.Graphic.AnimationSpeed = c.Speed;
    const Quarters got = chips.Draw(3 /* pattern 3: two inner corners on top */, c.Counter);
    EXPECT_EQ(got[0], std::make_pair(c.OffsetX8, 6)) << c.Type << "/" << c.Speed << " at " << c.Counter;
    EXPECT_EQ(got[3], std::make_pair(1 + c.OffsetX8, 9));
  }
}

TEST(ChipSetGraphic, AnimatedTileFrames) {
  TQuarterChipSet chips;
  chips.Mark(6, 8, 6, 8);  // the three 16 x 64 strips at (48, 64)
  const std::pair<uint32_t, int> frames[] = {{0, 0}, {5, 0}, {6, 2}, {12, 4}, {18, 6}, {24, 0}};
  for (int a = 0; a < 3; ++a) {
    for (auto [counter, row8] : frames) {
      const Quarters got = chips.Draw(3000 + 50 * a + 7, counter);
      EXPECT_EQ(got[0], std::make_pair(6 + 2 * a, 8 + row8)) << a << " at " << counter;
      EXPECT_EQ(got[3], std::make_pair(7 + 2 * a, 9 + row8));
    }
  }
}

TEST(ChipSetGraphic, LowerAndUpperTilePositions) {
  struct Case {
    int Tile, X, Y;
  };
  const Case lower[] = {{0, 192, 0},    {5, 272, 0},  {6, 192, 16},
                        {95, 272, 240}, {96, 288, 0}, {143, 368, 112}};
  for (const Case& c : lower) {
    int x, y;
    TLcfChipSetGraphic::LowerTilePosition(c.Tile, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.X, c.Y)) << "lower " << c.Tile;
  }
  const Case upper[] = {{0, 288, 128}, {47, 368, 240}, {48, 384, 0}, {143, 464, 240}};
  for (const Case& c : upper) {
    int x, y;
    TLcfChipSetGraphic::UpperTilePosition(c.Tile, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.X, c.Y)) << "upper " << c.Tile;
  }

  // And the drawing takes its pixels from there.
  TQuarterChipSet chips;
  chips.Mark(46, 14, 2, 2);
  EXPECT_EQ(chips.Draw(5000 + 143)[0], std::make_pair(46, 14));
  EXPECT_EQ(chips.Draw(5000 + 143)[3], std::make_pair(47, 15));
  chips.Mark(36, 16, 2, 2);
  EXPECT_EQ(chips.Draw(10000)[0], std::make_pair(36, 16));
  chips.Mark(58, 30, 2, 2);
  EXPECT_EQ(chips.Draw(10000 + 143)[3], std::make_pair(59, 31));
  // Upper IDs beyond the table show upper tile 143.
  EXPECT_EQ(chips.Draw(10000 + 9999)[3], std::make_pair(59, 31));
}

TEST(ChipSetGraphic, IdsWithoutPictureDataDrawNothing) {
  TLcfChipSetGraphic graphic;
  graphic.Loader = nullptr;
  graphic.TileSheet.FillRect(graphic.TileSheet.GetRect(), 9);
  DistinctPalette(graphic.TileSheet);
  graphic.RebuildTiles();
  for (int32_t id : {-1, -50000, 3150, 3999, 4600, 4999, 5144, 9999, 20000, 65535, 1 << 30}) {
    TGlintBoard board(16, 16);
    board.FillRect(Bounds(0, 0, 16, 16), 255, 0, 0);
    const uint16_t marker = board.Pixel(3, 3);
    graphic.DrawTile(board, 0, 0, 16, id, 77);
    EXPECT_EQ(board.Pixel(3, 3), marker) << id;
    EXPECT_EQ(board.Pixel(15, 15), marker) << id;
  }
}

TEST(ChipSetGraphic, EmptyTilesAreSkippedOnlyWhenTransparent) {
  TLcfChipSetGraphic graphic;
  graphic.Loader = nullptr;
  DistinctPalette(graphic.TileSheet);
  graphic.RebuildTiles();  // all index 0
  EXPECT_TRUE(graphic.Tile(18).Empty);
  EXPECT_TRUE(graphic.UpperTile(0).Empty);
  for (int32_t id : {5000, 10000}) {
    for (bool transparent : {true, false}) {
      graphic.SetTransparent(transparent);
      TGlintBoard board(16, 16);
      board.FillRect(Bounds(0, 0, 16, 16), 255, 255, 255);
      const uint16_t white = board.Pixel(0, 0);
      graphic.DrawTile(board, 0, 0, 16, id, 0);
      EXPECT_EQ(board.Pixel(8, 8), transparent ? white : graphic.TileSheet.ColorTable[0]) << id;
    }
  }
}

TEST(ChipSetGraphic, SolidAndEmptyRecords) {
  TLcfChipSetGraphic graphic;
  graphic.Loader = nullptr;
  TGlintSheet& s = graphic.TileSheet;
  s.FillRect(Rect(0, 0, 96, 64), 3);
  s.FillRect(Rect(0, 64, 48, 128), 3);    // water solid
  s.FillRect(Bounds(64, 64, 16, 64), 4);  // animated tile 1 solid
  int x, y;
  TLcfChipSetGraphic::LowerTilePosition(10, x, y);
  s.FillRect(Bounds(x, y, 16, 16), 5);  // lower tile 10 solid
  TLcfChipSetGraphic::LowerTilePosition(11, x, y);
  s.FillRect(Bounds(x + 3, y + 3, 2, 2), 5);  // lower tile 11 neither empty nor solid
  graphic.RebuildTiles();

  EXPECT_TRUE(graphic.IsSolid(0));
  EXPECT_TRUE(graphic.IsSolid(2999));
  EXPECT_FALSE(graphic.IsSolid(3000));
  EXPECT_TRUE(graphic.IsSolid(3050));
  EXPECT_FALSE(graphic.IsSolid(3100));
  EXPECT_FALSE(graphic.IsSolid(4000));
  EXPECT_TRUE(graphic.IsSolid(5010));
  EXPECT_FALSE(graphic.IsSolid(5011));
  EXPECT_FALSE(graphic.Tile(18 + 11).Empty);
  EXPECT_TRUE(graphic.Tile(18 + 12).Empty);
  // IDs whose index falls outside the 162 records are never solid.
  for (int32_t id : {-1, 5144, 9999, 10000, 99999, 100000}) EXPECT_FALSE(graphic.IsSolid(id)) << id;
}

TEST(ChipSetGraphic, AutotileLinks) {
  TLcfChipSetGraphic graphic;
  graphic.Loader = nullptr;
  TGlintSheet& s = graphic.TileSheet;
  // Every autotile's top-left piece is different ...
  for (int a = 0; a < 12; ++a) {
    int x8, y8;
    TLcfChipSetGraphic::AutotileBlock(a, x8, y8);
    s.FillRect(Bounds(x8 * 8, y8 * 8, 16, 16), static_cast<uint8_t>(100 + a));
    s.FillRect(Bounds(x8 * 8 + 16, y8 * 8, 16, 16), 250);
  }
  // ... and autotile 2's piece right of its corner equals autotile 9's corner.
  int x8, y8;
  TLcfChipSetGraphic::AutotileBlock(2, x8, y8);
  s.FillRect(Bounds(x8 * 8 + 16, y8 * 8, 16, 16), 109);
  graphic.RebuildTiles();
  EXPECT_EQ(graphic.AutotileLink(6 + 2), 6 + 9);
  EXPECT_EQ(graphic.AutotileLink(6 + 3), -1);
  EXPECT_EQ(graphic.AutotileLink(0), -1);
  EXPECT_EQ(graphic.AutotileLink(18), -1);
  EXPECT_EQ(graphic.AutotileLink(-1), -1);
}

TEST(ChipSetGraphic, ScaledDrawingSplitsIntoHalves) {
  TQuarterChipSet chips;
  int x8, y8;
  TLcfChipSetGraphic::AutotileBlock(0, x8, y8);
  chips.Mark(x8, y8, 6, 8);
  TGlintBoard board(32, 32);
  chips.Graphic.DrawTile(board, 0, 0, 32, 4000 + 1, 0);  // four separate quarters
  EXPECT_EQ(chips.QuarterAt(board, 15, 15), std::make_pair(x8 + 4, y8 + 0));
  EXPECT_EQ(chips.QuarterAt(board, 16, 0), std::make_pair(x8 + 3, y8 + 4));
  EXPECT_EQ(chips.QuarterAt(board, 31, 31), std::make_pair(x8 + 3, y8 + 5));
}

// Tiles are copied from colours looked up ahead of time: they follow every change of the
// colour table (tone, board brightness), of the picture (with RebuildTiles), leave the
// holes of a transparent sheet, clip at the board's edges, and a translucent sheet blends.
TEST(ChipSetGraphic, DrawnColoursFollowTableAndPictureChanges) {
  TLcfChipSetGraphic graphic;
  graphic.Loader = nullptr;
  TGlintSheet& s = graphic.TileSheet;
  int x, y;
  TLcfChipSetGraphic::LowerTilePosition(0, x, y);
  s.FillRect(Bounds(x, y, 16, 16), 7);
  s.FillRect(Bounds(x + 5, y + 6, 1, 1), 0);  // a hole
  int ax8, ay8;
  TLcfChipSetGraphic::AutotileBlock(0, ax8, ay8);
  const auto q = TLcfChipSetGraphic::AutotileQuarters(4046);     // four separate quarters
  const int qx = (ax8 + q.XY[0]) * 8, qy = (ay8 + q.XY[1]) * 8;  // the top-left one
  s.FillRect(Bounds(ax8 * 8, ay8 * 8, 48, 64), 8);
  s.FillRect(Bounds(qx + 2, qy + 3, 1, 1), 0);  // a hole
  DistinctPalette(s);
  graphic.RebuildTiles();
  graphic.SetTransparent(true);

  TGlintBoard board(32, 16);
  board.FillRect(Bounds(0, 0, 32, 16), 255, 255, 255);
  const uint16_t white = board.Pixel(0, 0);
  auto draw = [&] {
    graphic.DrawTile(board, 0, 0, 16, 5000, 0);
    graphic.DrawTile(board, 16, 0, 16, 4046, 0);
  };
  draw();
  EXPECT_EQ(board.Pixel(0, 0), s.ColorTable[7]);
  EXPECT_EQ(board.Pixel(5, 6), white);
  EXPECT_EQ(board.Pixel(31, 15), s.ColorTable[8]);
  EXPECT_EQ(board.Pixel(18, 3), white);

  s.ColorControl1->SetTone(40, 100, 160, 100, true);
  const uint16_t toned = s.ColorTable[7];
  draw();
  EXPECT_EQ(board.Pixel(0, 0), toned);
  EXPECT_NE(toned, white);

  board.Brightness = 50;
  draw();
  EXPECT_NE(board.Pixel(0, 0), toned);
  EXPECT_EQ(board.Pixel(0, 0), s.ColorTable[7]);
  board.Brightness = 100;

  s.FillRect(Bounds(x, y, 16, 16), 9);
  s.FillRect(Bounds(ax8 * 8, ay8 * 8, 48, 64), 10);
  graphic.RebuildTiles();
  draw();
  EXPECT_EQ(board.Pixel(5, 6), s.ColorTable[9]);
  EXPECT_EQ(board.Pixel(31, 15), s.ColorTable[10]);
  EXPECT_EQ(board.Pixel(18, 3), s.ColorTable[10]);

  // Clipped at the top left: the tile's pixel (4, 4) lands on (0, 0); quarters too.
  s.FillRect(Bounds(x + 4, y + 4, 1, 1), 11);
  s.FillRect(Bounds(qx + 4, qy + 4, 1, 1), 12);
  graphic.RebuildTiles();
  graphic.DrawTile(board, -4, -4, 16, 5000, 0);
  EXPECT_EQ(board.Pixel(0, 0), s.ColorTable[11]);
  graphic.DrawTile(board, -4, -4, 16, 4046, 0);
  EXPECT_EQ(board.Pixel(0, 0), s.ColorTable[12]);

  // Translucent: half the tile's colour over black.
  TGlintBoard dark(16, 16);
  graphic.SetTransparency(4);  // opacity 135
  graphic.DrawTile(dark, 0, 0, 16, 5000, 0);
  EXPECT_EQ(dark.Pixel(1, 1), GlintBlend565(s.ColorTable[9], 0, 136));
}

TEST(ChipSetGraphic, LoadImageOnlyWhenTheNameChanges) {
  TLcfChipSetGraphic graphic;
  int loads = 0;
  graphic.Loader = [&](TGlintSheet& sheet, const std::string& name) {
    ++loads;
    if (name == "missing") throw std::runtime_error("no such picture");
    sheet.FillRect(sheet.GetRect(), 1);
  };
  graphic.LoadImage("basic");
  graphic.LoadImage("basic");
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(graphic.IsSolid(5000));
  graphic.SetChipSet("basic", 1, 1);
  EXPECT_EQ(loads, 1);
  EXPECT_THROW(graphic.LoadImage("missing"), std::runtime_error);
  EXPECT_THROW(graphic.LoadImage("missing"), std::runtime_error);  // tried again, not taken as loaded
  EXPECT_EQ(loads, 3);
  EXPECT_FALSE(graphic.IsSolid(5000));  // the failed load left a cleared sheet
  graphic.LoadImage("");
  EXPECT_EQ(loads, 3);
}

}  // namespace
