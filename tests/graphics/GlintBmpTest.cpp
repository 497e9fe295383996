#include "graphics/GlintBmp.h"

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "graphics/ImageFixtures.h"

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

// A BMP with a version 5 header (124 bytes), its colour masks (red, green, blue,
// alpha) inside it, no palette.
TBytes MakeBmpV5(int32_t width, int32_t height, int bitCount, uint32_t compression,
                 const uint32_t (&masks)[4], const TBytes& rows) {
  TBytes out = {'B', 'M'};
  const uint32_t offset = 14 + 124;
  PutLe32(out, offset + uint32_t(rows.size()));
  PutLe32(out, 0);
  PutLe32(out, offset);
  PutLe32(out, 124);
  PutLe32(out, uint32_t(width));
  PutLe32(out, uint32_t(height));
  PutLe16(out, 1);
  PutLe16(out, uint32_t(bitCount));
  PutLe32(out, compression);
  PutLe32(out, uint32_t(rows.size()));
  for (int i = 0; i < 4; ++i) PutLe32(out, 0);  // resolution, colours used and important
  for (uint32_t mask : masks) PutLe32(out, mask);
  out.resize(14 + 124, 0);
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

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

TEST(GlintBmp, OneAndFourBitsAndRle4GiveIndices) {
  // 10 x 2 at 1 bit: rows of 2 bytes padded to 4, bottom row first.
  TGlintBitmap one = Decode(MakeBmp(10, 2, 1, 0, Palette(2), 2, {0xA5, 0xC0, 0, 0, 0x0F, 0x40, 0, 0}));
  ASSERT_EQ(one.BitsPerPixel, 8);
  EXPECT_EQ(one.Pixels, (TBytes{0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1}));
  EXPECT_EQ(one.Palette[1], (TGlintPaletteEntry{254, 2, 1, 0}));

  // 5 x 1 at 4 bits, 16 colours by default.
  TGlintBitmap four = Decode(MakeBmp(5, 1, 4, 0, Palette(16), 0, {0x12, 0x3F, 0xA0, 0}));
  EXPECT_EQ(four.Pixels, (TBytes{1, 2, 3, 15, 10}));
  EXPECT_EQ(four.Palette[15], (TGlintPaletteEntry{240, 30, 15, 0}));

  // RLE4, 5 x 2: a run of 5 alternating 3 and 4; a literal of 3 nibbles; a run past the
  // edge that is dropped.
  TBytes rle = {5, 0x34, 0, 0, 0, 3, 0x9A, 0xB0, 9, 0x77, 0, 1};
  TGlintBitmap runs = Decode(MakeBmp(5, 2, 4, 2, Palette(16), 16, rle));
  EXPECT_EQ(runs.Pixels, (TBytes{9, 10, 11, 7, 7, 3, 4, 3, 4, 3}));
}

TEST(GlintBmp, SixteenTwentyFourAndThirtyTwoBitsGiveColours) {
  // 24 bits: B, G, R; 32 bits without an alpha mask: the fourth byte is not alpha.
  TGlintBitmap b24 = Decode(MakeBmp(2, 1, 24, 0, {}, 0, {1, 2, 3, 4, 5, 6, 0, 0}));
  ASSERT_EQ(b24.BitsPerPixel, 32);
  EXPECT_EQ(b24.Pixels, (TBytes{1, 2, 3, 255, 4, 5, 6, 255}));
  TGlintBitmap b32 = Decode(MakeBmp(2, 1, 32, 0, {}, 0, {1, 2, 3, 99, 4, 5, 6, 99}));
  EXPECT_EQ(b32.Pixels, (TBytes{1, 2, 3, 255, 4, 5, 6, 255}));

  // 16 bits plain: 5-5-5. 0x7C00 red, 0x03E0 green, 0x0010 half blue.
  TGlintBitmap b555 = Decode(MakeBmp(3, 1, 16, 0, {}, 0, {0x00, 0x7C, 0xE0, 0x03, 0x10, 0x00, 0, 0}));
  EXPECT_EQ(b555.Pixels, (TBytes{0, 0, 255, 255, 0, 255, 0, 255, 132, 0, 0, 255}));

  // 16 bits with bit fields after a 40-byte header: 5-6-5.
  TBytes masks565;
  for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) PutLe32(masks565, m);
  TBytes b565file = MakeBmp(2, 1, 16, 3, masks565, 0, {0x00, 0xF8, 0x20, 0x00});
  EXPECT_EQ(Decode(b565file).Pixels, (TBytes{0, 0, 255, 255, 0, 4, 0, 255}));

  // 32 bits with an alpha mask in a version 5 header.
  const uint32_t argb[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  TGlintBitmap alpha = Decode(MakeBmpV5(2, 1, 32, 3, argb, {1, 2, 3, 0, 4, 5, 6, 200}));
  EXPECT_EQ(alpha.Pixels, (TBytes{1, 2, 3, 0, 4, 5, 6, 200}));
  // An alpha channel that is zero everywhere is taken as none.
  TGlintBitmap unused = Decode(MakeBmpV5(2, 1, 32, 0, argb, {1, 2, 3, 0, 4, 5, 6, 0}));
  EXPECT_EQ(unused.Pixels, (TBytes{1, 2, 3, 255, 4, 5, 6, 255}));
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
      {"2 bits", MakeBmp(4, 1, 2, 0, Palette(4), 4, {0x12, 0, 0, 0}),
       "Unsupported BMP Image (2 bits per pixel)"},
      {"RLE4 of 8 bits", MakeBmp(4, 1, 8, 2, Palette(16), 16, {0, 1}), "Invalid BMP Image"},
      {"bit fields of 24 bits", MakeBmp(1, 1, 24, 3, TBytes(12, 0), 0, {1, 2, 3, 0}), "Invalid BMP Image"},
      {"masks cut", MakeBmp(1, 1, 16, 3, {}, 0, {}), "Invalid BMP Image"},
      {"4-bit palette of 300", MakeBmp(4, 1, 4, 0, Palette(16), 300, {0x12, 0, 0, 0}), "Invalid BMP Image"},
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
