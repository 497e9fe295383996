// Stand-ins of battle and scenery pictures: monsters shaped and coloured by their name,
// battle animation sheets of short bursts, backgrounds of sky and ground from the words
// of their name, quiet gradients for panoramas, and the game's title on a plain ground.
#include <algorithm>
#include <cmath>

#include "base/TextEncoding.h"
#include "database/LD_Animation.h"
#include "database/LD_DataBase.h"
#include "graphics/GlintBitmap.h"
#include "resources/GR_ArtBattle.h"
#include "resources/GR_Font.h"
#include "resources/GR_StandInParts.h"

namespace StandIns {

using namespace Art;
using namespace Art::Colours;

namespace {

// DrawMonster takes the body colour from (seed >> 4) % 12 and the cloth colour from (seed >> 8) %
// 12, so both come from different bits of one seed. DrawTitle takes its colour from seed % 12.
constexpr TRgb kBodies[12] = {Rgb(72, 200, 176), Rgb(120, 80, 152), Rgb(112, 168, 72), Rgb(200, 88, 64),
                              Rgb(80, 120, 208), Rgb(200, 168, 72), Rgb(168, 88, 168), Rgb(136, 128, 120),
                              Rgb(64, 160, 112), Rgb(216, 120, 48), Rgb(96, 96, 176),  Rgb(176, 64, 96)};

// The order of these six values matters, because ShapeOf's fallback casts seed % 6 straight to a
// TShape.
enum class TShape { Blob, Flier, Beast, Humanoid, Spirit, Giant };

// The word lists are tried in this order and the first match wins, so a name on both the flier and
// giant lists becomes a Flier. Only a name on no list falls back to the seed: for example, seed 14
// gives 14 % 6 = 2, which is Beast.
TShape ShapeOf(const std::string& name, uint32_t seed) {
  if (HasWord(name, {"slime", "jelly", "blob", "ooze", "pudding", "mold"})) return TShape::Blob;
  if (HasWord(name, {"bat", "bird", "wing", "harpy", "wasp", "bee", "fly", "hawk", "eagle", "crow", "moth"}))
    return TShape::Flier;
  if (HasWord(name, {"wolf", "dog", "cat", "rat", "boar", "bear", "beast", "lion", "tiger", "hound", "fox",
                     "lizard", "snake", "spider", "scorpion", "crab"}))
    return TShape::Beast;
  if (HasWord(name, {"ghost", "wisp", "spirit", "phantom", "soul", "flame", "wraith", "spectre", "specter"}))
    return TShape::Spirit;
  if (HasWord(name,
              {"dragon", "golem", "giant", "titan", "demon", "lord", "king", "boss", "behemoth", "hydra"}))
    return TShape::Giant;
  if (HasWord(name, {"goblin", "orc", "knight", "soldier", "bandit", "thief", "man", "skeleton", "zombie",
                     "mage", "witch", "warrior", "imp", "troll", "ogre"}))
    return TShape::Humanoid;
  return static_cast<TShape>(seed % 6);
}

// A flat dark ellipse at the foot is drawn first as the ground shadow. The body and head ellipses
// go over it, and the mouth is a one-pixel row in the body colour at 0.4.
void Blob(TArtCanvas& c, int w, int h, TRgb body) {
  c.FillEllipse(w / 2.0, h - 4, w * 0.42, 3, Rgb(24, 40, 40));
  ShadedEllipse(c, w / 2.0, h * 0.62, w * 0.42, h * 0.34, body);
  ShadedEllipse(c, w / 2.0, h * 0.36, w * 0.2, h * 0.16, body);
  Eyes(c, static_cast<int>(w * 0.32), static_cast<int>(h * 0.52), static_cast<int>(w * 0.26),
       Rgb(24, 40, 48));
  c.Fill(static_cast<int>(w * 0.44), static_cast<int>(h * 0.72), static_cast<int>(w * 0.14), 1,
         Scale(body, 0.4));
}

// The wings are drawn one column at a time outward from the middle: s = 0 goes left from cx - 1
// and s = 1 goes right from cx, so the two sides mirror. Every eighth column is darker. The body
// ellipse comes afterwards and covers the wings' inner ends.
void Flier(TArtCanvas& c, int w, int h, TRgb body) {
  const TRgb wing = Scale(body, 0.85), wingDark = Scale(body, 0.55);
  const int cx = w / 2;
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k < cx - 2; ++k) {
      const int x = s ? cx + k : cx - 1 - k;
      // The top edge sinks by k/3 and then rises past two thirds of the half width. For example,
      // with w = 80, cx is 40 and the turn comes at k = 26; at k = 30 the top is int(h*0.2) + 10 -
      // 4.
      const int top = static_cast<int>(h * 0.2) + k / 3 - (k > cx * 2 / 3 ? (k - cx * 2 / 3) : 0);
      const int bottom = static_cast<int>(h * 0.55 + 4 * std::sin(k * 0.8)) - k / 4;
      for (int y = top; y < bottom; ++y) c.Put(x, y, k % 8 == 7 ? wingDark : wing);
    }
  ShadedEllipse(c, cx, h * 0.5, w * 0.14, h * 0.26, body);
  Eyes(c, cx - 6, static_cast<int>(h * 0.42), 8, Rgb(255, 64, 64));
}

// The legs and tail are filled before the body ellipse, so the body hides their upper ends. The
// four legs start at 0.22, 0.38, 0.54 and 0.70 of the width.
void Beast(TArtCanvas& c, int w, int h, TRgb body) {
  const TRgb dark = Scale(body, 0.6);
  for (int leg = 0; leg < 4; ++leg)
    c.Fill(static_cast<int>(w * (0.22 + leg * 0.16)), static_cast<int>(h * 0.62), 5,
           static_cast<int>(h * 0.3), dark);
  c.Line(static_cast<int>(w * 0.16), static_cast<int>(h * 0.5), 2, static_cast<int>(h * 0.3), dark);  // tail
  ShadedEllipse(c, w * 0.45, h * 0.55, w * 0.32, h * 0.2, body);
  ShadedEllipse(c, w * 0.78, h * 0.38, w * 0.16, h * 0.16, body);
  c.Fill(static_cast<int>(w * 0.72), static_cast<int>(h * 0.18), 4, 6, body);  // ears
  c.Fill(static_cast<int>(w * 0.84), static_cast<int>(h * 0.18), 4, 6, body);
  Eyes(c, static_cast<int>(w * 0.72), static_cast<int>(h * 0.34), 9, Rgb(200, 32, 32));
  c.Fill(static_cast<int>(w * 0.8), static_cast<int>(h * 0.46), static_cast<int>(w * 0.1), 2,
         Rgb(48, 24, 24));
}

// This is the only shape that uses the second colour: cloth for the torso, body for the arms and
// head, and legs at 0.8 of the body colour. The last line runs in WoodDark from (0.84w, 0.7h) up
// to (0.94w, 0.2h).
void Humanoid(TArtCanvas& c, int w, int h, TRgb body, TRgb cloth) {
  const TRgb skinDark = Scale(body, 0.8);
  c.Fill(static_cast<int>(w * 0.34), static_cast<int>(h * 0.68), static_cast<int>(w * 0.1),
         static_cast<int>(h * 0.26), skinDark);
  c.Fill(static_cast<int>(w * 0.54), static_cast<int>(h * 0.68), static_cast<int>(w * 0.1),
         static_cast<int>(h * 0.26), skinDark);
  ShadedEllipse(c, w * 0.5, h * 0.58, w * 0.22, h * 0.2, cloth);
  ShadedEllipse(c, w * 0.2, h * 0.56, w * 0.07, h * 0.16, body);
  ShadedEllipse(c, w * 0.8, h * 0.56, w * 0.07, h * 0.16, body);
  ShadedEllipse(c, w * 0.5, h * 0.28, w * 0.18, h * 0.17, body);
  Eyes(c, static_cast<int>(w * 0.38), static_cast<int>(h * 0.24), static_cast<int>(w * 0.16),
       Rgb(200, 32, 32));
  c.Fill(static_cast<int>(w * 0.42), static_cast<int>(h * 0.36), static_cast<int>(w * 0.16), 2,
         Rgb(48, 24, 24));
  c.Line(static_cast<int>(w * 0.84), static_cast<int>(h * 0.7), static_cast<int>(w * 0.94),
         static_cast<int>(h * 0.2), WoodDark);
}

// The shape is worked out per pixel. u and v are the pixel's offsets from (w/2, 0.42h) in units of
// 0.34w and 0.32h, so u*u + v*v <= 1 is an ellipse. Below 0.55h that limit wobbles with a sine,
// and below roughly 0.9h the shape is cut off in a wave. The PutDither weight grows with distance
// from a point up and left of the centre.
void Spirit(TArtCanvas& c, int w, int h, TRgb body) {
  const TRgb light = Mix(body, Rgb(255, 255, 255), 0.7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = (x + 0.5 - w / 2.0) / (w * 0.34), v = (y + 0.5 - h * 0.42) / (h * 0.32);
      const double tail = y > h * 0.55 ? std::sin(x * 0.5 + y * 0.2) * 0.25 : 0;
      if (u * u + v * v <= 1 + tail && y < h * 0.9 - 4 * std::sin(x * 0.6))
        c.PutDither(x, y, light, body, std::hypot(u + 0.3, v + 0.4) * 0.8);
    }
  c.FillEllipse(w * 0.38, h * 0.38, 3, 4, Rgb(24, 16, 48));
  c.FillEllipse(w * 0.62, h * 0.38, 3, 4, Rgb(24, 16, 48));
  c.FillEllipse(w * 0.5, h * 0.54, 3, 4, Rgb(24, 16, 48));
}

// The feet, torso, arms and head are drawn as shaded ellipses, followed by two yellow eye blocks
// and a pale circle on the chest that is drawn last.
void Giant(TArtCanvas& c, int w, int h, TRgb body) {
  ShadedEllipse(c, w * 0.32, h * 0.9, w * 0.12, h * 0.08, body);
  ShadedEllipse(c, w * 0.68, h * 0.9, w * 0.12, h * 0.08, body);
  ShadedEllipse(c, w * 0.5, h * 0.6, w * 0.3, h * 0.26, body);
  ShadedEllipse(c, w * 0.16, h * 0.6, w * 0.11, h * 0.18, body);
  ShadedEllipse(c, w * 0.84, h * 0.6, w * 0.11, h * 0.18, body);
  ShadedEllipse(c, w * 0.5, h * 0.26, w * 0.17, h * 0.14, body);
  c.Fill(static_cast<int>(w * 0.4), static_cast<int>(h * 0.24), 6, 4, Rgb(255, 200, 64));
  c.Fill(static_cast<int>(w * 0.55), static_cast<int>(h * 0.24), 6, 4, Rgb(255, 200, 64));
  c.FillCircle(w * 0.5, h * 0.62, w * 0.06, Mix(body, Rgb(255, 255, 255), 0.6));
}

// Sky and ground of a battle background or a panorama, by the words of its name.
struct TScenery {
  // SkyTop and SkyLow are the two ends of the sky gradient, GroundFar is the ground at the
  // horizon, Ground is the ground at the bottom, and Hills is the colour of the hill band. A brace
  // list of five colours keeps Enclosed false and Clouds true.
  TRgb SkyTop, SkyLow, Ground, GroundFar, Hills;
  bool Enclosed = false;  // a cave or a room: walls instead of sky
  bool Clouds = true;
};

// The first list that matches wins, so a name on both the forest list and the night list gets
// forest scenery. A name on no list gets grass under a blue sky.
TScenery SceneryOf(const std::string& name) {
  if (HasWord(name, {"cave", "dungeon", "mine", "tunnel", "crypt", "sewer", "ruin"}))
    return {Rgb(84, 72, 80), Rgb(20, 16, 24), Rgb(56, 48, 56), Rgb(72, 64, 72), Rgb(44, 36, 44), true, false};
  if (HasWord(name, {"castle", "house", "room", "inside", "indoor", "hall", "temple", "church", "tower",
                     "shop", "inn", "palace"}))
    return {Rgb(150, 140, 130),
            Rgb(96, 88, 84),
            Rgb(120, 92, 64),
            Rgb(150, 116, 84),
            Rgb(110, 100, 96),
            true,
            false};
  if (HasWord(name, {"sea", "ocean", "ship", "beach", "coast", "lake", "water", "river", "boat"}))
    return {Rgb(72, 136, 232), Rgb(196, 228, 252), Rgb(56, 128, 216), Rgb(40, 96, 180), Rgb(112, 152, 176)};
  if (HasWord(name, {"desert", "sand", "dune", "waste"}))
    return {Rgb(96, 160, 232), Rgb(240, 228, 200), Sand, SandDark, Rgb(200, 168, 120)};
  if (HasWord(name, {"snow", "ice", "glacier", "winter", "frost"}))
    return {Rgb(150, 176, 216), Rgb(232, 240, 252), Rgb(236, 240, 248), Rgb(196, 208, 228),
            Rgb(176, 192, 216)};
  if (HasWord(name, {"forest", "wood", "tree", "jungle"}))
    return {Rgb(120, 176, 200), Rgb(200, 232, 200), Mix(Grass, LeafDark, 0.4), LeafDark, Rgb(48, 104, 64)};
  if (HasWord(name, {"mountain", "cliff", "rock", "hill", "peak"}))
    return {Rgb(96, 144, 216), Rgb(208, 224, 240), RockLight, Rock, Rgb(120, 112, 128)};
  // The night and sunset entries stay open, but they turn the clouds off, unlike the outdoor
  // entries above.
  if (HasWord(name, {"night", "dark", "evil", "hell", "demon", "space", "star", "void"}))
    return {Rgb(8, 8, 28), Rgb(48, 24, 80), Rgb(40, 36, 56), Rgb(56, 48, 72), Rgb(28, 24, 44), false, false};
  if (HasWord(name, {"sunset", "dusk", "evening", "twilight"}))
    return {Rgb(56, 40, 112),
            Rgb(248, 160, 96),
            Rgb(72, 96, 72),
            Rgb(40, 56, 48),
            Rgb(104, 72, 128),
            false,
            false};
  if (HasWord(name, {"town", "city", "village", "street"}))
    return {Rgb(72, 136, 232), Rgb(196, 228, 252), Stone, StoneDark, Rgb(150, 120, 110)};
  return {Rgb(72, 136, 232), Rgb(196, 228, 252), Grass, GrassDark, Rgb(112, 152, 176)};
}

// The range is split into six bands: u runs from 0 to 6, band is its whole part, and the fraction
// dithers between two neighbouring mixes, so only seven mixes ever appear. For example, with top 0
// and bottom 240, y = 100 gives u = 2.5, which is halfway between the mixes at 2/6 and 3/6.
// Clamping span to at least 1 prevents a division by zero.
void Gradient(TArtCanvas& c, int top, int bottom, TRgb from, TRgb to) {
  const int span = std::max(1, bottom - top);
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < c.Width(); ++x) {
      const double u = 6.0 * (y - top) / span;
      const int band = static_cast<int>(u);
      c.PutDither(x, y, Mix(from, to, band / 6.0), Mix(from, to, (band + 1) / 6.0), u - band);
    }
}

// A matching word gives every row the same effect. Otherwise the rows cycle through all five
// effects starting from the seed: seed 7 makes row 0 Fire (7 % 5 = 2) and row 1 Ice.
TEffect EffectOf(const std::string& name, int row) {
  if (HasWord(name, {"fire", "flame", "burn", "heat", "blaze", "explo"})) return TEffect::Fire;
  if (HasWord(name, {"ice", "frost", "cold", "snow", "freez", "water", "aqua", "wave"})) return TEffect::Ice;
  if (HasWord(name, {"heal", "cure", "life", "recover", "holy", "light", "revive", "potion"}))
    return TEffect::Heal;
  if (HasWord(name, {"slash", "sword", "blade", "cut", "claw", "wind", "gust", "edge", "axe"}))
    return TEffect::Slash;
  if (HasWord(name, {"thunder", "bolt", "spark", "elec", "hit", "punch", "blow", "strike", "earth", "rock",
                     "quake", "bash", "impact"}))
    return TEffect::Impact;
  static constexpr TEffect kRows[5] = {TEffect::Impact, TEffect::Slash, TEffect::Fire, TEffect::Ice,
                                       TEffect::Heal};
  return kRows[(NameSeed(name) + static_cast<uint32_t>(row)) % 5];
}

}  // namespace

// The file name supplies the seed, the colours and the size. For the shape, the name of the first
// database monster using this file is appended, separated by a space.
void DrawMonster(const TSource& source, const std::string& name, TGlintBitmap& bitmap) {
  // The monster's own name speaks of its shape where the file's does not.
  std::string words = name;
  if (source.DataBase)
    for (size_t i = 0; i < source.DataBase->Monsters.Count(); ++i) {
      const TLcfMonsterItem& monster = *source.DataBase->Monsters.ItemAt(i);
      if (SameName(monster.FileName, name)) {
        words += " " + monster.Name;
        break;
      }
    }
  const uint32_t seed = NameSeed(name);
  const TShape shape = ShapeOf(words, seed);
  const TRgb body = kBodies[(seed >> 4) % 12], cloth = kBodies[(seed >> 8) % 12];
  // Each shape has a base size, and the seed then adds 0, 8 or 16 pixels to each side. For
  // example, (seed >> 12) % 3 = 2 widens a 64-wide Humanoid to 80.
  int w = 64, h = 64;
  switch (shape) {
    case TShape::Blob:
      w = 56, h = 48;
      break;
    case TShape::Flier:
      w = 80, h = 56;
      break;
    case TShape::Beast:
      w = 96, h = 72;
      break;
    case TShape::Humanoid:
      w = 64, h = 88;
      break;
    case TShape::Spirit:
      w = 56, h = 72;
      break;
    case TShape::Giant:
      w = 128, h = 128;
      break;
  }
  // Names of one shape still differ in size a little.
  w += static_cast<int>((seed >> 12) % 3) * 8;
  h += static_cast<int>((seed >> 14) % 3) * 8;
  TArtCanvas c(w, h);
  switch (shape) {
    case TShape::Blob:
      Blob(c, w, h, body);
      break;
    case TShape::Flier:
      Flier(c, w, h, body);
      break;
    case TShape::Beast:
      Beast(c, w, h, body);
      break;
    case TShape::Humanoid:
      Humanoid(c, w, h, body, cloth);
      break;
    case TShape::Spirit:
      Spirit(c, w, h, body);
      break;
    case TShape::Giant:
      Giant(c, w, h, body);
      break;
  }
  c.Outline(0, 0, w, h, Ink);
  c.ToBitmap(bitmap);
}

// The number of rows comes from the highest cell index used in any frame of any animation on this
// sheet. For example, a highest index of 23 gives 23/5 + 1 = 5 rows; when nothing uses the sheet,
// the index stays 0 and the sheet gets the minimum of 4 rows.
void DrawAnimationSheet(const TSource& source, const std::string& name, int cell, TGlintBitmap& bitmap) {
  // Five cells a row; as many rows as the animations that use the sheet reach.
  int highest = 0;
  if (source.DataBase)
    for (size_t a = 0; a < source.DataBase->Animations.Count(); ++a) {
      const TLcfAnimationItem& animation = *source.DataBase->Animations.ItemAt(a);
      if (!SameName(animation.FileName, name)) continue;
      for (size_t f = 0; f < animation.Frames.Count(); ++f)
        for (size_t i = 0; i < animation.Frames.ItemAt(f)->Cells.Count(); ++i)
          highest = std::max(highest, animation.Frames.ItemAt(f)->Cells.ItemAt(i)->Cell);
    }
  const int Rows = std::clamp(highest / 5 + 1, 4, 20);
  TArtCanvas c(5 * cell, Rows * cell);
  // The inset centres a 96-pixel effect in each cell: cell 128 gives an inset of 16, and a cell
  // narrower than 96 gives a negative inset.
  const int inset = (cell - 96) / 2;
  for (int row = 0; row < Rows; ++row) {
    const TEffect effect = EffectOf(name, row);
    for (int f = 0; f < 5; ++f) DrawEffectCell(c, cell * f + inset, cell * row + inset, effect, f, 5);
  }
  c.ToBitmap(bitmap);
}

// The order of drawing is sky gradient down to the horizon, then clouds, then hills, then ground.
// Enclosed scenery moves the horizon from row 130 to row 150.
void DrawBackdrop(const std::string& name, TGlintBitmap& bitmap) {
  const TScenery s = SceneryOf(name);
  TArtCanvas c(320, 240);
  const int horizon = s.Enclosed ? 150 : 130;
  Gradient(c, 0, horizon, s.SkyTop, s.SkyLow);
  if (s.Clouds) {
    const uint32_t seed = NameSeed(name);
    // The seed places the two clouds, at x 20..79 and x 180..239.
    Cloud(c, 20 + seed % 60, 40, 12);
    Cloud(c, 180 + (seed >> 8) % 60, 26, 9);
  }
  for (int x = 0; x < 320; ++x) {
    // The two sines add up to at most 15, so the tops of the hills lie between about horizon - 33
    // and horizon - 3.
    const int far = horizon - 18 + static_cast<int>(10 * std::sin(x * 0.025) + 5 * std::sin(x * 0.07 + 2));
    for (int y = far; y < horizon; ++y) c.Put(x, y, s.Hills);
  }
  for (int y = horizon; y < 240; ++y) {
    // The ground starts as GroundFar at the horizon and reaches full Ground two thirds of the way
    // down, because depth * 1.5 is capped at 1.
    const double depth = (y - horizon) / static_cast<double>(240 - horizon);
    for (int x = 0; x < 320; ++x) c.PutDither(x, y, s.GroundFar, s.Ground, std::min(1.0, depth * 1.5));
  }
  c.ToBitmap(bitmap);
}

// Only the sky colours are used here, spread over the full height; the ground and hill colours are
// ignored.
void DrawPanorama(const std::string& name, TGlintBitmap& bitmap) {
  const TScenery s = SceneryOf(name);
  TArtCanvas c(320, 240);
  Gradient(c, 0, 240, s.SkyTop, s.SkyLow);
  c.ToBitmap(bitmap);
}

void DrawTitle(const TSource& source, const std::string& name, bool gameOver, TGlintBitmap& bitmap) {
  TArtCanvas c(320, 240);
  // When the game title is empty, the picture name is used as the seed. The game-over picture uses
  // a fixed dark gradient and red ink instead.
  const uint32_t seed = NameSeed(source.GameTitle.empty() ? name : source.GameTitle);
  const TRgb top = gameOver ? Rgb(24, 8, 16) : kBodies[seed % 12];
  Gradient(c, 0, 240, Scale(top, gameOver ? 1.0 : 0.45), gameOver ? Rgb(4, 4, 8) : Scale(top, 0.12));
  // The title in the game's own font, twice the size of window text where it fits.
  const std::string& text = source.GameTitle;
  TLcfFont font(source.CodePage);
  struct TChar {
    std::string Bytes;
    int Width;
  };
  std::vector<TChar> chars;
  int width = 0;
  for (size_t pos = 0; pos < text.size();) {
    // The code page gives each character's byte length. It is clamped to at least 1 and to no more
    // than the bytes left, so the loop always advances and never reads past the end. Characters
    // longer than one byte get 12 pixels, single bytes 6.
    const size_t length = std::clamp<size_t>(
        static_cast<size_t>(TextEncoding::CharLength(source.CodePage, text, pos)), 1, text.size() - pos);
    chars.push_back({text.substr(pos, length), length > 1 ? 12 : 6});
    width += chars.back().Width;
    pos += length;
  }
  // Double size is used only when the doubled width fits in 296 pixels, which leaves 12 pixels on
  // each side. For example, 20 single-byte characters are 120 pixels wide, doubled to 240, so they
  // are drawn at double size.
  const int scale = width * 2 <= 296 ? 2 : 1;
  const TRgb ink = gameOver ? Rgb(200, 64, 64) : Rgb(252, 248, 232), shadow = Rgb(16, 12, 20);
  // The title is centred; a title wider than 320 pixels at scale 1 starts at a negative x.
  int x = (320 - width * scale) / 2;
  const int y = gameOver ? 104 : 72;
  const int left = x;
  // Pass 0 draws the shadow one pixel down and to the right, and pass 1 draws the ink at its true
  // place on top, so the shadow has to come first.
  for (int pass = 0; pass < 2; ++pass) {
    x = left;
    for (const TChar& ch : chars) {
      const TLcfGlyph& glyph = font.Glyph(ch.Bytes);
      for (int gy = 0; gy < 12; ++gy)
        for (int gx = 0; gx < ch.Width; ++gx)
          if (glyph.Ink(gx, gy))
            c.Fill(x + gx * scale + 1 - pass, y + gy * scale + 1 - pass, scale, scale, pass ? ink : shadow);
      x += ch.Width * scale;
    }
  }
  // The rule is drawn 8 pixels below the text, in a colour halfway between the ink and the top
  // colour.
  c.Fill(60, y + 12 * scale + 8, 200, 1, Mix(ink, top, 0.5));
  c.ToBitmap(bitmap);
}

}  // namespace StandIns
