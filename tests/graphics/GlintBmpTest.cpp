#include "graphics/GlintBmp.h"

#include <gtest/gtest.h>

#include "graphics/ImageFixtures.h"
#include "base/Errors.h"

using namespace fixtures;

namespace {

const auto Decode = DecodeWith<TGlintBmp>;
const auto ErrorOf = DecodeErrorOf<TGlintBmp>;

TBytes Palette(int count) {
  TBytes p;
  for (int i = 0; i < count; ++i) p.insert(p.end(), {uint8_t(i), uint8_t(i * 2), uint8_t(255 - i), 0});
  return p;
}

// 3 x 2 picture, rows in file order padded to 4 bytes.
const TBytes Rows8 = {1, 2, 3, 0, 4, 5, 6, 0};

}  // namespace

TEST(GlintBmp, EightBitBottomUpAndTopDown) {
  TGlintBitmap up = Decode(MakeBmp(3, 2, 8, 0, Palette(256), 0, Rows8));
  ASSERT_EQ(up.BitsPerPixel, 8);
  ASSERT_EQ(up.Width, 3);
  ASSERT_EQ(up.Height, 2);
  EXPECT_EQ(up.Pixels, (TBytes{4, 5, 6, 1, 2, 3}));
  EXPECT_EQ(up.Palette[10], (TGlintPaletteEntry{245, 20, 10, 0}));  // stored B, G, R

  TGlintBitmap down = Decode(MakeBmp(3, -2, 8, 0, Palette(256), 0, Rows8));
  EXPECT_EQ(down.Pixels, (TBytes{1, 2, 3, 4, 5, 6}));

  // A palette of fewer colours: the rest is black.
  TGlintBitmap small = Decode(MakeBmp(3, 2, 8, 0, Palette(7), 7, Rows8));
  EXPECT_EQ(small.Palette[6], (TGlintPaletteEntry{249, 12, 6, 0}));
  EXPECT_EQ(small.Palette[7], TGlintPaletteEntry{});
}

TEST(GlintBmp, Rle8) {
  // Row 0 (bottom): run of 3 x 9; row 1: literal 7 8 5 (padded); end of bitmap.
  TBytes data = {3, 9, 0, 0, 0, 3, 7, 8, 5, 0, 0, 1};
  TGlintBitmap b = Decode(MakeBmp(3, 2, 8, 1, Palette(256), 0, data));
  EXPECT_EQ(b.Pixels, (TBytes{7, 8, 5, 9, 9, 9}));
  // Runs past the right edge or below the last row are dropped, not written.
  TBytes wild = {255, 1, 0, 2, 200, 200, 255, 2, 0, 0, 9, 3};
  EXPECT_EQ(Decode(MakeBmp(3, 2, 8, 1, Palette(256), 0, wild)).Pixels, (TBytes{0, 0, 0, 1, 1, 1}));
}

TEST(GlintBmp, TrueColourDecodesForSheetsToRefuse) {
  TBytes rows24 = {1, 2, 3, 4, 5, 6, 0, 0};  // one row of two BGR pixels, padded
  TGlintBitmap b24 = Decode(MakeBmp(2, 1, 24, 0, {}, 0, rows24));
  EXPECT_EQ(b24.BitsPerPixel, 24);
  EXPECT_EQ(b24.Pixels, (TBytes{1, 2, 3, 4, 5, 6}));
  TGlintBitmap b32 = Decode(MakeBmp(2, 1, 32, 0, {}, 0, {1, 2, 3, 99, 4, 5, 6, 99}));
  EXPECT_EQ(b32.BitsPerPixel, 24);
  EXPECT_EQ(b32.Pixels, (TBytes{1, 2, 3, 4, 5, 6}));
}

TEST(GlintBmp, RefusedAndInvalidFiles) {
  TBytes good = MakeBmp(3, 2, 8, 0, Palette(256), 0, Rows8);
  TBytes notBm = good;
  notBm[0] = 'X';
  TBytes offsetPastEnd = good;
  offsetPastEnd[13] = 0x7F;
  struct TCase {
    const char* Name;
    TBytes File;
    std::string Message;
  } cases[] = {
      {"4 bits", MakeBmp(4, 1, 4, 0, Palette(16), 16, {0x12, 0x34, 0, 0}),
       "Unsupported BMP Image (4 bits per pixel)"},
      {"1 bit", MakeBmp(4, 1, 1, 0, Palette(2), 2, {0xA0, 0, 0, 0}),
       "Unsupported BMP Image (1 bits per pixel)"},
      {"16 bits", MakeBmp(1, 1, 16, 0, {}, 0, {1, 2, 0, 0}), "Unsupported BMP Image (16 bits per pixel)"},
      {"RLE4", MakeBmp(4, 1, 4, 2, Palette(16), 16, {0, 1}), "Unsupported BMP Image (compression 2)"},
      {"JPEG inside", MakeBmp(4, 1, 8, 4, Palette(256), 0, {0, 1}), "Unsupported BMP Image (compression 4)"},
      {"not BM", notBm, "Invalid BMP Image"},
      {"pixels cut", TBytes(good.begin(), good.end() - 2), "Invalid BMP Image"},
      {"palette of 300", MakeBmp(3, 2, 8, 0, Palette(256), 300, Rows8), "Invalid BMP Image"},
      {"pixel offset past the end", offsetPastEnd, "Invalid BMP Image"},
      {"zero width", MakeBmp(0, 2, 8, 0, Palette(256), 0, Rows8), "Invalid BMP Image"},
      {"gigapixel", MakeBmp(60000, 60000, 8, 0, Palette(256), 0, Rows8), "Invalid BMP Image"},
      {"header cut", TBytes(good.begin(), good.begin() + 30), "Invalid BMP Image"},
      {"empty", {}, "Invalid BMP Image"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ErrorOf(c.File), c.Message) << c.Name;
}
