#include "base/AssetLookup.h"

#include <gtest/gtest.h>

#include "base/Iconv.h"
#include "base/UserConfig.h"
#include "shell/ShellFixtures.h"

namespace fs = std::filesystem;

namespace {

class AssetLookup : public TScratchFolders {
 protected:
  void SetUp() override {
    TScratchFolders::SetUp();
    fs::create_directories(Path("game"));
    Lookup.SetProgramFolder(Path("game"));
  }
  TAssetLookup Lookup;
};

// Code page 932 to UTF-8 through iconv, as the shell's converter does.
bool FromCp932(const std::string& bytes, std::string& utf8) {
  return TIconv("UTF-8", "CP932").Convert(bytes, utf8);
}

}  // namespace

TEST_F(AssetLookup, ExtensionOrderAndTheGameBeforeThePackage) {
  SetVariable(PackagePathVariable, Path("pak"));
  Touch("pak/Music/Town.mid");
  std::string gameWav = Touch("game/Music/Town.wav");
  std::string gameMid = Touch("game/Music/Field.mid");
  Touch("game/Music/Field.mp3");
  std::string gamePng = Touch("game/Title/Title.png");
  Touch("pak/Title/Title.bmp");
  std::string packageSound = Touch("pak/Sound/Bell.wav");
  Touch("game/Sound/Bell.mid");  // not a sound effect's extension
  struct TCase {
    std::string Name, Folder;
    TAssetKind Kind;
    std::string Expect;
  } cases[] = {
      {"Town", "Music", TAssetKind::Music, gameWav},       // the game's WAV beats the package's MIDI
      {"Field", "Music", TAssetKind::Music, gameMid},      // MIDI before MP3 in one folder
      {"Title", "Title", TAssetKind::Picture, gamePng},    // the game's PNG beats the package's BMP
      {"Bell", "Sound", TAssetKind::Sound, packageSound},  // only the package has it
  };
  for (const TCase& c : cases) EXPECT_EQ(Lookup.Find(c.Name, c.Folder, c.Kind), c.Expect) << c.Name;
  EXPECT_TRUE(Lookup.Locate("Bell", "Sound", TAssetKind::Sound)->InPackage);
  EXPECT_EQ(Lookup.Find("", "Music", TAssetKind::Music), "");
  EXPECT_FALSE(Lookup.Locate("", "Music", TAssetKind::Music));
}

TEST_F(AssetLookup, CaseAndSeparatorsAsOnAWindowsDisk) {
  std::string hero = Touch("game/charset/HERO.PNG");
  std::string nested = Touch("game/Picture/Sub/Deep/sign.Bmp");
  std::string lower = Touch("game/Picture/a.png");
  std::string upper = Touch("game/Picture/A.png");
  auto hit = Lookup.Locate("Hero", "CharSet", TAssetKind::Picture);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Path, hero);
  EXPECT_FALSE(hit->ExactCase);
  EXPECT_EQ(Lookup.Find("sub\\DEEP/Sign", "Picture", TAssetKind::Picture), nested);
  EXPECT_EQ(Lookup.Find("a", "Picture", TAssetKind::Picture), lower);  // an exact spelling wins
  EXPECT_EQ(Lookup.Find("A", "Picture", TAssetKind::Picture), upper);
  EXPECT_TRUE(Lookup.Locate("A", "Picture", TAssetKind::Picture)->ExactCase);
  // Inside the game folder a name may go up and down again.
  EXPECT_EQ(Lookup.Find("..\\CharSet\\hero", "Picture", TAssetKind::Picture), hero);

  // The folder index follows changes of the folder.
  EXPECT_FALSE(Lookup.Locate("Late", "CharSet", TAssetKind::Picture));
  std::string late = Touch("game/charset/LATE.xyz");
  EXPECT_EQ(Lookup.Find("late", "CharSet", TAssetKind::Picture), late);
  fs::remove(late);
  EXPECT_FALSE(Lookup.Locate("late", "CharSet", TAssetKind::Picture));
  // A folder with the file's name is not the file.
  fs::create_directories(Path("game/charset/villain.png"));
  EXPECT_FALSE(Lookup.Locate("Villain", "CharSet", TAssetKind::Picture));
}

TEST_F(AssetLookup, NamesInTheGamesCodePageMatchRawAndUtf8FileNames) {
  const std::string sword = "\x83\x5C\x81\x5B\x83\x68";  // a katakana word whose second byte is '\'
  const std::string a = "\x83\x41",
                    small = "\x83\x62";  // two letters whose second bytes differ in ASCII case
  std::string converted;
  if (!FromCp932(sword, converted)) GTEST_SKIP() << "iconv has no CP932";
  std::string utf8File = Touch("game/Picture/" + converted + ".png");
  std::string rawFile = Touch("game/FaceSet/" + sword + "X.png");
  std::string letterFile = Touch("game/System/" + a + ".png");

  // Without the converter only the stored bytes match.
  EXPECT_EQ(Lookup.Find(sword + "X", "FaceSet", TAssetKind::Picture), rawFile);
  EXPECT_FALSE(Lookup.Locate(sword, "Picture", TAssetKind::Picture));
  EXPECT_FALSE(Lookup.Locate(small, "System", TAssetKind::Picture));

  Lookup.SetNameConverter(FromCp932);
  EXPECT_EQ(Lookup.Find(sword, "Picture", TAssetKind::Picture), utf8File);
  EXPECT_EQ(Lookup.Find(sword + "x", "faceset", TAssetKind::Picture), rawFile);
  EXPECT_EQ(Lookup.Find(a, "System", TAssetKind::Picture), letterFile);
  EXPECT_FALSE(Lookup.Locate(small, "System", TAssetKind::Picture));  // no case folding inside a character
}

TEST_F(AssetLookup, NamesNeverLeaveTheGameOrPackageFolder) {
  SetVariable(PackagePathVariable, Path("pak"));
  fs::create_directories(Path("pak/Picture"));
  fs::create_directories(Path("game/Picture"));
  std::string secret = Touch("secret.png");
  Touch("pak/secret.png");
  std::string cwdSecret = Touch("cwd/Picture/Leak.png");
  std::string absolute = secret.substr(0, secret.size() - 4);
  const std::string names[] = {
      "../../secret",
      "..\\..\\secret",
      "..\\../secret",
      "./../..//secret",
      "sub/../../../secret",
      absolute,
      "\\" + absolute.substr(1),
      "C:\\secret",
      "C:secret",
      std::string("ok\0/../../../secret", 20),
  };
  for (const std::string& name : names) {
    EXPECT_FALSE(Lookup.Locate(name, "Picture", TAssetKind::Picture)) << name;
    std::string path = Lookup.Find(name, "Picture", TAssetKind::Picture);
    EXPECT_EQ(path.rfind(Path("game/Picture/"), 0), 0u) << name << " -> " << path;
    EXPECT_FALSE(fs::exists(path)) << name << " -> " << path;
  }
  // A miss opens nothing relative to the working folder either.
  fs::path oldCwd = fs::current_path();
  fs::current_path(Path("cwd"));
  SetVariable(PackagePathVariable, nullptr);
  std::string leak = Lookup.Find("Leak", "Picture", TAssetKind::Picture);
  fs::current_path(oldCwd);
  EXPECT_NE(leak, "Leak");
  EXPECT_EQ(leak.rfind(Path("game/Picture/"), 0), 0u) << leak;
  EXPECT_FALSE(fs::exists(leak));
  (void)cwdSecret;
}

TEST_F(AssetLookup, PackageFolderSources) {
  // Nothing anywhere, and the setting names a folder that is gone: no package.
  TUserConfig stale;
  stale.WriteString(PackagePathSetting, Path("removed"));
  ASSERT_TRUE(stale.Save());
  SetVariable(PackagePathVariable, Path("also-removed"));
  EXPECT_EQ(Lookup.PackageFolder(), "");

  // A "Pakset" folder in the game folder (any case) is used and remembered.
  fs::create_directories(Path("game/pakSET"));
  EXPECT_EQ(Lookup.PackageFolder(), Path("game/pakSET") + "/");
  EXPECT_EQ(TUserConfig().ReadString(PackagePathSetting), Path("game/pakSET"));

  // A setting without the trailing delimiter gets one; the environment comes first.
  fs::create_directories(Path("shared"));
  TUserConfig set;
  set.WriteString(PackagePathSetting, Path("shared"));
  ASSERT_TRUE(set.Save());
  EXPECT_EQ(Lookup.PackageFolder(), Path("shared") + "/");
  fs::create_directories(Path("env"));
  SetVariable(PackagePathVariable, Path("env"));
  EXPECT_EQ(Lookup.PackageFolder(), Path("env") + "/");

  // With nothing named, the user's data folder.
  SetVariable(PackagePathVariable, nullptr);
  fs::remove(Path("config/tassel/tassel.ini"));
  fs::remove_all(Path("game/pakSET"));
  fs::create_directories(Path("data/tassel/Pakset"));
  EXPECT_EQ(Lookup.PackageFolder(), Path("data/tassel/Pakset") + "/");
}

TEST_F(AssetLookup, PathHelpers) {
  EXPECT_EQ(WithBackslash("/a/b"), "/a/b/");
  EXPECT_EQ(WithBackslash("/a/b/"), "/a/b/");
  EXPECT_EQ(TempFolder().back(), '/');
  EXPECT_EQ(DocumentsFolder(), Path("data/tassel") + "/");
  EXPECT_EQ(Lookup.ProgramFolder(), Path("game") + "/");

  EXPECT_TRUE(ForceFolders(Path("deep/er/est")));
  EXPECT_TRUE(FolderExists(Path("deep/er/est")));
  EXPECT_FALSE(FolderExists(Touch("file")));
  EXPECT_FALSE(ForceFolders(Path("file/below")));

  struct TCase {
    std::string Contents;
    bool Riff;
  } cases[] = {
      {"RIFF\x10\0\0\0WAVE", true}, {"RIFF", true}, {"RIF", false}, {"RIFX....", false}, {"", false}};
  for (const TCase& c : cases) EXPECT_EQ(IsRiffFile(Touch("riff", c.Contents)), c.Riff) << c.Contents;
  EXPECT_FALSE(IsRiffFile(Path("missing.wav")));
  EXPECT_FALSE(IsRiffFile(Path("deep")));
}
