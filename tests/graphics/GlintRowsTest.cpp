#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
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

// Puts the form in use back when a test has switched forms.
struct TFormGuard {
  TGlintRowForm Before = GlintRowFormInUse();
  ~TFormGuard() { GlintUseRowForm(Before); }
};

std::vector<TGlintRowForm> AvailableForms() {
  std::vector<TGlintRowForm> forms;
  for (TGlintRowForm form : GlintRowForms)
    if (GlintRowFormAvailable(form)) forms.push_back(form);
  return forms;
}

struct TMode {
  bool Transparent;
  int Alpha;
};
const TMode Modes[] = {{false, 0}, {true, 0}, {false, 129}, {true, 1}, {true, 256}, {false, 255}};

std::vector<uint16_t> RandomTable(std::mt19937& random) {
  std::vector<uint16_t> table(256);
  for (uint16_t& c : table) c = static_cast<uint16_t>(random());
  return table;
}

// Writes a rectangle by the per-pixel rule into `expected`.
void ReferenceRect(const TGlintRowWrite& how, uint16_t* dst, ptrdiff_t dstStride, const uint8_t* src,
                   ptrdiff_t srcStride, int n, int rows) {
  for (int row = 0; row < rows; ++row) {
    for (int i = 0; i < n; ++i) {
      const uint8_t k = src[row * srcStride + i];
      uint16_t& d = dst[row * dstStride + i];
      if (how.Transparent && k == 0) continue;
      d = how.Alpha ? Reference(how.Table[k], d, how.Alpha) : how.Table[k];
    }
  }
}

// Every form gives the per-pixel result for every mode and row length, including
// partial and overlapping last steps, and touches no pixel past the row (the compared
// buffers run on beyond it).
TEST(GlintRows, EveryFormMatchesThePerPixelRule) {
  TFormGuard guard;
  std::mt19937 random(11);
  const std::vector<uint16_t> table = RandomTable(random);
  for (const TMode& mode : Modes) {
    const TGlintRowWrite how{table.data(), mode.Transparent, mode.Alpha};
    for (int n = 0; n <= 100; ++n) {
      std::vector<uint8_t> src(static_cast<size_t>(n) + 64);
      for (uint8_t& k : src) k = static_cast<uint8_t>(random() % 5 == 0 ? 0 : random());
      std::vector<uint16_t> under(static_cast<size_t>(n) + 64);
      for (uint16_t& c : under) c = static_cast<uint16_t>(random());
      const int offset = n % 3;  // unaligned starts
      std::vector<uint16_t> expected = under;
      ReferenceRect(how, expected.data() + offset, 0, src.data() + offset, 0, n, 1);
      for (TGlintRowForm form : AvailableForms()) {
        std::vector<uint16_t> actual = under;
        GlintUseRowForm(form);
        GlintWriteRow(how, actual.data() + offset, src.data() + offset, n);
        ASSERT_EQ(expected, actual) << "n=" << n << " form=" << GlintRowFormName(form)
                                    << " transparent=" << mode.Transparent << " alpha=" << mode.Alpha;
      }
    }
  }
}

// Rectangles whose rows are shorter than either picture's stride: the pixels between
// rows stay as they were. Tile pieces (8 and 16 wide) take paths that fill a vector
// with several rows, so every row count around those steps is checked.
TEST(GlintRows, RectanglesLeaveThePixelsBetweenRowsAlone) {
  TFormGuard guard;
  std::mt19937 random(5);
  const std::vector<uint16_t> table = RandomTable(random);
  for (const TMode& mode : Modes) {
    const TGlintRowWrite how{table.data(), mode.Transparent, mode.Alpha};
    for (int n : {1, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 40}) {
      for (int rows = 1; rows <= 9; ++rows) {
        const ptrdiff_t srcStride = n + 5, dstStride = n + 3;
        std::vector<uint8_t> src(static_cast<size_t>(srcStride * rows));
        for (uint8_t& k : src) k = static_cast<uint8_t>(random() % 3 == 0 ? 0 : random());
        std::vector<uint16_t> under(static_cast<size_t>(dstStride * rows));
        for (uint16_t& c : under) c = static_cast<uint16_t>(random());
        std::vector<uint16_t> expected = under;
        ReferenceRect(how, expected.data(), dstStride, src.data(), srcStride, n, rows);
        for (TGlintRowForm form : AvailableForms()) {
          std::vector<uint16_t> actual = under;
          GlintUseRowForm(form);
          GlintWriteRect(how, actual.data(), dstStride, src.data(), srcStride, n, rows);
          ASSERT_EQ(expected, actual) << "n=" << n << " rows=" << rows << " form=" << GlintRowFormName(form)
                                      << " transparent=" << mode.Transparent << " alpha=" << mode.Alpha;
        }
      }
    }
  }
}

// Copies of colours already looked up: every form copies the rectangle (or the block of
// four quarters), leaves the pixels over index 0 when holes are given, and nothing
// outside the rows.
TEST(GlintRows, CopiesOfReadyColoursInEveryForm) {
  TFormGuard guard;
  std::mt19937 random(8);
  const int srcStride = 107;
  std::vector<uint16_t> colours(static_cast<size_t>(srcStride) * 40);
  for (uint16_t& c : colours) c = static_cast<uint16_t>(random());
  std::vector<uint8_t> holes(colours.size());
  for (uint8_t& k : holes) k = static_cast<uint8_t>(random() % 3 == 0 ? 0 : random());
  auto check = [&](const char* what, int n, int rows, bool withHoles, auto copy, auto sourceOf) {
    const ptrdiff_t dstStride = n + 3;
    std::vector<uint16_t> under(static_cast<size_t>(dstStride * rows) + 5);
    for (uint16_t& c : under) c = static_cast<uint16_t>(random());
    std::vector<uint16_t> expected = under;
    for (int row = 0; row < rows; ++row) {
      for (int i = 0; i < n; ++i) {
        const ptrdiff_t at = sourceOf(i, row);
        if (!withHoles || holes[at]) expected[row * dstStride + i] = colours[at];
      }
    }
    for (TGlintRowForm form : AvailableForms()) {
      std::vector<uint16_t> actual = under;
      GlintUseRowForm(form);
      copy(actual.data(), dstStride, withHoles ? holes.data() : nullptr);
      ASSERT_EQ(expected, actual) << what << " n=" << n << " rows=" << rows << " holes=" << withHoles
                                  << " form=" << GlintRowFormName(form);
    }
  };
  for (bool withHoles : {false, true}) {
    for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 50, 100}) {
      for (int rows : {1, 2, 5}) {
        const ptrdiff_t start = 3 * srcStride + 1;
        check(
            "rect", n, rows, withHoles,
            [&](uint16_t* dst, ptrdiff_t dstStride, const uint8_t* h) {
              GlintCopyRect(dst, dstStride, colours.data() + start, h ? h + start : nullptr, srcStride, n,
                            rows);
            },
            [&](int i, int row) { return start + row * srcStride + i; });
      }
    }
    // Quarters from anywhere, overlapping each other included.
    const ptrdiff_t at[4] = {5, 2 * srcStride + 70, 20 * srcStride + 33, 9 * srcStride + 3};
    check(
        "quarters", 16, 16, withHoles,
        [&](uint16_t* dst, ptrdiff_t dstStride, const uint8_t* h) {
          GlintCopyQuarters(dst, dstStride, colours.data(), h, srcStride, at);
        },
        [&](int i, int row) { return at[(row / 8) * 2 + i / 8] + (row % 8) * srcStride + i % 8; });
  }
}

// Blits through the board give the same picture in every form, including clipped,
// stretched and translucent ones.
TEST(GlintRows, BoardBlitsAgreeAcrossForms) {
  TFormGuard guard;
  TGlintSheet sheet;
  sheet.SetSize(70, 50);
  std::mt19937 random(3);
  for (uint8_t& p : sheet.Pixels) p = static_cast<uint8_t>(random());
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                          static_cast<uint8_t>(random()));
  sheet.UpdateColorTable();
  auto render = [&](TGlintRowForm form) {
    GlintUseRowForm(form);
    TGlintBoard board(100, 80);
    board.FillRect(Rect(0, 0, 100, 80), 40, 200, 90);
    sheet.Transparent = false;
    sheet.Opacity = 255;
    board.Draw(-5, -7, sheet, sheet.GetRect());
    sheet.Transparent = true;
    board.Draw(60, 40, sheet, Rect(3, 2, 60, 45));
    board.Draw(10, 3, sheet, Rect(0, 0, 16, 16));
    board.Draw(31, 60, sheet, Rect(8, 8, 16, 16));
    sheet.Opacity = 100;
    board.Draw(2, 50, sheet, Rect(5, 5, 13, 21));
    board.StretchDraw(Rect(10, 10, 97, 73), sheet, Rect(0, 0, 35, 25));
    return board.Data();
  };
  const auto plain = render(TGlintRowForm::Plain);
  for (TGlintRowForm form : AvailableForms()) EXPECT_EQ(plain, render(form)) << GlintRowFormName(form);
}

// The start-up choice: the best form, or the one TASSEL_BLIT names where the processor
// has it (the test programs run once per forced form); an unknown name falls back to
// the best.
TEST(GlintRows, StartUpTakesTheBestOrTheNamedForm) {
  TGlintRowForm expected = GlintBestRowForm();
  TGlintRowForm named;
  if (const char* forced = std::getenv("TASSEL_BLIT"); forced && GlintParseRowForm(forced, named)) {
    if (!GlintRowFormAvailable(named)) GTEST_SKIP() << "this processor has no " << forced;
    expected = named;
  }
  EXPECT_EQ(GlintRowFormName(expected), std::string(GlintRowFormName(GlintRowFormInUse())));
  EXPECT_TRUE(GlintRowFormAvailable(GlintBestRowForm()));
}

TEST(GlintRows, FormNamesRoundTripAndStrangersAreRefused) {
  for (TGlintRowForm form : GlintRowForms) {
    TGlintRowForm parsed = form == TGlintRowForm::Plain ? TGlintRowForm::Sse : TGlintRowForm::Plain;
    EXPECT_TRUE(GlintParseRowForm(GlintRowFormName(form), parsed));
    EXPECT_EQ(form, parsed);
  }
  for (const char* stranger : {"", "AVX2", "sse2", "avx", "plain "}) {
    TGlintRowForm parsed = TGlintRowForm::Avx2;
    EXPECT_FALSE(GlintParseRowForm(stranger, parsed)) << stranger;
    EXPECT_EQ(TGlintRowForm::Avx2, parsed);
  }
}

}  // namespace
