/*
 * Runs RunGameCheck on game folders built in a scratch area and checks the report lines and exit
 * status it gives back. The fixture encodes one xyz picture and one true-colour PNG in memory. Put
 * and Touch write files under the scratch root, Run splits the report into lines, and Has looks
 * for a substring in any of them. The cases cover the package lookup, names that match only in
 * another case, loading by asset folder, the code page and where it comes from, assets named by
 * the game data, and script commands with unknown codes.
 */
#include "shell/GameCheck.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/AssetLookup.h"
#include "base/TextEncoding.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "graphics/GlintXyz.h"
#include "graphics/ImageFixtures.h"
#include "shell/ShellFixtures.h"

using namespace fixtures;

namespace {

class GameCheck : public TScratchFolders {
 protected:
  // Colour type 2 is a PNG with RGB pixels and no palette. At 2 by 2 pixels it needs 2*2*3 = 12
  // bytes of pixel data, which is what Pattern(12, 1) supplies.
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
  // Copies the bytes into a std::string for Touch; zero bytes are kept, since the string is built
  // from the byte range.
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
  // A substring match, so a search such as "Hero" fails the check if any line merely contains it.
  static bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // Encoded once in SetUp and written under several names by the tests.
  TBytes Xyz, TrueColour;
};

}  // namespace

// With FullPackageFlag=1 the package is reported as not needed, and the status is 0. The summary
// counts the two xyz files as checked; notes.txt in Picture is not among them.
TEST_F(GameCheck, ACleanGamePasses) {
  WriteNewGameData(Path("game"));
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

// The package variable points at an empty pak folder, which is still reported as found. All five
// files put under game are checked, and only broken.bmp fails.
TEST_F(GameCheck, FailuresAndCaseNamesAreReported) {
  WriteNewGameData(Path("game"));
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

// Without FullPackageFlag and with no package found, the check fails even though no files were
// checked.
TEST_F(GameCheck, AMissingPackageFailsUnlessTheGameShipsEverything) {
  WriteNewGameData(Path("game"));
  std::vector<std::string> lines;
  EXPECT_EQ(Run(lines), 1);
  EXPECT_TRUE(Has(lines, "FAILED  none found, and the game needs one"));
  EXPECT_EQ(lines.back(), "Summary: 0 checked, 1 failed, 0 match only with another case");
  // A byte above 127 is written as a "\x" escape, while the ASCII byte after it is kept as it
  // stands.
  EXPECT_EQ(PrintableName("ok\x83\x5C"), "ok\\x83\\");
}

// A database file whose only text is the given names (UTF-8, written in the page).
std::string DatabaseWithNames(int codePage, const std::vector<std::string>& names) {
  // Each entry is the id, a byte 1, the name's length as one byte, the name's bytes and a zero
  // byte. For "Potion" in page 1252 that is 1, 1, 6, six bytes and 0: ten bytes in all.
  std::string list;
  int id = 1;
  for (const std::string& utf8 : names) {
    const std::string name = TextEncoding::FromUtf8(codePage, utf8);
    list += char(id++) + std::string("\x01") + char(name.size()) + name + '\0';
  }
  // The name count goes first as one byte. This byte, each name's length and the list's length in
  // the header are single chars, so each must stay below 256.
  list = char(names.size()) + list;
  return std::string("\x0bLcfDataBase") + "\x0d" + char(list.size()) + list;
}

// The rows show the order of sources. --encoding wins over Encoding in Tassel.ini, and that wins
// over detection from the database's text. An unknown Encoding value is ignored with a note, and
// with no database the page is 1252 and the status is 1.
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
    // Each row starts from an empty game folder, so no earlier row's files carry over.
    std::filesystem::remove_all(Path("game"));
    Touch("game/Tassel.ini", std::string("[Tassel]\nFullPackageFlag=1\n") + c.Ini);
    WriteNewGameData(Path("game"));
    if (c.Database)
      Touch("game/Tassel.ldb", DatabaseWithNames(932, japanese));
    else
      std::filesystem::remove(Path("game/Tassel.ldb"));
    std::vector<std::string> lines;
    EXPECT_EQ(Run(lines, c.CommandLine), c.Database ? 0 : 1) << c.Ini;  // no database is a failure
    // The report has a line that is exactly "Text". The line after it gives the page and its
    // source, and the next one is either the note, an empty line or the end of the report.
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

// Every asset the data names is looked for, and each one missing or failing is listed
// once with the places that name it; any of them makes the exit status 1.
TEST_F(GameCheck, AssetsTheDataNamesMissingOrFailing) {
  Touch("game/Tassel.ini", "[Tassel]\nFullPackageFlag=1\n");
  TLcfDataBase db;
  db.Actors.ItemAt(0)->CharsetName = "Hero";
  db.Actors.ItemAt(0)->FaceName = "Lost Face";
  db.System.DecisionSound.Name = "Ding";
  // "(OFF)" is not among the ten names counted, so it is not looked for as a file.
  db.System.CursorSound.Name = "(OFF)";
  db.System.TitleMusic.Name = "Theme";
  auto* troopPage = db.Troops.ItemAt(0)->Pages.GetOrCreate(1);
  troopPage->Script.Clear();
  auto& sky = troopPage->Script.AddLine();
  sky.Code = 13210;
  sky.Text = "Sky";
  db.SaveToFile(Path("game/Tassel.ldb"));

  TLcfMapTree tree;
  auto* node = tree.GetOrCreate(1);
  node->NodeKind = TLcfMapTreeItem::nkMap;
  node->MusicType = TLcfMapTreeItem::msOwn;
  node->Music.Name = "Gone";
  auto* other = tree.GetOrCreate(2);
  // Map 2 is in the tree but has no Map0002.lmu, which is reported as a failure of its own.
  other->NodeKind = TLcfMapTreeItem::nkMap;  // its file is missing
  tree.SaveToFile(Path("game/Tassel.lmt"));

  TLcfMap map;
  auto* page = map.Events.GetOrCreate(3)->Pages.GetOrCreate(1);
  page->CharsetName = "hero";  // the same picture, in another case
  page->Script.Clear();
  const auto line = [&](int32_t code, const std::string& text, std::vector<int32_t> params = {}) {
    auto& l = page->Script.AddLine();
    l.Code = code;
    l.Text = text;
    l.Params = std::move(params);
  };
  line(11110, "Sign");
  line(11560, "Intro");
  line(11550, "Ding");
  line(10710, "Cave", {0, 1, 1});  // a battle with its own background
  // With the last parameter 0 the text is not taken as a name, so "Not a name" is neither counted
  // nor listed.
  line(10710, "Not a name", {0, 1, 0});
  // A move route (from p4 on, a byte each) that plays the sound "Boom".
  line(11330, "", {10005, 3, 0, 0, 35, 4, 'B', 'o', 'o', 'm', 100, 100, 50});
  map.SaveToFile(Path("game/Map0001.lmu"));

  Put("game/CharSet/Hero.xyz", Xyz);
  Put("game/Music/Theme.wav", TBytes{'R', 'I', 'F', 'F'});  // damaged
  Put("game/Sound/Ding.wav", TBytes{'n', 'o', 'p', 'e'});   // damaged
  Put("game/Movie/Intro.avi", TBytes{'R', 'I', 'F', 'F'});  // damaged
  std::vector<std::string> lines;
  EXPECT_EQ(Run(lines), 1);
  // The ten names are Hero, Lost Face, Ding, Theme, Sky, Gone, Sign, Intro, Cave and Boom. Hero is
  // found, Lost Face, Sky, Gone, Sign, Cave and Boom are missing, and Ding, Theme and Intro fail
  // to load: 1 + 6 + 3 = 10.
  EXPECT_TRUE(Has(lines, "  10 named: 1 found, 6 missing, 3 failing"));
  EXPECT_TRUE(Has(lines, "    FAILED  Map0002.lmu (map 2): no such file"));
  EXPECT_TRUE(Has(lines, "    MISSING  picture FaceSet/Lost Face, named by actor 1 (face)"));
  EXPECT_TRUE(Has(lines, "    MISSING  picture Backdrop/Sky, named by troop 1, page 1, line 1"));
  EXPECT_TRUE(Has(lines, "    MISSING  music Music/Gone, named by map tree, map 1 (music)"));
  EXPECT_TRUE(Has(lines, "    MISSING  picture Picture/Sign, named by map 1, event 3, page 1, line 1"));
  EXPECT_TRUE(Has(lines, "    MISSING  picture Backdrop/Cave, named by map 1, event 3, page 1, line 4"));
  EXPECT_TRUE(
      Has(lines, "    MISSING  sound Sound/Boom, named by map 1, event 3, page 1, line 6 (move route)"));
  // Ding is named twice, by the system and by the map's third script line (after Sign and Intro).
  // It is listed once, with both places joined by a semicolon.
  EXPECT_TRUE(
      Has(lines,
          "    FAILED   sound Sound/Ding: Invalid wave file; named by system (decision sound); map 1, "
          "event 3, page 1, line 3"));
  EXPECT_TRUE(Has(lines, "    FAILED   movie Movie/Intro: Cannot play movie"));
  EXPECT_TRUE(Has(lines, "    FAILED   music Music/Theme: Invalid wave file; named by system (title music)"));
  EXPECT_TRUE(Has(lines,
                  "  stand-ins drawn or played for them: face sets 1, battle backgrounds 2, sounds 1; "
                  "music left silent 1; not shown 1"));
  EXPECT_FALSE(Has(lines, "Not a name"));
  EXPECT_FALSE(Has(lines, "Hero")) << "found in the game folder, in any case";
  // The 10 failed are the 6 missing and 3 failing assets plus the missing file of map 2.
  EXPECT_EQ(lines.back(), "Summary: 11 checked, 10 failed, 0 match only with another case");
}

// The map file for map 12 is saved as map0012.LMU, and the event's script is on its second page.
TEST_F(GameCheck, ListsTheCommandsNotCarriedOut) {
  Touch("game/Tassel.ini", "[Tassel]\nFullPackageFlag=1\n");
  const auto line = [](TLcfEventScriptList& script, int32_t code) { script.AddLine().Code = code; };
  TLcfDataBase db;
  TLcfCommonEventItem& common = db.CommonEvents.GetByIndex(0);
  common.Script.Clear();
  line(common.Script, 12010);  // carried out
  line(common.Script, 55555);
  line(common.Script, 0);
  TLcfBattleEventPageItem& troopPage = db.Troops.GetByIndex(0).Pages.GetByIndex(0);
  troopPage.Script.Clear();
  line(troopPage.Script, 64000);
  line(troopPage.Script, 0);
  std::filesystem::create_directories(Path("game"));
  db.SaveToFile(Path("game") + "/Tassel.ldb");
  TLcfMapTree tree;
  TLcfMapTreeItem& node = *tree.GetOrCreate(12);
  node.NodeKind = TLcfMapTreeItem::nkMap;
  tree.SaveToFile(Path("game") + "/Tassel.lmt");
  TLcfMap map;
  TLcfEventItem& event = *map.Events.GetOrCreate(4);
  event.Pages.SetCount(2);
  TLcfEventScriptList& script = event.Pages.Get(2).Script;
  script.Clear();
  for (int32_t code : {10, 12410, 55555, 55555, 0}) line(script, code);
  map.SaveToFile(Path("game") + "/map0012.LMU");  // found without regard to case

  std::vector<std::string> lines;
  Run(lines);
  // 55555 appears once in the common event and twice on the map page, so it has 3 uses. The first
  // is the common event's second line, after the known command 12010.
  EXPECT_TRUE(Has(lines, "  unknown command 55555: 3 uses (first: common event 1, line 2)"));
  EXPECT_TRUE(Has(lines, "  unknown command 64000: 1 use (first: troop 1, page 1, line 1)"));
  EXPECT_FALSE(Has(lines, "unknown command 12010"));
  // The trailing space keeps this from matching a line about a longer code that starts with 10.
  EXPECT_FALSE(Has(lines, "unknown command 10 "));
}
