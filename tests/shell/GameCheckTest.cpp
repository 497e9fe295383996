#include "shell/GameCheck.h"

#include <gtest/gtest.h>

#include <sstream>

#include "graphics/GlintXyz.h"
#include "graphics/ImageFixtures.h"
#include "base/TextEncoding.h"
#include "base/AssetLookup.h"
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
    SetAssetNameConverter(nullptr);
    TScratchFolders::TearDown();
  }
  void Put(const std::string& relative, const TBytes& bytes) {
    Touch(relative, std::string(bytes.begin(), bytes.end()));
  }
  // Runs the check; returns the exit status and the report's lines.
  int Run(std::vector<std::string>& lines, int commandLineCodePage = 0) {
    std::ostringstream out;
    int status = RunGameCheck(Path("game"), out, commandLineCodePage);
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
  EXPECT_TRUE(Has(lines, "  Picture       3 loaded (1 converted to 256 colours)"));
  EXPECT_TRUE(Has(lines, "    converted  photo.png: true colour (4 colours), given an exact palette"));
  EXPECT_TRUE(Has(lines, "  Backdrop      0 loaded, 1 failed"));
  EXPECT_TRUE(Has(lines, "FAILED  broken.bmp: Invalid BMP Image"));
  EXPECT_TRUE(Has(lines, "folder \"charset\" is looked up as \"CharSet\""));
  EXPECT_TRUE(Has(lines, "charset/Hero.PNG: the extension is looked up as \".png\""));
  EXPECT_TRUE(Has(lines, "Picture: Sign.xyz, sign.xyz differ only in case"));
  EXPECT_EQ(lines.back(), "Summary: 5 checked, 1 failed, 2 match only with another case");
}

TEST_F(GameCheck, AMissingPackageFailsUnlessTheGameShipsEverything) {
  std::filesystem::create_directories(Path("game"));
  std::vector<std::string> lines;
  EXPECT_EQ(Run(lines), 1);
  EXPECT_TRUE(Has(lines, "FAILED  none found, and the game needs one"));
  EXPECT_EQ(lines.back(), "Summary: 0 checked, 1 failed, 0 match only with another case");
  EXPECT_EQ(PrintableName("ok\x83\x5C"), "ok\\x83\\");
}

// A database file whose only text is the given names (UTF-8, written in the page).
std::string DatabaseWithNames(int codePage, const std::vector<std::string>& names) {
  std::string list;
  int id = 1;
  for (const std::string& utf8 : names) {
    const std::string name = TextEncoding::FromUtf8(codePage, utf8);
    list += char(id++) + std::string("\x01") + char(name.size()) + name + '\0';
  }
  list = char(names.size()) + list;
  return std::string("\x0bLcfDataBase") + "\x0d" + char(list.size()) + list;
}

TEST_F(GameCheck, ReportsTheCodePageAndWhereItComesFrom) {
  const std::vector<std::string> japanese = {"ポーション", "エリクサー", "はじまりの町", "勇者の剣",
                                             "魔法使い"};
  struct Case {
    const char* Ini;       // Tassel.ini's [Tassel] section
    bool Database;         // a database with Shift-JIS names
    int CommandLine;       // --encoding
    const char* Expected;  // the line of the report
    const char* Note;      // a further line, or nullptr
  };
  const Case cases[] = {
      {"", true, 0, "  code page 932 (Shift-JIS), detected from the database's text", nullptr},
      {"Encoding=1251\n", true, 0, "  code page 1251 (Cyrillic), given by Encoding in Tassel.ini", nullptr},
      {"Encoding=1251\n", true, 950, "  code page 950 (Big5), given by --encoding", nullptr},
      {"Encoding=klingon\n", true, 0, "  code page 932 (Shift-JIS), detected from the database's text",
       "  note: Encoding=klingon in Tassel.ini names no code page Tassel knows; it is ignored"},
      {"", false, 0, "  code page 1252 (Western), the default: no database to detect it from", nullptr},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Path("game"));
    Touch("game/Tassel.ini", std::string("[Tassel]\nFullPackageFlag=1\n") + c.Ini);
    if (c.Database) Touch("game/Tassel.ldb", DatabaseWithNames(932, japanese));
    std::vector<std::string> lines;
    EXPECT_EQ(Run(lines, c.CommandLine), 0) << c.Ini;
    auto text = std::find(lines.begin(), lines.end(), "Text");
    ASSERT_NE(text, lines.end()) << c.Ini;
    ASSERT_LT(text + 1, lines.end());
    EXPECT_EQ(text[1], c.Expected) << c.Ini << " " << c.CommandLine;
    if (c.Note) {
      ASSERT_LT(text + 2, lines.end());
      EXPECT_EQ(text[2], c.Note);
    } else {
      EXPECT_TRUE(text + 2 == lines.end() || text[2].empty()) << text[2];
    }
  }
  // Plain ASCII text gives the default page, and the report says why.
  Touch("game/Tassel.ldb", DatabaseWithNames(1252, {"Potion", "Elixir", "Hero"}));
  std::vector<std::string> lines;
  Run(lines);
  EXPECT_TRUE(Has(lines, "  code page 1252 (Western), the default: the database's text is plain ASCII"));
}
