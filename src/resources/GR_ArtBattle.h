#pragma once
// Battle pictures drawn by code: lit bodies and eyes for creatures, skies, and the cells
// of battle animation sheets. The demo game's monsters, backdrops and effects and the
// stand-ins of missing ones are drawn with them.

#include "resources/GR_ArtCanvas.h"

namespace Art {

// A body lit from the upper left: four shades of `base`, dithered between.
void ShadedEllipse(TArtCanvas& c, double cx, double cy, double rx, double ry, TRgb base);
// Two eyes 4 x 4, the left one at (x, y), `gap` apart.
void Eyes(TArtCanvas& c, int x, int y, int gap, TRgb iris);
// A 320 pixels wide sky from `top` to `low` over rows 0..bottom - 1, in dithered bands.
void SkyGradient(TArtCanvas& c, int bottom, TRgb top, TRgb low);
void Cloud(TArtCanvas& c, int x, int y, int size);

enum class TEffect { Slash, Fire, Ice, Heal, Impact };
// Frame f (0..frames - 1) of an effect in the 96 x 96 cell at (ox, oy).
void DrawEffectCell(TArtCanvas& c, int ox, int oy, TEffect kind, int f, int frames);

}  // namespace Art
