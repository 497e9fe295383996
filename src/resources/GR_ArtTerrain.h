#pragma once
// Ground drawn by code for tile sets: textures that repeat every 16 pixels (so tiles
// join without seams), auto-tile blocks whose edge pieces are cut from one shape (so
// their quarters fit together in any pattern) and the water region with its shores
// and three animation columns. The demo game's tile set and the stand-ins of missing
// tile sets are both painted with them.

#include <functional>

#include "resources/GR_ArtCanvas.h"

namespace Art {

using TTexture = std::function<TRgb(int x, int y)>;  // x, y: position in the picture

// v mod 16, never negative.
int Wrap(int v);

TRgb GrassAt(int x, int y);
TRgb SoilAt(int x, int y);
TRgb SandAt(int x, int y);
TRgb BushAt(int x, int y);
TRgb ForestAt(int x, int y);
TRgb MountainAt(int x, int y);
TRgb FlowerAt(int x, int y);
TRgb CobbleAt(int x, int y);
TRgb MarshAt(int x, int y);
TRgb CaveFloorAt(int x, int y);
TRgb CaveRockAt(int x, int y);
TRgb VoidAt(int x, int y);
TRgb PlanksAt(int x, int y);
TRgb CarpetAt(int x, int y);

// Bands along a tile's sides have a small wobble in their middle part, the same on both
// sides of every seam.
int Wobble(int v);
// True where the outside shows in a patch of size `size` (16 for one tile, 48 for the
// 3 x 3 block): a band `w` wide along the patch's border with rounded inner corners.
bool OutsideOfPatch(int x, int y, int size, int w);
// True where the outside shows in an inner-corner tile: quarter circles at its corners.
bool OutsideInnerCorners(int x, int y, int w);

struct TEdgeStyle {
  TTexture Inside, Outside;
  TRgb Rim;           // the inside's pixels along the border
  bool Shade = true;  // light on the upper-left rim, dark on the lower-right
  int Band = 3;
};
// One auto-tile block of 48 x 64 at (bx, by): a lone patch, the plain inside, the inner
// corners and the 3 x 3 patch.
void DrawAutotile(TArtCanvas& c, int bx, int by, const TEdgeStyle& style);

// What borders water: the bank's texture, the rim where it meets the water, and whether
// the foam along it is the dark water colour (stone banks) or a light swell.
struct TShore {
  TTexture Bank;
  TRgb Rim;
  bool DarkFoam = false;
};
struct TWaterStyle {
  TRgb Water, Light, Dark, Deep, DeepLight;
  TShore ShoreA, ShoreB;  // water A (and deep water), water B
};
// Short light strokes that drift two pixels per animation frame.
TRgb RippleAt(int x, int y, int frame, TRgb base, TRgb light);
// The water region (0, 0)-(96, 128) of a tile set: the pieces of the three water kinds,
// each in three animation columns 16 pixels apart.
void DrawWater(TArtCanvas& c, const TWaterStyle& style);

// A 16 x 16 tile at (ox, oy) from a texture.
void FillTexture(TArtCanvas& c, int ox, int oy, const TTexture& t);
// A 16 x 16 brick wall.
void Bricks(TArtCanvas& c, int ox, int oy, TRgb base, TRgb mortar, TRgb light);

}  // namespace Art
