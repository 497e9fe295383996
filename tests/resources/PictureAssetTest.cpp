// Pictures named by game data load from the game's asset folders into sheets.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/AssetLookup.h"
#include "base/Errors.h"
#include "graphics/GlintSheet.h"
#include "graphics/GlintXyz.h"
#include "resources/GR_Assets.h"

namespace fs = std::filesystem;

namespace {

class PictureAsset : public ::testing::Test {
 protected:
  void SetUp() override {
    Game = fs::temp_directory_path() / ("tassel_pictures_" + std::to_string(getpid()));
    fs::remove_all(Game);
    fs::create_directories(Game / "ChipSet");
    Lookup.SetProgramFolder(Game.string());
    // A 4 x 3 picture whose pixel (x, y) is index 10 y + x.
    TGlintBitmap picture;
    picture.SetFormat(4, 3, 8);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) picture.Row(y)[x] = uint8_t(10 * y + x);
    picture.Palette[21] = {200, 100, 50, 0};
    const auto bytes = TGlintXyz::SaveToBuffer(picture);
    std::ofstream(Game / "ChipSet" / "Meadow.xyz", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream(Game / "ChipSet" / "Broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n broken";
  }
  void TearDown() override { fs::remove_all(Game); }
  fs::path Game;
  TAssetLookup Lookup;
};

}  // namespace

TEST_F(PictureAsset, LoadsByNameFromItsFolderAtAnOrigin) {
  TGlintSheet sheet;
  sheet.SetSize(2, 2);
  LoadPictureAsset(Lookup, sheet, "ChipSet", "meadow", 1, 1);  // names match in any case
  EXPECT_EQ(sheet.ScanLine(0)[0], 11);
  EXPECT_EQ(sheet.ScanLine(1)[1], 22);
  EXPECT_EQ(sheet.Palette[21].Red, 200);
}

TEST_F(PictureAsset, MissingBadAndEmptyNames) {
  TGlintSheet sheet;
  sheet.SetSize(2, 2);
  sheet.FillRect(sheet.GetRect(), 7);
  // No picture named: the sheet is simply cleared.
  EXPECT_NO_THROW(LoadPictureAsset(Lookup, sheet, "ChipSet", ""));
  EXPECT_EQ(sheet.ScanLine(1)[1], 0);
  // A missing picture names the file it looked for; nothing outside the game is tried.
  try {
    LoadPictureAsset(Lookup, sheet, "ChipSet", "Nowhere");
    ADD_FAILURE() << "a missing picture loaded";
  } catch (const EGameError& error) {
    EXPECT_NE(std::string(error.what()).find((Game / "ChipSet" / "Nowhere").string()), std::string::npos)
        << error.what();
  }
  EXPECT_THROW(LoadPictureAsset(Lookup, sheet, "ChipSet", "../../etc/passwd"), EGameError);
  // A damaged picture is the reader's error, and the sheet is left cleared.
  sheet.FillRect(sheet.GetRect(), 7);
  EXPECT_THROW(LoadPictureAsset(Lookup, sheet, "ChipSet", "Broken"), EGameError);
  EXPECT_EQ(sheet.ScanLine(0)[0], 0);
}

// The running game's rule for pictures it cannot load when it shows what is missing
// (--show-missing): the caller's plain stand-in and one warning per name, or, strict,
// the error.
TEST_F(PictureAsset, PlainStandInsForPicturesThatCannotBeLoaded) {
  std::ostringstream warnings;
  TGameAssets assets(Lookup, warnings);
  assets.ShowMissing = true;
  TGlintSheet sheet;
  sheet.AutoSize = true;
  EXPECT_TRUE(assets.LoadPicture(sheet, "ChipSet", "Meadow", TStandIn::Placeholder));
  EXPECT_EQ(sheet.Width, 4);

  // A chipset that is not there: a visible pattern of the screen's size, no colour 0.
  sheet.FreePixels();
  EXPECT_FALSE(assets.LoadPicture(sheet, "ChipSet", "Nowhere", TStandIn::Placeholder));
  ASSERT_EQ(sheet.Width, 320);
  ASSERT_EQ(sheet.Height, 240);
  EXPECT_NE(sheet.ScanLine(0)[0], 0);
  EXPECT_NE(sheet.ScanLine(0)[0], sheet.ScanLine(0)[8]) << "a checkerboard";
  EXPECT_NE(sheet.ColorTable[sheet.ScanLine(0)[0]], sheet.ColorTable[sheet.ScanLine(0)[8]]);

  // A damaged one shown as nothing; the reader's error is in the warning.
  sheet.FillRect(sheet.GetRect(), 7);
  EXPECT_FALSE(assets.LoadPicture(sheet, "ChipSet", "Broken", TStandIn::Nothing));
  EXPECT_EQ(sheet.ScanLine(5)[5], 0);
  assets.LoadPicture(sheet, "CHIPSET", "nowhere", TStandIn::Placeholder);  // the same name again
  EXPECT_EQ(
      warnings.str(),
      "tassel: warning: ChipSet/Nowhere: not found in the game folder or the shared package; a placeholder "
      "is shown\n"
      "tassel: warning: ChipSet/Broken: Invalid PNG Image; not shown\n");
  EXPECT_EQ(assets.Warnings(), 2);

  // Music, sounds and movies: the file, or "" after a warning.
  EXPECT_EQ(assets.FindFile("", "Music", TAssetKind::Music), "");
  EXPECT_EQ(assets.FindFile("Intro", "Movie", TAssetKind::Movie), "");
  EXPECT_EQ(assets.Warnings(), 3);

  assets.Strict = true;
  EXPECT_THROW(assets.LoadPicture(sheet, "ChipSet", "Nowhere", TStandIn::Placeholder), EGameError);
  EXPECT_THROW(assets.LoadPicture(sheet, "ChipSet", "Broken", TStandIn::Nothing), EInvalidGraphic);
}
