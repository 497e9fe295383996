/*
 * Holds indexed pictures in which every colour call goes through C, which finds or appends a
 * palette entry; index 0 stays the transparent key. Pixels therefore store only indices. Drawing
 * primitives clip at Set, and Copy translates indices between canvases through the source palette.
 * Mix, Scale, Hash and Bayer serve the art routines. A finished picture leaves either as indexed
 * PNG bytes compressed with zlib, or copied into a TGlintBitmap.
 */
#include "resources/GR_ArtCanvas.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <stdexcept>

#include "graphics/GlintBitmap.h"

namespace Art {

namespace {

int Channel(TRgb c, int shift) {
  return static_cast<int>((c >> shift) & 255);
}

// 5 x 7 capitals: each glyph is seven rows of five characters, '#' is ink.
const std::map<char, const char*>& Font() {
  // Built once on first use and shared by Text afterwards.
  static const std::map<char, const char*> font = {
      {'A', " ### #   ##   #######   ##   ##   #"},  {'B', "#### #   ##   ##### #   ##   ##### "},
      {'C', " ### #   ##    #    #    #   # ### "},  {'D', "#### #   ##   ##   ##   ##   ##### "},
      {'E', "######    #    #### #    #    #####"},  {'F', "######    #    #### #    #    #    "},
      {'G', " ### #   ##    # ####   ##   # ####"},  {'H', "#   ##   ##   #######   ##   ##   #"},
      {'I', " ###   #    #    #    #    #   ### "},  {'J', "  ###   #    #    #    # #  #  ##  "},
      {'K', "#   ##  # # #  ##   # #  #  # #   #"},  {'L', "#    #    #    #    #    #    #####"},
      {'M', "#   ### ### # ##   ##   ##   ##   #"},  {'N', "#   ###  ## # ##  ###   ##   ##   #"},
      {'O', " ### #   ##   ##   ##   ##   # ### "},  {'P', "#### #   ##   ##### #    #    #    "},
      {'Q', " ### #   ##   ##   ## # ##  #  ## #"},  {'R', "#### #   ##   ##### # #  #  # #   #"},
      {'S', " #####    #     ###     #    ##### "},  {'T', "#####  #    #    #    #    #    #  "},
      {'U', "#   ##   ##   ##   ##   ##   # ### "},  {'V', "#   ##   ##   ##   ##   # # #   #  "},
      {'W', "#   ##   ##   ## # ## # ## # # # # "},  {'X', "#   ##   # # #   #   # # #   ##   #"},
      {'Y', "#   ##   # # #   #    #    #    #  "},  {'Z', "#####    #   #   #   #   #    #####"},
      {'0', " ### #   ##  ### # ###  ##   # ### "},  {'1', "  #   ##    #    #    #    #   ### "},
      {'2', " ### #   #    #   #   #   #   #####"},  {'3', " ### #   #    #  ##     ##   # ### "},
      {'4', "   #   ##  # # #  # #####   #    # "},  {'5', "######    ####     #    ##   # ### "},
      {'6', "  ##  #   #    #### #   ##   # ### "},  {'7', "#####    #   #   #   #    #    #   "},
      {'8', " ### #   ##   # ### #   ##   # ### "},  {'9', " ### #   ##   # ####    #   #  ##  "},
      {':', "       ##   ##        ##   ##      "},  {'.', "                          ##   ##  "},
      {'!', "  #    #    #    #    #         #  "},  {'-', "                ###                "},
      {'\'', "  #    #   #                       "}, {' ', "                                   "},
  };
  return font;
}

// Big-endian, as PNG stores its integers.
void PutU32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 255));
}

// A PNG chunk is its data length, then the type and data, then a CRC-32 over the type and data
// only, not over the length.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  PutU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

}  // namespace

// Each channel is interpolated and rounded on its own. For example, Mix(black, white, 0.35) gives
// 255 * 0.35 = 89.25, which becomes 89 per channel. Results stay between the two inputs, so no
// clamp is needed after rounding.
TRgb Mix(TRgb a, TRgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto m = [&](int s) {
    return static_cast<int>(std::lround(Channel(a, s) + (Channel(b, s) - Channel(a, s)) * t));
  };
  return Rgb(m(16), m(8), m(0));
}

TRgb Scale(TRgb c, double f) {
  // Unlike Mix, this can leave the 0..255 range, so each channel is clamped. For example, a
  // channel of 200 at f = 1.5 gives 255.
  auto m = [&](int s) { return std::clamp(static_cast<int>(std::lround(Channel(c, s) * f)), 0, 255); };
  return Rgb(m(16), m(8), m(0));
}

uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h =
      static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

double Bayer(int x, int y) {
  static const int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // Adding 0.5 before dividing gives thresholds from 1/32 to 31/32, so t = 0 never passes and t =
  // 1 always passes. Only the low two bits of x and y matter, so the pattern tiles every 4 pixels.
  return (kMatrix[y & 3][x & 3] + 0.5) / 16.0;
}

TArtCanvas::TArtCanvas(int width, int height, TRgb key)
    : Width_(width), Height_(height), Pixels_(static_cast<size_t>(width) * height, 0), Palette_{key} {}

uint8_t TArtCanvas::C(TRgb rgb) {
  auto found = Index_.find(rgb);
  if (found != Index_.end()) return found->second;
  // With 256 entries the palette is full. The nearest colour by squared RGB distance is cached in
  // Index_, so later calls with the same colour skip the search.
  if (Palette_.size() >= 256) {
    // A full palette: the nearest colour (pictures drawn from outside data cannot
    // always count their colours ahead).
    int best = 1, bestDistance = INT32_MAX;
    // The search starts at entry 1, so a full palette never maps a colour to the transparent index
    // 0.
    for (size_t i = 1; i < Palette_.size(); ++i) {
      int d = 0;
      for (int shift : {16, 8, 0}) {
        const int delta = Channel(Palette_[i], shift) - Channel(rgb, shift);
        d += delta * delta;
      }
      if (d < bestDistance) bestDistance = d, best = static_cast<int>(i);
    }
    Index_.emplace(rgb, static_cast<uint8_t>(best));
    return static_cast<uint8_t>(best);
  }
  Palette_.push_back(rgb);
  const uint8_t index = static_cast<uint8_t>(Palette_.size() - 1);
  Index_.emplace(rgb, index);
  return index;
}

void TArtCanvas::SetPaletteEntry(int index, TRgb rgb) {
  if (index < 0 || index > 255) throw std::runtime_error("palette index out of range");
  if (static_cast<int>(Palette_.size()) <= index) Palette_.resize(index + 1, Rgb(0, 0, 0));
  Palette_[index] = rgb;
  // Lookups find the first entry of a colour, as a search from entry 1 would.
  Index_.clear();
  // Walking from the last entry down to 1 lets the lowest index of a repeated colour be written
  // last, so it is the one kept.
  for (size_t i = Palette_.size(); i-- > 1;) Index_[Palette_[i]] = static_cast<uint8_t>(i);
}

uint8_t TArtCanvas::At(int x, int y) const {
  // Reads outside the picture return 0, which callers such as Copy and Outline treat as
  // transparent.
  if (x < 0 || y < 0 || x >= Width_ || y >= Height_) return 0;
  return Pixels_[static_cast<size_t>(y) * Width_ + x];
}

void TArtCanvas::Set(int x, int y, uint8_t index) {
  // Writes outside the picture are dropped, so every shape is clipped here.
  if (x < 0 || y < 0 || x >= Width_ || y >= Height_) return;
  Pixels_[static_cast<size_t>(y) * Width_ + x] = index;
}

void TArtCanvas::PutDither(int x, int y, TRgb a, TRgb b, double t) {
  // A pixel takes b when t beats its Bayer threshold. At t = 0.5, 8 of each 4 x 4 block take b.
  Put(x, y, t > Bayer(x, y) ? b : a);
}

void TArtCanvas::Fill(int x, int y, int w, int h, TRgb rgb) {
  FillIndex(x, y, w, h, C(rgb));
}

void TArtCanvas::FillIndex(int x, int y, int w, int h, uint8_t index) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, index);
}

void TArtCanvas::Frame(int x, int y, int w, int h, TRgb rgb) {
  Fill(x, y, w, 1, rgb);
  Fill(x, y + h - 1, w, 1, rgb);
  Fill(x, y, 1, h, rgb);
  Fill(x + w - 1, y, 1, h, rgb);
}

void TArtCanvas::Line(int x0, int y0, int x1, int y1, TRgb rgb) {
  uint8_t c = C(rgb);
  // Bresenham's line with a combined error term; both endpoints are drawn. For (0,0) to (3,1): dx
  // = 3, dy = -1, err = 2, giving pixels (0,0), (1,0), (2,1), (3,1).
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void TArtCanvas::FillEllipse(double cx, double cy, double rx, double ry, TRgb rgb) {
  // A zero or negative radius draws nothing.
  if (rx <= 0 || ry <= 0) return;
  uint8_t c = C(rgb);
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
      double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
      // A pixel is filled when its centre lies inside the ellipse.
      if (u * u + v * v <= 1.0) Set(x, y, c);
    }
}

void TArtCanvas::Copy(const TArtCanvas& from, int sx, int sy, int w, int h, int dx, int dy, bool skipZero) {
  // The whole source block is read before any writes, so an overlapping CopySelf reads the
  // original pixels rather than ones it has already moved.
  std::vector<uint8_t> block(static_cast<size_t>(w) * h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) block[static_cast<size_t>(j) * w + i] = from.At(sx + i, sy + j);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      uint8_t v = block[static_cast<size_t>(j) * w + i];
      if (skipZero && v == 0) continue;
      // Indices of another canvas go through its colours.
      Set(dx + i, dy + j, &from == this || v == 0 ? v : C(from.Palette_[v]));
    }
}

void TArtCanvas::MirrorRect(int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j)
    for (int i = 0; i < w / 2; ++i) {
      uint8_t a = At(x + i, j), b = At(x + w - 1 - i, j);
      Set(x + i, j, b);
      Set(x + w - 1 - i, j, a);
    }
}

void TArtCanvas::Outline(int x, int y, int w, int h, TRgb rgb) {
  uint8_t c = C(rgb);
  std::vector<std::pair<int, int>> marks;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      if (At(i, j) != 0) continue;
      // Only pixels inside the rectangle count as opaque neighbours, so sprites next to the
      // rectangle do not grow outlines into it.
      auto inside = [&](int a, int b) { return a >= x && b >= y && a < x + w && b < y + h && At(a, b) != 0; };
      if (inside(i - 1, j) || inside(i + 1, j) || inside(i, j - 1) || inside(i, j + 1))
        marks.emplace_back(i, j);
    }
  // Marks are applied only after the scan, so new outline pixels do not count as opaque neighbours
  // and the outline stays one pixel thick.
  for (auto [i, j] : marks) Set(i, j, c);
}

int TArtCanvas::TextWidth(const std::string& text, int scale, int spacing) {
  if (text.empty()) return 0;
  // For example, "HP" at scale 2 and spacing 1 is 2 * 11 - 1 = 21 pixels, with no trailing
  // spacing.
  return static_cast<int>(text.size()) * (5 * scale + spacing) - spacing;
}

void TArtCanvas::Text(int x, int y, const std::string& text, TRgb rgb, int scale, int spacing) {
  uint8_t c = C(rgb);
  for (char ch : text) {
    auto it = Font().find(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
    if (it != Font().end()) {
      std::string rows = it->second;
      // Padding to 35 characters keeps the 7 x 5 reads in range even if a glyph string were
      // shorter.
      rows.resize(35, ' ');
      for (int r = 0; r < 7; ++r)
        for (int q = 0; q < 5; ++q)
          if (rows[r * 5 + q] == '#') FillIndex(x + q * scale, y + r * scale, scale, scale, c);
    }
    // The pen advances for every character, including ones missing from the font, so the result
    // matches TextWidth.
    x += 5 * scale + spacing;
  }
}

std::string TArtCanvas::PngBytes() const {
  std::string raw;
  raw.reserve(static_cast<size_t>(Width_ + 1) * Height_);
  for (int y = 0; y < Height_; ++y) {
    // Each scanline is one filter-type byte followed by Width_ palette indices.
    raw.push_back(0);  // no filter
    raw.append(reinterpret_cast<const char*>(&Pixels_[static_cast<size_t>(y) * Width_]), Width_);
  }
  uLongf packedSize = compressBound(raw.size());
  std::string packed(packedSize, '\0');
  // compressBound gives enough room for level-9 compression; the string is then cut to the size
  // actually written.
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9) != Z_OK)
    throw std::runtime_error("zlib could not compress a picture");
  packed.resize(packedSize);

  // The eight-byte PNG file signature.
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  PutU32(header, static_cast<uint32_t>(Width_));
  PutU32(header, static_cast<uint32_t>(Height_));
  header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, indexed colour
  PutChunk(out, "IHDR", header);
  std::string palette;
  // One RGB triple per palette entry in order, entry 0 with its key colour, so PLTE is 3 *
  // PaletteSize() bytes long.
  for (TRgb c : Palette_) {
    palette.push_back(static_cast<char>(Channel(c, 16)));
    palette.push_back(static_cast<char>(Channel(c, 8)));
    palette.push_back(static_cast<char>(Channel(c, 0)));
  }
  PutChunk(out, "PLTE", palette);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", "");
  return out;
}

void TArtCanvas::ToBitmap(TGlintBitmap& bitmap) const {
  bitmap.SetFormat(Width_, Height_, 8);
  // Pixel indices are copied unchanged; palette entries past PaletteSize() stay zeroed.
  std::copy(Pixels_.begin(), Pixels_.end(), bitmap.Pixels.begin());
  bitmap.Palette = {};
  for (size_t i = 0; i < Palette_.size(); ++i)
    bitmap.Palette[i] = TGlintPaletteEntry{static_cast<uint8_t>(Channel(Palette_[i], 16)),
                                           static_cast<uint8_t>(Channel(Palette_[i], 8)),
                                           static_cast<uint8_t>(Channel(Palette_[i], 0)), 0};
}

}  // namespace Art
