/*
 * Checks that LoadImageFile picks a reader from a file's leading bytes rather than its extension,
 * that failing loads throw the expected error types, and that every fuzz seed file exists and
 * decodes. The fixture creates a temporary folder in SetUp and deletes it in TearDown. Write
 * stores bytes there and returns the path that LoadImageFile then reads. FuzzSeeds builds PNG, XYZ
 * and BMP files in memory, and the seed test can write them into the source tree before loading
 * each one back.
 */
#include "graphics/GlintImage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/Errors.h"
#include "graphics/GlintXyz.h"
#include "graphics/ImageFixtures.h"
#include "graphics/PngWriter.h"

using namespace fixtures;
namespace fs = std::filesystem;

namespace {

class GlintImage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID in the folder name keeps test binaries running at the same time from sharing
    // or deleting each other's files.
    Dir = fs::temp_directory_path() / ("tassel_image_" + std::to_string(getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string Write(const std::string& name, const TBytes& bytes) {
    std::string path = (Dir / name).string();
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  fs::path Dir;
};

}  // namespace

TEST_F(GlintImage, TheFirstBytesChooseTheReaderNotTheExtension) {
  TGlintBitmap picture;
  picture.SetFormat(3, 2, 8);
  picture.Pixels = {1, 2, 3, 4, 5, 6};
  picture.Palette[1] = {10, 20, 30, 0};

  TPngSpec png;
  png.Width = 3;
  png.Height = 2;
  png.Palette = Pattern(30, 1);
  png.Pixels = {6, 5, 4, 3, 2, 1};

  // Each file carries another reader's extension. The BMP stores its rows bottom-up: the file rows
  // {4,5,6,pad} then {1,2,3,pad} decode to 1..6, the same pixels as picture.
  struct TCase {
    std::string Name;
    TBytes File;
    TBytes Pixels;
  } cases[] = {
      {"xyz_named.png", TGlintXyz::SaveToBuffer(picture), picture.Pixels},
      {"png_named.bmp", MakePng(png), png.Pixels},
      {"bmp_named.xyz", MakeBmp(3, 2, 8, 0, TBytes(1024, 7), 0, {4, 5, 6, 0, 1, 2, 3, 0}), picture.Pixels},
  };
  for (const TCase& c : cases) {
    TGlintBitmap b;
    LoadImageFile(b, Write(c.Name, c.File));
    EXPECT_EQ(b.Pixels, c.Pixels) << c.Name;
  }
}

TEST_F(GlintImage, FailuresAreErrorsOfTheRightKind) {
  TGlintBitmap b;
  // An unreadable path must throw EGameError, while bytes that no reader accepts must throw
  // EInvalidGraphic.
  EXPECT_THROW(LoadImageFile(b, (Dir / "missing.png").string()), EGameError);
  EXPECT_THROW(LoadImageFile(b, Dir.string()), EGameError);  // a folder
  EXPECT_THROW(LoadImageFile(b, Write("text.png", {'h', 'e', 'l', 'l', 'o'})), EInvalidGraphic);
  EXPECT_THROW(LoadImageFile(b, Write("empty.bmp", {})), EInvalidGraphic);
  TGlintBitmap none;
  none.SetFormat(0, 5, 8);
  // Any exception type other than EInvalidGraphic escapes the catch and fails the test, and a load
  // that succeeds fails it through ADD_FAILURE.
  try {
    LoadImageFile(b, Write("zero.xyz", TGlintXyz::SaveToBuffer(none)));
    ADD_FAILURE() << "an empty XYZ picture loaded";
  } catch (const EInvalidGraphic&) {
  }
}

namespace {

struct TSeed {
  std::string Reader, Name;
  TBytes File;
};

std::vector<TSeed> FuzzSeeds() {
  std::vector<TSeed> seeds;
  TPngSpec indexed;
  indexed.Width = 16;
  indexed.Height = 8;
  indexed.Palette = Pattern(48, 1);
  indexed.Pixels = Pattern(128, 2);
  // Masking to 0..15 keeps every index inside the 16 colours held by the 48-byte RGB palette.
  for (auto& p : indexed.Pixels) p &= 15;
  indexed.Filters = {0, 1, 2, 3, 4};
  indexed.IdatPiece = 40;
  indexed.BeforeIdat = PngChunk("tEXt", {'k', 0, 'v'});
  seeds.push_back({"png", "indexed.png", MakePng(indexed)});
  TPngSpec rgb;
  rgb.ColourType = 2;
  rgb.Width = 8;
  rgb.Height = 4;
  rgb.Pixels = Pattern(96, 3);
  rgb.Filters = {4, 3, 2, 1};
  seeds.push_back({"png", "truecolour.png", MakePng(rgb)});
  // Written by libpng: packed indices interlaced, and 16-bit colour with alpha.
  TPngImage packed;
  packed.ColourType = PNG_COLOR_TYPE_PALETTE;
  packed.Depth = 4;
  packed.Interlaced = true;
  packed.Width = 9;
  packed.Height = 7;
  // The 4-bit depth allows samples from 0 to 15 only.
  for (uint8_t v : Pattern(63, 8)) packed.Samples.push_back(v & 15);
  packed.Palette = Pattern(48, 9);
  packed.PaletteAlpha = {255, 0};
  seeds.push_back({"png", "indexed4_interlaced.png", WritePng(packed)});
  TPngImage deep;
  deep.ColourType = PNG_COLOR_TYPE_RGB_ALPHA;
  deep.Depth = 16;
  deep.Width = 6;
  deep.Height = 5;
  TBytes noise = Pattern(240, 10);
  // Byte pairs are joined high byte first into 16-bit samples: 240 bytes give 120 samples, which
  // is 6 x 5 pixels x 4 channels.
  for (size_t i = 0; i < noise.size(); i += 2) deep.Samples.push_back(uint16_t(noise[i] << 8 | noise[i + 1]));
  seeds.push_back({"png", "rgba16.png", WritePng(deep)});

  TGlintBitmap small;
  small.SetFormat(16, 8, 8);
  small.Pixels = Pattern(128, 4);
  for (int i = 0; i < 256; ++i) small.Palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
  seeds.push_back({"xyz", "small.xyz", TGlintXyz::SaveToBuffer(small)});

  TBytes palette;
  for (int i = 0; i < 16; ++i)
    palette.insert(palette.end(), {uint8_t(i * 16), uint8_t(i * 8), uint8_t(i), 0});
  seeds.push_back({"bmp", "eight.bmp", MakeBmp(5, 3, 8, 0, palette, 16, Pattern(24, 5))});
  // 54 + 64 is the 14-byte file header, the 40-byte info header and 16 palette entries of 4 bytes,
  // so only pixel bytes are masked into the 16-colour range.
  for (size_t i = 54 + 64; i < seeds.back().File.size(); ++i) seeds.back().File[i] &= 15;
  seeds.push_back({"bmp", "rle8.bmp",
                   MakeBmp(5, 3, 8, 1, palette, 16, {3, 1, 0, 0, 0, 3, 4, 5, 6, 0, 0, 2, 1, 0, 0, 1})});
  seeds.push_back({"bmp", "topdown24.bmp", MakeBmp(2, -2, 24, 0, {}, 0, Pattern(16, 6))});
  seeds.push_back(
      {"bmp", "rle4.bmp", MakeBmp(5, 2, 4, 2, palette, 16, {5, 0x34, 0, 0, 0, 3, 0x9A, 0xB0, 0, 1})});
  seeds.push_back(
      {"bmp", "one.bmp", MakeBmp(10, 2, 1, 0, TBytes(8, 0x80), 2, {0xA5, 0xC0, 0, 0, 0x0F, 0x40, 0, 0})});
  TBytes masks565;
  for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) PutLe32(masks565, m);
  seeds.push_back({"bmp", "bitfields16.bmp", MakeBmp(3, 2, 16, 3, masks565, 0, Pattern(16, 11))});
  return seeds;
}

}  // namespace

// The fuzzers start from these files in fuzz/seeds/<reader>/. They are made here;
// TASSEL_WRITE_SEEDS=1 ./test_graphics --gtest_filter='GlintImageSeeds.*' writes them again.
TEST(GlintImageSeeds, EverySeedIsThereAndLoads) {
  // Writing is switched on whenever the variable is set, whatever its value.
  bool write = std::getenv("TASSEL_WRITE_SEEDS") != nullptr;
  for (const TSeed& seed : FuzzSeeds()) {
    fs::path path = fs::path(TASSEL_SOURCE_DIR) / "fuzz" / "seeds" / seed.Reader / seed.Name;
    // Without writing, the seeds already in the tree are loaded, so a change to FuzzSeeds shows up
    // only after they are written again.
    if (write)
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(seed.File.data()), std::streamsize(seed.File.size()));
    TGlintBitmap bitmap;
    EXPECT_NO_THROW(LoadImageFile(bitmap, path.string())) << path;
    // A load that throws nothing but yields an empty bitmap still counts as a failure.
    EXPECT_FALSE(bitmap.Empty()) << path;
  }
}
