#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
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
      EXPECT_NO_THROW(DrawMapSnapshot(TAssetLookup(game.path().string()), request, board, warnings))
          << file.path();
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

namespace {

std::filesystem::path DemoGame() {
  return std::filesystem::path(TASSEL_BINARY_DIR) / "games" / "demo";
}

size_t DifferentPixels(const TGlintBoard& a, const TGlintBoard& b) {
  size_t count = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) count += a.ScanLine(y)[x] != b.ScanLine(y)[x];
  return count;
}

size_t Colours(const TGlintBoard& board) {
  std::set<uint16_t> colours;
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) colours.insert(board.ScanLine(y)[x]);
  return colours.size();
}

}  // namespace

// The demo game brings every picture its maps use: each map draws from its chipset,
// panorama and character sheets without a complaint.
TEST(MapSnapshot, DemoMapsDrawFromTheGamesPictures) {
  if (!fs::exists(DemoGame() / "Tassel.ldb")) GTEST_SKIP() << "the demo game is not built";
  const std::string folder = DemoGame().string() + "/";
  for (int32_t map = 1; map <= 4; ++map) {
    if (!fs::exists(DemoGame() / ("Map000" + std::to_string(map) + ".lmu"))) continue;
    TMapSnapshotRequest request;
    request.MapId = map;
    TGlintBoard board;
    std::string warnings;
    DrawMapSnapshot(TAssetLookup(folder), request, board, warnings);
    EXPECT_EQ(warnings, "") << "map " << map;
    EXPECT_GT(Colours(board), 16u) << "map " << map << " shows its tiles";
  }
  // The village's river moves between water steps (24 frames apart) and nowhere else.
  TMapSnapshotRequest still, moved;
  still.MapId = moved.MapId = 1;
  moved.Frame = 24;
  TGlintBoard a, b;
  std::string warnings;
  DrawMapSnapshot(TAssetLookup(folder), still, a, warnings);
  DrawMapSnapshot(TAssetLookup(folder), moved, b, warnings);
  const size_t changed = DifferentPixels(a, b);
  EXPECT_GT(changed, 100u);
  EXPECT_LT(changed, size_t(320 * 240 / 4));
}

// The events stand on the maps at the pages a new game shows, with the vehicles at their
// start and the party on its start map; --no-events draws the tiles alone.
TEST(MapSnapshot, DemoMapsShowTheirEvents) {
  if (!fs::exists(DemoGame() / "Tassel.ldb")) GTEST_SKIP() << "the demo game is not built";
  const std::string folder = DemoGame().string() + "/";
  struct Case {
    int32_t Map;
    std::optional<int32_t> X, Y;
    size_t AtLeast;  // pixels the characters cover at least
  };
  // The village square with the party and the townsfolk, the harbour with the ship and
  // the sailor, the airship's field, the cave, the elder's house.
  const Case cases[] = {
      {1, {}, {}, 1200}, {2, 42, 20, 500}, {2, 12, 22, 300}, {3, {}, {}, 300}, {4, {}, {}, 250}};
  for (const Case& c : cases) {
    TMapSnapshotRequest request;
    request.MapId = c.Map;
    request.X = c.X;
    request.Y = c.Y;
    TGlintBoard with, without;
    std::string warnings;
    DrawMapSnapshot(TAssetLookup(folder), request, with, warnings);
    request.NoEvents = true;
    DrawMapSnapshot(TAssetLookup(folder), request, without, warnings);
    EXPECT_EQ(warnings, "") << "map " << c.Map;
    EXPECT_GT(DifferentPixels(with, without), c.AtLeast) << "map " << c.Map;
  }
}

// Asking for a picture the game does not have names the file on the warnings and draws
// the map with the stand-in tile set, or, showing what is missing, leaves it blank.
TEST(MapSnapshot, MissingPicturesAreNamedAndStoodInFor) {
  if (!fs::exists(DemoGame() / "Tassel.ldb")) GTEST_SKIP() << "the demo game is not built";
  const fs::path copy = fs::temp_directory_path() / ("tassel_snapshot_" + std::to_string(getpid()));
  fs::remove_all(copy);
  fs::create_directories(copy);
  for (const char* name : {"Tassel.ldb", "Tassel.lmt", "Map0001.lmu"})
    fs::copy(DemoGame() / name, copy / name);
  for (bool showMissing : {false, true}) {
    TMapSnapshotRequest request;
    request.MapId = 1;
    request.ShowMissing = showMissing;
    TGlintBoard board;
    std::string warnings;
    DrawMapSnapshot(TAssetLookup(copy.string()), request, board, warnings);
    EXPECT_NE(warnings.find("missing picture ChipSet/"), std::string::npos) << warnings;
    if (showMissing)
      EXPECT_EQ(Colours(board), 1u) << "without its chipset the map is blank";
    else
      EXPECT_GT(Colours(board), 20u) << "the stand-in tile set draws the map";
  }
  fs::remove_all(copy);
}
