#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/LD_Animation.h"
#include "resources/GR_Animation.h"

namespace {

TLcfAnimationTimingItem& AddTiming(TLcfAnimationItem& a, int frame, int scope, int strength, int shake) {
  TLcfAnimationTimingItem& t = *a.Timings.Add();
  t.Frame = frame;
  t.FlashScope = static_cast<uint8_t>(scope);
  t.FlashRed = 31;
  t.FlashGreen = 20;
  t.FlashBlue = 10;
  t.FlashStrength = strength;
  t.Shake = shake;
  return t;
}

std::vector<int> Levels(const TLcfAnimationGraphic& g, bool screen, int from, int to) {
  std::vector<int> levels;
  for (int i = from; i <= to; ++i) levels.push_back((screen ? g.ScreenFlash(i) : g.TargetFlash(i)).Level);
  return levels;
}

// A sheet of columns x rows cells of `size` pixels, palette entry i = grey i, where
// each cell's leftmost pixel column holds index 1 + cell number and the rest index 0.
void FillMarkedSheet(TGlintSheet& sheet, int columns, int rows, int size) {
  sheet.SetSize(columns * size, rows * size);
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
  sheet.UpdateColorTable();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      for (int y = 0; y < size; ++y)
        sheet.ScanLine(r * size + y)[c * size] = static_cast<uint8_t>(1 + r * columns + c);
}

}  // namespace

TEST(AnimationGraphic, FlashTracksFadeOverSixFrames) {
  TLcfAnimationItem a;
  AddTiming(a, 1, 2, 31, 0);
  AddTiming(a, 3, 1, 12, 0);
  TLcfAnimationGraphic g;
  g.Setup(&a, false, false);
  EXPECT_EQ(Levels(g, true, 0, 6), (std::vector<int>{31, 31, 25, 20, 15, 10, 0}));
  EXPECT_EQ(Levels(g, false, 0, 8), (std::vector<int>{0, 0, 14, 12, 10, 8, 6, 4, 0}));
  EXPECT_EQ(g.ScreenFlash(0), (TAnimationFlash{31, 20, 10, 31}));
  EXPECT_EQ(g.ScreenFlash(2).Level, 25);
  EXPECT_EQ(g.TargetFlash(2).Red, 31);
  // The tracks reach ten frames past the twenty; outside they read as nothing.
  EXPECT_EQ(g.ScreenFlash(30), TAnimationFlash{});
  EXPECT_EQ(g.ScreenFlash(-1), TAnimationFlash{});

  g.Setup(&a, false, true);  // tracks off
  EXPECT_EQ(Levels(g, true, 0, 5), std::vector<int>(6, 0));
  EXPECT_EQ(Levels(g, false, 2, 7), std::vector<int>(6, 0));
}

TEST(AnimationGraphic, ShakeTrackFollowsTheLaterEntry) {
  TLcfAnimationItem a;
  AddTiming(a, 4, 0, 31, 2);
  TLcfAnimationGraphic g;
  g.Setup(&a, false, false);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(g.Shake(i), i >= 3 && i <= 8 ? 2 : 0) << i;
  EXPECT_EQ(Levels(g, true, 0, 10), std::vector<int>(11, 0));
  EXPECT_EQ(Levels(g, false, 0, 10), std::vector<int>(11, 0));

  TLcfAnimationItem b;
  AddTiming(b, 2, 1, 31, 1);
  AddTiming(b, 4, 0, 31, 0);  // no flash: the target flash of frame 2 stays, the shake goes
  g.Setup(&b, false, false);
  EXPECT_EQ(g.Shake(1), 1);
  EXPECT_EQ(g.Shake(2), 1);
  EXPECT_EQ(g.Shake(3), 0);
  EXPECT_EQ(g.TargetFlash(6).Level, 10);  // frame 2's flash at its last index

  // Frame numbers outside the tracks write nothing there (and do not fail).
  TLcfAnimationItem c;
  AddTiming(c, 0, 2, 31, 1);
  AddTiming(c, 29, 2, 31, 1);
  AddTiming(c, -100, 2, 31, 1);
  AddTiming(c, 2000000000, 2, 31, 1);
  g.Setup(&c, false, false);
  EXPECT_EQ(g.ScreenFlash(0).Level, 31);  // frame 0 reaches index 0 as its second index
  EXPECT_EQ(g.ScreenFlash(28).Level, 31);
  EXPECT_EQ(g.ScreenFlash(29).Level, 31);
}

TEST(AnimationGraphic, TimingSpan) {
  struct {
    std::vector<int> Frames;
    int Span;
  } cases[] = {{{}, 0}, {{3, 35}, 20}, {{30, 8}, 8}, {{20}, 20}};
  for (const auto& k : cases) {
    TLcfAnimationItem a;
    for (int f : k.Frames) AddTiming(a, f, 0, 31, 0);
    TLcfAnimationGraphic g;
    g.Setup(&a, false, false);
    EXPECT_EQ(g.TimingSpan(), k.Span);
  }
}

TEST(AnimationGraphic, MirroredCellsStayInPlaceOnSheetsOfAnyWidth) {
  for (int columns : {1, 3, 5, 7}) {
    for (int rows : {1, 2, 5, 6}) {
      TGlintSheet sheet;
      const int size = 8;
      FillMarkedSheet(sheet, columns, rows, size);
      TLcfAnimationGraphic::MirrorCells(sheet, size);
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
          // The mark moves from the cell's left edge to its right edge, same cell.
          EXPECT_EQ(sheet.ScanLine(r * size + 3)[c * size + size - 1], 1 + r * columns + c)
              << columns << "x" << rows;
          EXPECT_EQ(sheet.ScanLine(r * size + 3)[c * size], 0) << columns << "x" << rows;
        }
    }
  }
}

TEST(AnimationGraphic, LoadsOncePerNameAndDrawsMirrored) {
  TLcfAnimationItem a;
  a.FileName = "slash";
  TLcfAnimationCellItem& cell = *a.Frames.ItemAt(0)->Cells.Add();
  cell.Cell = 6;  // column 1, row 1
  cell.X = 20;
  int loads = 0;
  std::string folder;
  TLcfAnimationGraphic g;
  g.Loader = [&](TGlintSheet& sheet, const char* f, const std::string&) {
    ++loads;
    folder = f;
    FillMarkedSheet(sheet, 5, 5, 96);
  };
  g.Setup(&a, false, false);
  g.Setup(&a, true, false);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(folder, "Battle");
  EXPECT_EQ(g.FrameCount(), 20);

  TGlintBoard board(320, 240);
  // Plain: the cell's centre at (100 + 20, 100); its marked left column at x 72.
  g.Setup(&a, false, false);
  g.DrawPattern(board, 100, 100, 0, false);
  EXPECT_NE(board.Pixel(72, 100), 0);
  EXPECT_EQ(board.Pixel(167, 100), 0);
  board.Clear();
  // Mirrored: the centre 20 pixels left of the anchor (80, 100), the mark at the right
  // edge of the cell, x 127.
  g.Setup(&a, true, false);
  g.DrawPattern(board, 100, 100, 0, false);
  EXPECT_NE(board.Pixel(127, 100), 0);
  EXPECT_EQ(board.Pixel(32, 100), 0);
  EXPECT_EQ(board.Pixel(72, 100), 0);

  // A wholly transparent cell leaves the board as it is; an invisible one is skipped.
  board.Clear();
  cell.Transparency = 100;
  g.DrawPattern(board, 100, 100, 0, false);
  EXPECT_EQ(board.Pixel(127, 100), 0);
  cell.Transparency = 0;
  cell.Visible = 0;
  g.DrawPattern(board, 100, 100, 0, false);
  EXPECT_EQ(board.Pixel(127, 100), 0);
  // Frames past the end and cells beyond the sheet draw nothing and do not fail.
  cell.Visible = 1;
  cell.Cell = 1000;
  g.DrawPattern(board, 100, 100, 0, false);
  g.DrawPattern(board, 100, 100, 25, false);
  g.DrawPatternCell(board, 100, 100, 0, 7, true, false);
  EXPECT_EQ(board.Pixel(127, 100), 0);

  // A large animation comes from the other folder; no record clears the name.
  TLcfAnimationItem large;
  large.FileName = "burst";
  large.Large = 1;
  g.Setup(&large, false, false);
  EXPECT_EQ(folder, "Battle2");
  EXPECT_EQ(loads, 2);
  g.Setup(nullptr, false, false);
  EXPECT_EQ(g.FileName(), "");
  EXPECT_EQ(g.NormalSheet().Pixels[96 * 5 * 10], 0);
}

TEST(AnimationGraphic, FlashesTintTheCell) {
  TLcfAnimationItem a;
  a.FileName = "spark";
  TLcfAnimationCellItem& cell = *a.Frames.ItemAt(0)->Cells.Add();
  AddTiming(a, 1, 2, 31, 0);  // a full screen flash on the first frame
  TLcfAnimationGraphic g;
  g.Loader = [&](TGlintSheet& sheet, const char*, const std::string&) {
    sheet.SetSize(480, 480);
    sheet.SetPaletteEntry(1, 0, 0, 0);
    sheet.UpdateColorTable();
    sheet.FillRect(sheet.GetRect(), 1);
  };
  g.Setup(&a, false, false);
  TGlintBoard board(320, 240);
  g.DrawPattern(board, 160, 120, 0, false);
  const uint16_t flashed = board.Pixel(160, 120);
  EXPECT_GT(Red5(flashed), 20);  // black lit up toward the flash colour
  EXPECT_LT(Blue5(flashed), Red5(flashed));
  g.DrawPattern(board, 160, 120, 6, false);  // no cell on frame 6: unchanged
  EXPECT_EQ(board.Pixel(160, 120), flashed);
  cell.Red = cell.Green = cell.Blue = 100;
  g.DrawPatternCell(board, 160, 120, 0, 0, false, false);
  EXPECT_EQ(board.Pixel(160, 120), 0);  // without the screen flash: black again
  // The caller's flash on a frame without a screen flash.
  a.Frames.ItemAt(7)->Cells.Add();
  g.DrawPatternCellFlashed(board, 160, 120, 7, 0, false, 0, 0, 31, 30.6);
  EXPECT_GT(Blue5(board.Pixel(160, 120)), 20);
  EXPECT_EQ(Red5(board.Pixel(160, 120)), 0);
  g.DrawPatternCell(board, 160, 120, 7, 0, true, false);
  EXPECT_EQ(board.Pixel(160, 120), 0);  // the caller's flash does not carry over
}

TEST(AnimationGraphic, PlaysTheSoundsOfAFrame) {
  TLcfAnimationItem a;
  AddTiming(a, 3, 0, 0, 0).Sound.Name = "hit";
  AddTiming(a, 3, 0, 0, 0).Sound.Name = "(OFF)";
  AddTiming(a, 3, 0, 0, 0).Sound.Name = "ring";
  AddTiming(a, 4, 0, 0, 0).Sound.Name = "late";
  TLcfAnimationGraphic g;
  std::vector<std::string> played;
  g.PlaySound = [&](const TLcfSound& s) { played.push_back(s.Name); };
  g.Setup(&a, false, false);
  g.PlayFrameSounds(2);
  EXPECT_EQ(played, (std::vector<std::string>{"hit", "ring"}));
}
