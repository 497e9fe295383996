/*
 * Tests TUserConfig against config/tassel/tassel.ini inside the scratch folders, which is where
 * the default constructor looks, as FileName confirms. Sections and keys are matched without
 * regard to case, and the forms without a section use Tassel. Writing keeps comments, blank lines
 * and unknown entries. Save refuses to replace a file the config could not read.
 */
#include "base/UserConfig.h"

#include <gtest/gtest.h>

#include "shell/ShellFixtures.h"

namespace {

class UserConfig : public TScratchFolders {};

// The file is read in binary so that CR and LF bytes compare exactly.
std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

TEST_F(UserConfig, ReadsSectionsAndKeysAsAnIniFile) {
  std::string file = Touch("config/tassel/tassel.ini",
                           "; comment\r\n[tassel]\r\n RuntimePackagePath = /opt/pak \r\nCount=12\nCount=13\n"
                           "Quoted=\"a b\"\nBad=12x\n# other\n[Keys]\nCount=5\n");
  TUserConfig config;
  EXPECT_EQ(config.FileName(), file);
  EXPECT_EQ(config.ReadString("runtimepackagepath"), "/opt/pak");
  EXPECT_EQ(config.ReadInteger("Tassel", "Count", 0), 12);  // the first one counts
  EXPECT_EQ(config.ReadInteger("keys", "count", 0), 5);
  EXPECT_EQ(config.ReadString("Quoted"), "a b");
  EXPECT_EQ(config.ReadInteger("Tassel", "Bad", -1), 12);  // integers as in every ini file: leading digits
  EXPECT_EQ(config.ReadInteger("Tassel", "Missing", -1), -1);
  EXPECT_EQ(config.ReadString("Tassel", "Missing", "default"), "default");
  EXPECT_EQ(config.ReadString("Nowhere", "Count", "none"), "none");
}

TEST_F(UserConfig, WritingKeepsWhatItDoesNotKnow) {
  std::string file = Touch("config/tassel/tassel.ini", "; mine\n[Tassel]\nA=1\n\n[Keys]\nUp=W\n");
  TUserConfig config;
  config.WriteString("A", "2");
  // The newline in the value is written as a space, which keeps one key per line.
  config.WriteString("B", "two\nlines");
  config.WriteString("Keys", "Down", "S");
  config.WriteString("Sound", "Font", "/x.sf2");
  ASSERT_TRUE(config.Save());
  // A new key goes after the last key of its section and before the section's blank line. A new
  // section is added at the end after a blank line.
  EXPECT_EQ(ReadAll(file),
            "; mine\n[Tassel]\nA=2\nB=two lines\n\n[Keys]\nUp=W\nDown=S\n\n[Sound]\nFont=/x.sf2\n");
  EXPECT_EQ(TUserConfig().ReadString("Keys", "Down", ""), "S");
}

TEST_F(UserConfig, SaveCreatesTheFolderAndNeverClobbersWhatItCouldNotRead) {
  TUserConfig fresh;
  fresh.WriteString("RuntimePackagePath", "/p");
  ASSERT_TRUE(fresh.Save());
  EXPECT_EQ(ReadAll(Path("config/tassel/tassel.ini")), "[Tassel]\nRuntimePackagePath=/p\n");

  // 2 << 20 is 2097152 bytes. A file this size is not read, so Save fails and the file's size
  // stays the same.
  std::string huge = Touch("big.ini", std::string(2 << 20, 'x'));
  TUserConfig big(huge);
  big.WriteString("A", "1");
  EXPECT_FALSE(big.Save());
  EXPECT_EQ(std::filesystem::file_size(huge), size_t(2 << 20));
}
