// The system and map sections of the real games' save files load into the saved state,
// and every chunk they hold is written back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "records/StreamUtils.h"
#include "state/GameContext.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

namespace fs = std::filesystem;

namespace {

// The top-level sections of a save file by number.
std::map<int, std::string> SaveSections(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  TLcfReadStream stream(bytes);
  std::map<int, std::string> sections;
  ReadPackedString(stream);  // the signature
  while (!stream.AtEnd()) {
    const int field = ReadPackedInt(stream);
    if (field == 0) break;
    const int length = ReadPackedInt(stream);
    sections[field] = stream.ReadString(static_cast<size_t>(length));
  }
  return sections;
}

// The chunks of one record by field number.
std::map<int, std::string> Chunks(const std::string& record) {
  TLcfReadStream stream(record);
  std::map<int, std::string> chunks;
  for (;;) {
    const int field = ReadPackedInt(stream);
    if (field == 0) break;
    const int length = ReadPackedInt(stream);
    chunks[field] = stream.ReadString(static_cast<size_t>(length));
  }
  EXPECT_TRUE(stream.AtEnd()) << "the record ends where its section does";
  return chunks;
}

// Loads the record, saves it, and checks that every chunk of the file but those in
// `ignored` comes back unchanged; the only chunks added are empty strings, which this
// program writes where the file left them out.
template <typename TRecord>
void ExpectChunksKept(TRecord& record, const std::string& bytes, const std::set<int>& ignored = {}) {
  TLcfReadStream in(bytes);
  record.LoadFromStream(in);
  EXPECT_TRUE(in.AtEnd());
  TLcfWriteStream out;
  record.SaveToStream(out);
  const auto before = Chunks(bytes);
  const auto after = Chunks(out.Bytes());
  for (const auto& [field, payload] : before) {
    if (ignored.count(field)) continue;
    ASSERT_TRUE(after.count(field)) << "chunk " << field << " is lost";
    EXPECT_EQ(after.at(field), payload) << "chunk " << field;
  }
  for (const auto& [field, payload] : after) {
    if (!before.count(field)) {
      EXPECT_EQ(payload, "") << "chunk " << field << " is added";
    }
  }
}

// The save files of the real games, in a fixed order.
std::vector<fs::path> CorpusSaves() {
  std::vector<fs::path> files;
  const fs::path root(TASSEL_CORPUS_DIR);
  if (fs::is_directory(root))
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file() && entry.path().extension() == ".lsd") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The items of a list: ID and record bytes.
std::vector<std::pair<int32_t, std::string>> ListItems(const std::string& list) {
  TLcfReadStream stream(list);
  std::vector<std::pair<int32_t, std::string>> items;
  const int32_t count = ReadPackedInt(stream);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = ReadPackedInt(stream);
    const size_t start = stream.Position();
    for (int32_t field = ReadPackedInt(stream); field != 0; field = ReadPackedInt(stream))
      stream.Skip(ReadPackedLength(stream));
    items.emplace_back(id, list.substr(start, stream.Position() - start));
  }
  return items;
}

// The records of a list by ID, each as its chunks.
std::map<int, std::map<int, std::string>> ListChunks(const std::string& list) {
  std::map<int, std::map<int, std::string>> items;
  for (const auto& [id, record] : ListItems(list)) items[id] = Chunks(record);
  return items;
}

std::string Packed(int32_t value) {
  TLcfWriteStream out;
  WritePackedInt(out, value);
  return out.Take();
}

int32_t PackedValue(const std::string& bytes) {
  TLcfReadStream stream(bytes);
  return ReadPackedInt(stream);
}

}  // namespace

TEST(SavedStateCorpus, SystemAndMapSectionsComeBackByteForByte) {
  const std::vector<fs::path> files = CorpusSaves();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.string());
    auto sections = SaveSections(path);
    ASSERT_TRUE(sections.count(101) && sections.count(111));
    TLcfgSystem system;
    ExpectChunksKept(system, sections[101]);
    EXPECT_EQ(static_cast<size_t>(system.SwitchCount), system.Switches.size());
    EXPECT_EQ(static_cast<size_t>(system.VariableCount) * 4, system.Variables.size());
    // The map's own chunks; its events come below.
    TLcfgMap map;
    ExpectChunksKept(map, sections[111], {11});
  }
}

// The party, the vehicles and the map's events: every chunk of the character records
// comes back. The events find their pages in the map the party stands on, where that
// map is still the one the game was saved on.
TEST(SavedStateCorpus, CharacterSectionsComeBackByteForByte) {
  const std::vector<fs::path> files = CorpusSaves();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int events = 0;
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.string());
    auto sections = SaveSections(path);
    TLcfgParty party;
    ExpectChunksKept(party, sections[104]);
    for (int kind = 1; kind <= 3; ++kind) {
      TLcfgShip vehicle(kind);
      ExpectChunksKept(vehicle, sections[104 + kind]);
    }

    TLcfMap stored;
    char name[32];
    std::snprintf(name, sizeof name, "Map%04d.lmu", party.MapId);
    stored.LoadFromFile((path.parent_path() / name).string());
    stored.ID = party.MapId;
    TLcfgSystem system;
    ExpectChunksKept(system, sections[101]);
    TGameContext context;
    context.StoredMap = &stored;
    context.System = &system;
    // The game reads a saved event list only while its map is the one it was saved with.
    const auto mapChunks = Chunks(sections[111]);
    if (!mapChunks.count(11) || party.MapSaveCount != stored.SaveCount) continue;
    for (const auto& [id, record] : ListItems(mapChunks.at(11))) {
      SCOPED_TRACE("event " + std::to_string(id));
      TLcfgEventItem event;
      event.Context = &context;
      event.SetID(id);
      // Chunk 108 is the event's parallel interpreter, which the interpreter reads.
      ExpectChunksKept(event, record, {108});
      ++events;
    }
  }
  EXPECT_GT(events, 0);
}

// The actors, the party with its inventory and the teleport list of every save load
// into their objects, checked against the game's own database, and are written back
// to the same bytes.
TEST(SavedStateCorpus, PartyActorAndTeleportSectionsComeBackByteForByte) {
  const std::vector<fs::path> files = CorpusSaves();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int unchangedActors = 0;
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.string());
    auto sections = SaveSections(path);
    ASSERT_TRUE(sections.count(108) && sections.count(109) && sections.count(110));
    TLcfDataBase data;
    data.LoadFromFile((path.parent_path() / "Tassel.ldb").string());
    TLcfgSystem system;
    TGameContext context;
    context.DataBase = &data;
    context.System = &system;
    TLcfgPlayer actors;
    TLcfgPartyInfo party;
    TLcfgTeleport teleports;
    actors.Context = party.Context = teleports.Context = &context;
    context.Players = &actors;
    context.PartyInfo = &party;
    context.Teleports = &teleports;

    TLcfReadStream actorBytes(sections[108]);
    actors.LoadFromStream(actorBytes);
    EXPECT_EQ(actors.Count(), data.Actors.Count());
    TLcfWriteStream actorsOut;
    actors.SaveToStream(actorsOut);
    // Byte for byte, but for HP and SP above the maxima of the game's current database
    // (the database changed after the save was made): those come back at the maxima.
    const auto before = ListChunks(sections[108]);
    const auto after = ListChunks(actorsOut.Bytes());
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [id, chunks] : before) {
      SCOPED_TRACE("actor " + std::to_string(id));
      ASSERT_TRUE(after.count(id));
      const TLcfgPlayerItem& actor = actors.Get(id);
      auto expected = chunks;
      expected[71] = Packed(std::min(PackedValue(chunks.at(71)), actor.GetMaxHp()));
      expected[72] = Packed(std::min(PackedValue(chunks.at(72)), actor.GetMaxSp()));
      EXPECT_EQ(after.at(id), expected);
      if (expected == chunks) ++unchangedActors;
    }

    TLcfReadStream partyBytes(sections[109]);
    party.LoadFromStream(partyBytes);
    EXPECT_GE(party.MemberCount(), 1);
    ASSERT_NE(party.Member(0), nullptr);
    // Whatever the save holds is within the limits the operations keep.
    EXPECT_LE(party.Fatigue(), 100);
    for (int position = 0; position < party.MemberCount(); ++position) {
      const TLcfgPlayerItem* member = party.Member(position);
      EXPECT_LE(member->Hp, member->GetMaxHp());
      EXPECT_LE(member->Exp, TLcfgPlayerItem::MaxExp);
    }
    TLcfWriteStream partyOut;
    party.SaveToStream(partyOut);
    EXPECT_EQ(partyOut.Bytes(), sections[109]);

    TLcfReadStream teleportBytes(sections[110]);
    teleports.LoadFromStream(teleportBytes);
    EXPECT_EQ(teleports.TeleportAt(0).ID, 0);
    TLcfWriteStream teleportsOut;
    teleports.SaveToStream(teleportsOut);
    EXPECT_EQ(teleportsOut.Bytes(), sections[110]);
  }
  EXPECT_GT(unchangedActors, 0);
}
