// Text drawing: a full message window (4 lines of 50 bytes) drawn every frame.
// A frame lasts 16.7 ms; the figures to compare are the per-iteration times of the
// window against that, and against the plain copy of a screen board's bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchGoals.h"
#include "base/TextEncoding.h"
#include "resources/GR_System.h"

namespace {

TLcfSystemGraphic& System() {
  static TLcfSystemGraphic system;
  static bool ready = false;
  if (!ready) {
    // A skin with a 20-colour gradient and a shadow index.
    TGlintBitmap skin, skin2;
    skin.SetFormat(160, 80, 8);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 160; ++x) skin.Row(y)[x] = static_cast<uint8_t>(1 + (x + y) % 200);
    skin.Row(32)[16] = 7;
    skin2.SetFormat(80, 96, 8);
    system.LoadFromBitmaps(skin, skin2, nullptr);
    ready = true;
  }
  return system;
}

std::vector<std::string> Lines(int codePage) {
  std::vector<std::string> lines;
  if (codePage == 932) {
    // 25 full-width characters: 50 bytes.
    const char* utf8[4] = {"勇者は古びた宝箱を開けた。中には光る剣が入っていた！ああ",
                           "「この剣があれば、魔王の城へ行けるかもしれない……」と",
                           "村の長老は言った。だが、道は険しく、敵も強いという。さ",
                           "あ、準備はいいか？　ＨＰとＭＰを回復してから出発しよう"};
    for (const char* line : utf8) lines.push_back(TextEncoding::FromUtf8(932, line).substr(0, 50));
  } else {
    lines = {"The hero opened the old chest and found a sword!$A",
             "\"With this blade, the castle of the demon king...\"",
             "The elder nodded. The road is long, the foes are st",
             "Are you ready? Restore your HP and MP, then go on.."};
  }
  return lines;
}

void DrawWindow(benchmark::State& state, int codePage, bool coldCache) {
  TLcfSystemGraphic& system = System();
  system.SetCodePage(codePage);
  std::vector<std::string> lines = Lines(codePage);
  TGlintSheet sheet;
  sheet.SetSize(320, 80);
  for (auto _ : state) {
    if (coldCache) system.SetCodePage(codePage);  // forget every rendered glyph
    for (int i = 0; i < 4; ++i) system.DrawText(sheet, 8, 8 + 16 * i, lines[i], i * 5);
    benchmark::DoNotOptimize(sheet.Pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * 200);
}

void BM_MessageWindowWestern(benchmark::State& state) {
  DrawWindow(state, 1252, false);
}
void BM_MessageWindowJapanese(benchmark::State& state) {
  DrawWindow(state, 932, false);
}
// The first frame after a change of page or font: every glyph goes through FreeType.
void BM_MessageWindowJapaneseUncached(benchmark::State& state) {
  DrawWindow(state, 932, true);
}

// Baseline: copying the bytes of a 320 x 240 screen board once.
void BM_ScreenBoardMemcpy(benchmark::State& state) {
  std::vector<uint16_t> a(320 * 240, 1), b(320 * 240);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(b.data());
  }
}

}  // namespace

BENCHMARK(BM_ScreenBoardMemcpy);
BENCHMARK(BM_MessageWindowWestern);
BENCHMARK(BM_MessageWindowJapanese);
BENCHMARK(BM_MessageWindowJapaneseUncached);

int main(int argc, char** argv) {
  return RunWithGoals(argc, argv, [](const TGoalReporter& r) {
    for (const char* name :
         {"BM_MessageWindowWestern", "BM_MessageWindowJapanese", "BM_MessageWindowJapaneseUncached"})
      PrintGoal(std::string("text: ") + (name + 3) + " / board memcpy", r.Ratio(name, "BM_ScreenBoardMemcpy"),
                "x", TGoal::None);
  });
}
