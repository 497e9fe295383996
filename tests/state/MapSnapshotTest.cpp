#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/MapSnapshot.h"

namespace fs = std::filesystem;

namespace {

// Every map of the real games' data enters and draws; their pictures are not in the
// corpus, so the only complaints allowed are missing pictures.
TEST(MapSnapshot, EveryCorpusMapEntersAndDraws) {
  const fs::path corpus = TASSEL_CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  int maps = 0;
  for (const auto& game : fs::directory_iterator(corpus)) {
    if (!game.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(game.path())) {
      const std::string name = file.path().filename().string();
      if (name.size() < 11 || name.rfind("Map", 0) != 0 || file.path().extension() != ".lmu") continue;
      TMapSnapshotRequest request;
      request.MapId = std::stoi(name.substr(3, name.size() - 7));
      request.Frame = 30;
      TGlintBoard board;
      std::string warnings;
      EXPECT_NO_THROW(DrawMapSnapshot(game.path().string() + "/", request, board, warnings)) << file.path();
      EXPECT_EQ(board.Width(), 320);
      for (size_t start = 0; start < warnings.size();) {
        const size_t end = warnings.find('\n', start);
        EXPECT_EQ(warnings.compare(start, 16, "missing picture "), 0) << warnings.substr(start, end - start);
        start = end + 1;
      }
      ++maps;
    }
  }
  EXPECT_GT(maps, 0);
  RecordProperty("maps", maps);
}

}  // namespace
