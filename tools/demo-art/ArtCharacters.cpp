// Character sheets (288 x 256: eight characters of 4 directions x 3 frames, 24 x 32 each)
// and face sets (192 x 192: sixteen 48 x 48 faces), drawn from one description per person.
#include <algorithm>
#include <cmath>

#include "ArtParts.h"

using namespace Colours;

namespace {

enum THair { hShort, hLong, hBald, hPointedHat, hHelmet, hHood, hCrown, hBrimHat, hBun };

struct TLook {
  TRgb Skin, Hair, Main, Trim, Legs;
  THair Style;
  bool Robe = false;
  bool Beard = false;
  TRgb HatColour = Rgb(0, 0, 0);
  TRgb Eyes = Rgb(40, 32, 48);
};

constexpr TRgb kSkin = Rgb(248, 208, 168), kSkinDark = Rgb(196, 140, 100), kSkinTan = Rgb(224, 172, 124);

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

// ---------------------------------------------------------------- walking sprites
void DrawHead(TArtCanvas& c, int ox, int oy, const TLook& look, int dir) {
  double cx = ox + 12, cy = oy + 11.5;
  TRgb skinShade = Mix(look.Skin, kSkinDark, 0.5);
  c.FillEllipse(cx, cy, 6, 6, look.Skin);
  if (dir == 1 || dir == 3) c.Put(ox + 5, oy + 13, look.Skin);  // nose, facing left
  // Shade the lower edge of the face.
  for (int x = ox + 7; x < ox + 17; ++x) c.Put(x, oy + 17, skinShade);
  TRgb hair = look.Hair, hairDark = Scale(look.Hair, 0.75);
  auto cap = [&](int bottom) {
    for (int y = oy + 5; y <= oy + bottom; ++y)
      for (int x = ox + 5; x <= ox + 18; ++x) {
        double u = (x + 0.5 - cx) / 6.3, v = (y + 0.5 - cy) / 6.3;
        if (u * u + v * v <= 1.0) c.Put(x, y, y > oy + bottom - 1 ? hairDark : hair);
      }
  };
  switch (look.Style) {
    case hBald:
      c.FillEllipse(cx - 2, oy + 8, 2, 1, Mix(look.Skin, Rgb(255, 255, 255), 0.5));
      break;
    case hShort:
    case hBun:
    case hLong:
      cap(dir == 0 ? 16 : 9);
      if (dir == 2) {
        c.Fill(ox + 6, oy + 8, 2, look.Style == hLong ? 12 : 5, hair);
        c.Fill(ox + 16, oy + 8, 2, look.Style == hLong ? 12 : 5, hair);
        c.Put(ox + 11, oy + 10, hair), c.Put(ox + 13, oy + 10, hairDark);  // fringe
      } else if (dir == 3) {
        c.Fill(ox + 12, oy + 8, 6, look.Style == hLong ? 12 : 7, hair);
      } else if (dir == 0 && look.Style == hLong) {
        c.Fill(ox + 6, oy + 10, 12, 10, hair);
      }
      if (look.Style == hShort) {  // spikes
        c.Put(ox + 8, oy + 4, hair), c.Put(ox + 12, oy + 4, hair), c.Put(ox + 15, oy + 5, hair);
      }
      if (look.Style == hBun) c.FillCircle(cx + (dir == 3 ? 5 : dir == 1 ? -5 : 0), oy + 4, 2.5, hair);
      break;
    case hPointedHat: {
      cap(dir == 0 ? 16 : 9);
      if (dir == 2) c.Fill(ox + 6, oy + 9, 2, 10, hair), c.Fill(ox + 16, oy + 9, 2, 10, hair);
      if (dir == 3) c.Fill(ox + 12, oy + 9, 6, 10, hair);
      if (dir == 0) c.Fill(ox + 6, oy + 10, 12, 10, hair);
      TRgb hat = look.HatColour;
      c.FillEllipse(cx, oy + 8, 9, 2, hat);
      for (int r = 0; r < 8; ++r)
        c.Fill(ox + 12 - (8 - r) / 2 - 1 +
                   (dir == 3   ? -r / 3
                    : dir == 1 ? r / 3
                               : 0),
               oy + r, (8 - r) + 2, 1, hat);
      c.Fill(ox + 6, oy + 7, 12, 1, look.Trim);
      break;
    }
    case hHelmet:
      cap(dir == 0 ? 16 : 9);
      c.FillEllipse(cx, oy + 8, 7, 4, look.HatColour);
      c.Fill(ox + 5, oy + 9, 14, 2, Scale(look.HatColour, 0.8));
      c.Put(ox + 9, oy + 6, Mix(look.HatColour, Rgb(255, 255, 255), 0.6));
      break;
    case hHood:
      c.FillEllipse(cx, cy - 0.5, 7.2, 7.2, look.HatColour);
      if (dir == 2) c.FillEllipse(cx, cy + 1.5, 4.8, 4.6, look.Skin), c.Fill(ox + 8, oy + 9, 8, 2, hair);
      if (dir == 3) c.FillEllipse(cx - 3, cy + 1.5, 3.2, 4.5, look.Skin);
      if (dir == 1) c.FillEllipse(cx + 3, cy + 1.5, 3.2, 4.5, look.Skin);
      break;
    case hCrown:
      cap(dir == 0 ? 16 : 8);
      c.Fill(ox + 7, oy + 3, 10, 3, look.HatColour);
      c.Put(ox + 7, oy + 2, look.HatColour), c.Put(ox + 12, oy + 1, look.HatColour),
          c.Put(ox + 16, oy + 2, look.HatColour);
      c.Put(ox + 12, oy + 4, Rgb(220, 40, 60));
      break;
    case hBrimHat:
      cap(dir == 0 ? 16 : 9);
      c.FillEllipse(cx, oy + 8, 9.5, 2.2, look.HatColour);
      c.FillEllipse(cx, oy + 5.5, 5, 3, look.HatColour);
      c.Fill(ox + 7, oy + 7, 10, 1, Scale(look.HatColour, 0.7));
      break;
  }
  if (look.Beard && dir != 0) {
    int bx = dir == 2 ? ox + 8 : dir == 3 ? ox + 6 : ox + 12;
    c.Fill(bx, oy + 14, dir == 2 ? 8 : 6, 4, look.Hair);
  }
  // Eyes.
  if (dir == 2) {
    c.Fill(ox + 9, oy + 12, 1, 2, look.Eyes);
    c.Fill(ox + 14, oy + 12, 1, 2, look.Eyes);
  } else if (dir == 3) {
    c.Fill(ox + 8, oy + 12, 1, 2, look.Eyes);
  }
}

void DrawPerson(TArtCanvas& c, int ox, int oy, const TLook& look, int dir, int frame) {
  bool side = dir == 1 || dir == 3;
  int step = frame == 0 ? -1 : frame == 2 ? 1 : 0;  // which foot leads
  int bob = frame == 1 ? 0 : 1;                     // the body dips between steps
  int by = oy + bob;
  TRgb mainDark = Scale(look.Main, 0.75);
  TRgb shoe = Rgb(72, 48, 32);
  int d = dir == 1 ? 3 : dir;  // right is drawn as left, then mirrored
  // Legs.
  if (!side) {
    int lUp = step < 0 ? 1 : 0, rUp = step > 0 ? 1 : 0;
    c.Fill(ox + 9, by + 25, 3, 5 - lUp, look.Legs);
    c.Fill(ox + 13, by + 25, 3, 5 - rUp, look.Legs);
    c.Fill(ox + 9, by + 29 - lUp, 3, 1, shoe);
    c.Fill(ox + 13, by + 29 - rUp, 3, 1, shoe);
  } else {
    c.Fill(ox + 11 + step * 2, by + 25, 3, 5, look.Legs);
    c.Fill(ox + 11 - step * 2, by + 25, 3, 5, Scale(look.Legs, 0.8));
    c.Fill(ox + 10 + step * 2, by + 29, 4, 1, shoe);
    c.Fill(ox + 10 - step * 2, by + 29, 4, 1, shoe);
  }
  // Body.
  int bodyLeft = side ? 8 : 7, bodyWidth = side ? 9 : 10;
  int bodyBottom = look.Robe ? 28 : 25;
  for (int y = by + 17; y <= by + bodyBottom; ++y) {
    int flare = look.Robe ? std::max(0, (y - by - 22) / 2) : 0;
    for (int x = ox + bodyLeft - flare; x < ox + bodyLeft + bodyWidth + flare; ++x)
      c.Put(x, y, x >= ox + bodyLeft + bodyWidth - 3 ? mainDark : look.Main);
  }
  c.Fill(ox + bodyLeft, by + 22, bodyWidth, 1, look.Trim);  // belt
  if (d == 2) c.Fill(ox + 11, by + 17, 2, 3, look.Trim);    // collar
  // Arms.
  if (!side) {
    c.Fill(ox + 5, by + 18 - step, 2, 5, look.Main);
    c.Fill(ox + 17, by + 18 + step, 2, 5, mainDark);
    c.Fill(ox + 5, by + 23 - step, 2, 1, look.Skin);
    c.Fill(ox + 17, by + 23 + step, 2, 1, look.Skin);
  } else {
    c.Fill(ox + 11 - step, by + 18, 3, 5, mainDark);
    c.Fill(ox + 11 - step, by + 23, 3, 1, look.Skin);
  }
  DrawHead(c, ox, oy + bob, look, d);
}

void DrawCharacter(TArtCanvas& c, int index, const TLook& look) {
  int cx = 72 * (index % 4), cy = 128 * (index / 4);
  for (int dir = 0; dir < 4; ++dir)
    for (int frame = 0; frame < 3; ++frame) {
      int ox = cx + 24 * frame, oy = cy + 32 * dir;
      DrawPerson(c, ox, oy, look, dir, frame);
      if (dir == 1) c.MirrorRect(ox, oy, 24, 32);
      c.Outline(ox, oy, 24, 32, Ink);
    }
}

// ---------------------------------------------------------------- vehicles and objects
void DrawBoat(TArtCanvas& c, int ox, int oy, int dir, int frame) {
  int bob = frame == 1 ? 1 : 0;
  bool side = dir == 1 || dir == 3;
  if (side) {
    for (int y = 0; y < 7; ++y) {
      int inset = y * 3 / 4;
      c.Fill(ox + 1 + inset, oy + 20 + y + bob, 22 - 2 * inset, 1, y < 2 ? WoodLight : Wood);
    }
    c.Fill(ox + 3, oy + 21 + bob, 18, 1, WoodDark);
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
    if (dir == 0)
      c.Fill(ox + 3, oy + 6 + bob, 18, 10, Rgb(220, 212, 196)),
          c.Fill(ox + 11, oy + 4 + bob, 2, 12, WoodDark);
  }
  if (dir == 1) c.MirrorRect(ox, oy, 24, 32);
}

void DrawAirship(TArtCanvas& c, int ox, int oy, int dir, int frame) {
  bool side = dir == 1 || dir == 3;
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
    c.Fill(ox + px, oy + 20 + (frame == 1 ? 0 : 2), 2, frame == 1 ? 7 : 3, StoneLight);  // propeller
  } else {
    c.Fill(ox + 9 + frame * 2, oy + 26, 3, 1, StoneLight);
  }
  if (dir == 1) c.MirrorRect(ox, oy, 24, 32);
}

void DrawVehicle(TArtCanvas& c, int index, void (*draw)(TArtCanvas&, int, int, int, int)) {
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
    int h = state == 1 ? 4 : 7;
    c.Fill(ox + 4, oy + 20 - h, 16, h, Scale(lid, 0.8));
    c.Fill(ox + 5, oy + 20, 14, 2, Ink);
    if (state >= 2) c.Fill(ox + 8, oy + 18, 8, 2, gold);
  }
}

void DrawDoor(TArtCanvas& c, int ox, int oy, int state) {
  c.Fill(ox + 4, oy + 14, 16, 18, WoodDark);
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
    int half = r < 8 ? r / 2 + 1 : 5 - (r - 8) / 3;
    if (half <= 0) continue;
    c.Fill(ox + 12 - half, oy + 8 + r, half * 2, 1, r < 8 ? Mix(core, Rgb(255, 255, 255), 0.4) : core);
    c.Put(ox + 12 - half, oy + 8 + r, Rgb(240, 255, 255));
  }
  if (glow > 0) c.Put(ox + 6 + glow * 3, oy + 6 + (glow % 2) * 3, Rgb(255, 255, 255));
}

// ---------------------------------------------------------------- faces
void DrawFace(TArtCanvas& c, int ox, int oy, const TLook& look) {
  TRgb skinShade = Mix(look.Skin, kSkinDark, 0.5);
  // Shoulders.
  c.FillEllipse(ox + 24, oy + 50, 19, 12, look.Main);
  c.FillEllipse(ox + 24, oy + 50, 6, 10, look.Trim);
  c.Fill(ox + 20, oy + 33, 8, 8, skinShade);  // neck
  bool longHair = look.Style == hLong || look.Style == hPointedHat;
  if (longHair) c.Fill(ox + 9, oy + 16, 30, 26, look.Hair);
  if (look.Style == hHood) c.FillEllipse(ox + 24, oy + 24, 17, 18, look.HatColour);
  c.FillEllipse(ox + 24, oy + 23, 12, 14, look.Skin);
  c.FillEllipse(ox + 24, oy + 33, 8, 3, look.Skin);
  // Hair on top.
  auto capTop = [&](double bottom) {
    for (int y = oy + 6; y < static_cast<int>(bottom); ++y)
      for (int x = ox + 10; x < ox + 39; ++x) {
        double u = (x + 0.5 - (ox + 24)) / 13.5, v = (y + 0.5 - (oy + 22)) / 15.5;
        if (u * u + v * v <= 1) c.Put(x, y, (x + y) % 7 == 0 ? Scale(look.Hair, 0.8) : look.Hair);
      }
  };
  switch (look.Style) {
    case hBald:
      c.FillEllipse(ox + 19, oy + 12, 3, 2, Mix(look.Skin, Rgb(255, 255, 255), 0.5));
      break;
    case hShort:
      capTop(oy + 17);
      for (int k = 0; k < 5; ++k) c.FillCircle(ox + 14 + k * 5, oy + 8 + (k % 2) * 2, 2.5, look.Hair);
      c.Fill(ox + 11, oy + 14, 4, 10, look.Hair), c.Fill(ox + 33, oy + 14, 4, 10, look.Hair);
      break;
    case hLong:
    case hBun:
      capTop(oy + 16);
      c.Fill(ox + 11, oy + 14, 3, 12, look.Hair), c.Fill(ox + 34, oy + 14, 3, 12, look.Hair);
      if (look.Style == hBun) c.FillCircle(ox + 24, oy + 6, 5, look.Hair);
      break;
    case hPointedHat:
      capTop(oy + 16);
      c.FillEllipse(ox + 24, oy + 12, 20, 4, look.HatColour);
      for (int r = 0; r < 12; ++r)
        c.Fill(ox + 24 - (12 - r) + r / 2, oy + r, (12 - r) * 2, 1, look.HatColour);
      c.Fill(ox + 10, oy + 10, 28, 2, look.Trim);
      break;
    case hHelmet:
      c.FillEllipse(ox + 24, oy + 13, 14, 9, look.HatColour);
      c.Fill(ox + 10, oy + 14, 28, 4, Scale(look.HatColour, 0.8));
      c.FillEllipse(ox + 18, oy + 9, 3, 2, Mix(look.HatColour, Rgb(255, 255, 255), 0.6));
      break;
    case hHood:
      c.Fill(ox + 14, oy + 11, 20, 5, look.Hair);
      break;
    case hCrown:
      capTop(oy + 15);
      c.Fill(ox + 14, oy + 5, 20, 6, look.HatColour);
      for (int k = 0; k < 3; ++k) c.FillCircle(ox + 15 + k * 9, oy + 4, 2, look.HatColour);
      c.FillCircle(ox + 24, oy + 8, 1.5, Rgb(220, 40, 60));
      break;
    case hBrimHat:
      capTop(oy + 17);
      c.FillEllipse(ox + 24, oy + 13, 22, 4, look.HatColour);
      c.FillEllipse(ox + 24, oy + 8, 11, 6, look.HatColour);
      c.Fill(ox + 13, oy + 11, 22, 2, Scale(look.HatColour, 0.7));
      break;
  }
  // Eyes, brows, mouth.
  for (int side = 0; side < 2; ++side) {
    int ex = ox + (side ? 27 : 16);
    c.Fill(ex, oy + 22, 5, 4, Rgb(255, 255, 255));
    c.Fill(ex + (side ? 1 : 2), oy + 22, 2, 4, look.Eyes);
    c.Put(ex + (side ? 1 : 2), oy + 22, Rgb(255, 255, 255));
    c.Fill(ex, oy + 19, 5, 1, Scale(look.Hair == Rgb(0, 0, 0) ? kSkinDark : look.Hair, 0.7));
  }
  c.Put(ox + 24, oy + 28, skinShade);
  c.Fill(ox + 22, oy + 31, 5, 1, Rgb(176, 80, 72));
  c.Fill(ox + 14, oy + 27, 3, 1, Mix(look.Skin, Rgb(240, 120, 120), 0.5));
  c.Fill(ox + 32, oy + 27, 3, 1, Mix(look.Skin, Rgb(240, 120, 120), 0.5));
  if (look.Beard) {
    c.FillEllipse(ox + 24, oy + 33, 10, 6, look.Hair);
    c.Fill(ox + 21, oy + 30, 7, 2, look.Hair);
    c.Fill(ox + 22, oy + 32, 5, 1, Rgb(176, 80, 72));
  }
  c.Outline(ox, oy, 48, 48, Ink);
}

// ---------------------------------------------------------------- battlers
// One walking frame of a person, outlined, on its own 24 x 32 picture.
TArtCanvas PersonFrame(const TLook& look, int dir, int frame) {
  TArtCanvas t(24, 32);
  DrawPerson(t, 0, 0, look, dir == 1 ? 3 : dir, frame);
  if (dir == 1) t.MirrorRect(0, 0, 24, 32);
  t.Outline(0, 0, 24, 32, Ink);
  return t;
}

enum TWeapon { wpSword, wpStaff, wpMace, wpBow };

void DrawWeapon(TArtCanvas& c, int hx, int hy, int angleStep, TWeapon weapon) {
  // angleStep 0 raised behind, 1 level forward, 2 lowered forward (the battler faces left).
  const int dx[3] = {3, -9, -7}, dy[3] = {-9, -3, 6};
  TRgb blade = weapon == wpSword ? Rgb(220, 228, 240) : weapon == wpMace ? Rgb(150, 150, 160) : Wood;
  if (weapon == wpBow) {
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

// A side-view battler sheet: 3 frames of 48 x 48 per row, one row per pose: 0 standing,
// 1 and 2 attacking, 3 casting, 4 standing, 5 hurt, 6 fallen, 7 guarding, 8 stepping
// forward, 9 stepping back, 10 cheering, 11 using an item.
void MakeBattler(const std::string& root, const std::string& name, const TLook& look) {
  TArtCanvas c(144, 12 * 48);
  for (int pose = 0; pose < 12; ++pose)
    for (int f = 0; f < 3; ++f) {
      int ox = 48 * f, oy = 48 * pose, px = ox + 12, py = oy + 14;
      auto put = [&](const TArtCanvas& t, int x, int y) {
        c.Copy(t, 0, 0, t.Width(), t.Height(), x, y, true);
      };
      switch (pose) {
        case 1:
        case 2:
          // The weapon itself comes from the weapon sheet, drawn over this pose.
          put(PersonFrame(look, 3, f == 0 ? 2 : 0), px - f * 2, py);
          break;
        case 3:
          put(PersonFrame(look, 2, 1), px, py - (f == 1 ? 1 : 0));
          for (int k = 0; k < 3; ++k) {
            double a = (f * 40 + k * 120) * M_PI / 180;
            c.FillCircle(px + 12 + 14 * std::cos(a), py + 16 + 10 * std::sin(a), 1.5,
                         k % 2 ? Rgb(255, 248, 180) : Rgb(180, 240, 255));
          }
          break;
        case 5:
          put(PersonFrame(look, 3, 1), px + 2 + (f % 2) * 2, py);
          break;
        case 6: {
          // Lying on the ground: the standing frame turned a quarter.
          TArtCanvas t = PersonFrame(look, 3, 1), r(32, 24);
          for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 24; ++x)
              if (t.At(x, y)) r.Put(31 - y, x, t.RgbAt(x, y));
          put(r, ox + 8, oy + 22);
          break;
        }
        case 7:
          put(PersonFrame(look, 3, 1), px, py + 2);
          c.FillEllipse(px + 3, py + 22, 4, 6, Rgb(150, 150, 170));
          c.FillEllipse(px + 3, py + 22, 2.5, 4.5, Rgb(96, 120, 200));
          c.Outline(ox, oy, 48, 48, Ink);
          break;
        case 8:
          put(PersonFrame(look, 3, f), px, py);
          break;
        case 9:
          put(PersonFrame(look, 1, f), px, py);
          break;
        case 10:
          put(PersonFrame(look, 2, 1), px, py - (f == 1 ? 2 : 0));
          c.Fill(px + 18, py + 11 - (f == 1 ? 2 : 0), 2, 6, look.Main);
          c.Fill(px + 18, py + 10 - (f == 1 ? 2 : 0), 2, 1, look.Skin);
          c.Outline(ox, oy, 48, 48, Ink);
          break;
        case 11:
          put(PersonFrame(look, 3, 1), px, py);
          c.Fill(px + 2, py + 10 - f, 3, 4, Rgb(220, 60, 80));
          c.Fill(px + 3, py + 9 - f, 1, 1, Rgb(240, 240, 240));
          c.Outline(ox, oy, 48, 48, Ink);
          break;
        default:
          put(PersonFrame(look, 3, 1), px, py + (f == 1 ? 1 : 0));
          break;
      }
    }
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
        DrawChest(c, 216 + ox, oy, std::min(dir, 2));
        DrawDoor(c, ox, 128 + oy, dir);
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
      TArtCanvas cell(64, 64);
      DrawWeapon(cell, 26 - f * 2, 44, f, static_cast<TWeapon>(row));
      cell.Outline(0, 0, 64, 64, Ink);
      c.Copy(cell, 0, 0, 64, 64, 64 * f, 64 * row);
    }
  for (int f = 0; f < 3; ++f) {
    TArtCanvas cell(64, 64);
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
    DrawFace(face, 0, 0, i < 8 ? kParty[i] : kTown[i - 8]);
    c.Copy(face, 0, 0, 48, 48, 48 * (i % 4), 48 * (i / 4));
  }
  SavePicture(c, root, "FaceSet/Faces.png");
}
