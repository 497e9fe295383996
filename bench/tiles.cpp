// Both tile layers of a full screen (21 x 16 cells with the display between cells),
// with water, animated tiles and autotiles, against a memcpy of the board's bytes in
// the same run, in every form of the blit row loop the processor has (--blit=<form>
// measures one). The field frame's budget depends on this figure; the goal for every
// form above the plain loop is at most 20x the memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchGoals.h"
#include "BlitForms.h"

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

std::string TilesName(TGlintRowForm form) {
  return std::string("BM_TileLayers/") + GlintRowFormName(form);
}

void TileLayers(benchmark::State& state, TGlintRowForm form) {
  Fixture& f = Shared();
  uint32_t counter = 0;
  WithForm(form, [&] {
    for (auto _ : state) {
      f.Map.DrawLayer(f.Board, 0, counter);
      f.Map.DrawLayer(f.Board, 1, counter);
      ++counter;
      benchmark::DoNotOptimize(f.Board.ScanLine(0));
      benchmark::ClobberMemory();
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<TGlintRowForm> forms = BenchForms(argc, argv);
  benchmark::RegisterBenchmark("BM_MemcpyBoard", BM_MemcpyBoard);
  for (TGlintRowForm form : forms)
    benchmark::RegisterBenchmark(TilesName(form).c_str(),
                                 [form](benchmark::State& state) { TileLayers(state, form); });
  return RunWithGoals(argc, argv, [&](const TGoalReporter& r) {
    for (TGlintRowForm form : forms)
      PrintGoal(std::string("tile layers, ") + GlintRowFormName(form),
                r.Ratio(TilesName(form), "BM_MemcpyBoard"), "x",
                form == TGlintRowForm::Plain ? TGoal::None : TGoal::AtMost, 20);
  });
}
