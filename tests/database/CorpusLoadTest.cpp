// Every database, map tree and map file of the real games loads, and what our writer
// makes of it loads back to the same records.
#include <gtest/gtest.h>

#include <filesystem>

#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"

namespace fs = std::filesystem;

namespace {

// This collects the regular files under the corpus directory and its subfolders whose extension
// equals the given one, dot included. If the directory is missing it returns nothing, and each
// test then skips.
std::vector<fs::path> CorpusFiles(const std::string& extension) {
  std::vector<fs::path> files;
  fs::path root(TASSEL_CORPUS_DIR);
  if (!fs::is_directory(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
  // Sorted so failures come in the same order on every run, since directory iteration order is
  // unspecified.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

TEST(Corpus, DatabasesLoadAndSaveStably) {
  auto files = CorpusFiles(".ldb");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    TLcfDataBase db;
    ASSERT_NO_THROW(db.LoadFromFile(path.string()));
    std::string saved = db.SaveToBytes();
    TLcfDataBase again;
    again.LoadFromBytes(saved);
    // The first save may differ from the game's own bytes, but once our writer has made them they
    // must read and write back unchanged.
    EXPECT_EQ(again.SaveToBytes(), saved);
  }
}

TEST(Corpus, MapTreesLoadAndSaveStably) {
  auto files = CorpusFiles(".lmt");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    TLcfMapTree tree;
    ASSERT_NO_THROW(tree.LoadFromFile(path.string()));
    // Each real tree must hold more than one node.
    EXPECT_GT(tree.Count(), 1u);
    TLcfWriteStream out;
    tree.SaveTree(out);
    TLcfMapTree again;
    TLcfReadStream in(out.Bytes());
    again.LoadTree(in);
    TLcfWriteStream out2;
    again.SaveTree(out2);
    EXPECT_EQ(out2.Bytes(), out.Bytes());
  }
}

TEST(Corpus, MapsLoadAndSaveStably) {
  auto files = CorpusFiles(".lmu");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  size_t loaded = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    TLcfMap map;
    ASSERT_NO_THROW(map.LoadFromFile(path.string()));
    // Width is widened to size_t before multiplying, so the product is not computed in int.
    EXPECT_EQ(map.Lower.Tiles.size(), static_cast<size_t>(map.Width) * map.Height);
    TLcfWriteStream out;
    map.SaveUnit(out);
    TLcfMap again;
    TLcfReadStream in(out.Bytes());
    again.LoadUnit(in);
    TLcfWriteStream out2;
    again.SaveUnit(out2);
    EXPECT_EQ(out2.Bytes(), out.Bytes());
    EXPECT_EQ(again.Lower.Tiles, map.Lower.Tiles);
    EXPECT_EQ(again.Events.Count(), map.Events.Count());
    ++loaded;
  }
  EXPECT_EQ(loaded, files.size());
}
