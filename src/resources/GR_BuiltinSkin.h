#pragma once
// The window skin and battle interface picture Tassel draws itself: they stand in for
// a game's system graphics when those cannot be loaded, so that text and windows always
// show, and the tests draw with them. A blue gradient window with a light frame, a
// glowing cursor, arrows, timer digits, shop icons, an airship shadow, 20 text colours
// and a dark shadow.

#include <cstdint>

#include "graphics/GlintBitmap.h"

namespace BuiltinSkin {

// Palette layout of the skin.
constexpr uint8_t BackgroundFirst = 1;  // 1..16: window background, dark to light
constexpr uint8_t FrameLight = 20, FrameMid = 21, FrameDark = 22;
constexpr uint8_t CursorEdge = 24, CursorFill = 25, CursorEdgeDim = 26, CursorFillDim = 27;
constexpr uint8_t Shadow = 30;
constexpr uint8_t DigitInk = 31, ArrowInk = 32, AirshipShadow = 33, MenuBack = 34;
constexpr uint8_t IconUp = 35, IconDown = 36, IconSame = 37, IconEquip = 38;
constexpr uint8_t TextFirst = 100;  // 100..179: 20 colours x 4 shades (light to dark)

// The window skin (160 x 80) and the battle interface picture (80 x 96), 8 bits.
void BuildSystem(TGlintBitmap& bitmap);
void BuildSystem2(TGlintBitmap& bitmap);

}  // namespace BuiltinSkin
