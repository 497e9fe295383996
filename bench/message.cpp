// The message window: a full four-line message (with colour codes, a variable and a
// glyph) opened, expanded, typed whole in one frame (instant display) and drawn onto
// the screen board, every iteration. The figure to compare is its time against the
// plain copy of a screen board's bytes measured in the same run (a frame is 16.7 ms).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchGoals.h"
#include "input/MultiInput.h"
#include "scenes/MessageWindow.h"
#include "state/LGD_System.h"

namespace {

struct TBenchGame {
  TLcfSystemGraphic System;
  TGlintBoard Screen{320, 240};
  TLcfgSystem GameSystem;
  TWindowServices Services;

  TBenchGame() {
    // A skin with a 20-colour gradient and a shadow index.
    TGlintBitmap skin, skin2;
    skin.SetFormat(160, 80, 8);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 160; ++x) skin.Row(y)[x] = static_cast<uint8_t>(1 + (x + y) % 200);
    skin.Row(32)[16] = 7;
    skin2.SetFormat(80, 96, 8);
    System.LoadFromBitmaps(skin, skin2, nullptr);
    GameSystem.SetVariable(1, 250);
    Services.System = &System;
    Services.Screen = &Screen;
    Services.GameSystem = &GameSystem;
    Services.CurrentScene = [] { return 1; };  // a menu: the window opens at once
    Services.TestPlay = [] { return true; };
    Services.HeldButtons = [] { return InputButton::Bit(InputButton::Shift); };
  }
};

void BM_TypeFullMessage(benchmark::State& state) {
  TBenchGame game;
  TLcfMessageWindow window(game.Services);
  const char* lines[4] = {"The hero opened the old chest and found \\C[2]a sword\\C[0]!",
                          "\"With this blade, the castle of the demon king $A\"",
                          "The elder nodded: the toll is \\V[1] gold, and the foes",
                          "are strong. Restore your \\C[4]HP\\C[0] and MP, then go on."};
  for (auto _ : state) {
    window.StartMessage();
    for (const char* line : lines) window.AddLine(line);
    window.Update();
    window.Draw();
    benchmark::DoNotOptimize(game.Screen.Data().data());
  }
  if (!window.Typed()) state.SkipWithError("the message was not typed in one frame");
}

// Baseline: copying the bytes of a 320 x 240 screen board once.
void BM_ScreenBoardCopy(benchmark::State& state) {
  std::vector<uint16_t> a(320 * 240, 1), b(320 * 240);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_TypeFullMessage);
BENCHMARK(BM_ScreenBoardCopy);

int main(int argc, char** argv) {
  return RunWithGoals(argc, argv, [](const TGoalReporter& r) {
    PrintGoal("message: typed and drawn / board memcpy", r.Ratio("BM_TypeFullMessage", "BM_ScreenBoardCopy"),
              "x", TGoal::None);
  });
}
