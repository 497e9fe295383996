#include "resources/GR_ArtTerrain.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Art {

using namespace Colours;

int Wrap(int v) {
  return ((v % 16) + 16) % 16;
}

// ---------------------------------------------------------------- textures
TRgb GrassAt(int x, int y) {
  x = Wrap(x), y = Wrap(y);
  uint32_t h = Hash(x, y, 11);
  if (Hash(x, Wrap(y + 1), 11) % 19 == 0) return GrassLight;  // a blade: light tip over a dark root
  if (h % 19 == 0) return GrassDark;
  if (h % 7 == 0) return Mix(Grass, GrassDark, 0.35);
  return Grass;
}

TRgb SoilAt(int x, int y) {
  x = Wrap(x), y = Wrap(y);
  uint32_t h = Hash(x, y, 12);
  if (h % 23 == 0) return SoilLight;
  if (h % 11 == 0) return SoilDark;
  return Soil;
}

TRgb SandAt(int x, int y) {
  uint32_t h = Hash(Wrap(x), Wrap(y), 13);
  if (h % 17 == 0) return SandDark;
  if (h % 29 == 0) return Rgb(250, 238, 196);
  return Sand;
}

TRgb BushAt(int x, int y) {
  x = Wrap(x), y = Wrap(y);
  // Tufts on a 8 x 8 grid, offset every other row.
  int cx = (y / 8) % 2 ? 0 : 4;
  int u = (x + cx) % 8, v = y % 8;
  if (v >= 2 && v <= 5 && u >= 2 && u <= 5) {
    if (v == 2 || u == 2) return LeafLight;
    if (v == 5) return LeafDark;
    return Leaf;
  }
  return Mix(Grass, GrassDark, 0.5);
}

TRgb ForestAt(int x, int y) {
  x = Wrap(x), y = Wrap(y);
  // Two round crowns per tile, one shifted half a tile.
  const double crowns[3][2] = {{4, 4}, {12, 12}, {12, -4}};
  for (int pass = 0; pass < 2; ++pass)
    for (auto& c : crowns)
      for (int ox : {0, 16, -16})
        for (int oy : {0, 16, -16}) {
          double dx = x + 0.5 - (c[0] + ox), dy = y + 0.5 - (c[1] + oy);
          double d = std::sqrt(dx * dx + dy * dy);
          if (d < 5.6) {
            if (d > 4.8) return LeafDark;
            if (dx + dy < -3) return LeafLight;
            if (dx + dy > 3.5) return Mix(Leaf, LeafDark, 0.5);
            return Hash(x, y, 14) % 9 == 0 ? LeafLight : Leaf;
          }
        }
  return Rgb(24, 64, 32);
}

TRgb MountainAt(int x, int y) {
  x = Wrap(x), y = Wrap(y);
  // Little peaks: a triangle per 16 x 16 with a lit left side and a snowy tip.
  int peakX = 8, top = 2;
  int half = (y - top) / 2 + 1;
  if (y >= top && std::abs(x - peakX) < half) {
    if (y < top + 4) return Rgb(240, 244, 252);
    if (x < peakX) return RockLight;
    return Rock;
  }
  return Mix(Rock, RockDark, 0.6);
}

TRgb FlowerAt(int x, int y) {
  x = Wrap(x), y = Wrap(y);
  static const TRgb petals[3] = {Rgb(236, 84, 96), Rgb(248, 220, 80), Rgb(248, 248, 248)};
  for (int k = 0; k < 5; ++k) {
    int fx = Hash(k, 0, 15) % 14 + 1, fy = Hash(k, 1, 15) % 14 + 1;
    int dx = x - fx, dy = y - fy;
    if (dx == 0 && dy == 0) return Rgb(250, 200, 60);
    if (std::abs(dx) + std::abs(dy) == 1) return petals[k % 3];
  }
  return GrassAt(x, y);
}

TRgb CobbleAt(int x, int y) {
  x = Wrap(x), y = Wrap(y);
  int row = y / 4, shift = (row % 2) * 3;
  int u = (x + shift) % 6, v = y % 4;
  if (v == 3 || u == 5) return StoneDark;
  if (v == 0 || u == 0) return StoneLight;
  return Hash((x + shift) / 6, row, 16) % 3 == 0 ? Mix(Stone, Soil, 0.25) : Stone;
}

TRgb MarshAt(int x, int y) {
  x = Wrap(x), y = Wrap(y);
  double d1 = std::hypot(x - 4.5, y - 11.5), d2 = std::hypot(x - 12.5, y - 4.5);
  if (d1 < 3 || d2 < 2.5) return (d1 < 1.5 || d2 < 1) ? Rgb(96, 120, 96) : Rgb(64, 92, 80);
  return Hash(x, y, 17) % 6 == 0 ? Rgb(80, 104, 48) : Rgb(96, 124, 56);
}

TRgb CaveFloorAt(int x, int y) {
  uint32_t h = Hash(Wrap(x), Wrap(y), 18);
  if (h % 13 == 0) return Rgb(96, 84, 84);
  if (h % 31 == 0) return Rgb(150, 136, 128);
  return Rgb(122, 108, 102);
}

TRgb CaveRockAt(int x, int y) {
  x = Wrap(x), y = Wrap(y);
  // Boulders with a lit top-left.
  int u = (x + (y / 8 % 2) * 4) % 8, v = y % 8;
  if (u == 7 || v == 7) return Rgb(40, 32, 36);
  if (u == 0 || v == 0) return Rgb(120, 104, 100);
  return Hash(x, y, 19) % 7 == 0 ? Rgb(74, 62, 62) : Rgb(88, 74, 72);
}

TRgb VoidAt(int, int) {
  return Rgb(16, 12, 20);
}

TRgb PlanksAt(int x, int y) {
  x = Wrap(x), y = Wrap(y);
  if (y % 4 == 3) return WoodDark;
  int seam = (y / 4 % 2) ? 5 : 13;
  if (x == seam) return WoodDark;
  return Hash(x / 3, y, 20) % 5 == 0 ? WoodLight : Wood;
}

TRgb CarpetAt(int x, int y) {
  x = Wrap(x), y = Wrap(y);
  if ((x + y) % 8 == 0 || (x - y + 16) % 8 == 0) return Rgb(212, 160, 60);
  return Rgb(168, 40, 52);
}

// ---------------------------------------------------------------- edge shapes
// Bands along a tile's sides are w pixels wide with a small wobble in their middle part,
// the same on both sides of every seam.
int Wobble(int v) {
  v = Wrap(v);
  if (v < 5 || v > 10) return 0;
  return static_cast<int>(Hash(v, 0, 21) % 3) - 1;
}

// True where the outside shows in a patch of size `size` (16 for one tile, 48 for the
// 3 x 3 block): a band along the patch's border with rounded inner corners.
bool OutsideOfPatch(int x, int y, int size, int w) {
  if (x < 0 || y < 0 || x >= size || y >= size) return true;
  int left = w + Wobble(y), right = size - 1 - w - Wobble(y);
  int top = w + Wobble(x), bottom = size - 1 - w - Wobble(x);
  if (x < left || x > right || y < top || y > bottom) return true;
  // Round the inside's corners.
  if ((x == left || x == right) && (y == top || y == bottom)) return true;
  return false;
}

// True where the outside shows in an inner-corner tile: quarter circles at its corners.
bool OutsideInnerCorners(int x, int y, int w) {
  double r = w + 0.2;
  for (double cx : {-0.5, 15.5})
    for (double cy : {-0.5, 15.5}) {
      double dx = x + 0.5 - (cx + 0.5), dy = y + 0.5 - (cy + 0.5);
      if (dx * dx + dy * dy < r * r) return true;
    }
  return false;
}

namespace {

// Paints a region whose shape is given by `outside(x, y)` in region coordinates.
void PaintShape(TArtCanvas& c, int ox, int oy, int w, int h, const std::function<bool(int, int)>& outside,
                const TEdgeStyle& style) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int px = ox + x, py = oy + y;
      if (outside(x, y)) {
        c.Put(px, py, style.Outside(px, py));
        continue;
      }
      bool up = outside(x, y - 1), down = outside(x, y + 1), left = outside(x - 1, y),
           right = outside(x + 1, y);
      TRgb col = style.Inside(px, py);
      if (up || down || left || right)
        col = style.Rim;
      else if (style.Shade && (outside(x, y + 2) || outside(x + 2, y)))
        col = Mix(col, Ink, 0.25);
      else if (style.Shade && (outside(x, y - 2) || outside(x - 2, y)))
        col = Mix(col, Rgb(255, 255, 255), 0.2);
      c.Put(px, py, col);
    }
}

}  // namespace

// One auto-tile block of 48 x 64 at (bx, by).
void DrawAutotile(TArtCanvas& c, int bx, int by, const TEdgeStyle& style) {
  int w = style.Band;
  // (0, 0): a lone patch; (16, 0): the plain inside; (32, 0): inner corners.
  PaintShape(
      c, bx, by, 16, 16, [&](int x, int y) { return OutsideOfPatch(x, y, 16, w); }, style);
  PaintShape(
      c, bx + 16, by, 16, 16, [](int, int) { return false; }, style);
  PaintShape(
      c, bx + 32, by, 16, 16,
      [&](int x, int y) {
        if (x < 0 || y < 0 || x > 15 || y > 15) return false;
        return OutsideInnerCorners(x, y, w);
      },
      style);
  // (0, 16)..(48, 64): the 3 x 3 patch with a border all round.
  PaintShape(
      c, bx, by + 16, 48, 48, [&](int x, int y) { return OutsideOfPatch(x, y, 48, w); }, style);
}

// ---------------------------------------------------------------- water
// Ripples: short light strokes that drift two pixels per animation frame.
TRgb RippleAt(int x, int y, int frame, TRgb base, TRgb light) {
  static const int strokes[5][2] = {{1, 2}, {9, 5}, {4, 9}, {12, 12}, {6, 14}};
  for (int i = 0; i < 5; ++i) {
    int sx = Wrap(strokes[i][0] + frame * 2 * (i % 2 ? 1 : -1)), sy = strokes[i][1];
    if (Wrap(y) == sy && Wrap(x - sx) < 3) return light;
    if (Wrap(y) == sy + 1 && Wrap(x - sx - 1) < 1) return Mix(base, light, 0.4);
  }
  return base;
}

namespace {

enum TWaterPiece { wpLone, wpSides, wpEnds, wpInnerCorners };

bool WaterLand(TWaterPiece piece, int x, int y) {
  const int w = 4;
  switch (piece) {
    case wpLone:
      return OutsideOfPatch(x, y, 16, w);
    case wpSides:
      return x < w + Wobble(y) || x > 15 - w - Wobble(y);
    case wpEnds:
      return y < w + Wobble(x) || y > 15 - w - Wobble(x);
    case wpInnerCorners:
      return OutsideInnerCorners(x, y, w);
  }
  return false;
}

void DrawWaterPiece(TArtCanvas& c, int ox, int oy, int frame, TWaterPiece piece, const TWaterStyle& w,
                    const TShore& shore) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int px = ox + x, py = oy + y;
      if (WaterLand(piece, x, y)) {
        bool nearWater = false;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < 16 && ny < 16 && !WaterLand(piece, nx, ny)) nearWater = true;
        }
        c.Put(px, py, nearWater ? shore.Rim : shore.Bank(px, py));
        continue;
      }
      int dist = 99;
      for (int d = 1; d <= 2 && dist == 99; ++d)
        for (auto [dx, dy] : {std::pair{d, 0}, {-d, 0}, {0, d}, {0, -d}}) {
          int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < 16 && ny < 16 && WaterLand(piece, nx, ny)) dist = d;
        }
      // Foam along the shore swells and ebbs with the frames.
      if (dist == 1 || (dist == 2 && frame == 1))
        c.Put(px, py, shore.DarkFoam ? w.Dark : Mix(w.Light, Rgb(255, 255, 255), frame == 1 ? 0.6 : 0.2));
      else
        c.Put(px, py, RippleAt(px, py, frame, w.Water, w.Light));
    }
}

// A whole tile of one water rounded off by the other at its corners (the edge-flag
// pieces): a quarter from it rounds a corner where the three cells around it are of
// the other water.
void DrawWaterBlend(TArtCanvas& c, int ox, int oy, int frame, bool deepOutside, const TWaterStyle& w) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      double d = std::hypot(x - 7.5, y - 7.5);
      bool deep = (d > 7.2) == deepOutside;
      c.Put(ox + x, oy + y,
            deep ? RippleAt(ox + x, oy + y, frame, w.Deep, w.DeepLight)
                 : RippleAt(ox + x, oy + y, frame, w.Water, w.Light));
    }
}

}  // namespace

void DrawWater(TArtCanvas& c, const TWaterStyle& w) {
  for (int f = 0; f < 3; ++f) {
    int fx = 16 * f;
    const TWaterPiece pieces[4] = {wpLone, wpSides, wpEnds, wpInnerCorners};
    for (int p = 0; p < 4; ++p) {
      DrawWaterPiece(c, fx, 16 * p, f, pieces[p], w, w.ShoreA);  // water A, and deep water
      DrawWaterPiece(c, 48 + fx, 16 * p, f, pieces[p], w, w.ShoreB);
    }
    for (int y = 64; y < 80; ++y)
      for (int x = fx; x < fx + 16; ++x) c.Put(x, y, RippleAt(x, y, f, w.Water, w.Light));
    DrawWaterBlend(c, fx, 80, f, true, w);   // shallow water meeting deep water at a corner
    DrawWaterBlend(c, fx, 96, f, false, w);  // deep water meeting shallow water
    for (int y = 112; y < 128; ++y)
      for (int x = fx; x < fx + 16; ++x) c.Put(x, y, RippleAt(x, y, f + 1, w.Deep, w.DeepLight));
  }
}

void FillTexture(TArtCanvas& c, int ox, int oy, const TTexture& t) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) c.Put(ox + x, oy + y, t(ox + x, oy + y));
}

void Bricks(TArtCanvas& c, int ox, int oy, TRgb base, TRgb mortar, TRgb light) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int shift = (y / 4 % 2) * 4;
      bool m = y % 4 == 3 || (x + shift) % 8 == 7;
      c.Put(ox + x, oy + y, m ? mortar : (y % 4 == 0 ? light : base));
    }
}

}  // namespace Art
