#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "LcfJson.h"
#include "TextCodec.h"
#include "base/TextEncoding.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  fs::path root(TASSEL_CORPUS_DIR);
  if (!fs::is_directory(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    auto extension = entry.path().extension();
    if (extension == ".ldb" || extension == ".lmt" || extension == ".lmu" || extension == ".lsd")
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string MapBytes(TLcfMap& map) {
  TLcfWriteStream out;
  map.SaveUnit(out);
  return out.Take();
}

}  // namespace

TEST(LcfJson, EveryCorpusFileRoundTripsByteForByte) {
  auto files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  size_t typed = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    std::string bytes = ReadWholeFile(path.string());
    TJson document = DumpLcf(bytes);
    // Through the text form, as a user would edit it.
    TJson reparsed = TJson::parse(FormatJson(document));
    EXPECT_EQ(BuildLcf(reparsed), bytes);
    if (!document["data"].contains("$hex")) ++typed;
  }
  // Every database, map tree and map is shown typed, not as one block of bytes.
  EXPECT_EQ(typed, files.size());
}

TEST(LcfJson, MapsShowTypedFieldsAndScripts) {
  TLcfMap map;
  map.Width = 2;
  map.Height = 1;
  map.Lower.SetSize(2, 1);
  map.Lower.SetTile(1, 0, 5001);
  auto& page = map.Events.GetOrCreate(4)->Pages.Get(1);
  auto& line = page.Script.Lines.front();
  line.Code = 10110;
  line.Text = "Hi";
  line.Params = {-1};
  page.Script.AddLine();
  std::string bytes = MapBytes(map);
  TJson document = DumpLcf(bytes);
  const TJson& data = document["data"];
  EXPECT_EQ(data["Width"], 2);
  EXPECT_EQ(data["LowerLayer"], TJson::parse("[0, 5001]"));
  const TJson& dumpedPage = data["Events"][0]["Pages"][0];
  EXPECT_EQ(data["Events"][0]["id"], 4);
  EXPECT_EQ(dumpedPage["Script"][0]["text"], "Hi");
  EXPECT_EQ(dumpedPage["Script"][0]["params"], TJson::parse("[-1]"));
  EXPECT_EQ(CountRaw(document).HexValues, 0u);
  EXPECT_EQ(CountRaw(document).UnknownChunks, 0u);
  EXPECT_EQ(BuildLcf(document), bytes);
}

TEST(LcfJson, HandWrittenDocumentsBuildWithDefaults) {
  // No counts, no script lengths, fields in any order, ids left out.
  TJson map = TJson::parse(R"({
    "signature": "LcfMapUnit",
    "data": {
      "Height": 1, "Width": 3, "ChipSetID": 2,
      "LowerLayer": [1, 2, 3],
      "Events": [
        {"Name": "Door", "X": 1, "Pages": [
          {"Script": [{"code": 10110, "text": "Caf\u00e9"}, {"code": 0}],
           "MoveRoute": {"Commands": [{"code": 34, "name": "Hero", "index": 2}, {"code": 1}]}}
        ]},
        {"Name": "Chest"}
      ]
    }
  })");
  std::string bytes = BuildLcf(map);
  TLcfMap loaded;
  TLcfReadStream in(bytes);
  loaded.LoadUnit(in);
  EXPECT_EQ(loaded.ChipSetID, 2);
  EXPECT_EQ(loaded.Lower.TileAt(2, 0), 3);
  EXPECT_EQ(loaded.Upper.TileAt(2, 0), 10000);
  ASSERT_EQ(loaded.Events.Count(), 2u);
  EXPECT_EQ(loaded.Events.ItemAt(1)->ID, 2);
  const auto& page = loaded.Events.Get(1).Pages.Get(1);
  EXPECT_EQ(page.Script.LineAt(0)->Text, "Caf\xE9");  // Windows-1252 by default
  EXPECT_EQ(page.MoveRoute.Commands.at(0).GraphicName, "Hero");
  EXPECT_EQ(page.MoveRoute.Commands.at(0).GraphicIndex, 2);
  // The written script length matches the script.
  EXPECT_EQ(page.ScriptSize, static_cast<int32_t>(page.ScriptBytes.size()));
  EXPECT_EQ(loaded.Events.Get(2).Pages.Count(), 1u);  // pages left out: the reset page

  TJson db = TJson::parse(R"({
    "signature": "LcfDataBase", "encoding": "CP1252",
    "data": {
      "System": {"Party": [3, 4], "TitleMusic": {"Name": "Theme", "Volume": 80}},
      "Switches": [{"Name": "Door open"}, {"id": 5, "Name": "Boss"}],
      "CommonEvents": [{"Trigger": 4, "Script": [{"code": 0}]}]
    }
  })");
  TLcfDataBase loadedDb;
  loadedDb.LoadFromBytes(BuildLcf(db));
  EXPECT_EQ(loadedDb.System.StartingPartyCount(), 2);
  EXPECT_EQ(loadedDb.System.StartingParty(1), 4);
  EXPECT_EQ(loadedDb.System.TitleMusic.Volume, 80);
  EXPECT_EQ(loadedDb.Switches.Get(5).Name, "Boss");
  EXPECT_EQ(loadedDb.CommonEvents.Get(1).Trigger, 4);

  // Faults name the place.
  TJson bad = TJson::parse(R"({"signature": "LcfMapUnit", "data": {"Events": [{"Pages": [{"Nmae": 1}]}]}})");
  try {
    BuildLcf(bad);
    ADD_FAILURE() << "built a document with an unknown field";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("Nmae"), std::string::npos);
  }
  EXPECT_THROW(BuildLcf(TJson::parse(R"({"signature": "LcfMapUnit", "data": {"Width": "wide"}})")),
               std::runtime_error);
  EXPECT_THROW(BuildLcf(TJson::parse(R"({"signature": "Other", "data": {}})")), std::runtime_error);
}

TEST(LcfJson, OddFilesKeepTheirExactBytes) {
  // Chunks out of order, an unknown chunk, a non-minimal integer, a count chunk absent
  // although its block is present, a string that is not valid in the code page, a
  // list with repeated and descending IDs, and bytes after the record.
  TLcfWriteStream out;
  WritePackedString(out, "LcfMapUnit");
  auto chunk = [&](int field, const std::string& payload) {
    WritePackedInt(out, field);
    WritePackedString(out, payload);
  };
  chunk(3, std::string("\x01", 1));
  chunk(2, std::string("\x01", 1));
  chunk(1, std::string("\x80\x05", 2));
  chunk(32, std::string("\x81\x82", 2));
  chunk(90, std::string("\x07", 1));
  {
    TLcfWriteStream events;
    WritePackedInt(events, 3);
    for (int id : {2, 2, 1}) {
      WritePackedInt(events, id);
      WritePackedInt(events, 5);
      WritePackedString(events,
                        std::string("\x01\x01\x00\x34\x02\x00\x00\x00", 1));  // bad pages: kept as bytes
      WritePackedInt(events, 0);
    }
    chunk(81, events.Bytes());
  }
  WritePackedInt(out, 0);
  out.WriteBytes(std::string("\x09\x09", 2));
  std::string bytes = out.Bytes();
  TJson document = DumpLcf(bytes, {"CP1252"});
  EXPECT_TRUE(document["data"].contains("$order"));
  EXPECT_EQ(document["data"]["chunk90"], "07");
  EXPECT_TRUE(document["data"]["PanoramaName"].contains("$hex"));
  EXPECT_TRUE(document["data"]["ChipSetID"].contains("$hex"));
  EXPECT_EQ(document["$trailing"], "0909");
  EXPECT_EQ(BuildLcf(TJson::parse(FormatJson(document))), bytes);

  // A database whose starting party has no count chunk though not of one member.
  TLcfWriteStream system;
  WritePackedInt(system, 22);
  WritePackedString(system, std::string("\x01\x00\x02\x00", 4));
  WritePackedInt(system, 0);
  TLcfWriteStream db;
  WritePackedString(db, "LcfDataBase");
  WritePackedInt(db, 22);
  WritePackedString(db, system.Bytes());
  TJson dbDocument = DumpLcf(db.Bytes());
  EXPECT_TRUE(dbDocument["data"]["System"]["PartyCount"].is_null());
  EXPECT_EQ(BuildLcf(dbDocument), db.Bytes());

  EXPECT_THROW(DumpLcf(std::string("\x7F", 1)), std::runtime_error);
  // Unknown kinds of file are kept whole.
  std::string other = std::string("\x03XYZ\x01\x02", 6);
  EXPECT_EQ(BuildLcf(DumpLcf(other)), other);
}

TEST(TextCodec, DecodesOnlyWhatComesBackExactly) {
  TTextCodec japanese("CP932");
  std::string utf8;
  ASSERT_TRUE(japanese.Decode("\x82\xA0\x82\xA2", utf8));  // two hiragana
  EXPECT_EQ(utf8, "\xE3\x81\x82\xE3\x81\x84");
  EXPECT_FALSE(japanese.Decode("\x82", utf8));  // a lead byte alone
  TTextCodec western("CP1252");
  EXPECT_FALSE(western.Decode("\x81", utf8));  // undefined in Windows-1252
  std::string bytes;
  EXPECT_FALSE(western.Encode("\xE3\x81\x82", bytes));
  EXPECT_THROW(TTextCodec("NO-SUCH-CODE-PAGE"), std::runtime_error);
}

TEST(LcfJson, CorpusEncodingsAreGuessed) {
  fs::path root(TASSEL_CORPUS_DIR);
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus";
  struct {
    const char* game;
    const char* encoding;
  } cases[] = {{"circus", "CP1252"},
               {"dicehero", "CP950"},
               {"molochcity", "CP1252"},
               {"offwide", "CP1252"},
               {"ten", "CP950"}};
  for (const auto& c : cases) {
    fs::path path = root / c.game / "Tassel.ldb";
    if (!fs::exists(path)) continue;
    EXPECT_EQ(DumpLcf(ReadWholeFile(path.string()))["encoding"], c.encoding) << c.game;
  }
}

// Every table of the databases is typed: the only chunks no class describes are the
// empty sections real files carry (26, 27, 28, 31), and no value is kept as bytes
// except text that does not decode.
TEST(LcfJson, DatabaseTablesAreTyped) {
  auto files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  for (const auto& path : files) {
    if (path.extension() != ".ldb") continue;
    SCOPED_TRACE(path.string());
    TJson document = DumpLcf(ReadWholeFile(path.string()));
    const TJson& data = document["data"];
    ASSERT_TRUE(data.is_object());
    for (const auto& [key, value] : data.items()) {
      if (key.rfind("chunk", 0) == 0) {
        EXPECT_EQ(value, "") << key;
      }
    }
    for (const char* table : {"Actors", "Skills", "Items", "Monsters", "Troops", "Terrains", "Attributes",
                              "States", "Animations", "ChipSets", "Vocabulary", "System", "CommonEvents"}) {
      ASSERT_TRUE(data.contains(table)) << table;
      EXPECT_FALSE(data[table].contains("$hex")) << table;
    }
    // Inside the tables of the battle system no chunk is left raw, and only text that
    // does not decode is kept as bytes. The one exception: an actor chunk 40 that one
    // game's tool writes and nothing reads.
    std::vector<std::string> raw;
    std::function<void(const TJson&, const std::string&)> walk = [&](const TJson& value,
                                                                     const std::string& path) {
      if (value.is_array()) {
        for (const auto& entry : value) walk(entry, path + "[]");
      } else if (value.is_object()) {
        if (value.contains("$hex") && value.size() == 1) {
          static const std::vector<std::string> texts = {
              "Name",     "Title",    "Description", "UsingMessage1", "UsingMessage2", "Message1",
              "Message2", "Message3", "Message4",    "Message5",      "Stored67",      "FileName"};
          std::string last = path.substr(path.rfind('.') + 1);
          if (std::find(texts.begin(), texts.end(), last) == texts.end()) raw.push_back(path);
          return;
        }
        for (const auto& [key, entry] : value.items()) {
          bool known = path == ".Actors[]" && key == "chunk40";
          if (key.rfind("chunk", 0) == 0 && !known) raw.push_back(path + "." + key);
          walk(entry, path + "." + key);
        }
      }
    };
    for (const char* table :
         {"Actors", "Classes", "Skills", "Items", "Monsters", "Troops", "Battle", "BattlerAnimations",
          "Terrains", "Attributes", "States", "Animations", "ChipSets"})
      if (data.contains(table)) walk(data[table], std::string(".") + table);
    EXPECT_TRUE(raw.empty()) << raw.size() << " raw values, the first at "
                             << (raw.empty() ? "" : raw.front());
  }
}

// A Spanish game whose database keeps some of the authoring tool's Japanese default
// texts: the player and the data tool read every file of it in the same page, the
// Western one, whether the file is the database or a map, unless Tassel.ini names one.
TEST(LcfJson, EveryFileOfAGameIsReadInThePlayersPage) {
  const fs::path folder = fs::temp_directory_path() / ("tassel_lcf_mixed_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  auto spanish = [](const char* utf8) { return TextEncoding::FromUtf8(1252, utf8); };
  TLcfDataBase database;
  const char* items[][2] = {
      {"Poción", "Restaura 50 puntos de vida."},
      {"Éter", "Recupera un poco de energía mágica."},
      {"Espada de hierro", "Una espada común y corriente."},
      {"Llave del sótano", "Abre la puerta del sótano."},
      {"Corazón de dragón", "¡Un tesoro legendario!"},
      {"Piñón", "Una pieza de la máquina."},
  };
  for (int i = 0; i < 6; ++i) {
    TLcfItemItem* item = database.Items.GetOrCreate(i + 1);
    item->Name = spanish(items[i][0]);
    item->Description = spanish(items[i][1]);
  }
  const char* defaults[] = {"アレックス", "ブライアン", "キャサリン", "ドラゴン"};
  for (int i = 0; i < 4; ++i)
    database.Actors.GetOrCreate(i + 1)->Name = TextEncoding::FromUtf8(932, defaults[i]);
  database.SaveToFile((folder / "Tassel.ldb").string());
  TLcfMap map;
  map.Width = map.Height = 1;
  map.Lower.SetSize(1, 1);
  auto& script = map.Events.GetOrCreate(1)->Pages.Get(1).Script;
  script.Lines.front().Code = 10110;
  script.Lines.front().Text = spanish("¿Quién anda ahí? ¡Qué susto!");
  script.AddLine();
  const fs::path mapPath = folder / "Map0001.lmu";
  WriteWholeFile(mapPath.string(), MapBytes(map));

  for (const char* ini : {"", "1250"}) {
    if (*ini) std::ofstream(folder / "Tassel.ini") << "[Tassel]\nEncoding=" << ini << "\n";
    const int page = *ini ? 1250 : 1252;
    EXPECT_EQ(TextEncoding::ChooseGameCodePage(0, folder.string()).CodePage, page) << ini;
    for (const fs::path& file : {folder / "Tassel.ldb", mapPath}) {
      const TLcfDumpOptions options = OptionsForFile({}, file.string());
      EXPECT_EQ(DumpLcf(ReadWholeFile(file.string()), options)["encoding"], "CP" + std::to_string(page))
          << file << " " << ini;
    }
  }
  // Given on the command line, the page stands.
  EXPECT_EQ(OptionsForFile({"CP1251"}, mapPath.string()).Encoding, "CP1251");
  fs::remove_all(folder);
}
