// The rules every part shares through the base folder: key names, ini reading, text
// checks, text conversion and the safe replacement of a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Files.h"
#include "base/Iconv.h"
#include "base/IniFile.h"
#include "base/KeyNames.h"
#include "base/TextHelpers.h"
#include "base/UserConfig.h"
#include "shell/ShellFixtures.h"

namespace fs = std::filesystem;

TEST(KeyNames, NamesAndCodes) {
  struct TCase {
    const char* Name;
    int Code;
  };
  const TCase cases[] = {
      {"a", 'A'},
      {"Z", 'Z'},
      {"5", '5'},
      {"F1", VK::F1},
      {"f24", VK::F1 + 23},
      {"F01", VK::F1},
      {"Enter", VK::Return},
      {"RETURN", VK::Return},
      {"esc", VK::Escape},
      {"Alt", VK::Menu},
      {"Num5", VK::Numpad0 + 5},
      {"numpad5", VK::Numpad0 + 5},
      {"NumpadPlus", VK::Add},
      {"NumAdd", VK::Add},
      {"CapsLock", VK::Capital},
      {"PageDown", VK::Next},
      {"0x0D", VK::Return},
      {"0xff", 0xFF},
      {"0x1", 1},
      // Refused: no such key, out of range, not a number.
      {"", 0},
      {"!", 0},
      {"F0", 0},
      {"F25", 0},
      {"F100", 0},
      {"Num10", 0},
      {"0x00", 0},
      {"0x100", 0},
      {"0xg1", 0},
      {"0x", 0},
      {"Hyperspace", 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(KeyCodeFromName(c.Name), c.Code) << c.Name;
}

// A game's Tassel.ini and the user's tassel.ini are read by the same rules.
class IniRules : public TScratchFolders {};

TEST_F(IniRules, BothReadersAgree) {
  const std::string text =
      "; comment\r\n# other\r\n[ Tassel ]\r\n Title = \"Quest \" \r\nCount=12abc\nCount=13\nMinus=-7\n"
      "Huge=99999999999\nBad=x\nEmpty=\nnot a key\n[keys\nUp = W\n";
  const TIniFile ini = TIniFile::FromText(text);
  const TUserConfig config(Touch("user.ini", text));
  struct TCase {
    const char* Section;
    const char* Key;
    const char* Text;
    int Number;
  };
  const TCase cases[] = {
      {"tassel", "TITLE", "Quest ", -1},  // one pair of enclosing quotes goes, what is inside stays
      {"Tassel", "Count", "12abc", 12},   // the first one counts; integers are the leading digits
      {"Tassel", "Minus", "-7", -7},     {"Tassel", "Huge", "99999999999", -1},
      {"Tassel", "Bad", "x", -1},        {"Tassel", "Empty", "", -1},
      {"Keys", "up", "W", -1},  // a section without its ']' still starts
      {"Tassel", "Missing", "-", -1},    {"Nowhere", "Count", "-", -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Section) + "/" + c.Key);
    EXPECT_EQ(ini.ReadString(c.Section, c.Key, "-"), c.Text);
    EXPECT_EQ(config.ReadString(c.Section, c.Key, "-"), c.Text);
    EXPECT_EQ(ini.ReadInteger(c.Section, c.Key, -1), c.Number);
    EXPECT_EQ(config.ReadInteger(c.Section, c.Key, -1), c.Number);
  }
}

TEST(TextHelpers, CaseTrimAndUtf8) {
  EXPECT_EQ(FoldAsciiCase("AbC-\x82\x60Z"), "abc-\x82\x60z");  // bytes above 0x7F stay
  EXPECT_TRUE(SameAsciiNoCase("Music", "mUSIC"));
  EXPECT_FALSE(SameAsciiNoCase("Music", "Musics"));
  EXPECT_EQ(TrimSpace(" \t\r\nx y\v\f "), "x y");
  EXPECT_EQ(TrimSpace("   "), "");
  struct TCase {
    const char* Text;
    bool Utf8;
  };
  const TCase cases[] = {
      {"plain", true},      {"\xC3\xA9", true},          {"\xE6\x97\xA5", true}, {"\xF0\x9F\x98\x80", true},
      {"\x82\xA0", false},   // Shift-JIS
      {"\xE9t\xE9", false},  // Latin-1
      {"\xC0\x80", false},   // overlong
      {"\xC3", false},       // cut short
      {"\xE6\x97", false},  {"\xF5\x80\x80\x80", false}, {"\x80", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(IsValidUtf8(c.Text), c.Utf8) << c.Text;
}

TEST(Iconv, ConvertsWholeTextsAndRefusesWhatItCannot) {
  const TIconv fromShiftJis("UTF-8", "CP932");
  ASSERT_TRUE(fromShiftJis.IsOpen());
  std::string out;
  ASSERT_TRUE(fromShiftJis.Convert("\x93\xfa\x96\x7b", out));
  EXPECT_EQ(out, "\xE6\x97\xA5\xE6\x9C\xAC");
  // A long text needs more room than the first guess.
  std::string many;
  for (int i = 0; i < 1000; ++i) many += "\x82\xa0";
  ASSERT_TRUE(fromShiftJis.Convert(many, out));
  EXPECT_EQ(out.size(), 3000u);
  EXPECT_FALSE(fromShiftJis.Convert("\x82", out)) << "a lead byte without its trail byte";

  const TIconv toEucKr("EUC-KR", "UTF-32LE");
  ASSERT_TRUE(toEucKr.ConvertCodePoint(U'\uAC00', out));
  EXPECT_EQ(out, "\xB0\xA1");
  EXPECT_FALSE(toEucKr.ConvertCodePoint(U'\u00E9', out)) << "a character the page lacks";

  TIconv unknown("NO-SUCH-PAGE", "UTF-8");
  EXPECT_FALSE(unknown.IsOpen());
  EXPECT_FALSE(unknown.Convert("x", out));
  TIconv moved = std::move(unknown);
  moved = TIconv("UTF-8", "CP1252");
  ASSERT_TRUE(moved.Convert("\xE9", out));
  EXPECT_EQ(out, "\xC3\xA9");
}

class ReplacingFiles : public TScratchFolders {};

TEST_F(ReplacingFiles, TheOldFileStaysUntilTheNewOneIsWhole) {
  const std::string file = Touch("save.dat", "old");
  ASSERT_TRUE(WriteFileReplacing(file, std::string("new\0bytes", 9)));
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("new\0bytes", 9));

  // A folder in the way: the rename fails, the folder stays, no temporary is left.
  fs::create_directories(Path("taken/inside"));
  EXPECT_FALSE(WriteFileReplacing(Path("taken"), "x"));
  EXPECT_TRUE(fs::is_directory(Path("taken/inside")));
  // No folder to write in.
  EXPECT_FALSE(WriteFileReplacing(Path("missing/save.dat"), "x"));
  for (const auto& entry : fs::directory_iterator(Path("")))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

  EXPECT_TRUE(IsWritableFolder(Path("")));
  EXPECT_FALSE(IsWritableFolder(Path("missing")));
}
