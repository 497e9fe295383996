/*
 * Keeps 8-bit indexed sheets with a 256-entry palette and 16-bit RGB565 boards, and moves pixels
 * between them. A sheet turns its palette into a colour table through two tone/flash controls and
 * a brightness. UpdateColorTable rebuilds that table and bumps ColorTableVersion, so palette edits
 * only show after a later rebuild. Each board draw first hands the board's brightness to the
 * sheet, clips source and destination together, then sends indices through TPixelWriter, which
 * skips index 0 on transparent sheets and blends by opacity. Plain, stretched, zoomed, rotated and
 * waved draws all share that write path.
 */
#include "graphics/GlintSheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/Errors.h"
#include "graphics/GlintRows.h"

// ---------------------------------------------------------------------------------- helpers

int RoundEven(double value) {
  // Uses the current rounding mode, which by default sends halves to the even neighbour: 2.5 gives
  // 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(value));
}

namespace {

// One full turn is 256 steps, so step 64 is a quarter turn (sin 1) and step 128 a half turn.
struct TTrigTables {
  std::array<double, 256> Sin{}, Cos{};
  TTrigTables() {
    for (int i = 0; i < 256; ++i) {
      Sin[i] = std::sin(i * std::numbers::pi / 128.0);
      Cos[i] = std::cos(i * std::numbers::pi / 128.0);
    }
  }
};
// Built once, during static initialisation, before any draw can read it.
const TTrigTables Trig;

// Truncates toward zero, so -1.7 gives -1, not -2.
int Trunc(double value) {
  return static_cast<int>(value);
}
int ClampInt(int value, int low, int high) {
  return value < low ? low : (value > high ? high : value);
}

// Clips one axis: position p with partner position q and length len against [0, limit).
void ClipAxis(int& p, int& q, int& len, int limit) {
  // A negative start cuts that much off the front and moves the partner forward by the same
  // amount. Example: p=-3, q=10, len=8 gives p=0, q=13, len=5.
  if (p < 0) {
    len += p;
    q -= p;
    p = 0;
  }
  // Length may end up zero or negative. Callers treat that as nothing to draw.
  if (p + len > limit) len = limit - p;
}

// The pixel write of every sheet-to-board blit, prepared once per blit.
struct TPixelWriter {
  // Table, transparency and alpha are filled in once here and then read for every pixel of the
  // blit.
  TGlintRowWrite How;

  // At full opacity Alpha keeps its initial value and Write copies table colours unblended.
  // Example: opacity 128 gives Alpha 129, and opacity -5 is clamped to 0, giving 1.
  explicit TPixelWriter(const TGlintSheet& sheet) {
    How.Table = sheet.ColorTable.data();
    How.Transparent = sheet.Transparent;
    // Opacities outside 0..255 come from callers' arithmetic; the blend formula only holds inside.
    if (sheet.Opacity < 255) How.Alpha = std::clamp(sheet.Opacity, 0, 255) + 1;
  }

  // One pixel: a = opacity + 1 weighs the source, 257 - a the destination.
  inline void Write(uint16_t& d, uint8_t k) const {
    // Index 0 is the hole colour of a transparent sheet and leaves the board pixel as it was.
    if (How.Transparent && k == 0) return;
    d = How.Alpha ? GlintBlend565(How.Table[k], d, How.Alpha) : How.Table[k];
  }

  // One row of n pixels from consecutive source indices.
  void Row(uint16_t* dst, const uint8_t* src, int n) const { GlintWriteRow(How, dst, src, n); }
};

}  // namespace

// Masking with 255 wraps any angle into one turn, negatives too: -64 & 255 is 192, three quarters
// of a turn.
double SinTable(int angle) {
  return Trig.Sin[angle & 255];
}
double CosTable(int angle) {
  return Trig.Cos[angle & 255];
}

// Clips the source first, then the destination. The destination passes move the source start
// forward by exactly what they cut off the front, so the source end never moves past its limit.
// Returns false when either length ends up at zero or below.
bool ClipBlit(int& sx, int& sy, int& w, int& h, int& dx, int& dy, int sourceWidth, int sourceHeight,
              int destWidth, int destHeight) {
  ClipAxis(sx, dx, w, sourceWidth);
  ClipAxis(sy, dy, h, sourceHeight);
  ClipAxis(dx, sx, w, destWidth);
  ClipAxis(dy, sy, h, destHeight);
  return w > 0 && h > 0;
}

// ---------------------------------------------------------------------------------- colour control

TGlintColorControl::TGlintColorControl(TGlintSheet& owner) : Owner(owner) {}

// 100 is the neutral tone for each channel and for gray, and flash level 0 turns flash off.
void TGlintColorControl::Reset(bool update) {
  SetAll(100, 100, 100, 100, 0, 0, 0, 0, update);
}

// Keeps the current flash settings and changes only the tone.
void TGlintColorControl::SetTone(int red, int green, int blue, int gray, bool update) {
  SetAll(red, green, blue, gray, FlashRed, FlashGreen, FlashBlue, FlashLevel, update);
}

// Keeps the current tone and changes only the flash.
void TGlintColorControl::SetFlash(int red, int green, int blue, int level, bool update) {
  SetAll(Red, Green, Blue, Gray, red, green, blue, level, update);
}

void TGlintColorControl::SetAll(int red, int green, int blue, int gray, int flashRed, int flashGreen,
                                int flashBlue, int flashLevel, bool update) {
  // When nothing changes it returns early, so the table is not rebuilt and its version stays the
  // same.
  if (red == Red && green == Green && blue == Blue && gray == Gray && flashRed == FlashRed &&
      flashGreen == FlashGreen && flashBlue == FlashBlue && flashLevel == FlashLevel)
    return;
  Red = red;
  Green = green;
  Blue = blue;
  Gray = gray;
  FlashRed = flashRed;
  FlashGreen = flashGreen;
  FlashBlue = flashBlue;
  FlashLevel = flashLevel;
  // Passing update=false lets a caller change several settings and rebuild the table once at the
  // end.
  if (update) Owner.UpdateColorTable();
}

// ---------------------------------------------------------------------------------- sheet

TGlintSheet::TGlintSheet()
    : ColorControl1(std::make_unique<TGlintColorControl>(*this)),
      ColorControl2(std::make_unique<TGlintColorControl>(*this)) {}

TGlintSheet::~TGlintSheet() = default;

// A sheet of the same size keeps its pixels. Any other size wipes every pixel to index 0.
void TGlintSheet::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width && height == Height) return;
  Pixels.assign(static_cast<size_t>(width) * height, 0);
  Width = width;
  Height = height;
}

void TGlintSheet::Clear() {
  std::fill(Pixels.begin(), Pixels.end(), 0);
  Palette.fill(TGlintPaletteEntry{});
  ColorTable.fill(0);
  // The table is zeroed here without a rebuild, so the version is bumped by hand to mark the
  // change.
  ++ColorTableVersion;
}

// Width and Height go to zero along with the storage, so a later SetSize with a real size
// allocates again.
void TGlintSheet::FreePixels() {
  Pixels.clear();
  Pixels.shrink_to_fit();
  Width = 0;
  Height = 0;
}

void TGlintSheet::SetPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue) {
  // Indices outside 0..255 are ignored. The colour table is not rebuilt here, so a call to
  // UpdateColorTable must follow.
  if (index < 0 || index > 255) return;
  Palette[index].Red = red;
  Palette[index].Green = green;
  Palette[index].Blue = blue;
}

void TGlintSheet::UpdateColorTable() {
  ++ColorTableVersion;
  const TGlintColorControl& c1 = *ColorControl1;
  const TGlintColorControl& c2 = *ColorControl2;
  // The two controls add up around the neutral 100, clamped to 0..200. Example: 120 and 90 give
  // 110.
  const int R = ClampInt(c1.Red + c2.Red - 100, 0, 200);
  const int G = ClampInt(c1.Green + c2.Green - 100, 0, 200);
  const int B = ClampInt(c1.Blue + c2.Blue - 100, 0, 200);
  const int S = ClampInt(c1.Gray + c2.Gray - 100, 0, 200);
  const int P = Brightness;

  // Above 100 the channel moves toward its maximum, below 100 it scales toward 0. Example: c=20,
  // limit 31, p=150 gives 20 + 11*50/100 = 25.
  auto percent = [](int c, int limit, int p) {
    if (p > 100) return c + (limit - c) * (p - 100) / 100;
    if (p < 100) return c * p / 100;
    return c;
  };
  // A level of 32 gives the flash colour in full and 0 leaves the colour as it is. Green doubles
  // the flash value because it has 6 bits. Example: L=16, r=10, FlashRed=30 gives (480+160)/32 =
  // 20.
  auto flash = [](int& r, int& g, int& b, const TGlintColorControl& control) {
    const int L = control.FlashLevel;
    if (L <= 0) return;
    r = (control.FlashRed * L + (32 - L) * r) / 32;
    g = (control.FlashGreen * 2 * L + (32 - L) * g) / 32;
    b = (control.FlashBlue * L + (32 - L) * b) / 32;
  };

  for (int i = 0; i < 256; ++i) {
    // Channels drop to RGB565 depth first: 5 bits for red and blue, 6 for green.
    int r = Palette[i].Red / 8;
    int g = Palette[i].Green / 4;
    int b = Palette[i].Blue / 8;
    // e is a weighted gray level on the 5-bit scale. Green uses 2e below because it has twice the
    // range.
    const int e = (3 * r + 3 * g + b) / 10;
    // Gray below 100 mixes toward e, so S=0 gives pure gray. Above 100 it pushes away from e, and
    // those results are clamped because they can overshoot.
    if (S < 100) {
      r = (e * (100 - S) + r * S) / 100;
      g = (2 * e * (100 - S) + g * S) / 100;
      b = (e * (100 - S) + b * S) / 100;
    } else if (S > 100) {
      const int tr = 3 * r - 2 * e, tg = 3 * g - 4 * e, tb = 3 * b - 2 * e;
      r = ClampInt((r * (200 - S) + (S - 100) * tr) / 100, 0, 31);
      g = ClampInt((g * (200 - S) + (S - 100) * tg) / 100, 0, 63);
      b = ClampInt((b * (200 - S) + (S - 100) * tb) / 100, 0, 31);
    }
    // The order is fixed: gray, then tone, then each flash in turn, then brightness last, so
    // brightness also dims the flash.
    r = percent(r, 31, R);
    g = percent(g, 63, G);
    b = percent(b, 31, B);
    flash(r, g, b, c1);
    flash(r, g, b, c2);
    r = percent(r, 31, P);
    g = percent(g, 63, P);
    b = percent(b, 31, P);
    // Flash colours and brightness come from callers unchecked; keep the channels in range.
    ColorTable[i] = Rgb565(ClampInt(r, 0, 31), ClampInt(g, 0, 63), ClampInt(b, 0, 31));
  }
}

// The table is rebuilt even when degrees is 0.
void TGlintSheet::RotateHue(int degrees) {
  if (degrees != 0) {
    // Index 0 is left out, so it keeps its colour.
    for (int i = 1; i < 256; ++i) {
      TGlintPaletteEntry& entry = Palette[i];
      const int R = entry.Red, G = entry.Green, B = entry.Blue;
      const int mx = std::max({R, G, B}), mn = std::min({R, G, B});
      const int V = mx;
      // Saturation is scaled to 0..255. Pure grays keep hue 0 and come back unchanged.
      const int S = mx == 0 ? 0 : (mx - mn) * 255 / mx;
      double H = 0;
      if (S != 0) {
        const double d = mx - mn;
        if (R == mx)
          H = (G - B) / d * 60;
        else if (G == mx)
          H = ((B - R) / d + 2) * 60;
        else
          H = ((R - G) / d + 4) * 60;
        if (H < 0) H += 360;
      }
      // Adding 360 after the first modulo brings negatives into range: 350+20 becomes 10, and -30
      // becomes 330.
      H = ((RoundEven(H + degrees) % 360) + 360) % 360;
      double r = V, g = V, b = V;
      if (S > 0) {
        const int k = Trunc(H / 60);
        const double f = H / 60 - k;
        // l is the span between the largest and smallest channel, and m is how far within the
        // current 60-degree sector the hue lies. Example: pure red turned by 120 gives k=2, f=0,
        // low=0, m=0, which is pure green.
        const double l = static_cast<double>(S) * V / 255;
        const double low = V - l;
        const double m = RoundEven(f * l);
        switch (k) {
          case 0:
            r = V, g = low + m, b = low;
            break;
          case 1:
            r = V - m, g = V, b = low;
            break;
          case 2:
            r = low, g = V, b = low + m;
            break;
          case 3:
            r = low, g = V - m, b = V;
            break;
          case 4:
            r = low + m, g = low, b = V;
            break;
          case 5:
            r = V, g = low, b = V - m;
            break;
          default:
            break;
        }
      }
      entry.Red = static_cast<uint8_t>(ClampInt(RoundEven(r), 0, 255));
      entry.Green = static_cast<uint8_t>(ClampInt(RoundEven(g), 0, 255));
      entry.Blue = static_cast<uint8_t>(ClampInt(RoundEven(b), 0, 255));
      // Flags are cleared on every entry that is rewritten.
      entry.Flags = 0;
    }
  }
  UpdateColorTable();
}

void TGlintSheet::LoadFromBitmap(const TGlintBitmap& bitmap, int originX, int originY) {
  // Only 8-bit indexed bitmaps are accepted. The buffer must also hold Width*Height bytes, and a
  // negative height counts as zero.
  if (bitmap.BitsPerPixel != 8) throw EInvalidGraphic("Invalid graphic format");
  if (static_cast<size_t>(bitmap.Width) * std::max(bitmap.Height, 0) > bitmap.Pixels.size())
    throw EInvalidGraphic("Invalid graphic format");
  // With AutoSize the sheet takes the bitmap's size, which wipes its pixels whenever the size
  // changes.
  if (AutoSize) SetSize(bitmap.Width, bitmap.Height);
  // The origin may lie anywhere: clip the source on all four sides.
  int sx = originX, sy = originY, w = Width, h = Height, dx = 0, dy = 0;
  // Sheet pixels that fall outside the bitmap keep their old indices.
  if (ClipBlit(sx, sy, w, h, dx, dy, bitmap.Width, bitmap.Height, Width, Height)) {
    for (int row = 0; row < h; ++row)
      std::memcpy(ScanLine(dy + row) + dx, bitmap.Row(sy + row) + sx, static_cast<size_t>(w));
  }
  // The palette is taken and the table rebuilt even when no pixel was copied.
  Palette = bitmap.Palette;
  UpdateColorTable();
}

void TGlintSheet::Mirror() {
  // Flips each row left to right in place.
  for (int y = 0; y < Height; ++y) std::reverse(ScanLine(y), ScanLine(y) + Width);
}

namespace {
// A rectangle lies wholly inside the sheet (rectangles of no height count as inside).
bool Inside(const TRect& r, int width, int height) {
  // Rectangles with width zero or more pass only when all four edges lie within the sheet.
  if (r.Height() <= 0) return true;
  return r.Left >= 0 && r.Top >= 0 && r.Right <= width && r.Bottom <= height && r.Width() >= 0;
}
}  // namespace

bool TGlintSheet::SameRects(const TRect& a, const TRect& b) const {
  // Rectangles of different sizes never match. Two rectangles of zero height always do.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  if (a.Height() <= 0) return true;
  if (!Inside(a, Width, Height) || !Inside(b, Width, Height)) return false;
  for (int y = 0; y < a.Height(); ++y) {
    // Compares palette indices, not the colours they stand for.
    if (std::memcmp(ScanLine(a.Top + y) + a.Left, ScanLine(b.Top + y) + b.Left,
                    static_cast<size_t>(a.Width())) != 0)
      return false;
  }
  return true;
}

bool TGlintSheet::IsRectClear(const TRect& rect) const {
  // Clear means every index is 0. Solid, below, means no index is 0. A rectangle that leaves the
  // sheet is neither.
  if (rect.Height() <= 0) return true;
  if (!Inside(rect, Width, Height)) return false;
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    const uint8_t* row = ScanLine(y);
    for (int x = rect.Left; x < rect.Right; ++x)
      if (row[x] != 0) return false;
  }
  return true;
}

bool TGlintSheet::IsRectSolid(const TRect& rect) const {
  if (rect.Height() <= 0) return true;
  if (!Inside(rect, Width, Height)) return false;
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    const uint8_t* row = ScanLine(y);
    for (int x = rect.Left; x < rect.Right; ++x)
      if (row[x] == 0) return false;
  }
  return true;
}

void TGlintSheet::FillRect(const TRect& rect, uint8_t index) {
  const int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
  const int right = std::min(rect.Right, Width), bottom = std::min(rect.Bottom, Height);
  // The rectangle is clamped to the sheet. When bottom is at or above top the row loop simply does
  // not run.
  if (right <= left) return;
  for (int y = top; y < bottom; ++y)
    std::memset(ScanLine(y) + left, index, static_cast<size_t>(right - left));
}

void TGlintSheet::Draw(int x, int y, const TGlintSheet& source, const TRect& sourceRect) {
  int sx = sourceRect.Left, sy = sourceRect.Top, w = sourceRect.Width(), h = sourceRect.Height();
  if (!ClipBlit(sx, sy, w, h, x, y, source.Width, source.Height, Width, Height)) return;
  for (int row = 0; row < h; ++row) {
    const uint8_t* src = source.ScanLine(sy + row) + sx;
    uint8_t* dst = ScanLine(y + row) + x;
    // On a transparent source, index 0 leaves the destination unchanged. Otherwise the row is
    // moved whole, and memmove keeps a same-row overlap correct when source is this sheet.
    if (source.Transparent) {
      for (int i = 0; i < w; ++i)
        if (src[i]) dst[i] = src[i];
    } else {
      std::memmove(dst, src, static_cast<size_t>(w));
    }
  }
}

// ---------------------------------------------------------------------------------- board

void TGlintBoard::Resize(int width, int height) {
  FWidth = std::max(width, 0);
  FHeight = std::max(height, 0);
  Pixels.assign(static_cast<size_t>(FWidth) * FHeight, 0);
  // Pitch is in bytes, two per pixel, and is 0 for boards under two rows tall.
  Pitch = FHeight < 2 ? 0 : FWidth * 2;
}

// Goes through Resize even for the same width, so the pixels are always reallocated and zeroed.
void TGlintBoard::SetWidth(int width) {
  Resize(width, FHeight);
}
void TGlintBoard::SetHeight(int height) {
  Resize(FWidth, height);
}

void TGlintBoard::SetSize(int width, int height) {
  // Pixels are reallocated only when the size changes, but they are cleared either way.
  if (width != FWidth || height != FHeight) Resize(width, height);
  Clear();
}

void TGlintBoard::Clear() {
  std::fill(Pixels.begin(), Pixels.end(), 0);
}

void TGlintBoard::FillRect(const TRect& rect, uint8_t red, uint8_t green, uint8_t blue) {
  const int b = Brightness;
  // The same percent rule as the sheet's brightness, applied to 8-bit channels before they are cut
  // down to 565. Example: brightness 50 and red 200 give 100, then 100>>3 is 12.
  auto adjust = [b](int c) {
    if (b < 100) return c * b / 100;
    if (b > 100) return c + (b - 100) * (255 - c) / 100;
    return c;
  };
  const uint16_t colour = Rgb565(ClampInt(adjust(red), 0, 255) >> 3, ClampInt(adjust(green), 0, 255) >> 2,
                                 ClampInt(adjust(blue), 0, 255) >> 3);
  const int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
  const int right = std::min(rect.Right, FWidth), bottom = std::min(rect.Bottom, FHeight);
  if (right <= left) return;
  for (int y = top; y < bottom; ++y) std::fill(ScanLine(y) + left, ScanLine(y) + right, colour);
}

void TGlintBoard::CopyFrom(int x, int y, const TGlintBoard& source, const TRect& sourceRect) {
  int sx = sourceRect.Left, sy = sourceRect.Top, w = sourceRect.Width(), h = sourceRect.Height();
  if (!ClipBlit(sx, sy, w, h, x, y, source.Width(), source.Height(), FWidth, FHeight)) return;
  // Board pixels are two bytes each, hence the doubled byte count.
  for (int row = 0; row < h; ++row)
    std::memmove(ScanLine(y + row) + x, source.ScanLine(sy + row) + sx, static_cast<size_t>(w) * 2);
}

void TGlintBoard::Draw(int x, int y, TGlintSheet& source, const TRect& sourceRect) {
  // Brightness is passed on before any early return, so the sheet has it even when nothing gets
  // drawn.
  source.TakeBrightness(Brightness);
  int sx = sourceRect.Left, sy = sourceRect.Top, w = sourceRect.Width(), h = sourceRect.Height();
  if (!ClipBlit(sx, sy, w, h, x, y, source.Width, source.Height, FWidth, FHeight)) return;
  const TPixelWriter writer(source);
  // The strides are in pixels: FWidth for the board and source.Width for the sheet.
  GlintWriteRect(writer.How, ScanLine(y) + x, FWidth, source.ScanLine(sy) + sx, source.Width, w, h);
}

void TGlintBoard::StretchDraw(const TRect& destRect, TGlintSheet& source, const TRect& sourceRect) {
  const int dw = destRect.Width(), dh = destRect.Height();
  const int sw = sourceRect.Width(), sh = sourceRect.Height();
  // Equal sizes go through the plain Draw path, which passes on brightness itself.
  if (dw == sw && dh == sh) {
    Draw(destRect.Left, destRect.Top, source, sourceRect);
    return;
  }
  source.TakeBrightness(Brightness);
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // Both rectangles clipped together: the destination area whose source lies inside
  // the sheet and which lies inside the board.
  auto range = [](int destStart, int destLen, int srcStart, int srcLen, int srcLimit, int destLimit,
                  int& from, int& to) {
    from = std::max(destStart, 0);
    to = std::min(destStart + destLen, destLimit);
    // Source coordinate of destination d: srcStart + (d - destStart) * srcLen / destLen.
    while (from < to && srcStart + static_cast<int64_t>(from - destStart) * srcLen / destLen < 0) ++from;
    while (to > from && srcStart + static_cast<int64_t>(to - 1 - destStart) * srcLen / destLen >= srcLimit)
      --to;
  };
  int x0, x1, y0, y1;
  range(destRect.Left, dw, sourceRect.Left, sw, source.Width, FWidth, x0, x1);
  range(destRect.Top, dh, sourceRect.Top, sh, source.Height, FHeight, y0, y1);
  if (x1 <= x0 || y1 <= y0) return;
  // Source columns are worked out once. Each row then only gathers indices into a buffer and
  // writes it with the row routine.
  std::vector<int> columns(static_cast<size_t>(x1 - x0));
  for (int X = x0; X < x1; ++X)
    columns[X - x0] = sourceRect.Left + static_cast<int>(static_cast<int64_t>(X - destRect.Left) * sw / dw);
  // The clipping above keeps every column inside the sheet.
  std::vector<uint8_t> indices(columns.size());
  const TPixelWriter writer(source);
  for (int Y = y0; Y < y1; ++Y) {
    const int sy = sourceRect.Top + static_cast<int>(static_cast<int64_t>(Y - destRect.Top) * sh / dh);
    if (sy < 0 || sy >= source.Height) continue;
    const uint8_t* src = source.ScanLine(sy);
    for (int X = x0; X < x1; ++X) indices[X - x0] = src[columns[X - x0]];
    writer.Row(ScanLine(Y) + x0, indices.data(), x1 - x0);
  }
}

void TGlintBoard::ZoomDraw(double x, double y, TGlintSheet& source, const TRect& sourceRect, double halfWidth,
                           double halfHeight, double zoom) {
  // Only an exact 1.0 takes the unscaled path, placing the top-left at the rounded centre minus
  // the half sizes.
  if (zoom == 1.0) {
    Draw(RoundEven(x - halfWidth), RoundEven(y - halfHeight), source, sourceRect);
    return;
  }
  // The destination is centred on (x, y). Example: x=100, halfWidth=16, zoom=2 gives Left 68 and
  // Right 132, which is 64 wide.
  StretchDraw(TRect{RoundEven(x - halfWidth * zoom), RoundEven(y - halfHeight * zoom),
                    RoundEven(x + halfWidth * zoom), RoundEven(y + halfHeight * zoom)},
              source, sourceRect);
}

void TGlintBoard::RotateDraw(double x, double y, TGlintSheet& source, const TRect& sourceRect, double originX,
                             double originY, int angle, double zoom) {
  source.TakeBrightness(Brightness);
  const double z = zoom;
  // Written as !(z > 0) so that a NaN zoom returns too, along with zero and negative values.
  if (!(z > 0)) return;
  const double s = SinTable(angle), c = CosTable(angle);
  const double w = sourceRect.Width(), h = sourceRect.Height();
  // (x0,y0) is where the source's top-left lands once (originX, originY) is placed at (x, y). The
  // other three are the top-right, bottom-left and bottom-right corners, and their bounding box,
  // clamped to the board, is scanned.
  const int x0 = Trunc(x - z * (originX * c - originY * s));
  const int y0 = Trunc(y - z * (originX * s + originY * c));
  const int x1 = Trunc(z * w * c + x0), y1 = Trunc(z * w * s + y0);
  const int x2 = Trunc(x0 - z * h * s), y2 = Trunc(z * h * c + y0);
  const int x3 = Trunc(z * w * c + x2), y3 = Trunc(z * w * s + y2);
  const int left = std::max(std::min({x0, x1, x2, x3}), 0);
  const int right = std::min(std::max({x0, x1, x2, x3}), FWidth) - 1;
  const int top = std::max(std::min({y0, y1, y2, y3}), 0);
  const int bottom = std::min(std::max({y0, y1, y2, y3}), FHeight) - 1;
  if (right < left || bottom < top) return;
  // The source rectangle itself must lie in the sheet for the reads below.
  const int srcLeft = std::max(sourceRect.Left, 0), srcTop = std::max(sourceRect.Top, 0);
  const int srcRight = std::min(sourceRect.Right, source.Width),
            srcBottom = std::min(sourceRect.Bottom, source.Height);
  // This steps the inverse mapping in 16.16 fixed point: moving one board pixel right moves the
  // source position by (c, -s)/z.
  const int32_t du = Trunc(c * 65536 / z), dv = Trunc(-s * 65536 / z);
  const TPixelWriter writer(source);
  for (int Y = top; Y <= bottom; ++Y) {
    // Each row starts again from the exact value at the left edge, so fixed-point rounding error
    // does not build up from row to row.
    int32_t u = Trunc((((left - x) * c + (Y - y) * s) / z + originX + sourceRect.Left) * 65536);
    int32_t v = Trunc(((-s * (left - x) + (Y - y) * c) / z + originY + sourceRect.Top) * 65536);
    uint16_t* dst = ScanLine(Y);
    for (int X = left; X <= right; ++X) {
      // Only the integer halves, as unsigned 16 bits, are used. A slightly negative position gives
      // a value near 65535, which the bounds test turns away for any sheet narrower than that.
      const int su = static_cast<uint16_t>(static_cast<uint32_t>(u) >> 16);
      const int sv = static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16);
      if (su >= srcLeft && su < srcRight && sv >= srcTop && sv < srcBottom)
        writer.Write(dst[X], source.ScanLine(sv)[su]);
      // The step is added in unsigned arithmetic, so it wraps instead of overflowing a signed
      // integer.
      u = static_cast<int32_t>(static_cast<uint32_t>(u) + static_cast<uint32_t>(du));
      v = static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(dv));
    }
  }
}

void TGlintBoard::WaverDraw(int x, int y, TGlintSheet& source, const TRect& sourceRect, double halfWidth,
                            double halfHeight, int amplitude, int periodDivisor, int phase, double zoom) {
  source.TakeBrightness(Brightness);
  const double z = zoom;
  const int W = sourceRect.Width(), H = sourceRect.Height();
  // This box, centred on (x, y), sets the horizontal column mapping and the vertical scale. Rows
  // are then placed from the clipped dstTop.
  const int left = x - Trunc(halfWidth * z), top = y - Trunc(halfHeight * z);
  const int right = x + Trunc(halfWidth * z), bottom = y + Trunc(halfHeight * z);
  if (right <= left || bottom <= top || periodDivisor <= 0 || W <= 0 || H <= 0) return;
  const int drawnWidth = Trunc(z * W);
  const int drawnHeight = Trunc(z * H);
  if (drawnWidth <= 0 || drawnHeight <= 0) return;

  // Vertical clipping only; each clip shortens the other side in proportion.
  int srcTop = sourceRect.Top, srcHeight = H;
  int dstTop = top, dstHeight = drawnHeight;
  // Each cut on one side takes a proportional amount off the other side, so the drawn rows stay
  // aligned with their source rows.
  if (srcTop < 0) {
    const int cut = -srcTop;
    srcTop = 0;
    srcHeight -= cut;
    const int destCut = static_cast<int>(static_cast<int64_t>(cut) * drawnHeight / H);
    dstTop += destCut;
    dstHeight -= destCut;
  }
  if (srcTop + srcHeight > source.Height) {
    const int cut = srcTop + srcHeight - source.Height;
    srcHeight -= cut;
    dstHeight -= static_cast<int>(static_cast<int64_t>(cut) * drawnHeight / H);
  }
  if (dstTop < 0) {
    const int cut = -dstTop;
    dstTop = 0;
    dstHeight -= cut;
    const int srcCut = static_cast<int>(static_cast<int64_t>(cut) * H / drawnHeight);
    srcTop += srcCut;
    srcHeight -= srcCut;
  }
  if (dstTop + dstHeight > FHeight) {
    const int cut = dstTop + dstHeight - FHeight;
    dstHeight -= cut;
    srcHeight -= static_cast<int>(static_cast<int64_t>(cut) * H / drawnHeight);
  }
  if (srcHeight <= 0 || dstHeight <= 0) return;

  // Each drawn column maps to a source column, capped at the last column W-1.
  std::vector<int> columns(static_cast<size_t>(drawnWidth));
  for (int i = 0; i < drawnWidth; ++i) {
    columns[i] =
        sourceRect.Left + std::min(W - 1, static_cast<int>(static_cast<int64_t>(W) * i / (right - left)));
  }
  const TPixelWriter writer(source);
  for (int j = 0; j < dstHeight; ++j) {
    int sy = srcTop + std::min(srcHeight - 1, static_cast<int>(static_cast<int64_t>(H) * (j + dstTop - top) /
                                                               (bottom - top)) -
                                                  (srcTop - sourceRect.Top));
    if (sy < 0 || sy >= source.Height) continue;
    // The wave angle climbs by 256*srcHeight/dstHeight/periodDivisor per row. Example: equal
    // heights with periodDivisor 16 give 16 per row, so the wave repeats every 16 rows.
    const int byteAngle =
        (phase + static_cast<int>((static_cast<int64_t>(j) * 256 * srcHeight) / dstHeight) / periodDivisor) &
        255;
    // Truncated toward zero. Example: amplitude 4 at angle 64 with zoom 1 shifts the row 4 pixels
    // right.
    const int shift = Trunc(SinTable(byteAngle) * amplitude * z);
    const uint8_t* src = source.ScanLine(sy);
    uint16_t* dst = ScanLine(dstTop + j);
    for (int i = 0; i < drawnWidth; ++i) {
      const int column = left + shift + i;
      // Shifted columns that fall off the board are skipped, and so are source columns outside the
      // sheet.
      if (column < 0 || column >= FWidth) continue;
      const int sx = columns[i];
      if (sx >= 0 && sx < source.Width) writer.Write(dst[column], src[sx]);
    }
  }
}
