/*
 * Tests the system graphic: window frames, backgrounds, cursors, text with dollar codes, half
 * spaces and shadows, timers, gauges, battle numbers and icons, skin loading through a loader
 * callback, and the extra-font glyph table, followed by golden screenshots. The fixture builds
 * synthetic skins in which each piece carries its own palette index, so the index of a drawn pixel
 * names the skin piece it was copied from. The first skin uses palette entry i = grey (i, i, i),
 * so colour tables map indices to predictable values. The golden tests instead load the demo skin
 * and compare a whole board with a stored PNG.
 */
#include <gtest/gtest.h>

#include <set>

#include "GoldenImage.h"
#include "base/Errors.h"
#include "base/TextEncoding.h"
#include "resources/DemoSkin.h"
#include "resources/GR_ExFont.h"
#include "resources/GR_System.h"

namespace {

// A skin whose 8 x 8 pieces each have their own index (1 + column + 20 x row), with
// colour cell 0 all index 200 and the given shadow index; palette entry i is (i, i, i).
void BuildPieceSkin(TGlintBitmap& skin, uint8_t shadow) {
  // 160 x 80 at 8 bits: six rows of twenty 8 x 8 pieces on top (rows 0 to 47), then two rows of
  // ten 16 x 16 colour cells.
  skin.SetFormat(160, 80, 8);
  for (int i = 0; i < 256; ++i) skin.Palette[i] = TGlintPaletteEntry{uint8_t(i), uint8_t(i), uint8_t(i), 0};
  // Piece index is 1 + column + 20 x row, so it runs from 1 to 120 and never reaches the colour
  // cells' 200. For example, the piece at (32, 8) is 1 + 4 + 20 = 25.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 160; ++x) skin.Row(y)[x] = static_cast<uint8_t>(1 + x / 8 + 20 * (y / 8));
  // Colour cells hold 200 + x / 16 + 10 x row, which is 200 to 219. Colour 0 is therefore index
  // 200, the ink value the text tests look for.
  for (int y = 48; y < 80; ++y)
    for (int x = 0; x < 160; ++x) skin.Row(y)[x] = static_cast<uint8_t>(200 + x / 16 + 10 * ((y - 48) / 16));
  // Pixel (16, 32) is overwritten with the shadow index that ShadowIndex() reads back. The default
  // 0 is what the text tests treat as no shadow.
  skin.Row(32)[16] = shadow;
}

// Mirrors the fill formula for skin coordinates in the top 48 rows. For example, PieceIndex(56,
// 24) = 1 + 7 + 60 = 68.
uint8_t PieceIndex(int sx, int sy) {
  return static_cast<uint8_t>(1 + sx / 8 + 20 * (sy / 8));
}

// Skin2 has 8 x 16 cells indexed 1 + x / 8 + 10 x (y / 16), with palette (i, 255 - i, 0), so its
// colours differ from the grey first skin. Any test that edits Skin after construction must call
// LoadFromBitmaps again for the change to take effect.
struct TFixture {
  TLcfSystemGraphic System;
  TGlintBitmap Skin, Skin2;
  explicit TFixture(uint8_t shadow = 0) {
    BuildPieceSkin(Skin, shadow);
    Skin2.SetFormat(80, 96, 8);
    for (int i = 0; i < 256; ++i) Skin2.Palette[i] = TGlintPaletteEntry{uint8_t(i), uint8_t(255 - i), 0, 0};
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 80; ++x) Skin2.Row(y)[x] = static_cast<uint8_t>(1 + x / 8 + 10 * (y / 16));
    System.LoadFromBitmaps(Skin, Skin2, nullptr);
  }
};

// Ink of a sheet area as text art ('#' for the given index, '.' otherwise).
std::string Art(const TGlintSheet& sheet, int x, int y, int w, int h, uint8_t ink) {
  // Uses one text line per sheet row, so a failed comparison prints a readable picture instead of
  // a single mismatched byte.
  std::string out;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) out += sheet.ScanLine(j)[i] == ink ? '#' : '.';
    out += '\n';
  }
  return out;
}

// Glyphs are always 12 rows high. w is 6 for a half-width box and 12 for a full-width box.
std::string Art(const TLcfGlyph& glyph, int w) {
  std::string out;
  for (int j = 0; j < 12; ++j) {
    for (int i = 0; i < w; ++i) out += glyph.Ink(i, j) ? '#' : '.';
    out += '\n';
  }
  return out;
}

}  // namespace

// A 20-pixel top row is an 8-pixel corner from (32, 0), then one edge piece from (48, 0) showing
// only its first 4 pixels (x 8 to 11), then the right corner from (56, 0) at x 12 to 19. The
// bottom row uses the same columns at skin y 24.
TEST(SystemGraphic, FrameOfTwentyPixelsHasOneEdgePieceUnderTheRightCorner) {
  TFixture f;
  TGlintSheet sheet;
  sheet.SetSize(20, 16);
  f.System.DrawFrame(sheet, 0, 0, 20, 16);
  for (int x = 0; x < 20; ++x) {
    uint8_t expected = x < 8 ? PieceIndex(32, 0) : x < 12 ? PieceIndex(48, 0) : PieceIndex(56, 0);
    EXPECT_EQ(sheet.ScanLine(0)[x], expected) << x;
    uint8_t bottom = x < 8 ? PieceIndex(32, 24) : x < 12 ? PieceIndex(48, 24) : PieceIndex(56, 24);
    EXPECT_EQ(sheet.ScanLine(15)[x], bottom) << x;
  }
  // Too small: nothing at all.
  TGlintSheet small;
  // A 7-pixel-wide frame draws nothing at all, not even a corner.
  small.SetSize(7, 20);
  f.System.DrawFrame(small, 0, 0, 7, 20);
  EXPECT_TRUE(small.IsRectClear(small.GetRect()));
}

TEST(SystemGraphic, SidesAlternateAndIndexZeroOfTheFrameIsSkipped) {
  TFixture f;
  // Index 0 is skipped when drawing the frame, so this one hole should leave the background value
  // 99 visible. The reload is needed for the edited skin to be used.
  f.Skin.Row(8)[32] = 0;  // a hole in the left edge piece (32, 8)
  f.System.LoadFromBitmaps(f.Skin, f.Skin2, nullptr);
  TGlintSheet sheet;
  sheet.SetSize(24, 40);
  sheet.FillRect(sheet.GetRect(), 99);
  f.System.DrawFrame(sheet, 0, 0, 24, 40);
  // nh = 5: left pieces at rows 8 (odd: from y 16), 16 (even: from y 8), 24 (odd).
  EXPECT_EQ(sheet.ScanLine(8)[0], PieceIndex(32, 16));
  // The piece at row 16 comes from skin y 8, the piece with the hole. Column 1 shows its ink,
  // while column 0 is the hole.
  EXPECT_EQ(sheet.ScanLine(16)[1], PieceIndex(32, 8));
  EXPECT_EQ(sheet.ScanLine(16)[0], 99);  // the hole kept what was there
  // The right edge pieces sit at x 24 - 8 = 16 and come from skin column 56. Row 24 is odd again,
  // so it takes skin y 16.
  EXPECT_EQ(sheet.ScanLine(24)[16], PieceIndex(56, 16));
  // Only the border is drawn. The interior keeps its fill of 99.
  EXPECT_EQ(sheet.ScanLine(20)[12], 99);  // inside untouched
}

// The background source is the 32 x 32 area at the skin's origin.
TEST(SystemGraphic, BackgroundStretchesOrTiles) {
  TFixture f;
  TGlintSheet sheet;
  sheet.SetSize(70, 40);
  f.System.DrawBackground(sheet, 2, 3, 64, 16);
  // Stretched: columns doubled (j * 32 / 64), rows doubled (i * 32 / 16 = 2i).
  EXPECT_EQ(sheet.ScanLine(3)[2], f.Skin.Row(0)[0]);
  // Offset (47, 5) maps to skin column 47 x 32 / 64 = 23 and row 5 x 2 = 10.
  EXPECT_EQ(sheet.ScanLine(3 + 5)[2 + 47], f.Skin.Row(10)[23]);
  EXPECT_EQ(sheet.ScanLine(2)[2], 0);  // above the area
  // When tiled, the 32 x 32 area repeats. Pixel (69, 35) reads skin (69 mod 32, 35 mod 32) = (5,
  // 3).
  f.System.Tiled = true;
  f.System.DrawBackground(sheet, 0, 0, 70, 40);
  EXPECT_EQ(sheet.ScanLine(35)[69], f.Skin.Row(3)[5]);
  // Out of the sheet on every side: clipped, no crash.
  f.System.DrawBackground(sheet, -10, -10, 100, 100);
  // Sheet (0, 0) lies 10 pixels into the area, so it maps to skin (10, 10). The source is offset
  // from the area's origin, not from the sheet's.
  EXPECT_EQ(sheet.ScanLine(0)[0], f.Skin.Row(10)[10]);
}

TEST(SystemGraphic, CursorPiecesComeFromTheAnimationFrame) {
  TFixture f;
  TGlintSheet sheet;
  sheet.SetSize(40, 40);
  // Cursor frame 1 takes its pieces from skin x 96 and frame 0 from x 64. Sheet coordinates are
  // offset by the rectangle's corner (4, 4).
  f.System.DrawCursor(sheet, Bounds(4, 4, 24, 24), 1);
  const int base = 96;
  EXPECT_EQ(sheet.ScanLine(4)[4], PieceIndex(base, 0));
  EXPECT_EQ(sheet.ScanLine(12)[12], PieceIndex(base + 16, 16));  // inner piece (1, 1)
  EXPECT_EQ(sheet.ScanLine(4)[12], PieceIndex(base + 16, 0));
  // The last pixel of the 24 x 24 cursor, (27, 27), comes from the bottom-right corner piece at
  // (base + 24, 24).
  EXPECT_EQ(sheet.ScanLine(27)[27], PieceIndex(base + 24, 24));
  f.System.DrawCursor(sheet, Bounds(4, 4, 24, 24), 0);
  EXPECT_EQ(sheet.ScanLine(4)[4], PieceIndex(64, 0));
}

TEST(SystemGraphic, DollarCodesDrawExtraGlyphsAndOneDollar) {
  TFixture f;
  TGlintSheet sheet, expected;
  sheet.SetSize(80, 16);
  expected.SetSize(80, 16);
  // "$A" draws the 12-wide extra glyph at x 0, "$$" draws one 6-wide dollar at x 12, and "B" draws
  // at x 18, so the text ends at x 24.
  f.System.DrawText(sheet, 0, 0, "$A$$B", 0);
  // Colour 0 is index 200 everywhere; no shadow: each ink pixel (j, i) lands at (x + j, i + 2).
  auto put = [&](const TLcfGlyph& g, int x) {
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j)
        if (g.Ink(j, i)) expected.ScanLine(i + 2)[x + j] = 200;
  };
  TLcfGlyph exA;
  // The art is 12 strings of 12 characters. Bit j of row i is set for column j, matching how
  // Ink(j, i) is read in put.
  const char* const* art = ExFontGlyphArt(ExFontIndex('A'));
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j)
      if (art[i][j] == '#') exA.Rows[i] |= uint16_t(1u << j);
  put(exA, 0);
  put(f.System.Font.Glyph("$"), 12);
  put(f.System.Font.Glyph("B"), 18);
  EXPECT_EQ(Art(sheet, 0, 0, 30, 16, 200), Art(expected, 0, 0, 30, 16, 200));
  // Nothing is drawn past x 24, which shows that "$$" consumed both bytes and produced a single
  // glyph.
  EXPECT_TRUE(sheet.IsRectClear(Rect(24, 0, 80, 16)));
  // A "$" before a non-letter and at the end prints itself.
  TGlintSheet other;
  other.SetSize(80, 16);
  // Neither dollar is followed by a letter, so each prints as a plain 6-wide "$" beside the "1".
  f.System.DrawText(other, 0, 0, "$1$", 0);
  EXPECT_TRUE(sheet.SameRects(Bounds(12, 0, 6, 16), Bounds(12, 0, 6, 16)));
  expected.Clear();
  put(f.System.Font.Glyph("$"), 0);
  put(f.System.Font.Glyph("1"), 6);
  put(f.System.Font.Glyph("$"), 12);
  EXPECT_EQ(Art(other, 0, 0, 24, 16, 200), Art(expected, 0, 0, 24, 16, 200));
}

TEST(SystemGraphic, ShadowFollowsSkinPixelAndByteOneIsAHalfSpace) {
  // The first fixture's skin sets shadow index 77; the second leaves it at 0.
  TFixture withShadow(77), without(0);
  TGlintSheet a, b;
  a.SetSize(40, 16);
  b.SetSize(40, 16);
  // Byte 0x01 advances the pen by 3 pixels without drawing anything.
  withShadow.System.DrawText(a, 0, 0, "I\x01I", 0);
  without.System.DrawText(b, 0, 0, "I\x01I", 0);
  const TLcfGlyph& glyph = without.System.Font.Glyph("I");
  int inkCount = 0, shadowCount = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 40; ++x) {
      // With shadow index 0, no pixel ever takes index 77.
      EXPECT_NE(b.ScanLine(y)[x], 77);
      inkCount += b.ScanLine(y)[x] == 200;
      shadowCount += a.ScanLine(y)[x] == 77;
    }
  EXPECT_GT(shadowCount, 0);
  EXPECT_EQ(shadowCount % 2, 0);  // same shadow under both letters
  int glyphInk = 0;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) glyphInk += glyph.Ink(j, i);
  // The ink count is exactly twice one glyph's ink, so neither letter's ink is covered by
  // anything.
  EXPECT_EQ(inkCount, 2 * glyphInk);
  // The second I starts 9 pixels after the first (6 + 3 for the byte 01).
  EXPECT_TRUE(b.SameRects(Bounds(0, 0, 6, 16), Bounds(9, 0, 6, 16)));
  // Every shadow pixel is an ink pixel moved one right and one down, unless ink covers it.
  for (int y = 1; y < 16; ++y)
    for (int x = 1; x < 40; ++x)
      if (a.ScanLine(y)[x] == 77) {
        // A shadow pixel at (x, y) always has ink at (x - 1, y - 1).
        EXPECT_EQ(a.ScanLine(y - 1)[x - 1], 200);
      }
}

TEST(SystemGraphic, GlyphsAtTheRightEdge) {
  TFixture f;
  f.System.SetCodePage(932);
  struct Case {
    const char* Text;
    int X;
    bool Drawn;
  };
  const Case cases[] = {
      {"A", 47, true},          // 47 + 12 < 60
      {"A", 48, false},         // 48 + 12 = 60: only hanging punctuation may end there
      {"\x82\xA0", 41, true},   // "あ": 41 + 18 < 60
      {"\x82\xA0", 42, false},  // "あ" may not hang
      {"\x81\x42", 42, true},   // "。" may hang
      {"\x81\x41", 42, true},   // "、"
      {"\x81\x43", 42, true},   // "，"
      {"\x81\x44", 42, true},   // "．"
      {"\x81\x42", 43, false},  // past the edge
      {"$A", 42, false},        // an extra glyph does not hang
  };
  // Each case draws on a fresh 60-pixel-wide sheet. A case counts as drawn if any pixel of the
  // sheet is not clear.
  for (const Case& c : cases) {
    TGlintSheet sheet;
    sheet.SetSize(60, 16);
    f.System.DrawText(sheet, c.X, 0, c.Text, 0);
    // The text is converted to UTF-8 so that a failure message shows the character rather than raw
    // code-page bytes.
    EXPECT_EQ(!sheet.IsRectClear(sheet.GetRect()), c.Drawn)
        << c.X << " " << TextEncoding::ToUtf8(932, c.Text);
  }
}

TEST(SystemGraphic, UndecodableBytesDrawABox) {
  TFixture f;
  f.System.SetCodePage(932);
  TGlintSheet sheet;
  sheet.SetSize(60, 16);
  // A lone lead byte draws a 6-wide missing-glyph box. Like a glyph, it is compared starting 2
  // rows down.
  f.System.DrawText(sheet, 0, 0, "\x82", 0);  // a lead byte with nothing after it
  EXPECT_EQ(Art(sheet, 0, 2, 6, 12, 200), Art(TLcfFont::MissingGlyph(6), 6));
  sheet.Clear();
  // A lead byte followed by an invalid trail byte draws the 12-wide box instead.
  f.System.DrawText(sheet, 0, 0, "\x82\x20", 0);  // a bad trail byte
  EXPECT_EQ(Art(sheet, 0, 2, 12, 12, 200), Art(TLcfFont::MissingGlyph(12), 12));
}

TEST(SystemGraphic, TimerShowsMinutesSecondsAndBlinkingColon) {
  TFixture f;
  TGlintBoard board(48, 16);
  // Each timer piece has its own index; palette entry i is grey i, so the board shows i.
  auto pieceColour = [&](int sx) { return f.System.SystemSheet.ColorTable[PieceIndex(sx, 32)]; };
  // In both samples the value divided by 60 gives the seconds: 3599 / 60 = 59 shows 00:59, and
  // 3629 / 60 = 60 shows 01:00. Both values show the colon when value mod 60 is 59 and hide it
  // when it is 29.
  f.System.DrawTimer(board, 0, 0, 3599);  // 00:59, colon shown (3599 mod 60 = 59)
  const int digits[5] = {0, 0, -1, 5, 9};
  for (int i = 0; i < 5; ++i) {
    uint16_t expected = digits[i] < 0 ? pieceColour(112) : pieceColour(32 + 8 * digits[i]);
    EXPECT_EQ(board.Pixel(8 * i + 3, 3), expected) << i;
  }
  board.Clear();
  f.System.DrawTimer(board, 0, 0, 3600 + 29);  // 01:00, colon hidden
  // The hidden colon leaves the board empty, which is 0.
  EXPECT_EQ(board.Pixel(16 + 3, 3), 0);
  EXPECT_EQ(board.Pixel(8 + 3, 3), pieceColour(32 + 8));
}

TEST(SystemGraphic, BattleCursorCyclesEveryTwentyFrames) {
  // The cursor frame changes every 20 frames in the pattern 0, 1, 2, 1.
  const int expected[] = {0, 1, 2, 1, 0, 1};
  for (int step = 0; step < 6; ++step)
    for (int frame = step * 20; frame < step * 20 + 20; ++frame)
      ASSERT_EQ(TLcfSystemGraphic::BattleCursorFrame(frame), expected[step]) << frame;
  TFixture f;
  TGlintBoard board(16, 16);
  // Frame 45 falls in step 2, so it uses cursor frame 2, taken from Skin2 at (32, 16). That is
  // cell 1 + 4 + 10 = 15.
  f.System.DrawBattleCursorB(board, 0, 0, 45);  // frame 2 of cursor B: (32, 16)
  EXPECT_EQ(board.Pixel(0, 0), f.System.System2Sheet.ColorTable[1 + 32 / 8 + 10]);
}

TEST(SystemGraphic, GaugesNumbersIconsAndShadowComeFromTheirCells) {
  TFixture f;
  const auto& table2 = f.System.System2Sheet.ColorTable;
  // Mirrors Skin2's fill formula for 8 x 16 cells.
  auto cell2 = [](int sx, int sy) { return 1 + sx / 8 + 10 * (sy / 16); };
  TGlintBoard board(120, 40);
  f.System.DrawGauge(board, 20, 0, 1, 10);
  EXPECT_EQ(board.Pixel(4, 5), table2[cell2(0, 48)]);    // left cap
  EXPECT_EQ(board.Pixel(25, 5), table2[cell2(48, 48)]);  // partial fill over the body
  EXPECT_EQ(board.Pixel(40, 5), table2[cell2(16, 48)]);  // body beyond the fill
  EXPECT_EQ(board.Pixel(46, 5), table2[cell2(32, 48)]);  // right cap
  f.System.DrawGauge(board, 20, 20, 0, 25);
  EXPECT_EQ(board.Pixel(44, 25), table2[cell2(64, 32)]);  // full fill
  board.Clear();
  // The digits 3, 0 and 5 come from Skin2 row 80 at x 8d, one 8-pixel column each.
  f.System.DrawBattleNumber(board, 0, 0, 305);
  EXPECT_EQ(board.Pixel(0, 0), table2[cell2(24, 80)]);
  EXPECT_EQ(board.Pixel(8, 0), table2[cell2(0, 80)]);
  EXPECT_EQ(board.Pixel(16, 0), table2[cell2(40, 80)]);
  board.Clear();
  f.System.DrawShopIcon(board, 0, 0, 2, 3);
  EXPECT_EQ(board.Pixel(0, 0), f.System.SystemSheet.ColorTable[PieceIndex(144, 24)]);
  // The airship shadow blends at strength / 4 and leaves the skin opaque again.
  board.Clear();
  // Strength 256 blends at 256 / 4. The pixel is neither empty nor the unblended piece, so it must
  // be a mix of the two.
  f.System.DrawAirshipShadow(board, 0, 0, 256);
  EXPECT_NE(board.Pixel(0, 0), 0);
  EXPECT_NE(board.Pixel(0, 0), f.System.SystemSheet.ColorTable[PieceIndex(144, 32)]);
  // Drawing the shadow changes the sheet's opacity, and it must be reset to 255 afterwards or
  // later pieces would draw translucent.
  EXPECT_EQ(f.System.SystemSheet.Opacity, 255);
}

TEST(SystemGraphic, SpecialSkinPixels) {
  TFixture f(33);
  // The value is read back from skin pixel (16, 32), where the fixture wrote 33.
  EXPECT_EQ(f.System.ShadowIndex(), 33);
  TGlintPaletteEntry back = f.System.BackgroundColor();
  // Pixel (0, 32) holds piece index 1 + 0 + 80 = 81. On the grey palette, the background colour is
  // (81, 81, 81).
  uint8_t index = f.Skin.Row(32)[0];
  EXPECT_EQ(back.Red, index);
  EXPECT_EQ(back.Green, index);
}

TEST(SystemGraphic, LoadGoesThroughTheOwnersLoader) {
  TLcfSystemGraphic system;
  // Without a loader, loading a skin throws EGameError.
  EXPECT_THROW(system.Load("Blue", "Battle", ""), EGameError);
  std::vector<std::string> calls;
  // The fake loader records each folder, name and target offset. It throws for the name "Missing"
  // and otherwise fills the sheet with index 5.
  system.Loader = [&](TGlintSheet& sheet, const std::string& folder, const std::string& name, int x, int y) {
    calls.push_back(folder + "/" + name + "@" + std::to_string(x) + "," + std::to_string(y));
    if (name == "Missing") throw EGameError("not found");
    sheet.FillRect(sheet.GetRect(), 5);
  };
  system.ApplySkin("Blue", "Battle", "", true, true);
  // System2 is requested twice, at y offsets 0 and 64, into two targets.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"System/Blue@0,0", "System2/Battle@0,0", "System2/Battle@0,64"}));
  EXPECT_TRUE(system.Tiled);
  EXPECT_TRUE(system.SecondFont);
  EXPECT_TRUE(system.Font.SecondFont());
  EXPECT_EQ(system.SystemSheet.Width, 160);
  EXPECT_EQ(system.GaugeBackSheet.Opacity, 96);
  TGlintBoard board(320, 240);
  system.DrawScreenFrame(board);
  // With an empty frame name, no frame is loaded and DrawScreenFrame leaves the board untouched.
  EXPECT_EQ(board.Pixel(5, 5), 0);  // no frame asked for: nothing drawn
  calls.clear();
  system.Load("Blue", "Battle", "Border");
  EXPECT_EQ(calls.back(), "Frame/Border@0,0");
  system.DrawScreenFrame(board);
  EXPECT_EQ(board.Pixel(5, 5), system.FrameSheet.ColorTable[5]);
  // The loader's exception passes through Load unchanged.
  EXPECT_THROW(system.Load("Missing", "Battle", ""), EGameError);
}

TEST(ExFont, FiftyTwoDistinctGlyphsOnTheGrid) {
  std::set<std::string> seen;
  // Each of the glyphs must be 12 rows of exactly 12 characters, contain at least one '#', and
  // differ from every other glyph.
  for (int n = 0; n < ExFontGlyphCount; ++n) {
    const char* const* art = ExFontGlyphArt(n);
    ASSERT_NE(art, nullptr);
    std::string all;
    for (int y = 0; y < 12; ++y) {
      ASSERT_EQ(std::string(art[y]).size(), 12u) << n;
      all += art[y];
    }
    EXPECT_NE(all.find('#'), std::string::npos) << n;
    EXPECT_TRUE(seen.insert(all).second) << "glyph " << n << " repeats another";
  }
  // 'A' to 'Z' map to 0 to 25 and 'a' to 'z' to 26 to 51. Any other character gives -1.
  EXPECT_EQ(ExFontIndex('A'), 0);
  EXPECT_EQ(ExFontIndex('N'), 13);
  EXPECT_EQ(ExFontIndex('a'), 26);
  EXPECT_EQ(ExFontIndex('z'), 51);
  EXPECT_EQ(ExFontIndex('$'), -1);
  // "N" is the first glyph of the second row of the sheet.
  TGlintBitmap bitmap;
  BuildExFontBitmap(bitmap);
  // The bitmap is 13 columns by 4 rows of 12 x 12 glyphs, so glyph 13 ('N') starts the second row
  // at y 12.
  ASSERT_EQ(bitmap.Width, 156);
  ASSERT_EQ(bitmap.Height, 48);
  const char* const* n = ExFontGlyphArt(ExFontIndex('N'));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(bitmap.Row(12 + y)[x], n[y][x] == '#' ? 1 : 0);
}

// ---------------------------------------------------------------- golden screenshots

namespace {

struct TDemo {
  TLcfSystemGraphic System;
  TDemo() {
    TGlintBitmap skin, skin2;
    // Both demo skins are built in code, so no image files are needed.
    DemoSkin::BuildSystem(skin);
    DemoSkin::BuildSystem2(skin2);
    System.LoadFromBitmaps(skin, skin2, nullptr);
  }
  // A window sheet on the skin's palette, shown on a board at (x, y).
  void Show(TGlintBoard& board, TGlintSheet& sheet, int x, int y) {
    // The window sheet takes the skin's palette, its colour table is rebuilt, and it is drawn
    // transparently, so index 0 lets the board show through.
    sheet.Palette = System.SystemSheet.Palette;
    sheet.UpdateColorTable();
    sheet.Transparent = true;
    board.Draw(x, y, sheet, sheet.GetRect());
  }
};

}  // namespace

TEST(SystemGraphicGolden, TwentyColours) {
  // The golden text pictures depend on the bundled fonts, so the test stops here if they are
  // unavailable.
  ASSERT_TRUE(TLcfFont::FontsAvailable());
  TDemo demo;
  TGlintBoard board(320, 240);
  TGlintSheet window;
  window.SetSize(320, 240);
  demo.System.DrawWindow(window, 0, 0, 320, 240);
  demo.System.DrawText(window, 8, 8, "Twenty colours of the demo skin $A$B$C$D$E", 0);
  for (int k = 0; k < 20; ++k) {
    char line[64];
    std::snprintf(line, sizeof line, "Colour %2d: Sword 120G", k);
    demo.System.DrawText(window, 8 + 156 * (k / 10), 32 + 18 * (k % 10), line, k);
  }
  // This line exercises half spaces (byte 0x01), a literal dollar written as "$$", and the
  // remaining extra glyphs.
  demo.System.DrawText(window, 8, 216, "Half space:\x01|\x01| $$5  $F$G$H$I$J$K$L$M$N$O$P", 0);
  demo.Show(board, window, 0, 0);
  ExpectMatchesGolden(board, "resources/golden/twenty_colours.png");
}

TEST(SystemGraphicGolden, TextInEveryPageAndBothFonts) {
  ASSERT_TRUE(TLcfFont::FontsAvailable());
  TDemo demo;
  TGlintBoard board(320, 240);
  TGlintSheet window;
  window.SetSize(320, 240);
  demo.System.DrawWindow(window, 0, 0, 320, 240);
  struct Line {
    int Page;
    bool Mincho;
    const char* Utf8;
  };
  const Line lines[] = {
      {932, false, "ゴシック：勇者は「ポーション」を手に入れた！"},
      {932, true, "明朝体：勇者は「ポーション」を手に入れた！"},
      {932, false, "ｶﾀｶﾅ 半角 ABC 123 、。，．…"},
      {1252, false, "Gothic: Größe, café, señor, Ærø, €5 — «ça va?»"},
      {1252, true, "Mincho: Größe, café, señor, Ærø, €5 — «ça va?»"},
      {950, false, "繁體：勇者得到了藥草！攻擊力上升。"},
      {936, false, "简体：勇者得到了药草！攻击力上升。"},
      {949, false, "한국어: 용사는 포션을 손에 넣었다!"},
      {949, true, "바탕: 용사는 포션을 손에 넣었다!"},
      {1251, false, "Кириллица: Герой нашёл зелье!"},
      {1253, false, "Ελληνικά: Ο ήρωας βρήκε φίλτρο!"},
      {1250, false, "Polski: Bohater znalazł żółty klucz."},
  };
  int y = 8;
  for (const Line& line : lines) {
    demo.System.SetCodePage(line.Page);
    demo.System.SetFont(line.Mincho);
    // Each line is converted from UTF-8 into its own code page, and the code page and font are
    // switched before it is drawn.
    demo.System.DrawText(window, 8, y, TextEncoding::FromUtf8(line.Page, line.Utf8), 0);
    y += 18;
  }
  demo.System.SetCodePage(932);
  // The invalid trail byte and the lone lead byte should both show as missing-glyph boxes in the
  // screenshot.
  demo.System.DrawText(window, 8, y, "Broken bytes: \x82\x20 and \x82", 6);
  demo.Show(board, window, 0, 0);
  ExpectMatchesGolden(board, "resources/golden/text_pages.png");
}

TEST(SystemGraphicGolden, BoardPieces) {
  TDemo demo;
  TGlintBoard board(320, 240);
  board.FillRect(Bounds(0, 0, 320, 240), 40, 96, 40);
  TGlintSheet window;
  window.SetSize(200, 120);
  // The window is drawn stretched and the second sheet tiled, so the screenshot shows both
  // background modes side by side.
  demo.System.Tiled = false;
  demo.System.DrawWindow(window, 0, 0, 200, 120);
  demo.System.DrawCursor(window, Bounds(4, 8, 192, 16), 0);
  demo.System.DrawText(window, 8, 8, "Cursor frame 0", 0);
  demo.System.DrawCursor(window, Bounds(4, 32, 192, 16), 1);
  demo.System.DrawText(window, 8, 32, "Cursor frame 1", 0);
  demo.Show(board, window, 10, 10);
  TGlintSheet tiled;
  tiled.SetSize(90, 120);
  demo.System.Tiled = true;
  demo.System.DrawWindow(tiled, 0, 0, 90, 120);
  demo.System.DrawText(tiled, 8, 8, "Tiled", 1);
  demo.Show(board, tiled, 220, 10);
  demo.System.DrawUpArrow(board, 102, 10);
  demo.System.DrawDownArrow(board, 102, 122);
  demo.System.DrawTimer(board, 10, 140, 3599);
  demo.System.DrawTimer(board, 60, 140, 3600 * 12 + 60 * 34 + 10);
  for (int step = 0; step < 4; ++step)
    for (int kind = 0; kind < 4; ++kind)
      demo.System.DrawShopIcon(board, 110 + 12 * step, 140 + 12 * kind, step, kind);
  demo.System.DrawAirshipShadow(board, 170, 140, 256);
  demo.System.DrawAirshipShadow(board, 190, 140, 1020);
  demo.System.DrawGauge(board, 30, 170, 0, 10);
  demo.System.DrawGauge(board, 30, 190, 1, 25);
  demo.System.DrawGaugeBack(board, 30, 210, 17);
  for (int i = 0; i < 3; ++i) {
    // Frames 0, 20 and 40 show cursor frames 0, 1 and 2.
    demo.System.DrawBattleCursorA(board, 220 + 20 * i, 140, 20 * i);
    demo.System.DrawBattleCursorB(board, 220 + 20 * i, 160, 20 * i);
  }
  demo.System.DrawBattleNumber(board, 180, 190, 9876);
  ExpectMatchesGolden(board, "resources/golden/board_pieces.png");
}
