#pragma once
// An 8-bit indexed picture with its own palette and the few drawing operations that
// pictures drawn by code need (the demo game's art, the stand-ins of missing pictures),
// with an indexed PNG encoder. Everything is deterministic: the same calls give the
// same bytes.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct TGlintBitmap;

namespace Art {

using TRgb = uint32_t;  // 0xRRGGBB

constexpr TRgb Rgb(int r, int g, int b) {
  return (static_cast<TRgb>(r & 255) << 16) | (static_cast<TRgb>(g & 255) << 8) | static_cast<TRgb>(b & 255);
}
// a + (b - a) * t, t in 0..1.
TRgb Mix(TRgb a, TRgb b, double t);
// Lighter (f > 1) or darker (f < 1).
TRgb Scale(TRgb c, double f);

// Small deterministic noise: a hash of position and seed.
uint32_t Hash(int x, int y, uint32_t seed);
// The 4 x 4 ordered-dither threshold of a pixel, in 0..1.
double Bayer(int x, int y);

class TArtCanvas {
 public:
  // Index 0 is the transparent colour; `key` is what it shows where drawn opaque.
  TArtCanvas(int width, int height, TRgb key = Rgb(0, 0, 0));

  int Width() const { return Width_; }
  int Height() const { return Height_; }

  // The palette index of a colour, added on first use; once 256 colours are in use, the
  // nearest one.
  uint8_t C(TRgb rgb);
  // Puts a colour at a given palette index (for layouts that read indices).
  void SetPaletteEntry(int index, TRgb rgb);
  int PaletteSize() const { return static_cast<int>(Palette_.size()); }

  uint8_t At(int x, int y) const;
  TRgb RgbAt(int x, int y) const { return Palette_[At(x, y)]; }
  void Set(int x, int y, uint8_t index);
  void Put(int x, int y, TRgb rgb) { Set(x, y, C(rgb)); }
  // Two colours mixed by ordered dithering: t = 0 all a, t = 1 all b.
  void PutDither(int x, int y, TRgb a, TRgb b, double t);

  void Fill(int x, int y, int w, int h, TRgb rgb);
  void FillIndex(int x, int y, int w, int h, uint8_t index);
  void Frame(int x, int y, int w, int h, TRgb rgb);
  void Line(int x0, int y0, int x1, int y1, TRgb rgb);
  void FillEllipse(double cx, double cy, double rx, double ry, TRgb rgb);
  void FillCircle(double cx, double cy, double r, TRgb rgb) { FillEllipse(cx, cy, r, r, rgb); }
  // Copies a rectangle (raw indices, index 0 included unless `skipZero`).
  void Copy(const TArtCanvas& from, int sx, int sy, int w, int h, int dx, int dy, bool skipZero = false);
  void CopySelf(int sx, int sy, int w, int h, int dx, int dy) { Copy(*this, sx, sy, w, h, dx, dy); }
  void MirrorRect(int x, int y, int w, int h);
  // Every transparent pixel of the rectangle next to an opaque one (4-neighbourhood)
  // becomes `rgb`: a one-pixel outline around sprites.
  void Outline(int x, int y, int w, int h, TRgb rgb);
  // Text in the built-in 5 x 7 capitals font (A-Z, 0-9 and a few signs), scaled.
  void Text(int x, int y, const std::string& text, TRgb rgb, int scale = 1, int spacing = 1);
  static int TextWidth(const std::string& text, int scale = 1, int spacing = 1);

  // The picture as an 8-bit indexed PNG file; raises std::runtime_error on failure.
  std::string PngBytes() const;
  // The picture as the bitmap sheets load from (index 0 keeps its key colour).
  void ToBitmap(TGlintBitmap& bitmap) const;

 private:
  int Width_, Height_;
  std::vector<uint8_t> Pixels_;
  std::vector<TRgb> Palette_;
  std::unordered_map<TRgb, uint8_t> Index_;  // colour -> its first palette entry (from 1)
};

// Colours shared by tiles, people and battle backgrounds.
namespace Colours {
constexpr TRgb Grass = Rgb(92, 168, 72), GrassDark = Rgb(64, 132, 56), GrassLight = Rgb(136, 200, 92);
constexpr TRgb Soil = Rgb(164, 122, 78), SoilDark = Rgb(122, 88, 56), SoilLight = Rgb(196, 160, 108);
constexpr TRgb Sand = Rgb(232, 212, 152), SandDark = Rgb(198, 174, 116);
constexpr TRgb Water = Rgb(56, 128, 216), WaterLight = Rgb(140, 196, 248), WaterDark = Rgb(40, 96, 180);
constexpr TRgb Deep = Rgb(30, 64, 150), DeepLight = Rgb(72, 120, 200);
constexpr TRgb Stone = Rgb(150, 150, 160), StoneDark = Rgb(96, 96, 110), StoneLight = Rgb(196, 196, 204);
constexpr TRgb Rock = Rgb(108, 92, 84), RockDark = Rgb(70, 58, 54), RockLight = Rgb(148, 128, 112);
constexpr TRgb Wood = Rgb(168, 112, 60), WoodDark = Rgb(118, 74, 38), WoodLight = Rgb(204, 150, 92);
constexpr TRgb Leaf = Rgb(48, 120, 56), LeafDark = Rgb(28, 80, 40), LeafLight = Rgb(88, 160, 72);
constexpr TRgb Ink = Rgb(24, 20, 28);
constexpr TRgb Sky = Rgb(120, 176, 240), SkyLight = Rgb(200, 228, 252);
}  // namespace Colours

}  // namespace Art
