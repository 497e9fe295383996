#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/GlintRows.h"
#include "graphics/GlintSheet.h"

namespace {

// The blend written out per pixel: a weighs the source, 257 - a the destination.
uint16_t Reference(uint16_t s, uint16_t d, int a) {
  auto channel = [&](int shift, int mask) {
    return ((((s >> shift) & mask) * a + ((d >> shift) & mask) * (257 - a)) >> 8) << shift;
  };
  return static_cast<uint16_t>(channel(11, 31) | channel(5, 63) | channel(0, 31));
}

// Both forms of the row (the plain loop everywhere, the vector form where the processor
// has it) give the per-pixel result for every mode and row length, including partial
// last steps, and touch no pixel past the row (the compared buffers run on beyond it).
TEST(GlintRows, EveryFormMatchesThePerPixelRule) {
  std::mt19937 random(11);
  std::vector<uint16_t> table(256);
  for (uint16_t& c : table) c = static_cast<uint16_t>(random());
  struct Mode {
    bool transparent;
    int alpha;
  };
  const Mode modes[] = {{false, 0}, {true, 0}, {false, 129}, {true, 1}, {true, 256}, {false, 255}};
  for (const Mode& mode : modes) {
    const TGlintRowWrite how{table.data(), mode.transparent, mode.alpha};
    for (int n = 0; n <= 100; ++n) {
      std::vector<uint8_t> src(static_cast<size_t>(n) + 64);
      for (uint8_t& k : src) k = static_cast<uint8_t>(random() % 5 == 0 ? 0 : random());
      std::vector<uint16_t> under(static_cast<size_t>(n) + 64);
      for (uint16_t& c : under) c = static_cast<uint16_t>(random());
      const int offset = n % 3;  // unaligned starts
      std::vector<uint16_t> expected = under;
      for (int i = 0; i < n; ++i) {
        const uint8_t k = src[offset + i];
        uint16_t& d = expected[offset + i];
        if (mode.transparent && k == 0) continue;
        d = mode.alpha ? Reference(table[k], d, mode.alpha) : table[k];
      }
      for (bool vector : {false, true}) {
        if (vector && !GlintVectorRowsAvailable()) continue;
        std::vector<uint16_t> actual = under;
        GlintUseVectorRows(vector);
        GlintWriteRow(how, actual.data() + offset, src.data() + offset, n);
        GlintUseVectorRows(true);
        ASSERT_EQ(expected, actual) << "n=" << n << " vector=" << vector
                                    << " transparent=" << mode.transparent << " alpha=" << mode.alpha;
      }
    }
  }
}

// Blits through the board give the same picture with and without the vector form,
// including clipped, stretched and translucent ones.
TEST(GlintRows, BoardBlitsAgreeAcrossForms) {
  TGlintSheet sheet;
  sheet.SetSize(70, 50);
  std::mt19937 random(3);
  for (uint8_t& p : sheet.Pixels) p = static_cast<uint8_t>(random());
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                          static_cast<uint8_t>(random()));
  sheet.UpdateColorTable();
  auto render = [&](bool vector) {
    GlintUseVectorRows(vector);
    TGlintBoard board(100, 80);
    board.FillRect(Rect(0, 0, 100, 80), 40, 200, 90);
    sheet.Transparent = false;
    sheet.Opacity = 255;
    board.Draw(-5, -7, sheet, sheet.GetRect());
    sheet.Transparent = true;
    board.Draw(60, 40, sheet, Rect(3, 2, 60, 45));
    sheet.Opacity = 100;
    board.StretchDraw(Rect(10, 10, 97, 73), sheet, Rect(0, 0, 35, 25));
    GlintUseVectorRows(true);
    return board.Data();
  };
  EXPECT_EQ(render(false), render(true));
}

}  // namespace
