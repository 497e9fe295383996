/*
 * Tests a named cache of character sheets, using a loader that the tests swap in. Acquire loads
 * each new name once and returns its index. It also marks the entry, and ClearMarks resets those
 * marks so that Purge can drop unmarked sheets. DrawCharacter copies one 24 x 32 frame, picked by
 * character, direction and frame, onto a board. The transparency level, the lower part, grayscale
 * and transparency change the colours drawn.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "resources/GR_CharSet.h"

namespace {

// The returned cache's loader writes to `loads` by reference, so the caller's counter must stay
// alive as long as the cache. The name "missing" makes the load throw.
TLcfCharSetGraphic CacheCountingLoads(int& loads) {
  TLcfCharSetGraphic cache;
  cache.Loader = [&loads](TGlintSheet& sheet, const std::string& name) {
    ++loads;
    if (name == "missing") throw std::runtime_error("no such picture");
    sheet.FillRect(sheet.GetRect(), 1);
  };
  return cache;
}

// Traced: for character 5, column 5 % 4 = 1 gives x 72 and row 5 / 4 = 1 gives y 128. Direction 2
// adds 2 × 32, giving y 192. Frame 0 adds nothing, which yields (72, 192, 96, 224). Frame 3 gives
// the same rectangle as frame 1.
TEST(CharSetGraphic, FrameRectangles) {
  EXPECT_EQ(TLcfCharSetGraphic::FrameRect(5, 2, 0), Rect(72, 192, 96, 224));
  EXPECT_EQ(TLcfCharSetGraphic::FrameRect(3, 1, 3), TLcfCharSetGraphic::FrameRect(3, 1, 1));
  EXPECT_EQ(TLcfCharSetGraphic::FrameRect(7, 3, 2), Rect(264, 224, 288, 256));
  EXPECT_EQ(TLcfCharSetGraphic::FrameRect(0, 0, 0), Rect(0, 0, 24, 32));
}

TEST(CharSetGraphic, AcquireCachesAndMarks) {
  int loads = 0;
  TLcfCharSetGraphic cache = CacheCountingLoads(loads);
  // Indexes follow the order of first acquisition. Acquiring "hero" again after ClearMarks
  // re-marks it without calling the loader, so loads stays 2.
  EXPECT_EQ(cache.Acquire("hero"), 0);
  EXPECT_EQ(cache.Acquire("town"), 1);
  cache.ClearMarks();
  EXPECT_EQ(cache.Acquire("hero"), 0);
  EXPECT_EQ(loads, 2);
  EXPECT_TRUE(cache.Marks[0]);
  EXPECT_FALSE(cache.Marks[1]);
  EXPECT_EQ(cache.IndexOf("town"), 1);
  EXPECT_EQ(cache.IndexOf("Town"), -1);
  EXPECT_EQ(cache.Sheet(1).Width, 288);
  EXPECT_EQ(cache.Sheet(1).Height, 256);

  // A throwing loader propagates the exception, and no name, sheet or mark is added.
  EXPECT_THROW(cache.Acquire("missing"), std::runtime_error);
  EXPECT_EQ(cache.Count(), 2u);  // a failed load leaves nothing behind
  EXPECT_EQ(cache.IndexOf("missing"), -1);
}

// 10 of the 25 entries are marked, so Purge removes 6 unmarked ones and stops at 19. The Names,
// Sheets and Marks arrays stay the same length.
TEST(CharSetGraphic, PurgeKeepsMarkedSheetsAndStopsBelowTwenty) {
  int loads = 0;
  TLcfCharSetGraphic cache = CacheCountingLoads(loads);
  for (int i = 0; i < 25; ++i) cache.Acquire("sheet" + std::to_string(i));
  cache.ClearMarks();
  for (int i = 0; i < 25; i += 3) cache.Acquire("sheet" + std::to_string(i));  // 9 marked: 0, 3, ..., 24
  cache.Acquire("sheet1");                                                     // and a tenth
  cache.Purge();
  EXPECT_EQ(cache.Count(), 19u);
  for (int i = 0; i < 25; i += 3) EXPECT_GE(cache.IndexOf("sheet" + std::to_string(i)), 0) << i;
  EXPECT_GE(cache.IndexOf("sheet1"), 0);
  EXPECT_EQ(cache.Names.size(), cache.Sheets.size());
  EXPECT_EQ(cache.Names.size(), cache.Marks.size());

  // The last entry is never removed, marked or not.
  TLcfCharSetGraphic unmarked = CacheCountingLoads(loads);
  for (int i = 0; i < 30; ++i) unmarked.Acquire("s" + std::to_string(i));
  unmarked.ClearMarks();
  unmarked.Purge();
  EXPECT_EQ(unmarked.Count(), 19u);
  EXPECT_EQ(unmarked.Names.back(), "s29");

  // With fewer than twenty names nothing goes.
  TLcfCharSetGraphic small = CacheCountingLoads(loads);
  for (int i = 0; i < 19; ++i) small.Acquire("s" + std::to_string(i));
  small.ClearMarks();
  small.Purge();
  EXPECT_EQ(small.Count(), 19u);
}

// Palette index 1 is pure blue, with red level 0. Frame (5, 2, 1) is painted index 2, which is
// near-white and has red level 31. That lets Level show which frame landed where and how much it
// was dimmed.
struct TDrawFixture {
  TLcfCharSetGraphic Cache;
  TGlintBoard Board{48, 48};
  int Index = 0;

  TDrawFixture() {
    Cache.Loader = [](TGlintSheet& sheet, const std::string&) {
      sheet.FillRect(sheet.GetRect(), 1);
      sheet.FillRect(TLcfCharSetGraphic::FrameRect(5, 2, 1), 2);
      sheet.SetPaletteEntry(1, 0, 0, 255);
      sheet.SetPaletteEntry(2, 248, 248, 248);
      sheet.UpdateColorTable();
    };
    Index = Cache.Acquire("people");
  }
  // The red level of a board pixel (0..31).
  int Level(int x, int y) const { return Red5(Board.Pixel(x, y)); }
};

TEST(CharSetGraphic, DrawCharacterPlacesTheFrameAndItsLowerPart) {
  struct Case {
    int LowerPart, Level;
    int TopRed, BottomRed;  // red level of the frame's top and bottom rows
  };
  // Level 0: full 255, half 127; level 7: full 45, half 22 (over a black board).
  const Case cases[] = {
      {0, 0, 31, 31}, {1, 0, 31, 15}, {2, 0, 31, 15}, {3, 0, 15, 15}, {0, 7, 5, 5}, {1, 7, 5, 2},
  };
  // With the anchor (24, 40), the frame covers board x 12..35 and y 8..39. Frame 3 draws frame 1,
  // so (12, 8) and (35, 39) are its white corners.
  for (const Case& c : cases) {
    TDrawFixture f;
    f.Cache.TransparencyLevel = c.Level;
    f.Cache.DrawCharacter(f.Board, 24, 40, f.Index, 5, 2, 3, c.LowerPart);
    EXPECT_EQ(f.Level(12, 8), c.TopRed) << c.LowerPart << "/" << c.Level;
    EXPECT_EQ(f.Level(35, 39), c.BottomRed) << c.LowerPart << "/" << c.Level;
    EXPECT_EQ(f.Level(11, 8), 0);   // left of the frame
    EXPECT_EQ(f.Level(12, 7), 0);   // above it
    EXPECT_EQ(f.Level(12, 40), 0);  // below it
  }
  // Where the half-transparent part starts.
  TDrawFixture one, two;
  // Lower part 1 dims the last 11 rows, from board row 29 to 39. Lower part 2 dims the last 16
  // rows, from 24 to 39. Lower part 3 dims the whole frame.
  one.Cache.DrawCharacter(one.Board, 24, 40, one.Index, 5, 2, 1, 1);
  EXPECT_EQ(one.Level(12, 28), 31);
  EXPECT_EQ(one.Level(12, 29), 15);
  two.Cache.DrawCharacter(two.Board, 24, 40, two.Index, 5, 2, 1, 2);
  EXPECT_EQ(two.Level(12, 23), 31);
  EXPECT_EQ(two.Level(12, 24), 15);
}

TEST(CharSetGraphic, DrawCharacterIgnoresValuesOutsideTheSheet) {
  // Only sheet 0 exists, and characters go up to 7. Direction, frame and lower part go up to 3.
  // Every case has one value just outside these ranges, and the board must stay black.
  for (auto [sheet, character, direction, frame, lower] : {std::array<int, 5>{1, 0, 0, 0, 0},
                                                           {-1, 0, 0, 0, 0},
                                                           {0, 8, 0, 0, 0},
                                                           {0, -1, 0, 0, 0},
                                                           {0, 0, 4, 0, 0},
                                                           {0, 0, 0, 4, 0},
                                                           {0, 0, 0, -1, 0},
                                                           {0, 0, 0, 0, 4},
                                                           {0, 0, 0, 0, -1}}) {
    TDrawFixture f;
    f.Cache.DrawCharacter(f.Board, 24, 40, sheet, character, direction, frame, lower);
    bool untouched = true;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) untouched = untouched && f.Board.Pixel(x, y) == 0;
    EXPECT_TRUE(untouched) << sheet << " " << character << " " << direction << " " << frame << " " << lower;
  }
}

// Frame (0, 0, 0) is all index 1, which is pure blue. After greyscaling, its red and blue levels
// are equal. Clear empties the cache and turns both flags off.
TEST(CharSetGraphic, GrayscaleAndTransparency) {
  TDrawFixture f;
  f.Cache.Transparent = true;
  f.Cache.Grayscale = true;
  f.Cache.DrawCharacter(f.Board, 24, 40, f.Index, 0, 0, 0, 0);
  const uint16_t grey = f.Board.Pixel(12, 20);
  EXPECT_NE(grey, f.Cache.Sheet(f.Index).ColorTable[0]);
  EXPECT_EQ(Red5(grey), Blue5(grey));  // blue 255 turned grey
  EXPECT_TRUE(f.Cache.Sheet(f.Index).Transparent);
  f.Cache.Clear();
  EXPECT_EQ(f.Cache.Count(), 0u);
  EXPECT_FALSE(f.Cache.Transparent);
  EXPECT_FALSE(f.Cache.Grayscale);
}

}  // namespace
