#include "graphics/GlintImage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "graphics/GlintXyz.h"
#include "graphics/ImageFixtures.h"
#include "shell/Errors.h"

using namespace fixtures;
namespace fs = std::filesystem;

namespace {

class GlintImage : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("tassel_image_" + std::to_string(getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string Write(const std::string& name, const TBytes& bytes) {
    std::string path = (Dir / name).string();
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
  EXPECT_THROW(LoadImageFile(b, (Dir / "missing.png").string()), EGameError);
  EXPECT_THROW(LoadImageFile(b, Dir.string()), EGameError);  // a folder
  EXPECT_THROW(LoadImageFile(b, Write("text.png", {'h', 'e', 'l', 'l', 'o'})), EInvalidGraphic);
  EXPECT_THROW(LoadImageFile(b, Write("empty.bmp", {})), EInvalidGraphic);
  TGlintBitmap none;
  none.SetFormat(0, 5, 8);
  try {
    LoadImageFile(b, Write("zero.xyz", TGlintXyz::SaveToBuffer(none)));
    ADD_FAILURE() << "an empty XYZ picture loaded";
  } catch (const EInvalidGraphic&) {
  }
}
