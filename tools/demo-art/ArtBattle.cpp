// Monsters, battle backgrounds, the battle animation sheet and the panorama.
#include <algorithm>
#include <cmath>

#include "ArtParts.h"

using namespace Colours;

namespace {

void MakeSlime(const std::string& root) {
  TArtCanvas c(48, 40);
  // The shadow is painted first so that the body covers all of it except its rim.
  c.FillEllipse(24, 36, 20, 3, Rgb(24, 40, 40));
  ShadedEllipse(c, 24, 24, 20, 15, Rgb(72, 200, 176));
  // Every pixel that At reports as nonzero below row 36, in columns 4 to 43, is cleared. This cuts
  // the shadow and the body off flat at row 36.
  for (int x = 4; x < 44; ++x)
    for (int y = 30; y < 40; ++y)
      if (c.At(x, y) && y > 36) c.Set(x, y, 0);
  ShadedEllipse(c, 24, 14, 9, 7, Rgb(72, 200, 176));
  c.FillEllipse(17, 16, 3, 2, Rgb(224, 255, 248));
  Eyes(c, 15, 22, 12, Rgb(24, 40, 48));
  c.Fill(21, 30, 7, 1, Rgb(24, 80, 72));
  c.Outline(0, 0, 48, 40, Ink);
  SavePicture(c, root, "Monster/Slime.png");
}

void MakeBat(const std::string& root) {
  TArtCanvas c(64, 40);
  TRgb wing = Rgb(104, 64, 136), wingDark = Rgb(64, 36, 88);
  for (int s = 0; s < 2; ++s) {
    for (int k = 0; k < 24; ++k) {
      // s picks the side and k is the distance from the body. For s = 0 the columns run leftward
      // from 31 to 8, and for s = 1 they run rightward from 32 to 55.
      int x = s ? 32 + k : 31 - k;
      // The wing's top edge sinks one pixel every three columns and then rises again past k = 16.
      // For example, k = 20 gives 8 + 6 - 4 = 10.
      int top = 8 + k / 3 - (k > 16 ? (k - 16) : 0);
      int bottom = 22 + static_cast<int>(4 * std::sin(k * 0.8)) - k / 4;
      // Every eighth column (k = 7, 15, 23) is darker and reads as a rib.
      for (int y = top; y < bottom; ++y) c.Put(x, y, (k % 8 == 7) ? wingDark : wing);
    }
  }
  ShadedEllipse(c, 32, 20, 8, 10, Rgb(120, 80, 152));
  // The comma operator only sequences the two calls.
  c.Fill(26, 8, 3, 5, Rgb(120, 80, 152)), c.Fill(35, 8, 3, 5, Rgb(120, 80, 152));
  c.Fill(28, 17, 3, 2, Rgb(255, 64, 64)), c.Fill(33, 17, 3, 2, Rgb(255, 64, 64));
  c.Put(30, 24, Rgb(255, 255, 255)), c.Put(33, 24, Rgb(255, 255, 255));
  c.Outline(0, 0, 64, 40, Ink);
  SavePicture(c, root, "Monster/Bat.png");
}

void MakeGoblin(const std::string& root) {
  TArtCanvas c(60, 64);  // room for the club's head and its outline on the right
  TRgb skin = Rgb(112, 168, 72), cloth = Rgb(132, 96, 56);
  ShadedEllipse(c, 22, 58, 5, 4, Rgb(72, 56, 40));
  ShadedEllipse(c, 34, 58, 5, 4, Rgb(72, 56, 40));
  c.Fill(18, 44, 6, 12, Scale(skin, 0.8));
  c.Fill(31, 44, 6, 12, Scale(skin, 0.8));
  ShadedEllipse(c, 28, 38, 13, 12, cloth);
  ShadedEllipse(c, 28, 20, 12, 11, skin);
  // Each ear pixel pair steps one column outward and half a row down per k.
  for (int k = 0; k < 7; ++k)
    c.Fill(14 - k, 16 + k / 2, 2, 2, skin), c.Fill(41 + k, 16 + k / 2, 2, 2, skin);  // ears
  Eyes(c, 21, 17, 10, Rgb(200, 32, 32));
  c.Fill(23, 26, 10, 2, Rgb(48, 24, 24));
  c.Put(25, 26, Rgb(255, 255, 240)), c.Put(30, 26, Rgb(255, 255, 240));
  // A club.
  c.Line(44, 50, 50, 24, WoodDark);
  // A second line one pixel to the right thickens the handle.
  c.Line(45, 50, 51, 24, Wood);
  ShadedEllipse(c, 51, 22, 4, 6, Wood);
  ShadedEllipse(c, 44, 42, 4, 4, skin);
  c.Outline(0, 0, 60, 64, Ink);
  SavePicture(c, root, "Monster/Goblin.png");
}

void MakeWisp(const std::string& root) {
  TArtCanvas c(48, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 48; ++x) {
      // u and v place the pixel on an ellipse centred at (24, 26) with radii 16 and 20. Below row
      // 34, tail lets the edge wobble, and the bottom is cut at a wavy line near row 58.
      double u = (x + 0.5 - 24) / 16, v = (y + 0.5 - 26) / 20;
      double tail = y > 34 ? std::sin(x * 0.5 + y * 0.2) * 0.25 : 0;
      if (u * u + v * v <= 1 + tail && y < 58 - static_cast<int>(4 * std::sin(x * 0.6))) {
        // t is the distance from a point up and to the left of the centre, so the colour moves
        // toward the second tone as t grows away from that point.
        double t = std::hypot(u + 0.3, v + 0.4);
        c.PutDither(x, y, Rgb(232, 240, 255), Rgb(120, 144, 232), t * 0.8);
      }
    }
  c.FillEllipse(18, 24, 3, 4, Rgb(24, 16, 48));
  c.FillEllipse(30, 24, 3, 4, Rgb(24, 16, 48));
  c.FillEllipse(24, 34, 3, 4, Rgb(24, 16, 48));
  c.Outline(0, 0, 48, 64, Rgb(48, 48, 120));
  SavePicture(c, root, "Monster/Wisp.png");
}

void MakeGolem(const std::string& root) {
  TArtCanvas c(112, 112);
  TRgb stone = Rgb(136, 128, 120);
  ShadedEllipse(c, 36, 100, 13, 9, stone);
  ShadedEllipse(c, 76, 100, 13, 9, stone);
  ShadedEllipse(c, 56, 66, 34, 28, stone);
  ShadedEllipse(c, 18, 66, 13, 20, stone);
  ShadedEllipse(c, 94, 66, 13, 20, stone);
  ShadedEllipse(c, 14, 90, 11, 9, stone);
  ShadedEllipse(c, 98, 90, 11, 9, stone);
  ShadedEllipse(c, 56, 30, 18, 15, stone);
  // Moss, cracks and a glowing core.
  for (int i = 0; i < 60; ++i) {
    // Hash gives x in 24 to 87 and y in 40 to 59. The At test keeps the moss on pixels the body
    // has already painted.
    int x = 24 + Hash(i, 0, 41) % 64, y = 40 + Hash(i, 1, 41) % 20;
    if (c.At(x, y)) c.Put(x, y, i % 2 ? LeafLight : Leaf);
  }
  c.Line(40, 70, 48, 86, RockDark);
  c.Line(70, 52, 64, 64, RockDark);
  // The small bright circle drawn over the larger one gives the core a lit centre.
  c.FillCircle(56, 70, 7, Rgb(64, 200, 240));
  c.FillCircle(56, 70, 4, Rgb(200, 250, 255));
  c.Fill(46, 28, 6, 4, Rgb(255, 200, 64));
  c.Fill(61, 28, 6, 4, Rgb(255, 200, 64));
  c.Outline(0, 0, 112, 112, Ink);
  SavePicture(c, root, "Monster/Golem.png");
}

// ---------------------------------------------------------------- backgrounds
void MakeMeadow(const std::string& root) {
  TArtCanvas c(320, 240);
  SkyGradient(c, 130, Rgb(72, 136, 232), Rgb(196, 228, 252));
  Cloud(c, 30, 40, 12);
  Cloud(c, 190, 26, 9);
  Cloud(c, 250, 70, 7);
  for (int x = 0; x < 320; ++x) {
    // The far hills rise from about row 97 to 127 and are filled down to the horizon at row 130.
    int far = 112 + static_cast<int>(10 * std::sin(x * 0.025) + 5 * std::sin(x * 0.07 + 2));
    for (int y = far; y < 130; ++y) c.Put(x, y, Rgb(112, 152, 176));
  }
  // Ground: bands of grass that widen toward the bottom.
  for (int y = 130; y < 240; ++y) {
    // depth runs from 0 at row 130 to nearly 1 at row 239.
    double depth = (y - 130) / 110.0;
    for (int x = 0; x < 320; ++x) {
      // The square root makes the bands narrow near the horizon and wide near the bottom. depth
      // 0.25 already gives stripe 7, so the lower three quarters hold only the other seven bands.
      int stripe = static_cast<int>(std::pow(depth, 0.5) * 14);
      TRgb base = stripe % 2 ? Grass : Mix(Grass, GrassLight, 0.35);
      // Dividing x by 1 + depth*4 groups columns into runs of 1 at the top and up to 4 near the
      // bottom. About one run in 23 becomes a dark speckle.
      if (Hash(x / (1 + static_cast<int>(depth * 4)), y, 51) % 23 == 0) base = GrassDark;
      c.Put(x, y, base);
    }
  }
  for (int i = 0; i < 26; ++i) {
    // Flowers fall in rows 140 to 235, alternating yellow and white.
    int x = Hash(i, 0, 52) % 320, y = 140 + Hash(i, 1, 52) % 96;
    c.Put(x, y, i % 2 ? Rgb(248, 220, 80) : Rgb(248, 248, 248));
  }
  SavePicture(c, root, "Backdrop/Meadow.png");
}

void MakeForest(const std::string& root) {
  TArtCanvas c(320, 240);
  SkyGradient(c, 120, Rgb(120, 176, 200), Rgb(200, 232, 200));
  // The far edge of the wood behind the trees, down to the clearing, so that no sky
  // is left unpainted between the trunks.
  for (int x = 0; x < 320; ++x) {
    int top = 104 + static_cast<int>(5 * std::sin(x * 0.11) + 3 * std::sin(x * 0.37 + 2));
    // Each column is filled from its wavy top down to row 149, where the clearing begins.
    c.Fill(x, top, 1, 150 - top, Mix(Rgb(120, 168, 144), Rgb(200, 232, 200), 0.3));
  }
  for (int layer = 0; layer < 3; ++layer) {
    // Each later layer is darker and drawn over the earlier ones. Its base also sits 18 rows
    // lower.
    TRgb col = Mix(Rgb(120, 168, 144), LeafDark, layer / 2.0);
    for (int k = 0; k < 14; ++k) {
      // x ranges over -10 to 329, so trees can straddle either edge.
      int x = static_cast<int>(Hash(k, layer, 53) % 340) - 10, base = 120 + layer * 18;
      int h = 50 + Hash(k, layer, 54) % 40;
      // Row r of the tree spans 2*(r/3)+1 pixels centred on x, giving a triangle with its tip at
      // base - h.
      for (int r = 0; r < h; ++r) c.Fill(x - r / 3, base - h + r, 2 * (r / 3) + 1, 1, col);
      c.Fill(x - 1, base, 3, 10, Mix(col, WoodDark, 0.5));
    }
  }
  for (int y = 150; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      c.Put(x, y, Hash(x / 3, y / 2, 55) % 9 == 0 ? GrassDark : Mix(Grass, LeafDark, 0.4));
  SavePicture(c, root, "Backdrop/Forest.png");
}

void MakeCave(const std::string& root) {
  TArtCanvas c(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      // d is the elliptical distance from (160, 150), capped at 1 below, so the walls darken away
      // from the middle.
      double d = std::hypot((x - 160) / 180.0, (y - 150) / 130.0);
      c.PutDither(x, y, Rgb(84, 72, 80), Rgb(20, 16, 24), std::min(1.0, d));
    }
  // Stalactites and stalagmites, then crystals.
  for (int k = 0; k < 18; ++k) {
    int x = Hash(k, 0, 56) % 320, h = 20 + Hash(k, 1, 56) % 50, w = 4 + Hash(k, 2, 56) % 8;
    // Each stalactite narrows from 2w+1 pixels at row 0 to 1 at row h-1. For example, w = 6 and h
    // = 30 give width 13 at r = 0 and width 7 at r = 15.
    for (int r = 0; r < h; ++r) c.Fill(x - w * (h - r) / h, r, 2 * w * (h - r) / h + 1, 1, Rgb(44, 36, 44));
  }
  for (int y = 170; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      c.Put(x, y, Hash(x / 2, y / 2, 57) % 7 == 0 ? Rgb(72, 64, 72) : Rgb(56, 48, 56));
  for (int k = 0; k < 7; ++k) {
    int x = 20 + Hash(k, 0, 58) % 280, base = 172 + Hash(k, 1, 58) % 20, h = 12 + Hash(k, 2, 58) % 18;
    for (int r = 0; r < h; ++r) {
      // half grows from 1 at the crystal's tip to at most 4 at its base. For h = 12, r = 11 gives
      // 44/12 + 1 = 4. The top third is the pale tone.
      int half = std::max(1, (r * 4) / h + 1);
      c.Fill(x - half, base - h + r, 2 * half, 1, r < h / 3 ? Rgb(200, 248, 255) : Rgb(80, 192, 232));
    }
  }
  SavePicture(c, root, "Backdrop/Cave.png");
}

// Two frames for a terrain's scrolling background, both looping sideways: a dusk sky over
// hills (opaque), and mist on the transparent colour that drifts over it (loops both ways).
void MakeFrames(const std::string& root) {
  // kTurn is one sine period across 320 columns. Because each wave uses a whole multiple of it,
  // every wave repeats at x = 320 and the frame tiles sideways. The mist's 2*M_PI/240 terms do the
  // same for rows.
  constexpr double kTurn = 2 * M_PI / 320;
  TArtCanvas dusk(320, 240);
  SkyGradient(dusk, 140, Rgb(56, 40, 112), Rgb(248, 160, 96));
  for (int i = 0; i < 40; ++i) {
    const int x = Hash(i, 5, 71) % 320, y = Hash(i, 6, 71) % 60;
    dusk.Put(x, y, i % 4 ? Rgb(200, 176, 240) : Rgb(255, 255, 255));
  }
  for (int x = 0; x < 320; ++x) {
    const int far = 112 + static_cast<int>(12 * std::sin(x * kTurn * 2) + 6 * std::sin(x * kTurn * 5 + 1));
    const int near = 134 + static_cast<int>(8 * std::sin(x * kTurn * 3 + 2) + 4 * std::sin(x * kTurn * 7));
    for (int y = far; y < 240; ++y) dusk.Put(x, y, Rgb(104, 72, 128));
    for (int y = near; y < 240; ++y) {
      const double depth = (y - near) / 100.0;
      dusk.PutDither(x, y, Rgb(72, 96, 72), Rgb(40, 56, 48), std::min(1.0, depth));
    }
  }
  SavePicture(dusk, root, "Frame/Dusk.png");

  TArtCanvas mist(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const double n = std::sin(x * kTurn * 2 + std::sin(y * 2 * M_PI / 240 * 2) * 1.5) *
                       std::sin(y * 2 * M_PI / 240 * 3 + std::sin(x * kTurn));
      const double density = std::max(0.0, n - 0.35) * 1.2;
      // Pixels are painted only where Bayer falls below density*0.6, so thin mist is a sparse
      // ordered dither. Everything else stays the transparent colour.
      if (Bayer(x, y) < density * 0.6)
        mist.Put(x, y, density > 0.5 ? Rgb(236, 232, 248) : Rgb(200, 196, 228));
    }
  SavePicture(mist, root, "Frame/Mist.png");
}

// ---------------------------------------------------------------- battle animation sheet
// Five rows of five 96 x 96 cells: a slash, fire, ice, healing and an impact.
void MakeEffects(const std::string& root) {
  TArtCanvas c(480, 480);
  const TEffect rows[5] = {TEffect::Slash, TEffect::Fire, TEffect::Ice, TEffect::Heal, TEffect::Impact};
  for (int f = 0; f < 5; ++f)
    for (int row = 0; row < 5; ++row) DrawEffectCell(c, 96 * f, 96 * row, rows[row], f, 5);
  SavePicture(c, root, "Battle/Effects.png");
}

// Battlers for the side view: per hero, rows of three 48 x 48 frames (standing, attacking,
// hit, casting, dead).
}  // namespace

// Each picture is drawn and saved on its own. Because SavePicture throws on a failed write, a
// failure here skips the pictures after it.
void MakeBattleArt(const std::string& root) {
  MakeSlime(root);
  MakeBat(root);
  MakeGoblin(root);
  MakeWisp(root);
  MakeGolem(root);
  MakeMeadow(root);
  MakeForest(root);
  MakeCave(root);
  MakeFrames(root);
  MakeEffects(root);
}

void MakeScenery(const std::string& root) {
  TArtCanvas c(320, 240);
  // Night sky with two faint nebulae; loops both ways (the noise is periodic).
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      // Both terms use whole periods over 320 columns and 240 rows, which is what lets the
      // panorama loop.
      double n = std::sin(x * 2 * M_PI / 320 * 2 + std::sin(y * 2 * M_PI / 240 * 3)) *
                 std::sin(y * 2 * M_PI / 240 * 2 + 1);
      c.PutDither(x, y, Rgb(8, 8, 28), Rgb(48, 24, 80), std::max(0.0, n) * 0.8);
    }
  for (int i = 0; i < 160; ++i) {
    int x = Hash(i, 3, 61) % 320, y = Hash(i, 4, 61) % 240;
    c.Put(x, y, i % 9 == 0 ? Rgb(255, 255, 255) : i % 3 == 0 ? Rgb(176, 200, 255) : Rgb(120, 120, 176));
  }
  SavePicture(c, root, "Panorama/Starlight.png");

  // A picture for scripts to show: a crescent moon with a halo, on the transparent colour.
  TArtCanvas moon(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // The crescent is the disc of radius 22 minus a disc of radius 18 centred up and to the
      // right. The halo ring from radius 22 to 30 fades outward as (30 - r)/8 falls from 1 to 0.
      const double r = std::hypot(x - 31.5, y - 31.5), cut = std::hypot(x - 42.0, y - 24.0);
      if (r < 22 && cut >= 18)
        moon.PutDither(x, y, Rgb(252, 240, 180), Rgb(220, 196, 120), std::max(0.0, (x - 16) / 40.0));
      else if (r < 30 && r >= 22)
        moon.PutDither(x, y, Rgb(64, 72, 120), Rgb(120, 128, 176), (30 - r) / 8);
    }
  SavePicture(moon, root, "Picture/Moon.png");
}
