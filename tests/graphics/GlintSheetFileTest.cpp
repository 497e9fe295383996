/*
 * Checks what TGlintSheet::LoadFromFile puts into a sheet from a picture file, and what it leaves
 * behind when loading fails. Before each test the fixture writes two files into a temporary
 * directory and removes the directory afterwards: a 3 x 3 XYZ picture saved by TGlintXyz's writer,
 * and a true-colour PNG with its tail cut off. Each test first dirties its sheet, so a load that
 * clears the sheet can be told apart from one that leaves it alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/Errors.h"
#include "graphics/GlintSheet.h"
#include "graphics/GlintXyz.h"
#include "graphics/ImageFixtures.h"

using namespace fixtures;
namespace fs = std::filesystem;

namespace {

class GlintSheetFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test programs running in separate processes out of each
    // other's directories.
    Dir = fs::temp_directory_path() / ("tassel_sheetfile_" + std::to_string(getpid()));
    fs::create_directories(Dir);
    // A 3 x 3 picture numbered 1..9, palette entry i = (8i, 4i, 8i).
    TGlintBitmap picture;
    picture.SetFormat(3, 3, 8);
    picture.Pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The uint8_t casts wrap for larger i, so only the low entries hold exactly (8i, 4i, 8i);
    // entry 3 is (24, 12, 24), which is checked below.
    for (int i = 0; i < 256; ++i) picture.Palette[i] = {uint8_t(i * 8), uint8_t(i * 4), uint8_t(i * 8), 0};
    Xyz = Write("numbers.xyz", TGlintXyz::SaveToBuffer(picture));
    TPngSpec png;
    png.ColourType = 2;
    png.Width = png.Height = 2;
    png.Pixels = Pattern(12, 4);
    TBytes cut = MakePng(png);
    // IEND is 12 bytes (length, type, CRC), so cutting 20 bytes removes it along with IDAT's CRC
    // and its last 4 data bytes.
    cut.resize(cut.size() - 20);
    DamagedPng = Write("damaged.png", cut);
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string Write(const std::string& name, const TBytes& bytes) {
    std::string path = (Dir / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  // A 2 x 2 sheet with something in it, to see what a load leaves.
  static void Dirty(TGlintSheet& sheet) {
    sheet.SetSize(2, 2);
    sheet.Pixels = {7, 7, 7, 7};
    sheet.SetPaletteEntry(7, 255, 255, 255);
    sheet.UpdateColorTable();
  }
  fs::path Dir;
  std::string Xyz, DamagedPng;
};

bool IsCleared(const TGlintSheet& sheet) {
  for (uint8_t p : sheet.Pixels)
    if (p != 0) return false;
  for (int i = 0; i < 256; ++i)
    if (sheet.Palette[i] != TGlintPaletteEntry{} || sheet.ColorTable[i] != 0) return false;
  return true;
}

}  // namespace

TEST_F(GlintSheetFile, AutoSizeTakesThePictureAndBuildsTheColourTable) {
  TGlintSheet sheet;
  Dirty(sheet);
  sheet.AutoSize = true;
  sheet.LoadFromFile(Xyz, true);
  ASSERT_EQ(sheet.Width, 3);
  ASSERT_EQ(sheet.Height, 3);
  EXPECT_EQ(sheet.Pixels, (TBytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(sheet.Palette[3], (TGlintPaletteEntry{24, 12, 24, 0}));
  // Entry 3 reduces to 5-6-5 as 24 >> 3 = 3 for red at bit 11, 12 >> 2 = 3 for green at bit 5, and
  // 24 >> 3 = 3 for blue.
  EXPECT_EQ(sheet.ColorTable[3], 3 * 2048 + 3 * 32 + 3);
}

TEST_F(GlintSheetFile, OriginPicksTheRegionAndTheSheetKeepsItsSize) {
  TGlintSheet sheet;
  Dirty(sheet);
  // Origin (1, 1) into the 2 x 2 sheet reads picture rows 1 and 2 and columns 1 and 2, giving 5 6
  // / 8 9.
  sheet.LoadFromFile(Xyz, 1, 1, true);
  EXPECT_EQ(sheet.Width, 2);
  EXPECT_EQ(sheet.Pixels, (TBytes{5, 6, 8, 9}));
  // Past the picture's edge the cleared sheet stays 0.
  sheet.LoadFromFile(Xyz, 2, 0, true);
  EXPECT_EQ(sheet.Pixels, (TBytes{3, 0, 6, 0}));
}

TEST_F(GlintSheetFile, FailuresRaiseOrLeaveTheSheetCleared) {
  // With the raise flag, a damaged or missing file throws EGameError and clears the sheet; without
  // it, the load clears just as quietly, and the sheet keeps width 2 even with AutoSize on.
  for (const std::string& name : {DamagedPng, (Dir / "missing.png").string()}) {
    TGlintSheet sheet;
    Dirty(sheet);
    sheet.AutoSize = true;
    EXPECT_THROW(sheet.LoadFromFile(name, true), EGameError) << name;
    EXPECT_TRUE(IsCleared(sheet)) << name;
    Dirty(sheet);
    EXPECT_NO_THROW(sheet.LoadFromFile(name, false)) << name;
    EXPECT_TRUE(IsCleared(sheet)) << name;
    EXPECT_EQ(sheet.Width, 2) << name;
  }
  // A damaged picture is an invalid graphic.
  TGlintSheet sheet;
  EXPECT_THROW(sheet.LoadFromFile(DamagedPng, true), EInvalidGraphic);
  // No name: cleared, and nothing to complain about.
  Dirty(sheet);
  EXPECT_NO_THROW(sheet.LoadFromFile("", true));
  EXPECT_TRUE(IsCleared(sheet));
}
