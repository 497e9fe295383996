#include "resources/GR_BuiltinSkin.h"

#include <algorithm>

namespace BuiltinSkin {

namespace {

void Fill(TGlintBitmap& b, int x, int y, int w, int h, uint8_t index) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) b.Row(j)[i] = index;
}

// 3 x 5 digit shapes, one bit per pixel, top row first.
const uint16_t* DigitShape(int d) {
  static const uint16_t shapes[10][5] = {
      {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
      {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
  };
  return shapes[d];
}

// A digit scaled 2x into an 8 x 16 cell at (x, y), with a dark outline pixel below-right.
void DrawDigit(TGlintBitmap& b, int x, int y, int d, uint8_t ink, uint8_t outline) {
  const uint16_t* shape = DigitShape(d);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c)
      if (shape[r] & (4 >> c)) {
        Fill(b, x + 1 + 2 * c + 1, y + 3 + 2 * r + 1, 2, 2, outline);
      }
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c)
      if (shape[r] & (4 >> c)) Fill(b, x + 1 + 2 * c, y + 3 + 2 * r, 2, 2, ink);
}

// The text colours: a light top and a darker bottom for each.
void TextColour(int k, uint8_t& r, uint8_t& g, uint8_t& b) {
  static const uint8_t base[20][3] = {
      {255, 255, 255}, {160, 200, 255}, {255, 160, 96},  {160, 160, 160}, {128, 255, 128},
      {255, 224, 96},  {255, 128, 128}, {200, 144, 255}, {96, 224, 224},  {255, 176, 224},
      {224, 224, 176}, {176, 255, 208}, {255, 200, 160}, {144, 176, 255}, {224, 128, 64},
      {128, 208, 96},  {208, 96, 160},  {96, 160, 208},  {240, 240, 96},  {192, 192, 224},
  };
  r = base[k][0];
  g = base[k][1];
  b = base[k][2];
}

}  // namespace

void BuildSystem(TGlintBitmap& b) {
  b.SetFormat(160, 80, 8);
  auto set = [&](int i, int r, int g, int bl) {
    b.Palette[i] =
        TGlintPaletteEntry{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(bl), 0};
  };
  for (int i = 0; i < 16; ++i) set(BackgroundFirst + i, 16 + 3 * i, 24 + 5 * i, 72 + 8 * i);
  set(FrameLight, 240, 240, 255);
  set(FrameMid, 168, 176, 208);
  set(FrameDark, 40, 40, 72);
  set(CursorEdge, 255, 255, 255);
  set(CursorFill, 112, 152, 232);
  set(CursorEdgeDim, 200, 208, 232);
  set(CursorFillDim, 88, 128, 208);
  set(Shadow, 8, 8, 24);
  set(DigitInk, 255, 255, 255);
  set(ArrowInk, 255, 240, 160);
  set(AirshipShadow, 24, 24, 24);
  set(MenuBack, 16, 24, 64);
  set(IconUp, 96, 255, 96);
  set(IconDown, 255, 96, 96);
  set(IconSame, 255, 255, 255);
  set(IconEquip, 255, 224, 96);
  for (int k = 0; k < 20; ++k) {
    uint8_t r, g, bl;
    TextColour(k, r, g, bl);
    for (int s = 0; s < 4; ++s)
      set(TextFirst + 4 * k + s, r * (8 - s) / 8, g * (8 - s) / 8, bl * (8 - s) / 8);
  }

  // Background: a vertical gradient from light to dark.
  for (int y = 0; y < 32; ++y) Fill(b, 0, y, 32, 1, static_cast<uint8_t>(BackgroundFirst + 15 - y / 2));

  // Frame pieces (32..64, 0..32): a light outer line, a mid line inside, a dark line
  // innermost; corners rounded by leaving the corner pixel empty.
  Fill(b, 32, 0, 32, 32, 0);
  for (int i = 0; i < 32; ++i) {
    for (int edge = 0; edge < 3; ++edge) {
      uint8_t index = edge == 0 ? FrameLight : edge == 1 ? FrameMid : FrameDark;
      b.Row(edge)[32 + i] = index;
      b.Row(31 - edge)[32 + i] = index;
      b.Row(i)[32 + edge] = index;
      b.Row(i)[63 - edge] = index;
    }
  }
  // Inner corners of the mid and dark lines.
  for (int c = 0; c < 3; ++c) {
    b.Row(c)[32 + c] = b.Row(c)[63 - c] = b.Row(31 - c)[32 + c] = b.Row(31 - c)[63 - c] = 0;
  }
  b.Row(1)[33] = b.Row(1)[62] = b.Row(30)[33] = b.Row(30)[62] = FrameLight;
  // The arrows sit inside the frame square (40..56, 8..24), 16 x 8 each.
  Fill(b, 40, 8, 16, 16, 0);
  for (int r = 0; r < 5; ++r) {
    Fill(b, 48 - 1 - r, 9 + 1 + r, 2 + 2 * r, 1, ArrowInk);   // up: point at the top
    Fill(b, 48 - 1 - r, 16 + 6 - r, 2 + 2 * r, 1, ArrowInk);  // down: point at the bottom
  }

  // Cursor frames (64..96 and 96..128): rounded outline with a soft fill.
  for (int f = 0; f < 2; ++f) {
    int x0 = 64 + 32 * f;
    uint8_t edge = f ? CursorEdgeDim : CursorEdge, fill = f ? CursorFillDim : CursorFill;
    Fill(b, x0, 0, 32, 32, fill);
    Fill(b, x0 + 1, 0, 30, 1, edge);
    Fill(b, x0 + 1, 31, 30, 1, edge);
    Fill(b, x0, 1, 1, 30, edge);
    Fill(b, x0 + 31, 1, 1, 30, edge);
    b.Row(0)[x0] = b.Row(0)[x0 + 31] = b.Row(31)[x0] = b.Row(31)[x0 + 31] = 0;
  }

  // Shop icons (128..160, 0..32): kinds by row (up, down, same, equipped), the
  // animation steps by column (the icon bobs by one pixel).
  for (int kind = 0; kind < 4; ++kind) {
    for (int step = 0; step < 4; ++step) {
      int x0 = 128 + 8 * step, y0 = 8 * kind + (step % 2);
      switch (kind) {
        case 0:
          for (int r = 0; r < 3; ++r) Fill(b, x0 + 3 - r, y0 + 1 + r, 2 + 2 * r, 1, IconUp);
          Fill(b, x0 + 3, y0 + 4, 2, 3, IconUp);
          break;
        case 1:
          Fill(b, x0 + 3, y0 + 1, 2, 3, IconDown);
          for (int r = 0; r < 3; ++r) Fill(b, x0 + 1 + r, y0 + 4 + r, 6 - 2 * r, 1, IconDown);
          break;
        case 2:
          Fill(b, x0 + 1, y0 + 2, 6, 1, IconSame);
          Fill(b, x0 + 1, y0 + 5, 6, 1, IconSame);
          break;
        default:
          Fill(b, x0 + 2, y0 + 1, 4, 1, IconEquip);
          Fill(b, x0 + 2, y0 + 1, 1, 6, IconEquip);
          Fill(b, x0 + 2, y0 + 3, 3, 1, IconEquip);
          Fill(b, x0 + 2, y0 + 6, 4, 1, IconEquip);
          break;
      }
    }
  }

  // Special pixels: the menu background colour and the shadow index.
  b.Row(32)[0] = MenuBack;
  b.Row(32)[16] = Shadow;
  // Timer digits and colon (32..120, 32..48).
  for (int d = 0; d < 10; ++d) DrawDigit(b, 32 + 8 * d, 32, d, DigitInk, Shadow);
  Fill(b, 115, 38, 2, 2, DigitInk);
  Fill(b, 115, 44, 2, 2, DigitInk);
  // Airship shadow: a dark ellipse, then a smaller darker core on the second image.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int dx = 2 * x - 15, dy = 4 * y - 30;
      if (dx * dx + dy * dy < 15 * 15 && y >= 4 && y <= 12) b.Row(32 + y)[128 + x] = AirshipShadow;
      if (dx * dx + dy * dy < 8 * 8 && y >= 6 && y <= 10) b.Row(32 + y)[144 + x] = Shadow;
    }
  // Text colours (0..160, 48..80): each 16 x 16 cell a gradient, light at the top.
  for (int k = 0; k < 20; ++k) {
    int x0 = 16 * (k % 10), y0 = 48 + 16 * (k / 10);
    for (int y = 0; y < 16; ++y)
      Fill(b, x0, y0 + y, 16, 1, static_cast<uint8_t>(TextFirst + 4 * k + std::min(3, y / 4)));
  }
}

// The battle interface picture: cursors, two gauge styles, the gauge back, digits.
void BuildSystem2(TGlintBitmap& b) {
  b.SetFormat(80, 96, 8);
  auto set = [&](int i, int r, int g, int bl) {
    b.Palette[i] =
        TGlintPaletteEntry{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(bl), 0};
  };
  set(1, 255, 255, 255);
  set(2, 255, 224, 64);
  set(3, 64, 64, 64);
  set(4, 96, 224, 96);
  set(5, 224, 96, 96);
  set(6, 32, 32, 48);
  set(7, 96, 160, 255);
  // Cursors: a down-pointing triangle that moves down by one pixel per frame.
  for (int f = 0; f < 3; ++f)
    for (int cursor = 0; cursor < 2; ++cursor)
      for (int r = 0; r < 6; ++r)
        Fill(b, 16 * f + 2 + r, 16 * cursor + 3 + f + r, 12 - 2 * r, 1, cursor ? 7 : 2);
  // Gauges: rows 32 and 48 (styles 0 and 1), row 64 the gauge back.
  for (int row = 0; row < 3; ++row) {
    int y0 = 32 + 16 * row;
    uint8_t fill = row == 1 ? 5 : 4;
    Fill(b, 12, y0 + 5, 4, 6, 3);  // left cap
    Fill(b, 11, y0 + 6, 1, 4, 3);
    Fill(b, 16, y0 + 5, 16, 6, 6);  // body
    Fill(b, 16, y0 + 5, 16, 1, 3);
    Fill(b, 16, y0 + 10, 16, 1, 3);
    Fill(b, 32, y0 + 5, 4, 6, 3);  // right cap
    Fill(b, 36, y0 + 6, 1, 4, 3);
    Fill(b, 48, y0 + 6, 16, 4, fill);              // partial fill
    Fill(b, 64, y0 + 6, 16, 4, row == 2 ? 1 : 2);  // full fill
  }
  for (int d = 0; d < 10; ++d) DrawDigit(b, 8 * d, 80, d, 1, 6);
}

}  // namespace BuiltinSkin
