// The demo's tile set: 480 x 256, every region of the layout used. Textures repeat
// every 16 pixels so that tiles join without seams, and the edge pieces of water and
// auto-tiles are cut from one shape so that their quarters fit together in any pattern.
#include <algorithm>
#include <cmath>
#include <functional>

#include "ArtParts.h"

using namespace Colours;

namespace {

// ---------------------------------------------------------------- animated tiles
void DrawAnimated(TArtCanvas& c) {
  // Each pass of f draws one animation frame of all three animated tiles. Frame f of every tile
  // sits 16 pixels below frame f-1, starting at y 64, with lava at x 48, the spring at x 64 and
  // the waterfall at x 80.
  for (int f = 0; f < 4; ++f) {
    // 0: lava, bubbling.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // The sum of two sines lies between -2 and 2 and drifts with f, so the bands below move
        // between frames. For x = 0, y = 0, f = 0 both sines are 0, giving v = 0, which falls in
        // the -0.9 to 0.2 band.
        double v = std::sin((x + f * 4) * 0.8) + std::sin((y * 1.3 + x * 0.4) - f * 1.57);
        // Thresholds are tested from the brightest down, so each v takes the first band it
        // exceeds; anything at or below -0.9 gets the darkest colour.
        TRgb col = v > 1.1    ? Rgb(255, 236, 120)
                   : v > 0.2  ? Rgb(248, 150, 40)
                   : v > -0.9 ? Rgb(220, 80, 24)
                              : Rgb(150, 40, 20);
        c.Put(48 + x, 64 + 16 * f + y, col);
      }
    // 1: a spring of healing light.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        double d = std::hypot(x - 7.5, y - 7.5);
        // Adding 16 keeps the fmod argument positive, since d is at least 0 and f * 2 at most 6. A
        // ring is lit where the remainder is under 1.5: at f = 0 that is the centre (d below 1.5)
        // and d from 8 to 9.5; at f = 1 it moves to d from 2 to 3.5. The rings thus spread 2
        // pixels a frame with an 8-pixel period, so a fifth frame would repeat the first.
        double ring = std::fmod(d + 16 - f * 2, 8.0);
        // Away from the rings the colour is blended by d / 11, which reaches about 0.96 in the
        // corners, where d is about 10.6.
        TRgb col = ring < 1.5 ? Rgb(200, 255, 240) : Mix(Rgb(60, 200, 190), Rgb(30, 110, 140), d / 11);
        c.Put(64 + x, 64 + 16 * f + y, col);
      }
    // 2: a waterfall, streaks falling four pixels a frame.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // Shifting the sample row by 4 * f moves the pattern down 4 pixels each frame; over the
        // four frames the shift reaches 16, one tile height.
        int yy = Wrap(y - f * 4);
        // Hashing yy / 4 keeps the colour the same over 4-row runs in a column, which reads as
        // streaks rather than speckle.
        uint32_t h = Hash(x, yy / 4, 22);
        TRgb col = h % 5 == 0 ? Rgb(240, 248, 255) : h % 3 == 0 ? WaterLight : Water;
        // The two outer columns are set last, so they stay dark in every frame and frame the fall.
        if (x == 0 || x == 15) col = WaterDark;
        c.Put(80 + x, 64 + 16 * f + y, col);
      }
  }
}

// ---------------------------------------------------------------- plain tiles
int LowerX(int t) {
  // Lower tiles are laid six to a row in 96-pixel-wide columns starting at x 192; t / 96 picks the
  // column and t % 6 the place in the row. Tile 13 lands at x 192 + 16 = 208.
  return 192 + 96 * (t / 96) + 16 * (t % 6);
}
int LowerY(int t) {
  // Each column holds 16 rows of six, so (t % 96) / 6 is the row: tile 13 is in row 2, at y 32,
  // and tile 43 is in row 7, at y 112.
  return 16 * ((t % 96) / 6);
}
int UpperX(int u) {
  // Upper tiles use the same six-wide layout offset by 48 tiles, so tile 0 starts halfway down the
  // column at x 288. Tile 48 gives (48 + 48) / 96 = 1 and moves to the top of the next column at x
  // 384; since 48 is a multiple of 6, u % 6 still gives the matching place in the row.
  return 288 + 96 * ((u + 48) / 96) + 16 * (u % 6);
}
int UpperY(int u) {
  // Tile 0 lands at y 16 * (48 / 6) = 128, and tile 47 reaches the last row, at y 240.
  return 16 * (((u + 48) % 96) / 6);
}

// Paints a framed pane with cross bars and a sill onto an already painted wall tile at (ox, oy);
// it touches only its own rectangles, so the wall around it stays.
void Window(TArtCanvas& c, int ox, int oy) {
  c.Fill(ox + 4, oy + 3, 8, 9, WoodDark);
  c.Fill(ox + 5, oy + 4, 6, 7, Rgb(120, 180, 232));
  c.Fill(ox + 5, oy + 4, 2, 2, Rgb(220, 240, 255));
  c.Fill(ox + 7, oy + 4, 1, 7, WoodDark);
  c.Fill(ox + 5, oy + 7, 6, 1, WoodDark);
  c.Fill(ox + 3, oy + 12, 10, 1, WoodLight);
}

// Each 4-row band of shingles has a light top row except at the seams, a dark bottom row, and dark
// seams every 6 pixels.
void Roof(TArtCanvas& c, int ox, int oy, TRgb base, int part) {
  // part: 0 left, 1 middle, 2 right, 3..5 the same with the eaves at the bottom.
  TRgb dark = Scale(base, 0.7), light = Scale(base, 1.2);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Odd bands shift the seams by 3 pixels, so the shingles overlap like brickwork.
      int shift = (y / 4 % 2) * 3;
      TRgb col = (x + shift) % 6 == 0 ? dark : (y % 4 == 0 ? light : base);
      if (y % 4 == 3) col = dark;
      // The edge and eaves tests come after the shingle colour, so they override it. The eaves
      // test is last, so at a bottom corner of parts 3 and 5 the eaves colour wins over the side
      // edge. For part 5, part % 3 == 2 gives the right edge and part >= 3 gives the eaves.
      if (part % 3 == 0 && x < 2) col = x == 0 ? Ink : dark;
      if (part % 3 == 2 && x > 13) col = x == 15 ? Ink : dark;
      if (part >= 3 && y >= 13) col = y == 15 ? Ink : Scale(base, 0.5);
      c.Put(ox + x, oy + y, col);
    }
}

// Calls draw with the tile's origin, then outlines the 16 x 16 cell unless outline is false; the
// drawing always comes first and the outline second.
void Sprite(TArtCanvas& c, int ox, int oy, const std::function<void(int, int)>& draw, bool outline = true) {
  draw(ox, oy);
  if (outline) c.Outline(ox, oy, 16, 16, Ink);
}

void DrawLowerTiles(TArtCanvas& c) {
  // The texture tiles go through this helper, which turns a tile number into its position with
  // LowerX and LowerY.
  auto at = [&](int t, const TTexture& tex) { FillTexture(c, LowerX(t), LowerY(t), tex); };
  at(0, GrassAt);
  at(1, FlowerAt);
  at(2, [](int x, int y) {
    int u = Wrap(x), v = Wrap(y);
    // Pebbles on grass: the larger stone, centred near (5.5, 10.5), gets a light core within 1
    // pixel of (5, 10), and a smaller dark pebble sits near (11.5, 4.5). All other pixels fall
    // back to plain grass, so this tile blends with tile 0.
    if (std::hypot(u - 5.5, v - 10.5) < 2.2) return std::hypot(u - 5, v - 10) < 1 ? StoneLight : Stone;
    if (std::hypot(u - 11.5, v - 4.5) < 1.6) return StoneDark;
    return GrassAt(x, y);
  });
  at(3, SoilAt);
  at(4, SandAt);
  at(5, CaveFloorAt);
  at(6, PlanksAt);
  at(7, [](int x, int y) {  // stone floor
    int u = Wrap(x), v = Wrap(y);
    // Slabs are 8 pixels square. The dark test comes first, so where a dark and a light seam
    // cross, as at u = 7, v = 0, the pixel is dark.
    if (u % 8 == 7 || v % 8 == 7) return StoneDark;
    if (u % 8 == 0 || v % 8 == 0) return StoneLight;
    return Stone;
  });
  at(8, CobbleAt);
  at(9, CarpetAt);
  // 10: empty (index 0): the panorama shows through.
  at(11, [](int x, int y) {  // bridge, planks across
    int u = Wrap(x), v = Wrap(y);
    // Rows 0-1 and 14-15 form the rails, with the outermost rows darkest; the planks between are 4
    // pixels wide, with a dark gap in each plank's last column.
    if (v < 2 || v > 13) return v == 0 || v == 15 ? WoodDark : WoodLight;
    if (u % 4 == 3) return WoodDark;
    return Hash(u / 4, v, 23) % 4 == 0 ? WoodLight : Wood;
  });
  at(12, [](int x, int y) {  // bridge, planks along
    int u = Wrap(x), v = Wrap(y);
    // The same bridge turned a quarter: rails on the two side column pairs and a gap every 4 rows.
    if (u < 2 || u > 13) return u == 0 || u == 15 ? WoodDark : WoodLight;
    if (v % 4 == 3) return WoodDark;
    return Hash(v / 4, u, 24) % 4 == 0 ? WoodLight : Wood;
  });
  // 13: stairs down, 14: stairs up.
  for (int t : {13, 14}) {
    int ox = LowerX(t), oy = LowerY(t);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        int step = y / 4;
        // Each 4-row step gets its own shade. Going down (13) it darkens through 1.0, 0.82, 0.64
        // and 0.46; going up (14) it brightens through 0.5, 0.65, 0.8 and 0.95.
        double shade = t == 13 ? 1.0 - step * 0.18 : 0.5 + step * 0.15;
        TRgb col = y % 4 == 0 ? StoneLight : Scale(Stone, shade);
        if (x == 0 || x == 15) col = StoneDark;
        c.Put(ox + x, oy + y, col);
      }
  }
  // 15, 16: cave wall faces; 17: a cave mouth.
  for (int t : {15, 16, 17}) {
    int ox = LowerX(t), oy = LowerY(t);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // The factor ranges from 0.55 to 1.05. The hashed phase of 0 to 3 changes every 3 columns,
        // so the ridges don't run in a regular wave.
        double s = 0.8 + 0.25 * std::sin((x * 0.9) + (Hash(x / 3, 0, 25) % 4));
        TRgb col = Scale(Rock, s);
        // Cracks appear only on rows 5 and 11, in 4-pixel runs picked by the hash.
        if (y % 6 == 5 && Hash(x / 4, y, 26) % 2) col = RockDark;
        c.Put(ox + x, oy + y, col);
      }
    if (t == 16)
      c.Line(ox + 5, oy + 2, ox + 9, oy + 12, RockDark), c.Line(ox + 9, oy + 12, ox + 7, oy + 15, RockDark);
    if (t == 17) {
      // The dark mouth is an ellipse for the arched top plus a rectangle below it down to the
      // tile's bottom, so the opening reaches the floor.
      c.FillEllipse(ox + 8, oy + 10, 6.5, 8, Ink);
      c.Fill(ox + 2, oy + 10, 13, 6, Ink);
    }
  }
  // 18..23: house walls, a door, a shop window.
  for (int t : {18, 19, 20, 21, 22, 23}) {
    int ox = LowerX(t), oy = LowerY(t);
    // Tiles 19, 21 and 22 are plaster with dark posts at the sides; tiles 18, 20 and 23 are wood
    // boards with a dark seam every 4 pixels.
    bool plaster = t == 21 || t == 19 || t == 22;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        TRgb col;
        if (plaster)
          col = (x == 0 || x == 15) ? WoodDark
                                    : (Hash(x, y, 27) % 9 == 0 ? Rgb(220, 208, 180) : Rgb(236, 226, 200));
        else
          col = x % 4 == 3 ? WoodDark : (y == 0 ? WoodLight : Wood);
        // Every wall tile ends in the same two foundation rows, so neighbouring wall pieces line
        // up at the bottom.
        if (y >= 14) col = y == 15 ? Ink : StoneDark;
        c.Put(ox + x, oy + y, col);
      }
    // The window, door and shop window are painted after the wall, on top of it.
    if (t == 19 || t == 23) Window(c, ox, oy);
    if (t == 20) {
      c.Fill(ox + 3, oy + 2, 10, 14, WoodDark);
      c.Fill(ox + 4, oy + 3, 8, 13, Rgb(132, 80, 40));
      c.Fill(ox + 8, oy + 3, 1, 13, WoodDark);
      c.Put(ox + 10, oy + 9, Rgb(240, 200, 80));
    }
    if (t == 22) {
      c.Fill(ox + 1, oy + 3, 14, 9, WoodDark);
      c.Fill(ox + 2, oy + 4, 12, 7, Rgb(140, 190, 232));
      c.Fill(ox + 3, oy + 8, 3, 3, Rgb(220, 80, 80));
      c.Fill(ox + 8, oy + 7, 4, 4, Rgb(240, 200, 80));
    }
  }
  // 24..29: red roof, 30..35: blue roof.
  for (int p = 0; p < 6; ++p) Roof(c, LowerX(24 + p), LowerY(24 + p), Rgb(196, 72, 56), p);
  // Both roofs use the same six parts in Roof's order, so tiles 24 + p and 30 + p have the same
  // shape in different colours.
  for (int p = 0; p < 6; ++p) Roof(c, LowerX(30 + p), LowerY(30 + p), Rgb(72, 104, 184), p);
  // 36: town wall, 37: gate arch, 38: well (lower, blocks), 39: dock planks over water.
  Bricks(c, LowerX(36), LowerY(36), Stone, StoneDark, StoneLight);
  {
    int ox = LowerX(37), oy = LowerY(37);
    Bricks(c, ox, oy, Stone, StoneDark, StoneLight);
    // The arch uses the same technique as the cave mouth: an ellipse plus a rectangle.
    c.FillEllipse(ox + 8, oy + 9, 6, 8, Rgb(40, 36, 44));
    c.Fill(ox + 2, oy + 9, 13, 7, Rgb(40, 36, 44));
    FillTexture(c, ox + 4, oy + 14,
                [&](int x, int y) { return x < ox + 12 && y < oy + 16 ? SoilAt(x, y) : SoilAt(x, y); });
  }
  {
    int ox = LowerX(38), oy = LowerY(38);
    FillTexture(c, ox, oy, CobbleAt);  // the well stands in the paved square
    // The concentric circles are drawn largest first, each smaller one covering the middle of the
    // last. This leaves a 1-pixel dark rim, a stone ring, the water and a highlight.
    c.FillCircle(ox + 8, oy + 8, 7, StoneDark);
    c.FillCircle(ox + 8, oy + 8, 6, Stone);
    c.FillCircle(ox + 8, oy + 8, 4, Rgb(20, 40, 90));
    c.FillCircle(ox + 7, oy + 7, 1.5, WaterLight);
  }
  {
    int ox = LowerX(39), oy = LowerY(39);
    // Boards are 5 pixels wide, divided by dark columns, with light rows at y 0 and 8.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        c.Put(ox + x, oy + y, (x % 5 == 4) ? WoodDark : (y % 8 == 0 ? WoodLight : Wood));
  }
  // 40: counter top (lower part of a shop), 41: hearth, 42: dungeon floor with a rune.
  {
    int ox = LowerX(40), oy = LowerY(40);
    FillTexture(c, ox, oy, PlanksAt);
    // The counter body covers rows 4 to 13, and its light top (rows 4 to 6) is drawn over it,
    // leaving the plank floor showing above and below.
    c.Fill(ox, oy + 4, 16, 10, WoodDark);
    c.Fill(ox, oy + 4, 16, 3, WoodLight);
  }
  {
    int ox = LowerX(41), oy = LowerY(41);
    Bricks(c, ox, oy, Rgb(150, 80, 64), Rgb(90, 48, 40), Rgb(180, 110, 90));
    // A black firebox fills the lower part of the bricks; then come two flame ellipses, the
    // brighter one inside the other.
    c.Fill(ox + 3, oy + 7, 10, 9, Ink);
    c.FillEllipse(ox + 8, oy + 13, 3, 3, Rgb(248, 150, 40));
    c.FillEllipse(ox + 8, oy + 13, 1.5, 2, Rgb(255, 236, 120));
  }
  {
    int ox = LowerX(42), oy = LowerY(42);
    FillTexture(c, ox, oy, [](int x, int y) {
      int u = Wrap(x), v = Wrap(y);
      if (u % 8 == 7 || v % 8 == 7) return Rgb(60, 52, 64);
      return Rgb(92, 84, 100);
    });
    // The rune is a square with both diagonals, all in one glowing colour, over the dark-seamed
    // floor.
    c.Frame(ox + 3, oy + 3, 10, 10, Rgb(120, 220, 255));
    c.Line(ox + 3, oy + 3, ox + 12, oy + 12, Rgb(120, 220, 255));
    c.Line(ox + 12, oy + 3, ox + 3, oy + 12, Rgb(120, 220, 255));
  }
  // 43: dungeon brick floor (used around the rune).
  FillTexture(c, LowerX(43), LowerY(43), [](int x, int y) {
    int u = Wrap(x), v = Wrap(y);
    if (u % 8 == 7 || v % 8 == 7) return Rgb(60, 52, 64);
    if (u % 8 == 0 || v % 8 == 0) return Rgb(112, 104, 120);
    return Rgb(92, 84, 100);
  });
}

void DrawUpperTiles(TArtCanvas& c) {
  // Upper tiles go through Sprite, so each is outlined unless the call passes false.
  auto tile = [&](int u, const std::function<void(int, int)>& draw, bool outline = true) {
    Sprite(c, UpperX(u), UpperY(u), draw, outline);
  };
  // 0 stays empty.
  // 1, 2: a broad tree (crown above, trunk below).
  tile(1, [&](int x, int y) {
    // The crown circle at y + 10 with radius 7.5 runs to the tile's bottom edge, and tile 2
    // continues it with the ellipses at its top.
    c.FillCircle(x + 8, y + 10, 7.5, LeafDark);
    c.FillCircle(x + 8, y + 9, 6.8, Leaf);
    c.FillCircle(x + 6, y + 7, 3, LeafLight);
    c.Put(x + 10, y + 11, LeafLight);
    c.Put(x + 5, y + 12, LeafDark);
  });
  tile(2, [&](int x, int y) {
    c.FillEllipse(x + 8, y + 2, 7.5, 4, LeafDark);
    c.FillEllipse(x + 8, y + 1, 6.5, 3, Leaf);
    c.Fill(x + 6, y + 4, 4, 9, WoodDark);
    c.Fill(x + 7, y + 4, 1, 9, Wood);
    c.FillEllipse(x + 8, y + 14, 5, 1.5, Mix(GrassDark, Ink, 0.3));
  });
  // 3, 4: a pine.
  tile(3, [&](int x, int y) {
    // Rows widen by one pixel every second row: half is 1 at r = 0 and 8 at r = 15, so the bottom
    // row spans the full 16 pixels. Every fifth row is darker.
    for (int r = 0; r < 16; ++r) {
      int half = r / 2 + 1;
      c.Fill(x + 8 - half, y + r, half * 2, 1, r % 5 == 4 ? LeafDark : Mix(Leaf, LeafDark, 0.3));
    }
  });
  tile(4, [&](int x, int y) {
    for (int r = 0; r < 8; ++r) {
      // The lower pine tile restarts at half 5, giving a new, wider tier of branches above the
      // trunk.
      int half = 5 + r / 2;
      c.Fill(x + 8 - half, y + r, half * 2, 1, r % 4 == 3 ? LeafDark : Mix(Leaf, LeafDark, 0.3));
    }
    c.Fill(x + 7, y + 8, 2, 6, WoodDark);
  });
  // 5: a bush.
  tile(5, [&](int x, int y) {
    c.FillEllipse(x + 8, y + 10, 7, 5.5, LeafDark);
    c.FillEllipse(x + 7.5, y + 9.5, 6, 4.5, Leaf);
    c.FillCircle(x + 5, y + 8, 1.5, LeafLight);
    c.FillCircle(x + 10, y + 9, 1, Rgb(230, 70, 90));
  });
  // 6, 7, 8: fence across, fence along, fence post.
  tile(
      6,
      [&](int x, int y) {
        // Tiles 6, 7, 17 and 24 pass false because their drawing runs to the tile edge to join the
        // next tile.
        c.Fill(x, y + 6, 16, 2, WoodLight);
        c.Fill(x, y + 10, 16, 2, Wood);
        c.Fill(x + 2, y + 4, 3, 11, Wood);
        c.Fill(x + 11, y + 4, 3, 11, Wood);
        c.Fill(x + 2, y + 4, 3, 1, WoodLight);
        c.Fill(x + 11, y + 4, 3, 1, WoodLight);
      },
      false);
  tile(
      7,
      [&](int x, int y) {
        c.Fill(x + 6, y, 3, 16, Wood);
        c.Fill(x + 6, y, 1, 16, WoodLight);
        c.Fill(x + 5, y + 3, 5, 2, WoodDark);
        c.Fill(x + 5, y + 11, 5, 2, WoodDark);
      },
      false);
  tile(8, [&](int x, int y) {
    c.Fill(x + 6, y + 3, 4, 12, Wood);
    c.Fill(x + 6, y + 3, 4, 1, WoodLight);
  });
  // 9: sign board.
  tile(9, [&](int x, int y) {
    c.Fill(x + 7, y + 9, 2, 6, WoodDark);
    c.Fill(x + 2, y + 2, 12, 8, Wood);
    c.Fill(x + 2, y + 2, 12, 1, WoodLight);
    c.Fill(x + 4, y + 4, 8, 1, WoodDark);
    c.Fill(x + 4, y + 6, 6, 1, WoodDark);
  });
  // 10 barrel, 11 crate, 12 pot.
  tile(10, [&](int x, int y) {
    c.FillEllipse(x + 8, y + 9, 6, 6.5, Wood);
    c.Fill(x + 2, y + 6, 12, 1, StoneDark);
    c.Fill(x + 2, y + 12, 12, 1, StoneDark);
    c.FillEllipse(x + 8, y + 4, 5, 2, WoodLight);
    c.Fill(x + 5, y + 7, 1, 7, WoodLight);
  });
  tile(11, [&](int x, int y) {
    c.Fill(x + 2, y + 3, 12, 12, Wood);
    c.Frame(x + 2, y + 3, 12, 12, WoodDark);
    c.Line(x + 3, y + 4, x + 12, y + 13, WoodDark);
    c.Fill(x + 3, y + 4, 10, 1, WoodLight);
  });
  tile(12, [&](int x, int y) {
    c.FillEllipse(x + 8, y + 10, 5.5, 5, Rgb(176, 96, 64));
    c.Fill(x + 5, y + 3, 6, 3, Rgb(150, 80, 52));
    c.FillEllipse(x + 6, y + 9, 1.5, 2, Rgb(220, 140, 100));
  });
  // 13: flower pot, 14: rock, 15: grave stone.
  tile(13, [&](int x, int y) {
    c.Fill(x + 4, y + 9, 8, 6, Rgb(176, 96, 64));
    c.Fill(x + 3, y + 9, 10, 2, Rgb(196, 116, 80));
    c.FillCircle(x + 6, y + 6, 2, Rgb(236, 84, 96));
    c.FillCircle(x + 10, y + 5, 2, Rgb(248, 220, 80));
    c.FillCircle(x + 8, y + 3, 1.8, Rgb(240, 240, 255));
    c.Fill(x + 7, y + 6, 2, 3, Leaf);
  });
  tile(14, [&](int x, int y) {
    c.FillEllipse(x + 8, y + 10, 7, 5, StoneDark);
    c.FillEllipse(x + 7, y + 9, 6, 4, Stone);
    c.FillEllipse(x + 5, y + 8, 2.5, 1.5, StoneLight);
  });
  tile(15, [&](int x, int y) {
    c.FillEllipse(x + 8, y + 6, 5, 4, Stone);
    c.Fill(x + 3, y + 6, 10, 8, Stone);
    c.Fill(x + 7, y + 4, 2, 7, StoneDark);
    c.Fill(x + 5, y + 6, 6, 2, StoneDark);
    c.Fill(x + 3, y + 13, 10, 2, StoneDark);
  });
  // 16, 17: street lamp (lamp above, post below).
  tile(16, [&](int x, int y) {
    c.Fill(x + 5, y + 6, 6, 8, Rgb(252, 236, 150));
    c.Frame(x + 5, y + 6, 6, 8, Rgb(50, 50, 60));
    c.Fill(x + 4, y + 4, 8, 2, Rgb(50, 50, 60));
    c.Fill(x + 7, y + 14, 2, 2, Rgb(50, 50, 60));
  });
  tile(
      17,
      [&](int x, int y) {
        c.Fill(x + 7, y, 2, 14, Rgb(50, 50, 60));
        c.Fill(x + 5, y + 13, 6, 2, Rgb(50, 50, 60));
      },
      false);
  // 18 table, 19 stool, 20-21 bed, 22-23 bookshelf, 24 counter.
  tile(18, [&](int x, int y) {
    c.Fill(x + 1, y + 4, 14, 7, WoodLight);
    c.Fill(x + 1, y + 10, 14, 2, WoodDark);
    c.Fill(x + 2, y + 12, 2, 3, WoodDark);
    c.Fill(x + 12, y + 12, 2, 3, WoodDark);
    c.FillEllipse(x + 6, y + 7, 2, 1.5, Rgb(240, 240, 240));
  });
  tile(19, [&](int x, int y) {
    c.FillEllipse(x + 8, y + 9, 4, 2.5, WoodLight);
    c.Fill(x + 5, y + 10, 2, 5, WoodDark);
    c.Fill(x + 9, y + 10, 2, 5, WoodDark);
  });
  tile(20, [&](int x, int y) {
    c.Fill(x + 2, y + 2, 12, 14, WoodDark);
    c.Fill(x + 3, y + 4, 10, 12, Rgb(240, 240, 248));
    c.Fill(x + 4, y + 5, 8, 4, Rgb(255, 255, 255));
  });
  tile(21, [&](int x, int y) {
    c.Fill(x + 2, y, 12, 14, WoodDark);
    c.Fill(x + 3, y, 10, 12, Rgb(72, 120, 200));
    c.Fill(x + 3, y, 10, 2, Rgb(120, 160, 232));
  });
  tile(22, [&](int x, int y) {
    c.Fill(x + 1, y + 1, 14, 15, WoodDark);
    // There are two shelves of six 2-pixel books each. The colour index (b + s) % 4 shifts by one
    // on the lower shelf, so the two shelves don't repeat.
    for (int s = 0; s < 2; ++s)
      for (int b = 0; b < 6; ++b) {
        static const TRgb books[4] = {Rgb(180, 50, 50), Rgb(50, 90, 170), Rgb(60, 140, 70),
                                      Rgb(200, 170, 60)};
        c.Fill(x + 2 + b * 2, y + 2 + s * 7, 2, 6, books[(b + s) % 4]);
      }
  });
  tile(23, [&](int x, int y) {
    c.Fill(x + 1, y, 14, 15, WoodDark);
    for (int b = 0; b < 6; ++b) {
      static const TRgb books[4] = {Rgb(60, 140, 70), Rgb(180, 50, 50), Rgb(200, 170, 60), Rgb(50, 90, 170)};
      c.Fill(x + 2 + b * 2, y + 1, 2, 6, books[b % 4]);
    }
    c.Fill(x + 2, y + 8, 12, 6, Rgb(70, 44, 24));
  });
  tile(
      24,
      [&](int x, int y) {
        c.Fill(x, y + 2, 16, 12, WoodDark);
        c.Fill(x, y + 2, 16, 4, WoodLight);
        c.Fill(x, y + 6, 16, 1, Wood);
      },
      false);
  // 25 treasure chest, 26 crystal, 27 stalagmite, 28 bones, 29 wall torch.
  tile(25, [&](int x, int y) {
    c.Fill(x + 2, y + 5, 12, 10, Rgb(168, 88, 40));
    c.Fill(x + 2, y + 5, 12, 4, Rgb(200, 120, 56));
    c.Fill(x + 2, y + 9, 12, 1, Rgb(232, 196, 64));
    c.Fill(x + 7, y + 8, 2, 3, Rgb(232, 196, 64));
  });
  tile(26, [&](int x, int y) {
    for (int r = 0; r < 13; ++r) {
      // Rows widen 1, 1, 2, 2, 3 over the first five, then narrow from 3 to 2 by r = 9, giving a
      // pointed top and a tapering base.
      int half = r < 5 ? r / 2 + 1 : 3 - (r - 5) / 4;
      c.Fill(x + 8 - half, y + 2 + r, half * 2, 1, r < 5 ? Rgb(190, 250, 255) : Rgb(80, 200, 240));
      // Each row's leftmost pixel is painted over in near-white as a lit edge.
      c.Put(x + 8 - half, y + 2 + r, Rgb(240, 255, 255));
    }
  });
  tile(27, [&](int x, int y) {
    for (int r = 0; r < 14; ++r) {
      // The half-width grows every third row, from 1 to 5, with a lighter row every fourth.
      int half = r / 3 + 1;
      c.Fill(x + 8 - half, y + 2 + r, half * 2, 1, r % 4 == 0 ? RockLight : Rock);
    }
  });
  tile(28, [&](int x, int y) {
    c.FillCircle(x + 6, y + 9, 3, Rgb(236, 228, 210));
    c.Fill(x + 5, y + 9, 1, 2, Ink);
    c.Fill(x + 7, y + 9, 1, 2, Ink);
    c.Line(x + 9, y + 13, x + 14, y + 10, Rgb(236, 228, 210));
  });
  tile(29, [&](int x, int y) {
    c.Fill(x + 7, y + 8, 2, 6, WoodDark);
    c.FillEllipse(x + 8, y + 6, 2.5, 3.5, Rgb(248, 150, 40));
    c.FillEllipse(x + 8, y + 7, 1.2, 2, Rgb(255, 240, 140));
  });
  // 30, 31: statue (head above, plinth below).
  tile(30, [&](int x, int y) {
    c.FillCircle(x + 8, y + 7, 4, Stone);
    c.Fill(x + 5, y + 11, 6, 5, Stone);
    c.FillCircle(x + 7, y + 6, 1.5, StoneLight);
  });
  tile(31, [&](int x, int y) {
    c.Fill(x + 4, y, 8, 8, Stone);
    c.Fill(x + 2, y + 8, 12, 7, StoneDark);
    c.Fill(x + 2, y + 8, 12, 2, StoneLight);
  });
  // 32 haystack, 33 mushroom, 34 lily pad, 35 signpost arrow, 36 flowers in grass tuft.
  tile(32, [&](int x, int y) {
    c.FillEllipse(x + 8, y + 10, 7, 5.5, Rgb(216, 180, 80));
    c.FillEllipse(x + 8, y + 8, 5, 4, Rgb(236, 208, 110));
  });
  tile(33, [&](int x, int y) {
    c.FillEllipse(x + 8, y + 8, 5, 3.5, Rgb(210, 50, 50));
    c.Fill(x + 7, y + 10, 3, 4, Rgb(240, 232, 210));
    c.Put(x + 6, y + 7, Rgb(255, 255, 255));
    c.Put(x + 10, y + 6, Rgb(255, 255, 255));
  });
  tile(34, [&](int x, int y) {
    c.FillEllipse(x + 8, y + 9, 5, 3.5, LeafLight);
    c.Line(x + 8, y + 9, x + 12, y + 7, Leaf);
    c.FillCircle(x + 6, y + 8, 1.2, Rgb(248, 190, 220));
  });
  tile(35, [&](int x, int y) {
    c.Fill(x + 7, y + 6, 2, 9, WoodDark);
    c.Fill(x + 2, y + 2, 10, 5, Wood);
    c.Fill(x + 12, y + 3, 1, 3, Wood);
    c.Put(x + 13, y + 4, Wood);
    c.Fill(x + 3, y + 4, 7, 1, WoodDark);
  });
  tile(
      36,
      [&](int x, int y) {
        for (int k = 0; k < 4; ++k) {
          // Four stems stand 3 pixels apart; every second one is 3 pixels lower and uses the other
          // flower colour.
          int fx = x + 3 + k * 3, fy = y + 8 + (k % 2) * 3;
          c.Line(fx, fy, fx, fy + 4, Leaf);
          c.FillCircle(fx + 0.5, fy, 1.3, k % 2 ? Rgb(248, 220, 80) : Rgb(150, 120, 240));
        }
      },
      false);
}

}  // namespace

void MakeChipSets(const std::string& root) {
  // The canvas starts black, so any region not drawn below, such as lower tile 10, stays black.
  TArtCanvas c(480, 256, Rgb(0, 0, 0));
  // Lakes and the sea have sandy shores, canals stone banks.
  DrawWater(c, TWaterStyle{Water,
                           WaterLight,
                           WaterDark,
                           Deep,
                           DeepLight,
                           {SandAt, SandDark, false},
                           {CobbleAt, StoneDark, true}});
  // Water and the animated tiles come first; the later calls draw into other regions of the sheet.
  DrawAnimated(c);

  // Top-left corners of the twelve auto-tile blocks: pairs of columns 48 pixels apart and rows 64
  // apart, first at x 0 from y 128, then at x 96 and 144 from y 0.
  const int blocks[12][2] = {{0, 128}, {48, 128}, {0, 192},  {48, 192},  {96, 0},   {144, 0},
                             {96, 64}, {144, 64}, {96, 128}, {144, 128}, {96, 192}, {144, 192}};
  // Entry i is the style for blocks[i]; each pairs a texture with the one it is drawn over, such
  // as cave rock over the floor.
  const TEdgeStyle styles[12] = {
      {SoilAt, GrassAt, SoilDark, true, 3},                 // 0 dirt path
      {SandAt, GrassAt, SandDark, true, 3},                 // 1 sand
      {BushAt, GrassAt, LeafDark, false, 2},                // 2 tall grass
      {ForestAt, GrassAt, LeafDark, false, 2},              // 3 forest
      {MountainAt, GrassAt, RockDark, false, 3},            // 4 mountains
      {FlowerAt, GrassAt, GrassLight, false, 2},            // 5 flower meadow
      {CobbleAt, GrassAt, StoneDark, true, 2},              // 6 cobbled plaza
      {MarshAt, GrassAt, Rgb(60, 84, 40), false, 3},        // 7 marsh
      {CaveFloorAt, VoidAt, Rgb(70, 60, 60), true, 3},      // 8 cave floor over the dark
      {CaveRockAt, CaveFloorAt, Rgb(40, 32, 36), true, 3},  // 9 cave rock over the floor
      {PlanksAt, VoidAt, WoodDark, true, 2},                // 10 wooden floor over the dark
      {CarpetAt, PlanksAt, Rgb(120, 24, 36), true, 2},      // 11 carpet on planks
  };
  // Block i is drawn with style i; for example, i = 4 puts the mountain style at (96, 0).
  for (int i = 0; i < 12; ++i) DrawAutotile(c, blocks[i][0], blocks[i][1], styles[i]);

  // Lower tiles 0 to 43 fill x 192 to 287, and upper tiles start at x 288, so these two calls
  // don't overlap.
  DrawLowerTiles(c);
  DrawUpperTiles(c);
  // The whole 480 x 256 sheet is written as a single picture under root.
  SavePicture(c, root, "ChipSet/Countryside.png");
}
