// What stand-ins cost to make, kind by kind, against decoding a PNG tile set of the
// same size in the same run (what a game with its own files pays instead). A stand-in
// is made once per name, when the picture is first asked for; the figure to watch is
// the tile set's, the largest and the one a map change waits for.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "database/LD_DataBase.h"
#include "graphics/GlintBitmap.h"
#include "graphics/GlintImage.h"
#include "resources/GR_ArtCanvas.h"
#include "resources/GR_StandIns.h"

namespace {

struct TFixture {
  TLcfDataBase Db;
  StandIns::TSource Source;
  std::string TileSetPng;
  TFixture() {
    for (int id = 1; id <= 3; ++id) Db.Terrains.GetOrCreate(id);
    Db.Terrains.Get(2).BoatPass = 1;
    Db.Terrains.Get(3).BushDepth = 1;
    TLcfChipSetItem& chips = *Db.ChipSets.GetOrCreate(1);
    chips.GraphicName = "World";
    for (int i = 0; i < TLcfChipSetItem::LowerCount; ++i) {
      chips.Terrain[static_cast<size_t>(i)] = static_cast<uint16_t>(1 + i % 3);
      chips.LowerPassageTable[static_cast<size_t>(i)] = i % 5 ? 15 : 0;
    }
    Source = {&Db, "Bench Quest", 1252};
    // The PNG of a tile set with as many colours as a drawn one.
    TGlintBitmap bitmap;
    StandIns::DrawPicture(Source, "ChipSet", "World", bitmap);
    Art::TArtCanvas canvas(bitmap.Width, bitmap.Height);
    for (int y = 0; y < bitmap.Height; ++y)
      for (int x = 0; x < bitmap.Width; ++x) {
        const TGlintPaletteEntry& e = bitmap.Palette[bitmap.Row(y)[x]];
        canvas.Put(x, y, Art::Rgb(e.Red, e.Green, e.Blue));
      }
    TileSetPng = canvas.PngBytes();
  }
};

TFixture& Fixture() {
  static TFixture fixture;
  return fixture;
}

void DecodeTileSetPng(benchmark::State& state) {
  const std::string& png = Fixture().TileSetPng;
  for (auto _ : state) {
    TGlintBitmap bitmap;
    LoadImageMemory(bitmap, reinterpret_cast<const uint8_t*>(png.data()), png.size());
    benchmark::DoNotOptimize(bitmap.Pixels.data());
  }
}

void Picture(benchmark::State& state, const char* folder, const char* name) {
  for (auto _ : state) {
    TGlintBitmap bitmap;
    StandIns::DrawPicture(Fixture().Source, folder, name, bitmap);
    benchmark::DoNotOptimize(bitmap.Pixels.data());
  }
}

void Sound(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(StandIns::MakeSound(Fixture().Source, "Fire1"));
}

}  // namespace

BENCHMARK(DecodeTileSetPng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Picture, TileSet, "ChipSet", "World")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Picture, CharacterSheet, "CharSet", "Hero")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Picture, FaceSet, "FaceSet", "Faces")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Picture, Battler, "BattleCharSet", "Hero")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Picture, Monster, "Monster", "Dragon")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Picture, AnimationSheet, "Battle", "Fire1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Picture, Backdrop, "Backdrop", "Forest")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Picture, Title, "Title", "Title")->Unit(benchmark::kMillisecond);
BENCHMARK(Sound)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
