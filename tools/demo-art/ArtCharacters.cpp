// Character sheets (288 x 256: eight characters of 4 directions x 3 frames, 24 x 32 each)
// and face sets (192 x 192: sixteen 48 x 48 faces), drawn from one description per person.
#include <algorithm>
#include <cmath>

#include "ArtParts.h"

using namespace Colours;

namespace {

// Looks are in sheet order: DrawCharacter puts entry i in slot i. The battlers use entries 0 to 3,
// and the faces use all eight. Members left out of an entry take their defaults.
const TLook kParty[8] = {
    {kSkin, Rgb(132, 76, 36), Rgb(56, 96, 200), Rgb(200, 56, 48), Rgb(80, 64, 56), hShort},  // Rowan
    {kSkin, Rgb(208, 212, 232), Rgb(112, 64, 168), Rgb(232, 196, 72), Rgb(72, 40, 104), hPointedHat, true,
     false, Rgb(48, 48, 120), Rgb(60, 90, 170)},  // Ilse
    {kSkin, Rgb(248, 216, 104), Rgb(244, 244, 240), Rgb(224, 176, 56), Rgb(200, 200, 210), hLong,
     true},  // Mara
    {kSkinTan, Rgb(96, 60, 32), Rgb(64, 136, 64), Rgb(120, 84, 48), Rgb(96, 72, 48), hHood, false, false,
     Rgb(48, 104, 56), Rgb(40, 100, 60)},  // Tobin
    {kSkin, Rgb(90, 60, 40), Rgb(176, 180, 196), Rgb(64, 96, 176), Rgb(112, 116, 132), hHelmet, false, false,
     Rgb(196, 200, 212)},  // guard
    {kSkin, Rgb(240, 240, 240), Rgb(184, 40, 48), Rgb(248, 216, 96), Rgb(120, 24, 32), hCrown, true, true,
     Rgb(248, 208, 64)},  // king
    {kSkinTan, Rgb(60, 40, 24), Rgb(96, 120, 72), Rgb(140, 110, 70), Rgb(80, 72, 56), hHelmet, false, false,
     Rgb(120, 128, 96)},  // soldier
    {kSkinDark, Rgb(0, 0, 0), Rgb(232, 140, 48), Rgb(160, 80, 24), Rgb(200, 110, 40), hBald, true},  // monk
};

// The townsfolk fill the second sheet and faces 8 to 15.
const TLook kTown[8] = {
    {kSkin, Rgb(220, 220, 220), Rgb(128, 96, 64), Rgb(92, 64, 40), Rgb(100, 76, 52), hBald, true,
     true},                                                                                          // elder
    {kSkin, Rgb(200, 72, 48), Rgb(72, 152, 96), Rgb(240, 232, 208), Rgb(56, 120, 80), hLong, true},  // woman
    {kSkin, Rgb(240, 200, 96), Rgb(240, 200, 64), Rgb(64, 120, 200), Rgb(64, 96, 160), hShort},      // boy
    {kSkinTan, Rgb(40, 32, 32), Rgb(128, 72, 152), Rgb(232, 196, 72), Rgb(72, 56, 64), hBrimHat, false, true,
     Rgb(96, 64, 40)},  // merchant
    {kSkin, Rgb(120, 72, 40), Rgb(232, 232, 224), Rgb(168, 64, 64), Rgb(140, 60, 60), hBun,
     true},  // innkeeper
    {kSkinTan, Rgb(96, 64, 32), Rgb(72, 104, 168), Rgb(232, 224, 200), Rgb(72, 104, 168), hBrimHat, false,
     false, Rgb(224, 196, 112)},  // farmer
    {kSkin, Rgb(232, 120, 168), Rgb(248, 176, 200), Rgb(255, 255, 255), Rgb(200, 120, 160), hBun,
     true},  // girl
    {kSkinTan, Rgb(30, 30, 40), Rgb(240, 240, 248), Rgb(48, 72, 160), Rgb(48, 72, 160), hHelmet, false, true,
     Rgb(48, 72, 160)},  // sailor
};

// ---------------------------------------------------------------- vehicles and objects
void DrawBoat(TArtCanvas& c, int ox, int oy, int dir, int frame) {
  // Frame 1 drops the boat one pixel. Directions 1 and 3 use the side view, and dir 1 is the same
  // drawing mirrored inside its 24 x 32 cell.
  int bob = frame == 1 ? 1 : 0;
  bool side = dir == 1 || dir == 3;
  if (side) {
    for (int y = 0; y < 7; ++y) {
      // The inset runs 0, 0, 1, 2, 3, 3, 4 down the rows, so the hull narrows toward the keel.
      int inset = y * 3 / 4;
      c.Fill(ox + 1 + inset, oy + 20 + y + bob, 22 - 2 * inset, 1, y < 2 ? WoodLight : Wood);
    }
    c.Fill(ox + 3, oy + 21 + bob, 18, 1, WoodDark);
    // The oar's lower end shifts one pixel left per frame.
    c.Line(ox + 8, oy + 18 + bob, ox + 4 - frame, oy + 28 + bob, WoodDark);  // oar
  } else {
    c.FillEllipse(ox + 12, oy + 21 + bob, 7, 10, Wood);
    c.FillEllipse(ox + 12, oy + 21 + bob, 5, 8, WoodDark);
    c.Fill(ox + 7, oy + 20 + bob, 10, 2, WoodLight);
    c.Line(ox + 3, oy + 18 + bob + frame, ox + 21, oy + 24 + bob - frame, WoodDark);
  }
  if (dir == 1) c.MirrorRect(ox, oy, 24, 32);
}

void DrawShip(TArtCanvas& c, int ox, int oy, int dir, int frame) {
  int bob = frame == 1 ? 1 : 0;
  bool side = dir == 1 || dir == 3;
  if (side) {
    for (int y = 0; y < 8; ++y) {
      int inset = y / 2;
      c.Fill(ox + inset, oy + 22 + y + bob, 24 - 2 * inset - (y < 3 ? 0 : 1), 1,
             y < 2 ? Rgb(150, 60, 40) : WoodDark);
    }
    c.Fill(ox + 9, oy + 2 + bob, 2, 20, WoodDark);
    // Main sail behind the mast, a jib before it; the sail fills out between frames.
    for (int y = 4; y < 20; ++y) {
      // The sail is widest at row 11 and one pixel wider on frame 1. For example, row 4 gives 10 -
      // 3 = 7 and row 11 gives 10.
      int width = 10 - std::abs(y - 11) / 2 + (frame == 1 ? 1 : 0);
      c.Fill(ox + 11, oy + y + bob, width, 1, y % 5 == 0 ? Rgb(220, 212, 196) : Rgb(244, 240, 228));
    }
    for (int y = 8; y < 20; ++y)
      c.Fill(ox + 8 - (y - 8) / 2, oy + y + bob, (y - 8) / 2, 1, Rgb(244, 240, 228));
    c.Fill(ox + 9, oy + 0 + bob, 5, 2, Rgb(200, 60, 48));  // pennant
  } else {
    c.FillEllipse(ox + 12, oy + 22 + bob, 9, 9, WoodDark);
    c.FillEllipse(ox + 12, oy + 22 + bob, 7, 7, Wood);
    c.Fill(ox + 11, oy + 4 + bob, 2, 18, WoodDark);
    c.Fill(ox + 3, oy + 6 + bob, 18, 10, Rgb(244, 240, 228));
    c.Fill(ox + 3, oy + 10 + bob, 18, 2, Rgb(200, 60, 48));
    c.Fill(ox + 11, oy + 1 + bob, 4, 2, Rgb(200, 60, 48));
    // For dir 0, the sail is repainted in one darker tone, hiding the red band, and the mast is
    // drawn over it.
    if (dir == 0)
      c.Fill(ox + 3, oy + 6 + bob, 18, 10, Rgb(220, 212, 196)),
          c.Fill(ox + 11, oy + 4 + bob, 2, 12, WoodDark);
  }
  if (dir == 1) c.MirrorRect(ox, oy, 24, 32);
}

void DrawAirship(TArtCanvas& c, int ox, int oy, int dir, int frame) {
  bool side = dir == 1 || dir == 3;
  // The envelope is wider in side view. Stripes run across it from the side and lengthwise
  // otherwise. The upper left is lightened where u + v < -0.9, and the lower right is darkened
  // where u + v > 0.8.
  double rx = side ? 11 : 8;
  for (int y = 1; y < 17; ++y)
    for (int x = 0; x < 24; ++x) {
      double u = (x + 0.5 - 12) / rx, v = (y + 0.5 - 9) / 8;
      if (u * u + v * v > 1) continue;
      bool stripe = side ? (y / 3) % 2 == 0 : (x / 3) % 2 == 0;
      TRgb col = stripe ? Rgb(212, 64, 56) : Rgb(244, 232, 200);
      if (u + v < -0.9) col = Mix(col, Rgb(255, 255, 255), 0.4);
      if (u + v > 0.8) col = Scale(col, 0.75);
      c.Put(ox + x, oy + y, col);
    }
  c.Line(ox + 7, oy + 16, ox + 8, oy + 21, Ink);
  c.Line(ox + 16, oy + 16, ox + 15, oy + 21, Ink);
  c.Fill(ox + 6, oy + 21, 12, 5, WoodDark);
  c.Fill(ox + 6, oy + 21, 12, 2, Wood);
  if (side) {
    int px = dir == 3 ? 20 : 19;
    // The propeller is 7 pixels tall on frame 1 and 3 pixels tall, two rows lower, on the others.
    c.Fill(ox + px, oy + 20 + (frame == 1 ? 0 : 2), 2, frame == 1 ? 7 : 3, StoneLight);  // propeller
  } else {
    c.Fill(ox + 9 + frame * 2, oy + 26, 3, 1, StoneLight);
  }
  if (dir == 1) c.MirrorRect(ox, oy, 24, 32);
}

void DrawVehicle(TArtCanvas& c, int index, void (*draw)(TArtCanvas&, int, int, int, int)) {
  // Slot index maps to a 72 x 128 block, four per row. For example, index 2 starts at (144, 0).
  // Inside a block, frames are 24-pixel columns and directions are 32-pixel rows.
  int cx = 72 * (index % 4), cy = 128 * (index / 4);
  for (int dir = 0; dir < 4; ++dir)
    for (int frame = 0; frame < 3; ++frame) {
      int ox = cx + 24 * frame, oy = cy + 32 * dir;
      draw(c, ox, oy, dir, frame);
      c.Outline(ox, oy, 24, 32, Ink);
    }
}

// A chest: the rows show it closed, opening and open (events turn it by direction).
void DrawChest(TArtCanvas& c, int ox, int oy, int state) {
  TRgb body = Rgb(168, 88, 40), lid = Rgb(200, 120, 56), gold = Rgb(232, 196, 64);
  c.Fill(ox + 4, oy + 20, 16, 11, body);
  c.Fill(ox + 4, oy + 24, 16, 1, gold);
  if (state == 0) {
    c.Fill(ox + 4, oy + 15, 16, 6, lid);
    c.Fill(ox + 11, oy + 19, 2, 4, gold);
  } else {
    // The lid is 4 pixels tall when opening and 7 when open. The gold contents show only from
    // state 2.
    int h = state == 1 ? 4 : 7;
    c.Fill(ox + 4, oy + 20 - h, 16, h, Scale(lid, 0.8));
    c.Fill(ox + 5, oy + 20, 14, 2, Ink);
    if (state >= 2) c.Fill(ox + 8, oy + 18, 8, 2, gold);
  }
}

void DrawDoor(TArtCanvas& c, int ox, int oy, int state) {
  c.Fill(ox + 4, oy + 14, 16, 18, WoodDark);
  // open is 0, 5, 10 or 15, so the panel is 14, 9 or 4 pixels wide, and state 3 leaves only the
  // dark opening. The knob shows in states 0 and 1.
  int open = state * 5;
  c.Fill(ox + 5, oy + 15, 14, 17, Ink);
  if (open < 14) {
    c.Fill(ox + 5, oy + 15, 14 - open, 17, Rgb(132, 80, 40));
    c.Fill(ox + 5, oy + 15, 14 - open, 1, WoodLight);
    if (open < 10) c.Put(ox + 15 - open, oy + 24, Rgb(240, 200, 80));
  }
}

void DrawCrystal(TArtCanvas& c, int ox, int oy, int glow) {
  TRgb core = Mix(Rgb(80, 200, 240), Rgb(220, 255, 255), glow / 3.0);
  for (int r = 0; r < 20; ++r) {
    // half grows from 1 to 4 over the first 8 rows, then shrinks from 5 by one every three rows,
    // down to 2 at row 19.
    int half = r < 8 ? r / 2 + 1 : 5 - (r - 8) / 3;
    if (half <= 0) continue;
    c.Fill(ox + 12 - half, oy + 8 + r, half * 2, 1, r < 8 ? Mix(core, Rgb(255, 255, 255), 0.4) : core);
    c.Put(ox + 12 - half, oy + 8 + r, Rgb(240, 255, 255));
  }
  // glow ranges from 0 to 3. Each step moves the sparkle three columns and flips it between two
  // rows.
  if (glow > 0) c.Put(ox + 6 + glow * 3, oy + 6 + (glow % 2) * 3, Rgb(255, 255, 255));
}

enum TWeapon { wpSword, wpStaff, wpMace, wpBow };

void DrawWeapon(TArtCanvas& c, int hx, int hy, int angleStep, TWeapon weapon) {
  // angleStep 0 raised behind, 1 level forward, 2 lowered forward (the battler faces left).
  const int dx[3] = {3, -9, -7}, dy[3] = {-9, -3, 6};
  TRgb blade = weapon == wpSword ? Rgb(220, 228, 240) : weapon == wpMace ? Rgb(150, 150, 160) : Wood;
  if (weapon == wpBow) {
    // The arc bows (25 - k*k)/8 pixels left of the string: 3 at k = 0 and 0 at k = ±5. An arrow is
    // shown only on step 1.
    for (int k = -5; k <= 5; ++k) c.Put(hx - 3 - (25 - k * k) / 8, hy + k, Wood);
    c.Line(hx - 3, hy - 5, hx - 3, hy + 5, Rgb(240, 240, 240));
    if (angleStep == 1) c.Line(hx - 12, hy, hx + 2, hy, WoodLight);
    return;
  }
  c.Line(hx, hy, hx + dx[angleStep], hy + dy[angleStep], blade);
  c.Line(hx + 1, hy, hx + 1 + dx[angleStep], hy + dy[angleStep], Scale(blade, 0.8));
  if (weapon == wpMace) c.FillCircle(hx + dx[angleStep], hy + dy[angleStep], 2.2, blade);
  if (weapon == wpStaff) c.FillCircle(hx + dx[angleStep], hy + dy[angleStep], 1.8, Rgb(120, 220, 255));
}
// A side-view battler sheet: 3 frames of 48 x 48 per row, one row per pose (see
// DrawBattlerCell).
void MakeBattler(const std::string& root, const std::string& name, const TLook& look) {
  // One row of three frames is drawn per pose, so the height is BattlerPoses * 48.
  TArtCanvas c(144, BattlerPoses * 48);
  for (int pose = 0; pose < BattlerPoses; ++pose)
    for (int f = 0; f < 3; ++f) DrawBattlerCell(c, 48 * f, 48 * pose, look, pose, f);
  SavePicture(c, root, "BattleCharSet/" + name + ".png");
}

}  // namespace

void MakeCharSets(const std::string& root) {
  {
    TArtCanvas c(288, 256);
    for (int i = 0; i < 8; ++i) DrawCharacter(c, i, kParty[i]);
    SavePicture(c, root, "CharSet/Heroes.png");
  }
  {
    TArtCanvas c(288, 256);
    for (int i = 0; i < 8; ++i) DrawCharacter(c, i, kTown[i]);
    SavePicture(c, root, "CharSet/Townsfolk.png");
  }
  {
    TArtCanvas c(288, 256);
    DrawVehicle(c, 0, DrawBoat);
    DrawVehicle(c, 1, DrawShip);
    DrawVehicle(c, 2, DrawAirship);
    // 3: chest, 4: door, 5: crystal; the direction rows are the object's states.
    for (int dir = 0; dir < 4; ++dir)
      for (int frame = 0; frame < 3; ++frame) {
        int ox = 24 * frame, oy = 32 * dir;
        // The objects take vehicle slots 3, 4 and 5, at the same origins DrawVehicle would give
        // them. min keeps row 3 of the chest open.
        DrawChest(c, 216 + ox, oy, std::min(dir, 2));
        DrawDoor(c, ox, 128 + oy, dir);
        // frame + dir % 2 gives glow values from 0 to 3.
        DrawCrystal(c, 72 + ox, 128 + oy, frame + (dir % 2));
        c.Outline(216 + ox, oy, 24, 32, Ink);
        c.Outline(ox, 128 + oy, 24, 32, Ink);
        c.Outline(72 + ox, 128 + oy, 24, 32, Ink);
      }
    SavePicture(c, root, "CharSet/Vehicles.png");
  }
}

// The weapons shown over the attack poses: three 64 x 64 frames per row, centred where
// the battler's 48 x 48 cell is centred (rows: sword, staff, mace, bow), then the arrow
// that the bow shoots, pointing left.
void MakeWeapons(const std::string& root) {
  TArtCanvas c(192, 5 * 64);
  for (int row = 0; row < 4; ++row)
    for (int f = 0; f < 3; ++f) {
      // Each frame is drawn on its own 64 x 64 cell before copying, so strokes and outline cannot
      // leak into a neighbouring frame. The hand moves two pixels left per frame.
      TArtCanvas cell(64, 64);
      DrawWeapon(cell, 26 - f * 2, 44, f, static_cast<TWeapon>(row));
      cell.Outline(0, 0, 64, 64, Ink);
      c.Copy(cell, 0, 0, 64, 64, 64 * f, 64 * row);
    }
  for (int f = 0; f < 3; ++f) {
    TArtCanvas cell(64, 64);
    // The shaft runs from x 22 to 44, with the head at the left. On odd frames the fletching tips
    // move one pixel outward.
    cell.Line(22, 32, 44, 32, WoodLight);
    cell.Line(18, 32, 23, 29, Rgb(200, 200, 212));
    cell.Line(18, 32, 23, 35, Rgb(200, 200, 212));
    cell.Fill(20, 31, 4, 3, Rgb(200, 200, 212));
    // Fletching that flutters from frame to frame.
    cell.Line(40, 32, 45, 29 - f % 2, Rgb(224, 64, 64));
    cell.Line(40, 32, 45, 35 + f % 2, Rgb(224, 64, 64));
    cell.Outline(0, 0, 64, 64, Ink);
    c.Copy(cell, 0, 0, 64, 64, 64 * f, 64 * 4);
  }
  SavePicture(c, root, "BattleWeapon/Weapons.png");
}

void MakeBattlers(const std::string& root) {
  // Only the first four party looks get battler sheets.
  MakeBattler(root, "Rowan", kParty[0]);
  MakeBattler(root, "Ilse", kParty[1]);
  MakeBattler(root, "Mara", kParty[2]);
  MakeBattler(root, "Tobin", kParty[3]);
  MakeWeapons(root);
}

void MakeFaces(const std::string& root) {
  TArtCanvas c(192, 192);
  // Each face is drawn on its own 48 x 48 picture so that nothing spills into the next.
  for (int i = 0; i < 16; ++i) {
    TArtCanvas face(48, 48);
    // Faces 0 to 7 are the party and 8 to 15 the townsfolk, laid out four per row. For example, i
    // = 5 lands at (48, 48).
    DrawFace(face, 0, 0, i < 8 ? kParty[i] : kTown[i - 8]);
    c.Copy(face, 0, 0, 48, 48, 48 * (i % 4), 48 * (i / 4));
  }
  SavePicture(c, root, "FaceSet/Faces.png");
}
