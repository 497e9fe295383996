#include <gtest/gtest.h>

#include "base/Errors.h"
#include "graphics/GlintSheet.h"

namespace {

// A sheet whose palette entry i is (r, g, b) given per index, all others black.
void SetEntry(TGlintSheet& sheet, int index, int r, int g, int b) {
  sheet.SetPaletteEntry(index, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// Fills a w x h sheet with indices 1..(w*h) (wrapping at 255) and a grey ramp palette.
void MakeNumbered(TGlintSheet& sheet, int w, int h) {
  sheet.SetSize(w, h);
  for (int i = 0; i < w * h; ++i) sheet.Pixels[i] = static_cast<uint8_t>(1 + i % 255);
  // A distinct, non-black colour for every index but 0.
  for (int i = 0; i < 256; ++i) SetEntry(sheet, i, (i & 31) << 3, (i >> 5) << 2, 0);
  sheet.UpdateColorTable();
}

}  // namespace

TEST(GlintColorTable, ToneFlashAndBrightness) {
  struct Case {
    const char* name;
    int tone[4];   // red, green, blue, gray of control 1
    int flash[4];  // flash red, green, blue, level of control 2
    int brightness;
    int rgb[3];     // palette colour, 8-bit
    int expect[3];  // resulting 5-6-5 channels
  };
  const Case cases[] = {
      {"neutral", {100, 100, 100, 100}, {0, 0, 0, 0}, 100, {200, 100, 40}, {25, 25, 5}},
      // Grey 0: every channel becomes e = (3r + 3g + b) / 10 (green doubled).
      {"grey", {100, 100, 100, 0}, {0, 0, 0, 0}, 100, {200, 100, 40}, {15, 30, 15}},
      {"red raised fully", {200, 100, 100, 100}, {0, 0, 0, 0}, 100, {0, 0, 0}, {31, 0, 0}},
      {"half tint", {50, 100, 0, 100}, {0, 0, 0, 0}, 100, {255, 255, 255}, {15, 63, 0}},
      // Saturation above 100 moves away from grey, clamped.
      {"saturate", {100, 100, 100, 200}, {0, 0, 0, 0}, 100, {200, 100, 40}, {31, 15, 0}},
      {"white flash", {100, 100, 100, 100}, {31, 31, 31, 32}, 100, {0, 0, 0}, {31, 62, 31}},
      {"half flash", {100, 100, 100, 100}, {31, 0, 0, 16}, 100, {0, 0, 0}, {15, 0, 0}},
      {"dark", {100, 100, 100, 100}, {0, 0, 0, 0}, 50, {255, 255, 255}, {15, 31, 15}},
      {"bright", {100, 100, 100, 100}, {0, 0, 0, 0}, 150, {0, 0, 0}, {15, 31, 15}},
      {"black", {100, 100, 100, 100}, {0, 0, 0, 0}, 0, {255, 255, 255}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGlintSheet sheet;
    SetEntry(sheet, 7, c.rgb[0], c.rgb[1], c.rgb[2]);
    sheet.ColorControl1->SetTone(c.tone[0], c.tone[1], c.tone[2], c.tone[3], false);
    sheet.ColorControl2->SetFlash(c.flash[0], c.flash[1], c.flash[2], c.flash[3], false);
    sheet.Brightness = c.brightness;
    sheet.UpdateColorTable();
    const uint16_t v = sheet.ColorTable[7];
    EXPECT_EQ(Red5(v), c.expect[0]);
    EXPECT_EQ(Green6(v), c.expect[1]);
    EXPECT_EQ(Blue5(v), c.expect[2]);
  }
}

TEST(GlintColorTable, ControlsCombineAndFlashFromBothControls) {
  TGlintSheet sheet;
  SetEntry(sheet, 1, 80, 80, 80);  // 10, 20, 10
  sheet.ColorControl1->SetTone(150, 100, 100, 100, false);
  sheet.ColorControl2->SetTone(150, 100, 100, 100, true);  // combined red 200: full
  EXPECT_EQ(Red5(sheet.ColorTable[1]), 31);
  sheet.ColorControl1->Reset(false);
  sheet.ColorControl2->Reset(false);
  sheet.ColorControl1->SetFlash(31, 0, 0, 32, false);
  sheet.ColorControl2->SetFlash(0, 0, 31, 32, true);  // the second flash is applied last
  EXPECT_EQ(sheet.ColorTable[1], Rgb565(0, 0, 31));
  // Setting the same values again does not rebuild (a direct table edit survives).
  sheet.ColorTable[1] = 1234;
  sheet.ColorControl2->SetFlash(0, 0, 31, 32, true);
  EXPECT_EQ(sheet.ColorTable[1], 1234);
}

TEST(GlintSheet, RotateHueKeepsEntryZeroAndRebuilds) {
  TGlintSheet sheet;
  SetEntry(sheet, 0, 255, 0, 0);
  SetEntry(sheet, 1, 255, 0, 0);
  sheet.RotateHue(120);
  EXPECT_EQ(sheet.Palette[0].Red, 255);
  EXPECT_EQ(sheet.Palette[1].Red, 0);
  EXPECT_EQ(sheet.Palette[1].Green, 255);
  EXPECT_EQ(sheet.Palette[1].Blue, 0);
  sheet.ColorTable[1] = 0;
  sheet.RotateHue(0);  // no change, but the table is rebuilt
  EXPECT_EQ(sheet.ColorTable[1], Rgb565(0, 63, 0));
}

TEST(GlintSheet, SizeClearAndLoadFromBitmapWithOrigin) {
  TGlintSheet sheet;
  sheet.SetSize(4, 4);
  sheet.Pixels[2 * 4 + 3] = 9;
  sheet.SetSize(4, 4);
  EXPECT_EQ(sheet.Pixels[2 * 4 + 3], 9) << "same size keeps the pixels";

  TGlintBitmap bitmap;
  bitmap.SetFormat(5, 5, 8);
  for (int i = 0; i < 25; ++i) bitmap.Pixels[i] = static_cast<uint8_t>(i + 1);
  bitmap.Palette[3] = {24, 48, 80, 0};
  // Origin inside: rows and columns shift.
  sheet.LoadFromBitmap(bitmap, 2, 3);
  EXPECT_EQ(sheet.Pixels[0], 3 * 5 + 2 + 1);
  EXPECT_EQ(sheet.Pixels[1 * 4 + 2], 4 * 5 + 4 + 1);
  EXPECT_EQ(sheet.Pixels[2 * 4 + 3], 9) << "what the bitmap does not reach keeps what was there";
  EXPECT_EQ(sheet.ColorTable[3], Rgb565(3, 12, 10));
  // Origins outside the bitmap on any side never read outside it.
  for (auto [ox, oy] : {std::pair{-3, 0}, {0, -3}, {7, 0}, {0, 9}, {-100, -100}, {100, 100}}) {
    sheet.SetSize(0, 0);
    sheet.SetSize(4, 4);
    sheet.LoadFromBitmap(bitmap, ox, oy);
  }
  sheet.SetSize(0, 0);
  sheet.SetSize(4, 4);
  sheet.LoadFromBitmap(bitmap, -1, -2);
  EXPECT_EQ(sheet.Pixels[0], 0);
  EXPECT_EQ(sheet.Pixels[2 * 4 + 1], 1) << "bitmap (0,0) lands at (1,2)";

  TGlintSheet autoSized;
  autoSized.AutoSize = true;
  autoSized.LoadFromBitmap(bitmap);
  EXPECT_EQ(autoSized.Width, 5);
  EXPECT_EQ(autoSized.Pixels[24], 25);

  TGlintBitmap trueColour;
  trueColour.SetFormat(2, 2, 24);
  EXPECT_THROW(autoSized.LoadFromBitmap(trueColour), EInvalidGraphic);
}

TEST(GlintSheet, RectQueriesFillMirrorAndSheetDraw) {
  TGlintSheet sheet;
  sheet.SetSize(4, 3);
  EXPECT_TRUE(sheet.IsRectClear(sheet.GetRect()));
  EXPECT_TRUE(sheet.IsRectSolid(Rect(1, 1, 3, 1))) << "zero height";
  sheet.FillRect(Rect(-5, 1, 2, 10), 7);
  EXPECT_TRUE(sheet.IsRectSolid(Rect(0, 1, 2, 3)));
  EXPECT_FALSE(sheet.IsRectClear(Rect(0, 0, 4, 3)));
  EXPECT_TRUE(sheet.SameRects(Rect(0, 1, 1, 3), Rect(1, 1, 2, 3)));
  EXPECT_FALSE(sheet.SameRects(Rect(0, 1, 1, 3), Rect(2, 1, 3, 3)));
  EXPECT_FALSE(sheet.SameRects(Rect(0, 1, 1, 3), Rect(0, 1, 2, 3)));
  sheet.Mirror();
  EXPECT_EQ(sheet.Pixels[4 + 3], 7);
  EXPECT_EQ(sheet.Pixels[4 + 0], 0);

  TGlintSheet source;
  source.SetSize(2, 1);
  source.Pixels = {0, 5};
  source.Transparent = true;
  sheet.Draw(-1, 1, source, source.GetRect());
  EXPECT_EQ(sheet.Pixels[4 + 0], 5);
  source.Transparent = false;
  sheet.Draw(2, 0, source, source.GetRect());
  EXPECT_EQ(sheet.Pixels[2], 0);
  EXPECT_EQ(sheet.Pixels[3], 5);
}

TEST(GlintBoard, DrawClipsOnEverySide) {
  TGlintSheet sheet;
  MakeNumbered(sheet, 4, 4);
  struct Case {
    int x, y;
    TRect src;
    int drawn;  // pixels written
  };
  const Case cases[] = {
      {0, 0, Rect(0, 0, 4, 4), 16}, {-2, 0, Rect(0, 0, 4, 4), 8}, {0, -3, Rect(0, 0, 4, 4), 4},
      {4, 0, Rect(0, 0, 4, 4), 8},  {0, 5, Rect(0, 0, 4, 4), 4},  {0, 0, Rect(-2, -2, 2, 2), 4},
      {0, 0, Rect(2, 2, 8, 8), 4},  {6, 6, Rect(0, 0, 4, 4), 0},  {-4, 0, Rect(0, 0, 4, 4), 0},
  };
  for (const Case& c : cases) {
    TGlintBoard board(6, 6);
    board.Draw(c.x, c.y, sheet, c.src);
    int written = 0;
    for (uint16_t p : board.Data()) written += p != 0;
    EXPECT_EQ(written, c.drawn) << c.x << "," << c.y;
  }
  // The clipped source is advanced with the destination.
  TGlintBoard board(6, 6);
  board.Draw(-1, -1, sheet, sheet.GetRect());
  EXPECT_EQ(board.Pixel(0, 0), sheet.ColorTable[sheet.Pixels[1 * 4 + 1]]);
}

TEST(GlintBoard, TransparencyAndOpacity) {
  TGlintSheet sheet;
  sheet.SetSize(2, 1);
  sheet.Pixels = {0, 1};
  SetEntry(sheet, 0, 255, 255, 255);
  SetEntry(sheet, 1, 248, 252, 248);  // 31, 63, 31
  sheet.UpdateColorTable();
  sheet.Transparent = true;
  TGlintBoard board(2, 1);
  board.Draw(0, 0, sheet, sheet.GetRect());
  EXPECT_EQ(board.Pixel(0, 0), 0) << "index 0 never drawn when transparent, whatever its colour";
  EXPECT_EQ(board.Pixel(1, 0), 0xFFFF);

  struct Case {
    int opacity;
    int expectRed;  // 31 over 0
  };
  // a = opacity + 1, a' = 257 - a; channel = (S * a + D * a') >> 8.
  const Case cases[] = {{254, 31 * 255 >> 8}, {255, 31}, {300, 31}, {127, 31 * 128 >> 8}, {0, 0}, {-30, 0}};
  for (const Case& c : cases) {
    board.Clear();
    sheet.Opacity = c.opacity;
    board.Draw(0, 0, sheet, sheet.GetRect());
    EXPECT_EQ(Red5(board.Pixel(1, 0)), c.expectRed) << c.opacity;
  }
  // Blending onto a non-black destination: (31 * 128 + 10 * 129) >> 8.
  sheet.Opacity = 127;
  board.FillRect(Rect(0, 0, 2, 1), 80, 0, 0);
  board.Draw(0, 0, sheet, sheet.GetRect());
  EXPECT_EQ(Red5(board.Pixel(1, 0)), (31 * 128 + 10 * 129) >> 8);
  EXPECT_EQ(Red5(board.Pixel(0, 0)), 10);
}

TEST(GlintBoard, BrightnessHandOverAndFillRect) {
  TGlintSheet sheet;
  sheet.SetSize(1, 1);
  sheet.Pixels = {1};
  SetEntry(sheet, 1, 248, 252, 248);
  sheet.UpdateColorTable();
  TGlintBoard dark(1, 1), bright(1, 1);
  dark.Brightness = 0;
  dark.Draw(0, 0, sheet, sheet.GetRect());
  EXPECT_EQ(sheet.Brightness, 0);
  EXPECT_EQ(dark.Pixel(0, 0), 0);
  bright.Draw(0, 0, sheet, sheet.GetRect());
  EXPECT_EQ(sheet.Brightness, 100);
  EXPECT_EQ(bright.Pixel(0, 0), 0xFFFF);

  TGlintBoard board(2, 2);
  board.Brightness = 50;
  board.FillRect(Rect(-1, -1, 1, 1), 200, 100, 255);  // 100, 50, 127
  EXPECT_EQ(board.Pixel(0, 0), Rgb565(100 >> 3, 50 >> 2, 127 >> 3));
  EXPECT_EQ(board.Pixel(1, 1), 0);
  board.Brightness = 150;
  board.FillRect(Rect(1, 1, 2, 2), 0, 100, 255);  // 127, 177, 255
  EXPECT_EQ(board.Pixel(1, 1), Rgb565(127 >> 3, 177 >> 2, 255 >> 3));
}

TEST(GlintBoard, StretchZoomAndCopy) {
  TGlintSheet sheet;
  MakeNumbered(sheet, 2, 2);  // indices 1 2 / 3 4
  TGlintBoard board(6, 6);
  board.StretchDraw(Rect(0, 0, 4, 4), sheet, sheet.GetRect());
  auto index = [&](int x, int y) {
    for (int k = 0; k < 256; ++k)
      if (sheet.ColorTable[k] == board.Pixel(x, y)) return k;
    return -1;
  };
  EXPECT_EQ(index(0, 0), 1);
  EXPECT_EQ(index(1, 1), 1);
  EXPECT_EQ(index(2, 1), 2);
  EXPECT_EQ(index(3, 3), 4);
  EXPECT_EQ(board.Pixel(4, 4), 0);
  // Clipped at the board's left edge: still sampled against the unclipped rectangle.
  board.Clear();
  board.StretchDraw(Rect(-2, 0, 2, 4), sheet, sheet.GetRect());
  EXPECT_EQ(index(0, 0), 2);
  EXPECT_EQ(index(1, 3), 4);
  // Zoom 1.0 never stretches: Draw at the rounded corner (ties to even: 0.5 -> 0).
  board.Clear();
  board.ZoomDraw(1.5, 1.5, sheet, sheet.GetRect(), 1, 1, 1.0);
  EXPECT_EQ(index(0, 0), 1);
  EXPECT_EQ(index(1, 1), 4);
  board.Clear();
  board.ZoomDraw(3, 3, sheet, sheet.GetRect(), 1, 1, 2.0);  // (1,1)-(5,5)
  EXPECT_EQ(index(1, 1), 1);
  EXPECT_EQ(index(4, 4), 4);
  EXPECT_EQ(board.Pixel(0, 0), 0);

  TGlintBoard copy(3, 3);
  copy.CopyFrom(-1, -1, board, Rect(0, 0, 6, 6));
  EXPECT_EQ(copy.Pixel(0, 0), board.Pixel(1, 1));
  EXPECT_EQ(copy.Pixel(2, 2), board.Pixel(3, 3));
}

TEST(GlintBoard, RotateDraw) {
  TGlintSheet sheet;
  MakeNumbered(sheet, 4, 2);  // 1 2 3 4 / 5 6 7 8
  auto index = [&](const TGlintBoard& b, int x, int y) {
    for (int k = 1; k < 256; ++k)
      if (sheet.ColorTable[k] == b.Pixel(x, y)) return k;
    return 0;
  };
  // Angle 0, zoom 1, origin at the top-left corner: a plain copy to (2, 3).
  TGlintBoard board(10, 10);
  board.RotateDraw(2, 3, sheet, sheet.GetRect(), 0, 0, 0, 1.0);
  EXPECT_EQ(index(board, 2, 3), 1);
  EXPECT_EQ(index(board, 5, 4), 8);
  EXPECT_EQ(index(board, 6, 3), 0);
  // A quarter turn (64) turns the rows downwards. The box ends one short of its
  // largest corner, so of the 2-row sheet only the second row shows, in column 4.
  board.Clear();
  board.RotateDraw(5, 2, sheet, sheet.GetRect(), 0, 0, 64, 1.0);
  // (cos 64 is not exactly 0, so the 16.16 stepping may repeat a source column.)
  int previous = 5;
  for (int y = 2; y < 6; ++y) {
    const int k = index(board, 4, y);
    EXPECT_GE(k, previous);
    EXPECT_LE(k, 8);
    previous = k;
  }
  EXPECT_EQ(index(board, 3, 2), 0);
  EXPECT_EQ(index(board, 5, 2), 0);
  // Zoom 0 or below draws nothing.
  board.Clear();
  board.RotateDraw(5, 5, sheet, sheet.GetRect(), 0, 0, 10, 0.0);
  for (uint16_t p : board.Data()) EXPECT_EQ(p, 0);
}

TEST(GlintBoard, WaverDraw) {
  TGlintSheet sheet;
  MakeNumbered(sheet, 4, 4);
  auto index = [&](const TGlintBoard& b, int x, int y) {
    for (int k = 1; k < 256; ++k)
      if (sheet.ColorTable[k] == b.Pixel(x, y)) return k;
    return 0;
  };
  // Amplitude 0: an unshifted copy centred on (4, 4).
  TGlintBoard board(8, 8);
  board.WaverDraw(4, 4, sheet, sheet.GetRect(), 2, 2, 0, 1, 0, 1.0);
  EXPECT_EQ(index(board, 2, 2), 1);
  EXPECT_EQ(index(board, 5, 5), 16);
  // Amplitude 2 at phase 64 (sin = 1): row 0 is shifted right by 2.
  board.Clear();
  board.WaverDraw(4, 4, sheet, sheet.GetRect(), 2, 2, 2, 1, 64, 1.0);
  EXPECT_EQ(index(board, 4, 2), 1);
  EXPECT_EQ(index(board, 2, 2), 0);
  // A period divisor of 0 draws nothing.
  board.Clear();
  board.WaverDraw(4, 4, sheet, sheet.GetRect(), 2, 2, 2, 0, 64, 1.0);
  for (uint16_t p : board.Data()) EXPECT_EQ(p, 0);
  // Clipped at the top: rows still come from the right place.
  board.Clear();
  board.WaverDraw(4, 1, sheet, sheet.GetRect(), 2, 2, 0, 1, 0, 1.0);
  EXPECT_EQ(index(board, 2, 0), 5);
  EXPECT_EQ(index(board, 2, 2), 13);
}
