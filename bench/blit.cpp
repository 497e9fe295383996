// Full-screen sheet-to-board blits against a memcpy of the board's bytes in the same
// run. Goals: opaque at most 8x, transparent 12x, alpha-blended 25x the memcpy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "graphics/GlintRows.h"
#include "graphics/GlintSheet.h"

namespace {

struct Fixture {
  TGlintSheet sheet;
  TGlintBoard board{320, 240};
  std::vector<uint16_t> copy = std::vector<uint16_t>(320 * 240);
  Fixture() {
    sheet.SetSize(320, 240);
    std::mt19937 random(7);
    for (uint8_t& p : sheet.Pixels) p = static_cast<uint8_t>(random());
    for (int i = 0; i < 256; ++i)
      sheet.SetPaletteEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                            static_cast<uint8_t>(i * 7));
    sheet.UpdateColorTable();
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_MemcpyBoard(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    std::memcpy(f.copy.data(), f.board.ScanLine(0), f.copy.size() * 2);
    benchmark::DoNotOptimize(f.copy.data());
    benchmark::ClobberMemory();
  }
}

void Blit(benchmark::State& state, bool transparent, int opacity) {
  Fixture& f = Shared();
  f.sheet.Transparent = transparent;
  f.sheet.Opacity = opacity;
  for (auto _ : state) {
    f.board.Draw(0, 0, f.sheet, f.sheet.GetRect());
    benchmark::DoNotOptimize(f.board.ScanLine(0));
    benchmark::ClobberMemory();
  }
  f.sheet.Transparent = false;
  f.sheet.Opacity = 255;
}

void BM_BlitOpaque(benchmark::State& state) {
  Blit(state, false, 255);
}
void BM_BlitTransparent(benchmark::State& state) {
  Blit(state, true, 255);
}
void BM_BlitAlpha(benchmark::State& state) {
  Blit(state, true, 128);
}

// The same blits through the plain per-pixel loop (what processors without the vector
// form run).
void ScalarBlit(benchmark::State& state, bool transparent, int opacity) {
  GlintUseVectorRows(false);
  Blit(state, transparent, opacity);
  GlintUseVectorRows(true);
}
void BM_ScalarOpaque(benchmark::State& state) {
  ScalarBlit(state, false, 255);
}
void BM_ScalarTransparent(benchmark::State& state) {
  ScalarBlit(state, true, 255);
}
void BM_ScalarAlpha(benchmark::State& state) {
  ScalarBlit(state, true, 128);
}

void BM_StretchDouble(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    f.board.StretchDraw(Rect(0, 0, 320, 240), f.sheet, Rect(0, 0, 160, 120));
    benchmark::ClobberMemory();
  }
}

void BM_RotateEighth(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    f.board.RotateDraw(160, 120, f.sheet, Rect(0, 0, 160, 160), 80, 80, 32, 1.0);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_MemcpyBoard);
BENCHMARK(BM_BlitOpaque);
BENCHMARK(BM_BlitTransparent);
BENCHMARK(BM_BlitAlpha);
BENCHMARK(BM_ScalarOpaque);
BENCHMARK(BM_ScalarTransparent);
BENCHMARK(BM_ScalarAlpha);
BENCHMARK(BM_StretchDouble);
BENCHMARK(BM_RotateEighth);

// Prints each blit as a ratio to the memcpy measured in this run.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Reporter : benchmark::ConsoleReporter {
    double Memcpy = 0;
    std::vector<std::pair<std::string, double>> Times;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
        const double t = run.GetAdjustedCPUTime();
        if (run.benchmark_name() == "BM_MemcpyBoard") Memcpy = t;
        Times.emplace_back(run.benchmark_name(), t);
      }
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.Memcpy > 0) {
    std::printf(
        "\nRatio to a memcpy of the board (goals: opaque <= 8, transparent <= 12, alpha <= 25);\n"
        "vector rows %s on this processor:\n",
        GlintVectorRowsAvailable() ? "used" : "NOT available, the plain loop is measured");
    for (const auto& [name, t] : reporter.Times)
      std::printf("  %-22s %6.2fx\n", name.c_str(), t / reporter.Memcpy);
  }
  benchmark::Shutdown();
  return 0;
}
