/*
 * Draws people: frames of walking sprites laid out on a character sheet, 48 x 48 face portraits,
 * and battler pose cells built from walking frames. DrawPerson draws one 24 x 32 frame; direction
 * 1 is drawn as direction 3, so its caller (DrawCharacter or PersonFrame) mirrors that frame and
 * only then outlines it in Ink. DrawHead runs last inside DrawPerson so the head covers the top of
 * the body. DrawBattlerCell draws each walking frame on its own small canvas and copies it into
 * the cell, skipping transparent pixels so anything already in the cell shows through.
 */
#include "resources/GR_ArtFigures.h"

#include <algorithm>
#include <cmath>

namespace Art {

using namespace Colours;

namespace {

// ---------------------------------------------------------------- walking sprites
void DrawHead(TArtCanvas& c, int ox, int oy, const TLook& look, int dir) {
  // The head is a radius-6 circle centred at (12, 11.5) in the 24 x 32 frame; everything else is
  // placed relative to it.
  double cx = ox + 12, cy = oy + 11.5;
  TRgb skinShade = Mix(look.Skin, kSkinDark, 0.5);
  c.FillEllipse(cx, cy, 6, 6, look.Skin);
  if (dir == 1 || dir == 3) c.Put(ox + 5, oy + 13, look.Skin);  // nose, facing left
  // Shade the lower edge of the face.
  for (int x = ox + 7; x < ox + 17; ++x) c.Put(x, oy + 17, skinShade);
  TRgb hair = look.Hair, hairDark = Scale(look.Hair, 0.75);
  // Covers the part of a slightly larger circle (radius 6.3) from row 5 down to `bottom` with
  // hair, and darkens the last row. A bottom of 16 for direction 0 hides the whole face, which
  // shows the back of the head; 9 leaves the face open.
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
        // In the front view, two side locks hang from row 8: 12 rows for long hair, 5 otherwise.
        c.Fill(ox + 6, oy + 8, 2, look.Style == hLong ? 12 : 5, hair);
        c.Fill(ox + 16, oy + 8, 2, look.Style == hLong ? 12 : 5, hair);
        c.Put(ox + 11, oy + 10, hair), c.Put(ox + 13, oy + 10, hairDark);  // fringe
      } else if (dir == 3) {
        // In the side view, hair covers columns 12..17, the back of the head.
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
      // Each hat row r is 10 - r pixels wide near column 12; for example, r = 0 spans columns
      // 7..16. In side views each row shifts by r / 3.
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
  // No beard on the back view; the beard sits under the face, shifted toward the front in the side
  // view.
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

}  // namespace

void DrawPerson(TArtCanvas& c, int ox, int oy, const TLook& look, int dir, int frame) {
  bool side = dir == 1 || dir == 3;
  // Frames 0 and 2 lead with opposite feet and frame 1 stands with feet together. The frame order
  // 0, 1, 2, 1 is left to the player of the sheet.
  int step = frame == 0 ? -1 : frame == 2 ? 1 : 0;  // which foot leads
  int bob = frame == 1 ? 0 : 1;                     // the body dips between steps
  int by = oy + bob;
  TRgb mainDark = Scale(look.Main, 0.75);
  TRgb shoe = Rgb(72, 48, 32);
  int d = dir == 1 ? 3 : dir;  // right is drawn as left, then mirrored
  // Legs.
  if (!side) {
    // In front and back views the leading leg is one pixel shorter and its shoe one row higher.
    int lUp = step < 0 ? 1 : 0, rUp = step > 0 ? 1 : 0;
    c.Fill(ox + 9, by + 25, 3, 5 - lUp, look.Legs);
    c.Fill(ox + 13, by + 25, 3, 5 - rUp, look.Legs);
    c.Fill(ox + 9, by + 29 - lUp, 3, 1, shoe);
    c.Fill(ox + 13, by + 29 - rUp, 3, 1, shoe);
  } else {
    // In the side view the two legs move 2 px apart in opposite directions, and the far leg is
    // drawn darker.
    c.Fill(ox + 11 + step * 2, by + 25, 3, 5, look.Legs);
    c.Fill(ox + 11 - step * 2, by + 25, 3, 5, Scale(look.Legs, 0.8));
    c.Fill(ox + 10 + step * 2, by + 29, 4, 1, shoe);
    c.Fill(ox + 10 - step * 2, by + 29, 4, 1, shoe);
  }
  // Body.
  int bodyLeft = side ? 8 : 7, bodyWidth = side ? 9 : 10;
  int bodyBottom = look.Robe ? 28 : 25;
  for (int y = by + 17; y <= by + bodyBottom; ++y) {
    // A robe widens by one pixel on each side for every two rows past row 22. For example, row 28
    // gives a flare of 3, so the hem is 9 + 6 = 15 wide in the side view.
    int flare = look.Robe ? std::max(0, (y - by - 22) / 2) : 0;
    for (int x = ox + bodyLeft - flare; x < ox + bodyLeft + bodyWidth + flare; ++x)
      c.Put(x, y, x >= ox + bodyLeft + bodyWidth - 3 ? mainDark : look.Main);
  }
  c.Fill(ox + bodyLeft, by + 22, bodyWidth, 1, look.Trim);  // belt
  if (d == 2) c.Fill(ox + 11, by + 17, 2, 3, look.Trim);    // collar
  // Arms.
  if (!side) {
    // Arms swing against the step: the left arm rises when step is positive and the right arm
    // drops by the same pixel.
    c.Fill(ox + 5, by + 18 - step, 2, 5, look.Main);
    c.Fill(ox + 17, by + 18 + step, 2, 5, mainDark);
    c.Fill(ox + 5, by + 23 - step, 2, 1, look.Skin);
    c.Fill(ox + 17, by + 23 + step, 2, 1, look.Skin);
  } else {
    c.Fill(ox + 11 - step, by + 18, 3, 5, mainDark);
    c.Fill(ox + 11 - step, by + 23, 3, 1, look.Skin);
  }
  // The head moves with the body's bob and is drawn after the body, so the face covers the collar.
  DrawHead(c, ox, oy + bob, look, d);
}

void DrawCharacter(TArtCanvas& c, int index, const TLook& look) {
  // Each character takes a 72 x 128 block, four per sheet row. Inside the block, columns are the
  // three frames and rows are the four directions. For example, index 5 starts at (72, 128).
  int cx = 72 * (index % 4), cy = 128 * (index / 4);
  for (int dir = 0; dir < 4; ++dir)
    for (int frame = 0; frame < 3; ++frame) {
      int ox = cx + 24 * frame, oy = cy + 32 * dir;
      DrawPerson(c, ox, oy, look, dir, frame);
      // Direction 1 frames were drawn facing left, so they are flipped in place before the
      // outline.
      if (dir == 1) c.MirrorRect(ox, oy, 24, 32);
      c.Outline(ox, oy, 24, 32, Ink);
    }
}

// ---------------------------------------------------------------- faces
void DrawFace(TArtCanvas& c, int ox, int oy, const TLook& look) {
  // The portrait is layered back to front: shoulders, neck, any hair or hood behind the head, the
  // face, the hair and hat on top, the features, and finally an Ink outline around the 48 x 48
  // cell.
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
    // Each iris sits on the inner side of its eye (columns 18..19 and 28..29), so both eyes look
    // toward the nose.
    c.Fill(ex + (side ? 1 : 2), oy + 22, 2, 4, look.Eyes);
    c.Put(ex + (side ? 1 : 2), oy + 22, Rgb(255, 255, 255));
    // Scaling black would leave it black, so black hair gives brows in a scaled kSkinDark instead.
    c.Fill(ex, oy + 19, 5, 1, Scale(look.Hair == Rgb(0, 0, 0) ? kSkinDark : look.Hair, 0.7));
  }
  c.Put(ox + 24, oy + 28, skinShade);
  c.Fill(ox + 22, oy + 31, 5, 1, Rgb(176, 80, 72));
  c.Fill(ox + 14, oy + 27, 3, 1, Mix(look.Skin, Rgb(240, 120, 120), 0.5));
  c.Fill(ox + 32, oy + 27, 3, 1, Mix(look.Skin, Rgb(240, 120, 120), 0.5));
  if (look.Beard) {
    c.FillEllipse(ox + 24, oy + 33, 10, 6, look.Hair);
    c.Fill(ox + 21, oy + 30, 7, 2, look.Hair);
    // The mouth is drawn again over the beard so it stays visible.
    c.Fill(ox + 22, oy + 32, 5, 1, Rgb(176, 80, 72));
  }
  c.Outline(ox, oy, 48, 48, Ink);
}

// ---------------------------------------------------------------- battlers
// One walking frame of a person, outlined, on its own 24 x 32 picture.
TArtCanvas PersonFrame(const TLook& look, int dir, int frame) {
  // A fresh canvas with the default key, so the frame's index 0 is transparent for the later Copy
  // with skipZero.
  TArtCanvas t(24, 32);
  DrawPerson(t, 0, 0, look, dir == 1 ? 3 : dir, frame);
  if (dir == 1) t.MirrorRect(0, 0, 24, 32);
  t.Outline(0, 0, 24, 32, Ink);
  return t;
}

void DrawBattlerCell(TArtCanvas& c, int ox, int oy, const TLook& look, int pose, int f) {
  const int px = ox + 12, py = oy + 14;
  // Copies with skipZero, so transparent pixels of the frame leave the cell underneath untouched.
  // Each frame's colours are added to the cell's palette through C.
  auto put = [&](const TArtCanvas& t, int x, int y) { c.Copy(t, 0, 0, t.Width(), t.Height(), x, y, true); };
  switch (pose) {
    case 1:
    case 2:
      // The weapon itself comes from the weapon sheet, drawn over this pose.
      put(PersonFrame(look, 3, f == 0 ? 2 : 0), px - f * 2, py);
      break;
    case 3:
      put(PersonFrame(look, 2, 1), px, py - (f == 1 ? 1 : 0));
      for (int k = 0; k < 3; ++k) {
        // Three orbs 120 degrees apart circle the frame's point (12, 16) on a 14 x 10 ellipse,
        // advancing 40 degrees per f.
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
      // The whole cell is outlined again so the oval drawn after the copy also gets an Ink border.
      c.Outline(ox, oy, 48, 48, Ink);
      break;
    case 8:
      // Poses 8 and 9 step through the walking frames, so f must be a frame number 0..2 that
      // DrawPerson knows.
      put(PersonFrame(look, 3, f), px, py);
      break;
    case 9:
      put(PersonFrame(look, 1, f), px, py);
      break;
    case 10:
      put(PersonFrame(look, 2, 1), px, py - (f == 1 ? 2 : 0));
      // A raised arm in the main colour with a skin-coloured hand, lifted 2 px with the body when
      // f == 1.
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
      // Any other pose, 0 and 4 among them, stands facing left and dips 1 px on f == 1.
      put(PersonFrame(look, 3, 1), px, py + (f == 1 ? 1 : 0));
      break;
  }
}

}  // namespace Art
