// Both tile layers of a full screen (21 x 16 cells with the display between cells),
// with water, animated tiles and autotiles, against a memcpy of the board's bytes in
// the same run. The field frame's budget depends on this figure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "database/LD_Map.h"
#include "state/GameContext.h"
#include "state/LGD_Map.h"

namespace {

struct Fixture {
  TLcfMap Stored;
  TGameContext Context;
  TLcfgMap Map;
  TGlintBoard Board{320, 240};
  std::vector<uint16_t> Copy = std::vector<uint16_t>(320 * 240);

  Fixture() {
    std::mt19937 random(11);
    TGlintSheet& sheet = Map.ChipSetGraphic.TileSheet;
    // Mostly opaque pixels, with holes in the upper tiles as real tile sets have.
    for (uint8_t& p : sheet.Pixels) p = static_cast<uint8_t>(1 + random() % 255);
    for (int y = 0; y < 256; ++y)
      for (int x = 288; x < 480; ++x)
        if (random() % 3 == 0) sheet.Pixels[static_cast<size_t>(y) * 480 + x] = 0;
    for (int i = 0; i < 256; ++i)
      sheet.SetPaletteEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                            static_cast<uint8_t>(i * 7));
    sheet.UpdateColorTable();
    Map.ChipSetGraphic.RebuildTiles();
    Map.ChipSetGraphic.SetTransparent(true);

    Stored.Width = 40;
    Stored.Height = 30;
    Stored.Lower.SetSize(40, 30);
    Stored.Upper.SetSize(40, 30);
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        uint16_t lower;
        switch (random() % 4) {
          case 0:  // water of any kind, shape and edges
            lower = static_cast<uint16_t>(random() % 3000);
            break;
          case 1:
            lower = static_cast<uint16_t>(3000 + random() % 150);
            break;
          case 2:
            lower = static_cast<uint16_t>(4000 + random() % 600);
            break;
          default:
            lower = static_cast<uint16_t>(5000 + random() % 144);
        }
        Stored.Lower.SetTile(x, y, lower);
        Stored.Upper.SetTile(x, y, static_cast<uint16_t>(random() % 2 ? 10000 + random() % 144 : 10000));
      }
    }
    Context.StoredMap = &Stored;
    Map.Context = &Context;
    Map.SetDisplayX(8 * 16 + 128);  // half a cell: 21 x 16 cells are drawn
    Map.SetDisplayY(8 * 16 + 128);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_MemcpyBoard(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    std::memcpy(f.Copy.data(), f.Board.ScanLine(0), f.Copy.size() * 2);
    benchmark::DoNotOptimize(f.Copy.data());
    benchmark::ClobberMemory();
  }
}

void BM_TileLayers(benchmark::State& state) {
  Fixture& f = Shared();
  uint32_t counter = 0;
  for (auto _ : state) {
    f.Map.DrawLayer(f.Board, 0, counter);
    f.Map.DrawLayer(f.Board, 1, counter);
    ++counter;
    benchmark::DoNotOptimize(f.Board.ScanLine(0));
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_MemcpyBoard);
BENCHMARK(BM_TileLayers);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Reporter : benchmark::ConsoleReporter {
    double Memcpy = 0, Tiles = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
        if (run.benchmark_name() == "BM_MemcpyBoard") Memcpy = run.GetAdjustedCPUTime();
        if (run.benchmark_name() == "BM_TileLayers") Tiles = run.GetAdjustedCPUTime();
      }
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.Memcpy > 0 && reporter.Tiles > 0)
    std::printf("\nBoth tile layers of a full screen: %.2fx a memcpy of the board\n",
                reporter.Tiles / reporter.Memcpy);
  benchmark::Shutdown();
  return 0;
}
