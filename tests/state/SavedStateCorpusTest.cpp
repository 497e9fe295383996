// The system and map sections of the real games' save files load into the saved state,
// and every chunk they hold is written back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "records/StreamUtils.h"
#include "state/LGD_Map.h"
#include "state/LGD_System.h"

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

}  // namespace

TEST(SavedStateCorpus, SystemAndMapSectionsComeBackByteForByte) {
  std::vector<fs::path> files;
  const fs::path root(TASSEL_CORPUS_DIR);
  if (fs::is_directory(root))
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file() && entry.path().extension() == ".lsd") files.push_back(entry.path());
  if (files.empty()) GTEST_SKIP() << "no corpus";
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.string());
    auto sections = SaveSections(path);
    ASSERT_TRUE(sections.count(101) && sections.count(111));
    TLcfgSystem system;
    ExpectChunksKept(system, sections[101]);
    EXPECT_EQ(static_cast<size_t>(system.SwitchCount), system.Switches.size());
    EXPECT_EQ(static_cast<size_t>(system.VariableCount) * 4, system.Variables.size());
    // The map's own chunks; its events' moving state belongs to the characters.
    TLcfgMap map;
    ExpectChunksKept(map, sections[111], {11});
  }
}
