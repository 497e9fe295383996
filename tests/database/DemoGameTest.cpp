// The bundled demo game: its data files load, every event script is well formed, and
// every asset its data names is in the demo folder in the kind of file the runtime reads
// (pictures as 8-bit indexed PNG, music as standard MIDI, sounds as PCM WAVE).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "records/StreamUtils.h"

namespace fs = std::filesystem;

namespace {

// The demo is looked for in the build tree, under games/demo.
fs::path DemoFolder() {
  return fs::path(TASSEL_BINARY_DIR) / "games" / "demo";
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // This reads the whole file as bytes. A file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(file), {});
}

enum class TKind { Picture, Music, Sound };

// One name found in the data. Folder is relative to the demo folder, Name has no extension, Where
// labels failures, and Kind picks the extension and the format check.
struct TAssetUse {
  std::string Folder, Name, Where;
  TKind Kind;
};

// Demo data files exist only where the data tool was built with the demo.
bool HaveDemoData() {
#ifdef TASSEL_DEMO_DATA
  return true;
#else
  return false;
#endif
}

// Strings of one field of every item of a list section, read straight from the record
// bytes (for tables whose classes do not name that field for us).
std::vector<std::string> ListStrings(const std::string& database, int section, int field) {
  // The walk goes through the top-level sections after the signature, as number, length and
  // payload. In the wanted section it reads the item count, then for each item its ID and its
  // chunks up to a zero chunk number. It keeps the raw bytes of each chunk numbered field.
  std::vector<std::string> out;
  TLcfReadStream stream(database);
  ReadPackedString(stream);  // signature
  while (!stream.AtEnd()) {
    int32_t number = ReadPackedInt(stream);
    size_t length = ReadPackedLength(stream);
    TLcfReadStream payload = stream.Sub(length);
    // The outer stream skips by the section's length before the payload is parsed, so the walk
    // stays aligned whatever the items hold.
    stream.Skip(length);
    if (number != section) continue;
    int32_t count = ReadPackedInt(payload);
    for (int32_t i = 0; i < count; ++i) {
      ReadPackedInt(payload);  // item ID
      for (;;) {
        int32_t chunk = ReadPackedInt(payload);
        if (chunk == 0) break;
        size_t size = ReadPackedLength(payload);
        std::string bytes = payload.ReadString(size);
        if (chunk == field) out.push_back(bytes);
      }
    }
  }
  return out;
}

// Indentation rules: the first and last lines sit at indent 0, and the last line has code 0.
// Indent rises only by one, and only after a line whose code is in kOpeners. After a line with
// code 10, indent drops by one.
void CheckScript(const TLcfEventScriptList& script, const std::string& where) {
  // Lines that open a block one level deeper.
  static const std::set<int32_t> kOpeners = {12010, 22010, 20140, 20141, 20710, 20711,
                                             20712, 20720, 20721, 20730, 20731, 12210};
  ASSERT_GT(script.Count(), 0u) << where;
  const auto& last = *script.LineAt(script.Count() - 1);
  EXPECT_EQ(last.Code, 0) << where << ": the script does not end with the end line";
  EXPECT_EQ(last.Indent, 0) << where;
  for (size_t i = 0; i < script.Count(); ++i) {
    const auto& line = *script.LineAt(i);
    ASSERT_GE(line.Indent, 0) << where << " line " << i;
    if (i == 0) {
      EXPECT_EQ(line.Indent, 0) << where;
      continue;
    }
    const auto& previous = *script.LineAt(i - 1);
    // For example, indent 0 then 1 after code 12010 passes, but 0 then 2 fails the step check.
    if (line.Indent > previous.Indent) {
      EXPECT_EQ(line.Indent, previous.Indent + 1) << where << " line " << i;
      EXPECT_TRUE(kOpeners.count(previous.Code))
          << where << " line " << i << ": code " << previous.Code << " opens no block";
    }
    if (previous.Code == 10) {
      EXPECT_EQ(line.Indent, previous.Indent - 1) << where << " line " << i;
    }
  }
}

void CollectScriptAssets(const TLcfEventScriptList& script, const std::string& where,
                         std::vector<TAssetUse>& uses) {
  // Lines with code 10130 and non-empty text name a face picture. Lines with 11510 name music, and
  // lines with 11550 name a sound unless the name is "(OFF)".
  for (const auto& line : script.Lines) {
    if (line.Code == 10130 && !line.Text.empty())
      uses.push_back({"FaceSet", line.Text, where, TKind::Picture});
    if (line.Code == 11510) uses.push_back({"Music", line.Text, where, TKind::Music});
    if (line.Code == 11550 && line.Text != "(OFF)") uses.push_back({"Sound", line.Text, where, TKind::Sound});
  }
}

// What the database, the map tree and the maps name, and the maps themselves.
struct TDemo {
  TLcfDataBase Database;
  TLcfMapTree Tree;
  // Maps are keyed by tree node ID, so start positions and teleport targets can be looked up by
  // map number.
  std::map<int32_t, std::unique_ptr<TLcfMap>> Maps;
  std::vector<TAssetUse> Uses;
};

// This loads the database and the tree, then the file of each tree node of map kind; nodes of
// other kinds are skipped. Any load error is thrown out of this function for the tests'
// ASSERT_NO_THROW.
void LoadDemo(TDemo& demo) {
  fs::path folder = DemoFolder();
  demo.Database.LoadFromFile((folder / "Tassel.ldb").string());
  demo.Tree.LoadFromFile((folder / "Tassel.lmt").string());
  for (size_t i = 0; i < demo.Tree.Count(); ++i) {
    const auto* node = demo.Tree.ItemAt(i);
    if (node->NodeKind != TLcfMapTreeItem::nkMap) continue;
    auto map = std::make_unique<TLcfMap>();
    // LoadMap takes the folder with a trailing separator, plus the node ID.
    map->LoadMap(folder.string() + "/", node->ID);
    demo.Maps[node->ID] = std::move(map);
  }
}

// This gathers asset names from System's fixed pictures, music and sounds, and from common event
// scripts. It also reads database tables as raw chunks, and takes names from tree nodes and from
// each map's panorama and event pages.
void CollectAssets(TDemo& demo) {
  auto& uses = demo.Uses;
  const auto& system = demo.Database.System;
  for (auto [folder, name] : {std::pair{"Title", system.TitleName},
                              {"GameOver", system.GameOverName},
                              {"System", system.SystemName},
                              {"System2", system.System2Name},
                              {"CharSet", system.BoatName},
                              {"CharSet", system.ShipName},
                              {"CharSet", system.AirshipName},
                              {"Backdrop", system.BattleTestBackdrop}})
    uses.push_back({folder, name, "system", TKind::Picture});
  for (const TLcfMusic* music :
       {&system.TitleMusic, &system.BattleMusic, &system.VictoryMusic, &system.InnMusic, &system.BoatMusic,
        &system.ShipMusic, &system.AirshipMusic, &system.GameOverMusic})
    uses.push_back({"Music", music->Name, "system music", TKind::Music});
  for (const TLcfSound* sound :
       {&system.CursorSound, &system.DecisionSound, &system.CancelSound, &system.BuzzerSound,
        &system.BattleStartSound, &system.EscapeSound, &system.EnemyAttackSound, &system.EnemyDamagedSound,
        &system.ActorDamagedSound, &system.DodgeSound, &system.EnemyDefeatedSound, &system.ItemUsedSound})
    uses.push_back({"Sound", sound->Name, "system sound", TKind::Sound});
  for (size_t i = 0; i < demo.Database.CommonEvents.Count(); ++i)
    CollectScriptAssets(demo.Database.CommonEvents.ItemAt(i)->Script, "common event", uses);

  // Table names come from the saved file's bytes, because ListStrings reads fields that the loaded
  // classes do not expose.
  std::string bytes = ReadFile(DemoFolder() / "Tassel.ldb");
  const struct {
    int Section, Field;
    const char* Folder;
  } kTableAssets[] = {{11, 3, "CharSet"},  {11, 15, "FaceSet"}, {14, 2, "Monster"},
                      {16, 4, "Backdrop"}, {19, 2, "Battle"},   {20, 2, "ChipSet"}};
  // Battler poses name their sheets one list deeper (section 32, chunk 10, field 2).
  for (const auto& poses : ListStrings(bytes, 32, 10)) {
    TLcfReadStream stream(poses);
    int32_t count = ReadPackedInt(stream);
    for (int32_t i = 0; i < count; ++i) {
      ReadPackedInt(stream);
      // Each pose item is its ID, then chunks up to a zero number. Chunk 2 holds the sheet name.
      for (int32_t chunk; (chunk = ReadPackedInt(stream)) != 0;) {
        std::string value = stream.ReadString(ReadPackedLength(stream));
        if (chunk == 2) uses.push_back({"BattleCharSet", value, "battler pose", TKind::Picture});
      }
    }
  }
  for (const auto& t : kTableAssets) {
    auto names = ListStrings(bytes, t.Section, t.Field);
    // An empty list would mean the section or field number no longer matches the data, and the
    // check would test nothing.
    EXPECT_FALSE(names.empty()) << "section " << t.Section << " names no " << t.Folder << " picture";
    for (const auto& name : names) uses.push_back({t.Folder, name, "database table", TKind::Picture});
  }

  for (size_t i = 0; i < demo.Tree.Count(); ++i) {
    const auto* node = demo.Tree.ItemAt(i);
    if (node->MusicType == TLcfMapTreeItem::msOwn)
      uses.push_back({"Music", node->Music.Name, "map tree", TKind::Music});
    // A node's music counts only when the node has its own music, and its backdrop only when
    // BackdropType is 2.
    if (node->BackdropType == 2) uses.push_back({"Backdrop", node->BackdropName, "map tree", TKind::Picture});
  }
  for (const auto& [id, map] : demo.Maps) {
    std::string where = "map " + std::to_string(id);
    // The panorama name counts only when PanoramaUsed is set.
    if (map->PanoramaUsed) uses.push_back({"Panorama", map->PanoramaName, where, TKind::Picture});
    for (size_t e = 0; e < map->Events.Count(); ++e) {
      const auto* event = map->Events.ItemAt(e);
      for (size_t p = 0; p < event->Pages.Count(); ++p) {
        const auto* page = event->Pages.ItemAt(p);
        std::string at = where + " event " + std::to_string(event->ID) + " page " + std::to_string(page->ID);
        if (!page->CharsetName.empty()) uses.push_back({"CharSet", page->CharsetName, at, TKind::Picture});
        CollectScriptAssets(page->Script, at, uses);
      }
    }
  }
}

// The file of one asset use, checked for the kind the runtime expects.
void CheckAsset(const TAssetUse& use) {
  static const std::map<TKind, const char*> kExtension = {
      {TKind::Picture, ".png"}, {TKind::Music, ".mid"}, {TKind::Sound, ".wav"}};
  SCOPED_TRACE(use.Where + ": " + use.Folder + "/" + use.Name);
  ASSERT_FALSE(use.Name.empty());
  // The path is folder, then name plus the kind's extension, for example Music/Title.mid.
  fs::path path = DemoFolder() / use.Folder / (use.Name + kExtension.at(use.Kind));
  ASSERT_TRUE(fs::is_regular_file(path)) << path;
  std::string bytes = ReadFile(path);
  switch (use.Kind) {
    case TKind::Picture:
      // A PNG has the 8-byte signature, then IHDR's length and type at bytes 8 to 15, width and
      // height at 16 to 23, then bit depth at 24 and color type at 25. 33 bytes reach the end of
      // IHDR with its CRC.
      ASSERT_GE(bytes.size(), 33u);
      EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
      EXPECT_EQ(bytes.substr(12, 4), "IHDR");
      EXPECT_EQ(bytes[24], 8) << "not 8 bits per pixel";
      EXPECT_EQ(bytes[25], 3) << "not an indexed picture";
      break;
    case TKind::Music:
      EXPECT_EQ(bytes.substr(0, 4), "MThd");
      break;
    case TKind::Sound:
      // In WAVE, byte 20 is the low byte of the fmt chunk's format tag, right after the chunk size
      // at bytes 16 to 19.
      ASSERT_GE(bytes.size(), 44u);
      EXPECT_EQ(bytes.substr(0, 4), "RIFF");
      EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
      EXPECT_EQ(bytes[20], 1) << "not PCM";
      break;
  }
}

}  // namespace

TEST(DemoGame, DataFilesLoadAndScriptsAreWellFormed) {
  if (!HaveDemoData()) GTEST_SKIP() << "the demo's data files are built with tassel-lcf";
  TDemo demo;
  ASSERT_NO_THROW(LoadDemo(demo));
  EXPECT_GE(demo.Maps.size(), 3u);
  EXPECT_EQ(demo.Database.System.PartyCount, 4);
  // Start positions lie on maps of the tree, inside them.
  for (int vehicle = 0; vehicle < 4; ++vehicle) {
    SCOPED_TRACE(vehicle);
    int32_t mapId = demo.Tree.Origins.StartMap(vehicle);
    ASSERT_TRUE(demo.Maps.count(mapId));
    // Indexing after the count check finds an existing entry, so it never inserts.
    const auto& map = *demo.Maps[mapId];
    EXPECT_LT(demo.Tree.Origins.StartX(vehicle), map.Width);
    EXPECT_LT(demo.Tree.Origins.StartY(vehicle), map.Height);
  }
  for (size_t i = 0; i < demo.Database.CommonEvents.Count(); ++i)
    CheckScript(demo.Database.CommonEvents.ItemAt(i)->Script, "common event " + std::to_string(i + 1));
  for (const auto& [id, map] : demo.Maps) {
    EXPECT_EQ(map->Lower.Tiles.size(), static_cast<size_t>(map->Width) * map->Height);
    EXPECT_EQ(map->Upper.Tiles.size(), static_cast<size_t>(map->Width) * map->Height);
    EXPECT_GT(map->Events.Count(), 0u) << "map " << id;
    for (size_t e = 0; e < map->Events.Count(); ++e) {
      const auto* event = map->Events.ItemAt(e);
      EXPECT_LT(event->X, map->Width);
      EXPECT_LT(event->Y, map->Height);
      for (size_t p = 0; p < event->Pages.Count(); ++p) {
        const auto* page = event->Pages.ItemAt(p);
        CheckScript(page->Script, "map " + std::to_string(id) + " event " + std::to_string(event->ID));
        // Teleports go to maps of the tree, inside them.
        for (const auto& line : page->Script.Lines)
          if (line.Code == 10810) {
            ASSERT_TRUE(demo.Maps.count(line.Param(0))) << "teleport to map " << line.Param(0);
            const auto& target = *demo.Maps[line.Param(0)];
            EXPECT_LT(line.Param(1), target.Width);
            EXPECT_LT(line.Param(2), target.Height);
          }
      }
    }
  }
}

TEST(DemoGame, EveryNamedAssetExistsInItsKind) {
  if (!HaveDemoData()) GTEST_SKIP() << "the demo's data files are built with tassel-lcf";
  TDemo demo;
  ASSERT_NO_THROW(LoadDemo(demo));
  CollectAssets(demo);
  // A floor of more than 40 uses catches collection that finds almost nothing.
  EXPECT_GT(demo.Uses.size(), 40u);
  for (const auto& use : demo.Uses) CheckAsset(use);
}
