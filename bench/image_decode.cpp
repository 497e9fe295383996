// Decode speed of a 640 x 480 paletted picture: PNG (filtered rows, as an editor
// writes them), XYZ and 8-bit BMP, each against zlib's own inflate of the same PNG
// data, the floor no PNG reader can beat. Then true-colour PNGs with an alpha channel,
// which become 8 bits on the way: one of at most 256 colours (an exact palette) and
// one of many (quantised).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <array>
#include <cmath>

#include "../tests/graphics/ImageFixtures.h"
#include "../tests/graphics/PngWriter.h"
#include "BenchGoals.h"
#include "graphics/GlintImage.h"
#include "graphics/GlintXyz.h"

using namespace fixtures;

namespace {

constexpr int Width = 640, Height = 480;

// A picture with flat areas, gradients and some noise, like a drawn backdrop.
TBytes Picture() {
  TBytes noise = Pattern(size_t(Width) * Height, 9);
  TBytes pixels(size_t(Width) * Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      uint8_t v = uint8_t((x / 8 + y / 6) % 64);
      if ((x / 40 + y / 40) % 3 == 0) v = uint8_t(v + (noise[size_t(y) * Width + x] & 7));
      pixels[size_t(y) * Width + x] = v;
    }
  return pixels;
}

TPngSpec Layout() {
  TPngSpec s;
  s.Width = Width;
  s.Height = Height;
  s.Palette = Pattern(768, 3);
  s.Pixels = Picture();
  s.Filters = {1, 2, 4, 0, 3};
  s.IdatPiece = 8192;
  return s;
}

void BM_InflateOnly(benchmark::State& state) {
  TPngSpec s = Layout();
  TBytes filtered = FilterRows(s.Pixels, Width, 1, s.Filters);
  TBytes packed = Compress(filtered);
  TBytes out(filtered.size());
  for (auto _ : state) {
    uLongf size = uLongf(out.size());
    uncompress(out.data(), &size, packed.data(), uLong(packed.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * Width * Height);
}

void Decode(benchmark::State& state, const TBytes& file) {
  TGlintBitmap bitmap;
  for (auto _ : state) {
    LoadImageMemory(bitmap, file.data(), file.size());
    benchmark::DoNotOptimize(bitmap.Pixels.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * Width * Height);
}

void BM_PngPaletted(benchmark::State& state) {
  Decode(state, MakePng(Layout()));
}

void BM_Xyz(benchmark::State& state) {
  TGlintBitmap picture;
  picture.SetFormat(Width, Height, 8);
  picture.Pixels = Picture();
  Decode(state, TGlintXyz::SaveToBuffer(picture));
}

void BM_Bmp8(benchmark::State& state) {
  TBytes palette(1024, 0x40);
  Decode(state, MakeBmp(Width, Height, 8, 0, palette, 0, Picture()));
}

// RGBA pixels from a colour function, as an editor would save them.
template <typename TColourOf>
TBytes RgbaPng(TColourOf colourOf) {
  TPngImage image;
  image.Width = Width;
  image.Height = Height;
  image.ColourType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const auto c = colourOf(x, y);
      image.Samples.insert(image.Samples.end(), c.begin(), c.end());
    }
  return WritePng(image);
}

void BM_PngRgbaFewColours(benchmark::State& state) {
  // The paletted picture's indices drawn in 64 colours, with a transparent border.
  const TBytes pixels = Picture();
  Decode(state, RgbaPng([&](int x, int y) {
           const int v = pixels[size_t(y) * Width + x];
           const uint16_t a = x < 8 || y < 8 ? 0 : 255;
           return std::array<uint16_t, 4>{uint16_t(v * 4), uint16_t(255 - v * 2), uint16_t(v), a};
         }));
}

void BM_PngRgbaQuantised(benchmark::State& state) {
  // Smooth shading over the whole picture: tens of thousands of colours.
  Decode(state, RgbaPng([](int x, int y) {
           const double shade = 0.5 + 0.5 * std::sin(x / 37.0) * std::cos(y / 23.0);
           const uint16_t a = x < 8 || y < 8 ? 0 : 255;
           return std::array<uint16_t, 4>{uint16_t(x * 255 / (Width - 1)), uint16_t(y * 255 / (Height - 1)),
                                          uint16_t(40 + 180 * shade), a};
         }));
}

}  // namespace

BENCHMARK(BM_InflateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngPaletted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Xyz)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bmp8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngRgbaFewColours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngRgbaQuantised)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunWithGoals(argc, argv, [](const TGoalReporter& r) {
    for (const char* name :
         {"BM_PngPaletted", "BM_Xyz", "BM_Bmp8", "BM_PngRgbaFewColours", "BM_PngRgbaQuantised"})
      PrintGoal(std::string("image: ") + (name + 3) + " / zlib inflate", r.Ratio(name, "BM_InflateOnly"), "x",
                TGoal::None);
  });
}
