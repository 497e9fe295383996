// Full-screen sheet-to-board blits against a memcpy of the board's bytes in the same
// run, in every form of the row loop the processor has (--blit=<form> measures one).
// Goals for every form above the plain loop: opaque at most 8x, transparent 12x,
// alpha-blended 25x the memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "BenchGoals.h"
#include "BlitForms.h"
#include "graphics/GlintSheet.h"

namespace {

// The sheet holds 320 x 240 random palette indices from a fixed seed, so every run draws the same
// picture. The board is the same size. The copy has 76,800 16-bit values as the memcpy target.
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

// One fixture is shared by all benchmarks. Blit changes the sheet's mode, so it must put the mode
// back afterwards.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_MemcpyBoard(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    // This copies 76,800 x 2 = 153,600 bytes, read as one block starting at row 0 of the board.
    std::memcpy(f.copy.data(), f.board.ScanLine(0), f.copy.size() * 2);
    benchmark::DoNotOptimize(f.copy.data());
    benchmark::ClobberMemory();
  }
}

struct TMode {
  const char* Name;
  bool Transparent;
  int Opacity;
  double Goal;
};
// Goal is the highest allowed ratio of the blit's time to the memcpy's time. The alpha mode uses
// opacity 128, and the other two are fully opaque at 255.
const TMode Modes[] = {{"opaque", false, 255, 8}, {"transparent", true, 255, 12}, {"alpha", true, 128, 25}};

// The same string both registers the benchmark and looks up its result in main, so the two always
// agree.
std::string BlitName(const TMode& mode, TGlintRowForm form) {
  return std::string("BM_Blit_") + mode.Name + "/" + GlintRowFormName(form);
}

void Blit(benchmark::State& state, const TMode& mode, TGlintRowForm form) {
  Fixture& f = Shared();
  f.sheet.Transparent = mode.Transparent;
  f.sheet.Opacity = mode.Opacity;
  WithForm(form, [&] {
    for (auto _ : state) {
      f.board.Draw(0, 0, f.sheet, f.sheet.GetRect());
      benchmark::DoNotOptimize(f.board.ScanLine(0));
      benchmark::ClobberMemory();
    }
  });
  // These reset the sheet to opaque and 255 so the stretch and rotate benchmarks draw it plainly.
  f.sheet.Transparent = false;
  f.sheet.Opacity = 255;
}

void BM_StretchDouble(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    // This stretches the top-left 160 x 120 quarter of the sheet over the whole 320 x 240 board,
    // doubling each axis.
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

int main(int argc, char** argv) {
  // This must run before RunWithGoals, so the --blit= flag is gone before benchmark::Initialize
  // checks for unknown arguments.
  const std::vector<TGlintRowForm> forms = BenchForms(argc, argv);
  benchmark::RegisterBenchmark("BM_MemcpyBoard", BM_MemcpyBoard);
  // Registration happens at run time because the names depend on the forms found. The lambda keeps
  // a reference into the static Modes array, which outlives every run.
  for (TGlintRowForm form : forms)
    for (const TMode& mode : Modes)
      benchmark::RegisterBenchmark(BlitName(mode, form).c_str(),
                                   [&mode, form](benchmark::State& state) { Blit(state, mode, form); });
  benchmark::RegisterBenchmark("BM_StretchDouble", BM_StretchDouble);
  benchmark::RegisterBenchmark("BM_RotateEighth", BM_RotateEighth);
  return RunWithGoals(argc, argv, [&](const TGoalReporter& r) {
    // The plain form is printed without a goal, and every other form is held to its mode's ratio.
    for (TGlintRowForm form : forms)
      for (const TMode& mode : Modes)
        PrintGoal(std::string("blit ") + mode.Name + ", " + GlintRowFormName(form),
                  r.Ratio(BlitName(mode, form), "BM_MemcpyBoard"), "x",
                  form == TGlintRowForm::Plain ? TGoal::None : TGoal::AtMost, mode.Goal);
    // WithForm has restored the earlier form by this point, so the label names the form that
    // stretch and rotate actually ran with.
    PrintGoal(std::string("stretch x2, ") + GlintRowFormName(GlintRowFormInUse()),
              r.Ratio("BM_StretchDouble", "BM_MemcpyBoard"), "x", TGoal::None);
    PrintGoal(std::string("rotate, ") + GlintRowFormName(GlintRowFormInUse()),
              r.Ratio("BM_RotateEighth", "BM_MemcpyBoard"), "x", TGoal::None);
  });
}
