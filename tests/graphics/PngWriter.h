#pragma once
// PNG files of any colour type, bit depth and interlace method, written by libpng's
// own writer (so that the reader is checked against files it did not make itself).

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace fixtures {

struct TPngImage {
  uint32_t Width = 1, Height = 1;
  int ColourType = PNG_COLOR_TYPE_RGB;
  int Depth = 8;
  bool Interlaced = false;
  std::vector<uint16_t> Samples;      // Width x Height x channels, each below 2^Depth
  std::vector<uint8_t> Palette;       // RGB triples (palette pictures)
  std::vector<uint8_t> PaletteAlpha;  // tRNS of a palette picture
  std::vector<uint16_t> KeyColour;    // tRNS of a gray (1 value) or RGB (3 values) picture

  int Channels() const {
    switch (ColourType) {
      case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
      case PNG_COLOR_TYPE_RGB:
        return 3;
      case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
      default:
        return 1;
    }
  }
  uint16_t Sample(size_t pixel, int channel) const { return Samples[pixel * Channels() + channel]; }
};

inline void PngWriterData(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
inline void PngWriterFlush(png_structp) {}

inline std::vector<uint8_t> WritePng(const TPngImage& image) {
  std::vector<uint8_t> out;
  // Rows packed as the file stores them: samples of less than 8 bits fill bytes from
  // the top bit, 16-bit samples are big-endian.
  const size_t rowSamples = size_t(image.Width) * image.Channels();
  const size_t rowBytes = (rowSamples * image.Depth + 7) / 8;
  std::vector<std::vector<uint8_t>> rows(image.Height, std::vector<uint8_t>(rowBytes, 0));
  for (uint32_t y = 0; y < image.Height; ++y)
    for (size_t i = 0; i < rowSamples; ++i) {
      const uint16_t v = image.Samples[y * rowSamples + i];
      if (image.Depth == 16) {
        rows[y][2 * i] = uint8_t(v >> 8);
        rows[y][2 * i + 1] = uint8_t(v);
      } else if (image.Depth == 8) {
        rows[y][i] = uint8_t(v);
      } else {
        const size_t bit = i * image.Depth;
        rows[y][bit / 8] |= uint8_t(v << (8 - image.Depth - bit % 8));
      }
    }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!png || !info || setjmp(png_jmpbuf(png))) std::abort();
  png_set_write_fn(png, &out, PngWriterData, PngWriterFlush);
  png_set_IHDR(png, info, image.Width, image.Height, image.Depth, image.ColourType,
               image.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (size_t i = 0; i + 2 < image.Palette.size(); i += 3)
    palette.push_back({image.Palette[i], image.Palette[i + 1], image.Palette[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  png_color_16 key{};
  if (!image.KeyColour.empty()) {
    key.gray = image.KeyColour[0];
    if (image.KeyColour.size() == 3) {
      key.red = image.KeyColour[0];
      key.green = image.KeyColour[1];
      key.blue = image.KeyColour[2];
    }
  }
  if (!image.PaletteAlpha.empty() || !image.KeyColour.empty())
    png_set_tRNS(png, info, image.PaletteAlpha.empty() ? nullptr : image.PaletteAlpha.data(),
                 int(image.PaletteAlpha.size()), image.KeyColour.empty() ? nullptr : &key);
  png_set_rows(png, info, pointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace fixtures
