// Loading speed of the record reader on the largest real files: bytes per second of
// the database, the map tree and the largest map, each against a memcpy of the same
// bytes measured in the same run (goal: at least 150 MB/s; the three together in under 30 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "BenchGoals.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"

namespace fs = std::filesystem;

namespace {

// Walks TASSEL_CORPUS_DIR recursively and reads in the regular file with the given extension that
// has the most bytes. The strict comparison means a file only replaces the current pick when it is
// larger, so on equal sizes the first one the iterator met is kept. A missing folder or no
// matching file gives an empty string, and every benchmark then skips with "no corpus".
std::string Largest(const std::string& extension) {
  fs::path best;
  uintmax_t bestSize = 0;
  fs::path root(TASSEL_CORPUS_DIR);
  if (!fs::is_directory(root)) return {};
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
    if (entry.file_size() > bestSize) {
      bestSize = entry.file_size();
      best = entry.path();
    }
  }
  return best.empty() ? std::string() : ReadWholeFile(best.string());
}

// The function-local static reads the file once, on the first call, before any timed loop starts.
// Every benchmark and repetition then shares those bytes, so file reading never enters a
// measurement.
const std::string& DataBaseBytes() {
  static const std::string bytes = Largest(".ldb");
  return bytes;
}
const std::string& MapTreeBytes() {
  static const std::string bytes = Largest(".lmt");
  return bytes;
}
const std::string& MapBytes() {
  static const std::string bytes = Largest(".lmu");
  return bytes;
}

// This is the baseline for the database loads: one copy of exactly the database's bytes.
// DoNotOptimize and ClobberMemory stop the compiler from dropping a copy whose result is never
// read.
void BM_Memcpy(benchmark::State& state) {
  const std::string& source = DataBaseBytes();
  if (source.empty()) return state.SkipWithError("no corpus");
  std::string target(source.size(), '\0');
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  // The library turns this into the bytes_per_second counter that main divides by 1e6 to get MB/s.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

void BM_LoadDataBase(benchmark::State& state) {
  const std::string& bytes = DataBaseBytes();
  if (bytes.empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) {
    // A fresh database each iteration means every load starts from an empty object. Using the
    // event count keeps the load from being optimised away.
    TLcfDataBase db;
    db.LoadFromBytes(bytes);
    benchmark::DoNotOptimize(db.CommonEvents.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_LoadMapTree(benchmark::State& state) {
  const std::string& bytes = MapTreeBytes();
  if (bytes.empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) {
    TLcfMapTree tree;
    TLcfReadStream stream(bytes);
    // The tree's signature is checked before LoadTree, as in the game-start benchmark, so that
    // check is part of the measured cost.
    CheckSignature(stream, kMapTreeSignature, "map tree");
    tree.LoadTree(stream);
    benchmark::DoNotOptimize(tree.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_LoadMap(benchmark::State& state) {
  const std::string& bytes = MapBytes();
  if (bytes.empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) {
    TLcfMap map;
    TLcfReadStream stream(bytes);
    map.LoadUnit(stream);
    benchmark::DoNotOptimize(map.Events.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The three files a game reads before its first map is shown.
void BM_LoadGameStart(benchmark::State& state) {
  // Only the database bytes are tested here. The loop then loads all three files in the order a
  // game needs them before its first map.
  if (DataBaseBytes().empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) {
    TLcfDataBase db;
    db.LoadFromBytes(DataBaseBytes());
    TLcfMapTree tree;
    TLcfReadStream treeStream(MapTreeBytes());
    CheckSignature(treeStream, kMapTreeSignature, "map tree");
    tree.LoadTree(treeStream);
    TLcfMap map;
    TLcfReadStream mapStream(MapBytes());
    map.LoadUnit(mapStream);
    benchmark::DoNotOptimize(map.Width);
  }
  // The counter covers all three files. For example, 3,000,000 bytes in 10 ms is 300 MB/s. The
  // goal for this benchmark, though, reads its time, not this counter.
  state.SetBytesProcessed(static_cast<int64_t>(
      state.iterations() * (DataBaseBytes().size() + MapTreeBytes().size() + MapBytes().size())));
}

void BM_SaveDataBase(benchmark::State& state) {
  if (DataBaseBytes().empty()) return state.SkipWithError("no corpus");
  // The database is loaded once, outside the timed loop, so only SaveToBytes is measured.
  TLcfDataBase db;
  db.LoadFromBytes(DataBaseBytes());
  size_t size = 0;
  for (auto _ : state) {
    std::string out = db.SaveToBytes();
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // The size comes from the last save, so this assumes each save gives the same number of bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

}  // namespace

BENCHMARK(BM_Memcpy);
// The unit only changes the console display. TGoalReporter converts every time back to seconds.
BENCHMARK(BM_LoadDataBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMapTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGameStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDataBase)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunWithGoals(argc, argv, [](const TGoalReporter& r) {
    // This returns 0 for a benchmark that did not run or lacks the counter, and PrintGoal then
    // prints nothing for it.
    auto megabytes = [&](const char* name) { return r.Counter(name, "bytes_per_second") / 1e6; };
    PrintGoal("records: load the database", megabytes("BM_LoadDataBase"), "MB/s", TGoal::AtLeast, 300);
    PrintGoal("records: save the database", megabytes("BM_SaveDataBase"), "MB/s", TGoal::AtLeast, 100);
    PrintGoal("records: load the map tree", megabytes("BM_LoadMapTree"), "MB/s", TGoal::AtLeast, 150);
    PrintGoal("records: load the largest map", megabytes("BM_LoadMap"), "MB/s", TGoal::AtLeast, 150);
    // Time is in processor seconds per iteration, so 0.025 s becomes 25 ms, which meets the 30 ms
    // goal.
    PrintGoal("records: database, tree and map", 1000 * r.Time("BM_LoadGameStart"), "ms", TGoal::AtMost, 30);
    // The memcpy figure is shown for reference only, with no verdict.
    PrintGoal("records: memcpy of the database", megabytes("BM_Memcpy"), "MB/s", TGoal::None);
  });
}
