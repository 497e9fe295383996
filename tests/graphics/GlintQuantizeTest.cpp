#include "graphics/GlintQuantize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "graphics/GlintImage.h"
#include "graphics/ImageFixtures.h"
#include "graphics/PngWriter.h"

using namespace fixtures;

namespace {

struct TRgba {
  uint8_t R, G, B, A;
};

// A 32-bit picture from a colour function, through a PNG file and the whole loading path.
template <typename TColourOf>
std::pair<TGlintBitmap, std::vector<TRgba>> LoadRgba(uint32_t width, uint32_t height, TColourOf colourOf) {
  TPngImage image;
  image.Width = width;
  image.Height = height;
  image.ColourType = PNG_COLOR_TYPE_RGB_ALPHA;
  std::vector<TRgba> source;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      TRgba c = colourOf(x, y);
      source.push_back(c);
      image.Samples.insert(image.Samples.end(), {c.R, c.G, c.B, c.A});
    }
  TBytes file = WritePng(image);
  TGlintBitmap bitmap;
  LoadImageMemory(bitmap, file.data(), file.size());
  return {bitmap, source};
}

bool SameColour(const TGlintPaletteEntry& e, const TRgba& c) {
  return e.Red == c.R && e.Green == c.G && e.Blue == c.B;
}

}  // namespace

TEST(GlintQuantize, AtMost256ColoursKeepTheirColoursExactly) {
  // 16 x 16 pixels of 256 different colours; the top-left one becomes index 0.
  auto [b, source] = LoadRgba(16, 16, [](uint32_t x, uint32_t y) {
    return TRgba{uint8_t(x * 16 + 3), uint8_t(y * 16 + 5), uint8_t((x * 7 + y * 3) & 255), 255};
  });
  ASSERT_EQ(b.BitsPerPixel, 8);
  EXPECT_EQ(b.Conversion.SourceBits, 32);
  EXPECT_EQ(b.Conversion.Colours, 256);
  EXPECT_FALSE(b.Conversion.Quantised);
  EXPECT_FALSE(b.Conversion.Alpha);
  std::set<uint8_t> used;
  for (size_t i = 0; i < source.size(); ++i) {
    ASSERT_TRUE(SameColour(b.Palette[b.Pixels[i]], source[i])) << "pixel " << i;
    used.insert(b.Pixels[i]);
  }
  EXPECT_EQ(used.size(), 256u);
  EXPECT_EQ(b.Pixels[0], 0);
}

TEST(GlintQuantize, TransparentPixelsBecomeIndexZeroAndOnlyThey) {
  // Alpha below half is transparent whatever its colour; 255 opaque colours besides.
  auto [b, source] = LoadRgba(16, 17, [](uint32_t x, uint32_t y) {
    if (y == 16) return TRgba{uint8_t(x), 9, 9, uint8_t(x < 8 ? 127 : 0)};  // a transparent row
    if (y == 0 && x < 2) return TRgba{1, 2, 3, uint8_t(128 + x)};           // just opaque
    return TRgba{uint8_t(x * 16), uint8_t(y * 16), 77, 255};
  });
  ASSERT_EQ(b.BitsPerPixel, 8);
  EXPECT_TRUE(b.Conversion.Alpha);
  EXPECT_FALSE(b.Conversion.Quantised);
  EXPECT_EQ(b.Conversion.Colours, 255);
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i].A < 128) {
      EXPECT_EQ(b.Pixels[i], 0) << "pixel " << i;
    } else {
      EXPECT_NE(b.Pixels[i], 0) << "pixel " << i;
      EXPECT_TRUE(SameColour(b.Palette[b.Pixels[i]], source[i])) << "pixel " << i;
    }
  }
}

// More colours than a palette holds: the nearest of 255 chosen ones, dithered. The
// bounds are what this picture measured (per pixel a mean of 6.1 levels per channel,
// at worst 56; over 4 x 4 averages 1.7), with room for another version of the library.
TEST(GlintQuantize, MoreColoursStayWithinAMeasuredError) {
  for (bool withAlpha : {false, true}) {
    auto [b, source] = LoadRgba(96, 64, [withAlpha](uint32_t x, uint32_t y) {
      const uint8_t a = withAlpha && (x + y) % 11 == 0 ? 0 : 255;
      // Smooth shading, as in a painted backdrop: a few thousand colours.
      const double shade = 0.5 + 0.5 * std::sin(x / 9.0) * std::cos(y / 7.0);
      return TRgba{uint8_t(x * 255 / 95), uint8_t(y * 255 / 63), uint8_t(40 + 180 * shade), a};
    });
    ASSERT_EQ(b.BitsPerPixel, 8);
    EXPECT_TRUE(b.Conversion.Quantised);
    EXPECT_EQ(b.Conversion.Alpha, withAlpha);
    EXPECT_GT(b.Conversion.Colours, 256);
    // Without alpha, the top-left colour is the transparent one.
    auto transparent = [&, &source = source](size_t i) {
      const TRgba& c = source[i];
      return withAlpha ? c.A < 128 : c.R == source[0].R && c.G == source[0].G && c.B == source[0].B;
    };
    double total = 0;
    int opaque = 0, worst = 0;
    // Dithering trades each pixel's error for the right average over a small area: the
    // error of 4 x 4 block averages is the one the eye sees.
    std::vector<double> blockError(3 * (96 / 4) * (64 / 4), 0.0);
    for (size_t i = 0; i < source.size(); ++i) {
      const size_t block = (i / 96 / 4) * (96 / 4) + (i % 96) / 4;
      if (transparent(i)) {
        ASSERT_EQ(b.Pixels[i], 0) << "pixel " << i;
        continue;
      }
      ASSERT_NE(b.Pixels[i], 0) << "pixel " << i;
      const TGlintPaletteEntry& e = b.Palette[b.Pixels[i]];
      const int d[3] = {e.Red - source[i].R, e.Green - source[i].G, e.Blue - source[i].B};
      for (int k = 0; k < 3; ++k) {
        total += std::abs(d[k]);
        worst = std::max(worst, std::abs(d[k]));
        blockError[3 * block + k] += d[k];
      }
      ++opaque;
    }
    double blockTotal = 0;
    for (double e : blockError) blockTotal += std::abs(e) / 16;
    const double mean = total / (3.0 * opaque), blockMean = blockTotal / double(blockError.size());
    std::printf("quantised %s alpha: mean error %.2f (worst %d), of 4 x 4 averages %.2f\n",
                withAlpha ? "with" : "without", mean, worst, blockMean);
    EXPECT_LT(mean, 8.0);
    EXPECT_LT(worst, 72);
    EXPECT_LT(blockMean, 3.0);
  }
}

TEST(GlintQuantize, EightBitPicturesAreLeftAsTheyAre) {
  TGlintBitmap b;
  b.SetFormat(2, 1, 8);
  b.Pixels = {5, 0};
  ConvertToIndexed(b);
  EXPECT_EQ(b.Pixels, (TBytes{5, 0}));
  EXPECT_FALSE(b.Conversion.Converted());
}
