#pragma once
// People drawn by code: walking sprites (24 x 32 frames in four directions), 48 x 48
// face portraits and the cells of side-view battler sheets, all from one description
// of a person. The demo game draws its cast with them, and the stand-ins of missing
// character sheets, faces and battlers draw people of colours taken from their names.

#include "resources/GR_ArtCanvas.h"

namespace Art {

enum THair { hShort, hLong, hBald, hPointedHat, hHelmet, hHood, hCrown, hBrimHat, hBun };

// How a person looks.
struct TLook {
  TRgb Skin, Hair, Main, Trim, Legs;
  THair Style;
  bool Robe = false;
  bool Beard = false;
  TRgb HatColour = Rgb(0, 0, 0);
  TRgb Eyes = Rgb(40, 32, 48);
};

constexpr TRgb kSkin = Rgb(248, 208, 168), kSkinDark = Rgb(196, 140, 100), kSkinTan = Rgb(224, 172, 124);

// One walking frame (direction 0 up, 1 right, 2 down, 3 left; frame 0..2) in the 24 x 32
// area at (ox, oy), without the outline; right is drawn as left and mirrored by the caller.
void DrawPerson(TArtCanvas& c, int ox, int oy, const TLook& look, int dir, int frame);
// Character `index` (0..7) of a 288 x 256 character sheet: four directions of three
// frames, each outlined.
void DrawCharacter(TArtCanvas& c, int index, const TLook& look);
// A 48 x 48 portrait at (ox, oy), outlined.
void DrawFace(TArtCanvas& c, int ox, int oy, const TLook& look);
// One walking frame on its own 24 x 32 picture, mirrored for direction 1, outlined.
TArtCanvas PersonFrame(const TLook& look, int dir, int frame);
// The 48 x 48 cell at (ox, oy) of a side-view battler (facing left): frame f (0..2) of
// pose 0 standing, 1 and 2 attacking, 3 casting, 4 standing, 5 hurt, 6 fallen,
// 7 guarding, 8 stepping forward, 9 stepping back, 10 cheering, 11 using an item.
constexpr int BattlerPoses = 12;
void DrawBattlerCell(TArtCanvas& c, int ox, int oy, const TLook& look, int pose, int f);

}  // namespace Art
