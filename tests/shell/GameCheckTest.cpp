#include "shell/GameCheck.h"

#include <gtest/gtest.h>

#include <sstream>

#include "graphics/GlintXyz.h"
#include "graphics/ImageFixtures.h"
#include "shell/AssetLookup.h"
#include "shell/ShellFixtures.h"

using namespace fixtures;

namespace {

class GameCheck : public TScratchFolders {
 protected:
  void SetUp() override {
    TScratchFolders::SetUp();
    TGlintBitmap picture;
    picture.SetFormat(4, 2, 8);
    Xyz = TGlintXyz::SaveToBuffer(picture);
    TPngSpec rgb;
    rgb.ColourType = 2;
    rgb.Width = rgb.Height = 2;
    rgb.Pixels = Pattern(12, 1);
    TrueColour = MakePng(rgb);
  }
  void TearDown() override {
    SetProgramFolder("");
    TScratchFolders::TearDown();
  }
  void Put(const std::string& relative, const TBytes& bytes) {
    Touch(relative, std::string(bytes.begin(), bytes.end()));
  }
  // Runs the check; returns the exit status and the report's lines.
  int Run(std::vector<std::string>& lines) {
    std::ostringstream out;
    int status = RunGameCheck(Path("game"), out);
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return status;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  TBytes Xyz, TrueColour;
};

}  // namespace

TEST_F(GameCheck, ACleanGamePasses) {
  Touch("game/Tassel.ini", "[Tassel]\nFullPackageFlag=1\n");
  Put("game/Picture/a.xyz", Xyz);
  Put("game/System/system.xyz", Xyz);
  Touch("game/Picture/notes.txt", "not a picture");
  std::vector<std::string> lines;
  EXPECT_EQ(Run(lines), 0);
  EXPECT_TRUE(Has(lines, "not needed"));
  EXPECT_TRUE(Has(lines, "  Picture       1 loaded"));
  EXPECT_TRUE(Has(lines, "  ChipSet       no folder"));
  EXPECT_EQ(lines.back(), "Summary: 2 checked, 0 failed, 0 match only with another case");
}

TEST_F(GameCheck, FailuresAndCaseNamesAreReported) {
  SetVariable(PackagePathVariable, Path("pak"));
  std::filesystem::create_directories(Path("pak"));
  Put("game/charset/Hero.PNG", MakePng([] {
        TPngSpec s;
        s.Palette = {1, 2, 3};
        s.Pixels = TBytes(12, 0);
        return s;
      }()));
  Put("game/Picture/photo.png", TrueColour);
  Put("game/Picture/Sign.xyz", Xyz);
  Put("game/Picture/sign.xyz", Xyz);
  Touch("game/Backdrop/broken.bmp", "BM nonsense");
  std::vector<std::string> lines;
  EXPECT_EQ(Run(lines), 1);
  EXPECT_TRUE(Has(lines, "found: " + Path("pak") + "/"));
  EXPECT_TRUE(Has(lines, "  CharSet       1 loaded"));
  EXPECT_TRUE(Has(lines, "  Picture       2 loaded, 1 failed"));
  EXPECT_TRUE(Has(lines, "FAILED  photo.png: 24-bit colour; only 256-colour (8-bit) pictures can be used"));
  EXPECT_TRUE(Has(lines, "FAILED  broken.bmp: Invalid BMP Image"));
  EXPECT_TRUE(Has(lines, "folder \"charset\" is looked up as \"CharSet\""));
  EXPECT_TRUE(Has(lines, "charset/Hero.PNG: the extension is looked up as \".png\""));
  EXPECT_TRUE(Has(lines, "Picture: Sign.xyz, sign.xyz differ only in case"));
  EXPECT_EQ(lines.back(), "Summary: 5 checked, 2 failed, 2 match only with another case");
}

TEST_F(GameCheck, AMissingPackageFailsUnlessTheGameShipsEverything) {
  std::filesystem::create_directories(Path("game"));
  std::vector<std::string> lines;
  EXPECT_EQ(Run(lines), 1);
  EXPECT_TRUE(Has(lines, "FAILED  none found, and the game needs one"));
  EXPECT_EQ(lines.back(), "Summary: 0 checked, 1 failed, 0 match only with another case");
  EXPECT_EQ(PrintableName("ok\x83\x5C"), "ok\\x83\\");
}
