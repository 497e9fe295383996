// Save files: the layout, the round trip, sections kept as bytes, damaged files refused
// with nothing changed, failed writes that keep the old file and the counters, the
// save folder rule, the slot files and their headers, and every save of the corpus.
#include "state/SaveData.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "base/Files.h"
#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "records/RecordBytes.h"
#include "records/StreamUtils.h"
#include "state/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr double kClock = 46000.5;  // 9 December 2025, noon

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The sections of a save file's bytes in file order.
std::vector<std::pair<int, std::string>> Sections(const std::string& bytes) {
  TLcfReadStream stream(bytes);
  EXPECT_EQ(ReadPackedString(stream), "LcfSaveData");
  std::vector<std::pair<int, std::string>> sections;
  while (!stream.AtEnd()) {
    const int n = ReadPackedInt(stream);
    const size_t length = ReadPackedLength(stream);
    sections.emplace_back(n, stream.ReadString(length));
  }
  return sections;
}

std::string SaveFileOf(const std::vector<std::pair<int, std::string>>& sections) {
  TLcfWriteStream out;
  WritePackedString(out, "LcfSaveData");
  for (const auto& [n, payload] : sections) {
    WritePackedInt(out, n);
    WritePackedString(out, payload);
  }
  return out.Take();
}

std::string HeaderOf(double time, const std::string& leader, int level) {
  TLcfgSaveHeader header;
  header.SaveTime = time;
  header.LeaderName = leader;
  header.LeaderLevel = level;
  header.LeaderHp = 40;
  header.FaceNames[0] = "Hero";
  header.FaceIndexes[0] = 3;
  return Save(header);
}

// A game with three common events and a map tree whose party starts on map 2.
struct TSaveWorld {
  TLcfDataBase DataBase;
  TLcfMapTree MapTree;
  TLcfMap StoredMap;
  TGameRandom Random;
  TGameContext Context;
  TTempFolder Folder;
  std::unique_ptr<TLcfgSaveData> Data;

  TSaveWorld() {
    for (int id = 1; id <= 3; ++id) DataBase.CommonEvents.GetOrCreate(id);
    // One actor, the whole starting party.
    TLcfPlayerItem& ann = *DataBase.Actors.GetOrCreate(1);
    ann.Name = "Ann";
    ann.InitialLevel = 7;
    ann.FaceName = "Face";
    ann.FaceIndex = 2;
    ann.Curves.SetCurve(0, 7, 321);
    DataBase.System.SetStartingParty({1});
    // Map 2, where the party stands: loading a save enters the party's map.
    TLcfMap map;
    map.Width = 20;
    map.Height = 15;
    map.Lower.SetSize(20, 15);
    map.Upper.SetSize(20, 15);
    map.SaveToFile((Folder.Path / "Map0002.lmu").string());
    StoredMap.LoadFromFile((Folder.Path / "Map0002.lmu").string());
    MapTree.Origins.Map[0] = 2;
    MapTree.Origins.X[0] = 5;
    MapTree.Origins.Y[0] = 7;
    Context.DataBase = &DataBase;
    Context.MapTree = &MapTree;
    Context.StoredMap = &StoredMap;
    Context.Random = &Random;
    Context.GameFolder = Folder.Path.string() + "/";
    Data = std::make_unique<TLcfgSaveData>(Context);
    Data->SaveFolder = Context.GameFolder;
    Data->Clock = [] { return kClock; };
    Data->ResetAll();
    Data->Party.MapId = 2;
  }
};

}  // namespace

TEST(SaveData, WritesAllFifteenSectionsInOrderAndReadsThemBackToTheSameBytes) {
  TSaveWorld world;
  TLcfgSaveData& data = *world.Data;
  data.System.SetSwitch(4, 1);
  data.System.SetVariable(9, -123456);
  data.Map.DisplayX = 4096;
  data.PartyInfo.GainGold(250);
  data.Party.X = 3;
  const std::string first = data.SaveToBytes();
  // 0B "LcfSaveData", then section 100 as one byte and its length.
  ASSERT_GE(first.size(), 14u);
  EXPECT_EQ(first.substr(0, 13), "\x0bLcfSaveData\x64");
  const auto sections = Sections(first);
  ASSERT_EQ(sections.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(sections[i].first, 100 + i);

  TSaveWorld other;
  other.Data->LoadFromBytes(first);
  EXPECT_EQ(other.Data->System.GetSwitch(4), 1);
  EXPECT_EQ(other.Data->System.GetVariable(9), -123456);
  EXPECT_EQ(other.Data->Map.DisplayX, 4096);
  EXPECT_DOUBLE_EQ(other.Data->Header.SaveTime, kClock);
  EXPECT_EQ(other.Data->CommonEvents.Count(), 3u);
  EXPECT_EQ(other.Data->PartyInfo.Gold, 250);
  EXPECT_EQ(other.Data->Party.MapId, 2);
  EXPECT_EQ(other.Data->Party.X, 3);
  EXPECT_EQ(other.Data->Actors.Get(1).Level, 7);
  // The header names the leader as the party has it, with the faces of the members.
  EXPECT_EQ(other.Data->Header.LeaderName, "Ann");
  EXPECT_EQ(other.Data->Header.LeaderLevel, 7);
  EXPECT_EQ(other.Data->Header.LeaderHp, 321);
  EXPECT_EQ(other.Data->Header.MemberFaceName(0), "Face");
  EXPECT_EQ(other.Data->Header.MemberFaceIndex(0), 2);
  EXPECT_EQ(other.Data->Header.MemberFaceName(1), "");
  EXPECT_EQ(other.Data->SaveToBytes(), first);
}

// The party's section enters its map; the map's section, read after it, keeps the
// display it saved.
TEST(SaveData, LoadingEntersThePartysMapBeforeTheMapStateIsRead) {
  TSaveWorld world;
  world.Data->LoadFromBytes(SaveFileOf({{104, Record({{11, Bytes({2})}, {12, Bytes({4})}, {13, Bytes({6})}})},
                                        {111, Record({{1, Bytes({0x81, 0})}})}}));
  EXPECT_EQ(world.StoredMap.Lower.Width, 20);
  EXPECT_EQ(world.Data->Party.MapId, 2);
  EXPECT_EQ(world.Data->Party.X, 4);
  EXPECT_EQ(world.Data->Map.DisplayX, 128);
}

TEST(SaveData, ThePanoramaSectionAndLaterSectionsAreWrittenBackUnchanged) {
  TSaveWorld world;
  const std::string panorama = Record({{1, Bytes({2})}, {2, Bytes({5})}, {31, Bytes({9})}});
  const std::string pictures = Bytes({2, 1, 0, 2, 0});  // two empty pictures
  const std::string file = SaveFileOf({{100, HeaderOf(kClock, "Ann", 7)},
                                       {101, Record({{11, Bytes({44})}})},
                                       {103, pictures},
                                       {112, panorama},
                                       {115, "unknown"},
                                       {200, "extension"}});
  world.Data->LoadFromBytes(file);
  for (int section = TLcfgSaveData::FirstSection; section <= TLcfgSaveData::LastSection; ++section)
    EXPECT_FALSE(world.Data->KeptAsBytes(section)) << section;
  EXPECT_EQ(world.Data->System.FrameCount, 44);
  const auto out = Sections(world.Data->SaveToBytes());
  ASSERT_EQ(out.size(), 17u);
  // The pictures are the whole list of 126.
  EXPECT_EQ(out[3].first, 103);
  TLcfgPicture written;
  Load(written, out[3].second);
  EXPECT_EQ(written.Count(), 126u);
  EXPECT_EQ(out[12], (std::pair<int, std::string>{112, panorama}));
  // A section the file lacked is written as its object's new-game state.
  EXPECT_EQ(out[2].first, 102);
  TLcfgScreen screen;
  Load(screen, out[2].second);
  EXPECT_EQ(screen.TintRed, 100);
  EXPECT_EQ(out[15], (std::pair<int, std::string>{115, "unknown"}));
  EXPECT_EQ(out[16], (std::pair<int, std::string>{200, "extension"}));
  // The header is filled from the party at every save: this file's party is empty.
  TLcfgSaveHeader header;
  Load(header, out[0].second);
  EXPECT_EQ(header.LeaderName, "");
  EXPECT_EQ(header.LeaderLevel, 0);
  // A new game forgets all of it.
  world.Data->NewGame();
  EXPECT_EQ(Sections(world.Data->SaveToBytes())[12], (std::pair<int, std::string>{112, Bytes({0})}));
  EXPECT_TRUE(world.Data->ExtraSections().empty());
}

TEST(SaveData, ScreenAndPicturesComeBackFromASave) {
  TSaveWorld world;
  TLcfgSaveData& data = *world.Data;
  data.Screen.StartTint(10, 20, 30, 40, 50);
  data.Screen.SetWeather(TLcfgScreen::wSnow, 1);
  data.Screen.StartShake(3, 4, 90, 0);
  data.Screen.Update();
  data.Pictures.Picture(7)->ShowPicture("Moon", 50, 60, true, 150, 10, 20, true, 90, 80, 70, 60, 1, 4);
  data.Pictures.Picture(7)->MovePicture(100, 100, 50, 0, 0, 100, 100, 100, 100, 1, 8, 30);
  data.Pictures.Picture(7)->UpdatePicture();
  const std::string bytes = data.SaveToBytes();
  TSaveWorld other;
  other.Data->LoadFromBytes(bytes);
  EXPECT_EQ(other.Data->Screen.TintRed, data.Screen.TintRed);
  EXPECT_EQ(other.Data->Screen.TintFrames, 49);
  EXPECT_EQ(other.Data->Screen.Weather, TLcfgScreen::wSnow);
  EXPECT_EQ(other.Data->Screen.ShakeFrames, 89);
  const TLcfgPictureItem& moon = *other.Data->Pictures.Picture(7);
  EXPECT_EQ(moon.Name, "Moon");
  EXPECT_EQ(moon.X, data.Pictures.Picture(7)->X);
  EXPECT_EQ(moon.FramesLeft, 29);
  EXPECT_EQ(moon.Angle, data.Pictures.Picture(7)->Angle);
  EXPECT_EQ(other.Data->SaveToBytes(), bytes);
}

TEST(SaveData, DamagedFilesAreRefusedWithNothingChanged) {
  TSaveWorld world;
  TLcfgSaveData& data = *world.Data;
  const std::string good = SaveFileOf({{100, HeaderOf(kClock, "Ann", 7)},
                                       {101, Record({{11, Bytes({44})}})},
                                       {111, Record({{1, Bytes({9})}})}});
  TLcfWriteStream bigLength;
  WritePackedString(bigLength, "LcfSaveData");
  WritePackedInt(bigLength, 101);
  WritePackedInt(bigLength, -5);  // a "negative" length
  bigLength.WriteBytes("abc");
  struct TCase {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"empty", ""},
      {"wrong signature", "\x0bLcfSaveDatX\x64\x01\x00"},
      {"database signature", "\x0bLcfDataBase"},
      {"cut inside a section", good.substr(0, good.size() - 2)},
      {"cut inside a length", good.substr(0, 14)},
      {"length past the end", good.substr(0, 13) + "\x8f\x7f" + good.substr(14)},
      {"negative length", bigLength.Take()},
      // The system section's chunk claims more bytes than its section holds.
      {"chunk past its section", SaveFileOf({{101, Bytes({11, 9, 1, 0})}})},
      // The party stands on a map whose file the game lacks: entering it fails.
      {"party on a missing map", SaveFileOf({{101, Record({})}, {104, Record({{11, Bytes({9})}})}})},
  };
  data.System.SetSwitch(3, 1);
  data.Map.DisplayY = 512;
  data.System.FrameCount = 17;
  data.Header.LeaderName = "Before";
  const std::string before = data.SaveToBytes();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(data.LoadFromBytes(c.Bytes), ESaveFileError);
    EXPECT_EQ(data.SaveToBytes(), before);
    EXPECT_EQ(data.System.GetSwitch(3), 1);
  }
  // The good file loads.
  data.LoadFromBytes(good);
  EXPECT_EQ(data.System.FrameCount, 44);
  EXPECT_EQ(data.Map.DisplayX, 9);
}

TEST(SaveData, AFileThatCannotBeWrittenKeepsTheOldFileAndTheCounters) {
  TSaveWorld world;
  TLcfgSaveData& data = *world.Data;
  data.System.SaveCount = 4;
  data.System.LastSaveSlot = 2;
  data.SaveSlot(3);
  EXPECT_EQ(data.System.SaveCount, 5);
  EXPECT_EQ(data.System.LastSaveSlot, 3);
  const std::string saved = ReadFile(world.Folder.Path / "Save03.lsd");
  ASSERT_FALSE(saved.empty());

  // Slot 4's name is taken by a folder with something in it: the new file cannot be
  // renamed over it.
  fs::create_directories(world.Folder.Path / "Save04.lsd" / "inside");
  EXPECT_THROW(data.SaveSlot(4), ESaveFileError);
  EXPECT_EQ(data.System.SaveCount, 5);
  EXPECT_EQ(data.System.LastSaveSlot, 3);
  // Nothing is left behind: no temporary file beside the slots.
  for (const auto& entry : fs::directory_iterator(world.Folder.Path))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

  // The save folder cannot be made (a file stands where it should be).
  WriteFile(world.Folder.Path / "blocked", "x");
  data.SaveFolder = (world.Folder.Path / "blocked" / "saves").string() + "/";
  EXPECT_THROW(data.SaveSlot(3), ESaveFileError);
  EXPECT_EQ(data.System.SaveCount, 5);
  EXPECT_EQ(ReadFile(world.Folder.Path / "Save03.lsd"), saved);
}

TEST(SaveData, SaveFolderIsTheGameFolderOrOneNamedAfterItInTheUserDataFolder) {
  TTempFolder home;
  const std::string old = EnvironmentValue("XDG_DATA_HOME");
  setenv("XDG_DATA_HOME", home.Path.c_str(), 1);
  EXPECT_EQ(SaveFolderFor("/games/Quest/", true), "/games/Quest/");
  EXPECT_EQ(SaveFolderFor("/games/Quest", true), "/games/Quest/");
  EXPECT_EQ(SaveFolderFor("/games/Quest/", false), home.Path.string() + "/tassel/saves/Quest/");
  EXPECT_EQ(SaveFolderFor("/", false), home.Path.string() + "/tassel/saves/game/");

  TSaveWorld world;
  world.Data->SaveFolder = SaveFolderFor("/games/Quest/", false);
  // Building a slot's path creates the folder.
  EXPECT_EQ(world.Data->SlotPath(7), home.Path.string() + "/tassel/saves/Quest/Save07.lsd");
  EXPECT_TRUE(fs::is_directory(home.Path / "tassel" / "saves" / "Quest"));
  EXPECT_EQ(SlotFileName(1), "Save01.lsd");
  EXPECT_EQ(SlotFileName(15), "Save15.lsd");
  if (old.empty())
    unsetenv("XDG_DATA_HOME");
  else
    setenv("XDG_DATA_HOME", old.c_str(), 1);
}

TEST(SaveData, HeadersOfFifteenSlotsAreReadWithoutTouchingTheGame) {
  TSaveWorld world;
  TLcfgSaveData& data = *world.Data;
  // Slots 2 and 9 saved (slot 9's file in other letters), slot 5 damaged, slot 11 a
  // file that has no header, the others empty.
  WriteFile(world.Folder.Path / "Save02.lsd",
            SaveFileOf({{100, HeaderOf(45000, "Ann", 7)}, {101, Record({{11, Bytes({1})}})}}));
  WriteFile(world.Folder.Path / "sAVE09.LSD",
            SaveFileOf({{101, Record({})}, {100, HeaderOf(45001, "Bo", 12)}}));
  WriteFile(world.Folder.Path / "Save05.lsd", "\x0bLcfSaveData\x64\x30\x01");
  WriteFile(world.Folder.Path / "Save11.lsd", SaveFileOf({{101, Record({})}}));
  data.System.FrameCount = 99;
  std::map<int, std::string> used;
  for (int slot = 1; slot <= TLcfgSaveData::SlotCount; ++slot) {
    const bool read = data.LoadSlotHeader(slot);
    if (read && data.Header.IsUsed()) used[slot] = data.Header.LeaderName;
    EXPECT_EQ(read, slot == 2 || slot == 9) << slot;
  }
  EXPECT_EQ(used, (std::map<int, std::string>{{2, "Ann"}, {9, "Bo"}}));
  EXPECT_EQ(data.System.FrameCount, 99);
  ASSERT_TRUE(data.LoadSlotHeader(9));
  EXPECT_EQ(data.Header.LeaderLevel, 12);
  EXPECT_EQ(data.Header.MemberFaceName(0), "Hero");
  EXPECT_EQ(data.Header.MemberFaceIndex(0), 3);
  EXPECT_EQ(data.Header.MemberFaceName(4), "");
  // A header read never stands for the whole game.
  EXPECT_TRUE(data.HeaderOnly);
  EXPECT_TRUE(data.LoadSlot(2));
  EXPECT_FALSE(data.HeaderOnly);
  EXPECT_EQ(data.System.FrameCount, 1);
  EXPECT_FALSE(data.LoadSlot(3));  // no file: nothing happens
  EXPECT_EQ(data.System.FrameCount, 1);
  EXPECT_THROW(data.LoadSlot(5), ESaveFileError);
  EXPECT_EQ(data.System.FrameCount, 1);
  // Saving to slot 9 replaces the file found in other letters, not a second one.
  data.SaveSlot(9);
  EXPECT_TRUE(fs::exists(world.Folder.Path / "sAVE09.LSD"));
  EXPECT_FALSE(fs::exists(world.Folder.Path / "Save09.lsd"));
}

TEST(SaveData, IndexesFromTheFileAreClampedAndNewGameNeedsAStart) {
  TSaveWorld world;
  for (int stored : {0, -3, 16, 1000}) {
    TLcfgSystem system;
    system.LastSaveSlot = stored;
    world.Data->LoadFromBytes(SaveFileOf({{101, Save(system)}}));
    EXPECT_EQ(world.Data->System.LastSaveSlot, std::clamp(stored, 1, 15)) << stored;
  }
  world.Data->System.SetSwitch(1, 1);
  const TLcfgSaveData::TStart start = world.Data->NewGame();
  EXPECT_EQ(start.MapId, 2);
  EXPECT_EQ(start.X, 5);
  EXPECT_EQ(start.Y, 7);
  EXPECT_EQ(world.Data->System.GetSwitch(1), 0);
  world.MapTree.Origins.Map[0] = 0;
  EXPECT_THROW(world.Data->NewGame(), EGameError);
}

// Every save of the corpus loads into its game's state and saves back to bytes that
// load to the same state: the second save equals the first, byte for byte, and the
// sections kept as bytes are those of the file.
TEST(SaveDataCorpus, EverySaveLoadsAndSavesBackToTheSameState) {
  std::vector<fs::path> files;
  const fs::path root(TASSEL_CORPUS_DIR);
  if (fs::is_directory(root))
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file() && entry.path().extension() == ".lsd") files.push_back(entry.path());
  if (files.empty()) GTEST_SKIP() << "no corpus";
  std::sort(files.begin(), files.end());
  std::map<fs::path, std::unique_ptr<TLcfDataBase>> bases;
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.string());
    auto& base = bases[path.parent_path()];
    if (!base) {
      base = std::make_unique<TLcfDataBase>();
      base->LoadFromFile((path.parent_path() / "Tassel.ldb").string());
    }
    TLcfMapTree tree;
    tree.LoadFromFile((path.parent_path() / "Tassel.lmt").string());
    TLcfMap stored;
    TGameRandom random;
    TGameContext context;
    context.DataBase = base.get();
    context.MapTree = &tree;
    context.StoredMap = &stored;
    context.Random = &random;
    context.GameFolder = path.parent_path().string() + "/";
    TLcfgSaveData data(context);
    const std::string bytes = ReadFile(path);
    data.LoadFile(path.string());
    data.Clock = [&data] { return data.Header.SaveTime; };
    const std::string first = data.SaveToBytes();
    for (const auto& [section, payload] : Sections(bytes)) {
      if (data.KeptAsBytes(section)) {
        EXPECT_EQ(data.StoredSection(section), payload) << section;
      }
      if (section == 100) {
        // The header comes back as it was, but for the leader's HP above the maximum of
        // the game's current database, which the actor's load brought down.
        TLcfgSaveHeader header;
        Load(header, payload);
        const TLcfgPlayerItem* leader = data.PartyInfo.Member(0);
        ASSERT_NE(leader, nullptr);
        EXPECT_EQ(leader->Hp, std::min(header.LeaderHp, leader->GetMaxHp()));
        header.LeaderHp = leader->Hp;
        EXPECT_EQ(Save(data.Header), Save(header));
      }
    }
    TLcfgSaveData again(context);
    again.LoadFromBytes(first);
    again.Clock = data.Clock;
    EXPECT_EQ(again.SaveToBytes(), first);
  }
}

// The fuzzer's seed is a save this writer makes; TASSEL_WRITE_SEEDS=1 writes it again.
TEST(SaveData, FuzzSeedMatchesWhatTheWriterMakes) {
  TSaveWorld world;
  TLcfgSaveData& data = *world.Data;
  data.System.SetSwitch(2, 1);
  data.System.SetVariable(3, 77);
  data.System.LastSaveSlot = 4;
  data.Map.DisplayX = 256;
  TLcfgScriptData& frame = *data.MapScripter.Stack.Add();
  frame.Script.AddLine().Code = 10110;
  frame.Script.AddLine();
  frame.NextLine = 1;
  const std::string bytes = data.SaveToBytes();
  const fs::path path = fs::path(TASSEL_SOURCE_DIR) / "fuzz" / "seeds" / "save_file" / "seed1";
  if (std::getenv("TASSEL_WRITE_SEEDS")) {
    fs::create_directories(path.parent_path());
    WriteFile(path, bytes);
  }
  EXPECT_EQ(ReadFile(path), bytes);
  TSaveWorld other;
  other.Data->LoadFromBytes(bytes);
  EXPECT_EQ(other.Data->MapScripter.Stack.Count(), 1u);
  EXPECT_EQ(other.Data->System.GetVariable(3), 77);
}
