// One field frame (update and draw) of the demo's busiest map with 40 more events walking
// at random, one parallel event, ten pictures and strong rain, against a memcpy of the
// screen board's bytes in the same run. Goal: at most 100x (about 3,000 frames a second
// on the machines we use).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "BenchGoals.h"
#include "base/AssetLookup.h"
#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "interpreter/LGD_Scripter.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/GR_Assets.h"
#include "scenes/GameWindows.h"
#include "scenes/LS_Field.h"
#include "shell/FieldWiring.h"
#include "state/LGD_CmnEvent.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Screen.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"
#include "state/SaveData.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDemo = fs::path(TASSEL_BINARY_DIR) / "games" / "demo";

struct THost : TSceneHost {
  Platform::THeadlessPlatform Platform;
  TGlintDraw Screen{Platform};
  TMultiInput InputDevice{Platform};
  TLcfgSystem* SystemState = nullptr;
  TGameContext* GameContext = nullptr;
  TWindowServices Services;
  TGameRandom Rand{5};
  TGlintDraw& Display() override { return Screen; }
  TMultiInput& Input() override { return InputDevice; }
  TLcfgSystem& System() override { return *SystemState; }
  TGameRandom& Random() override { return Rand; }
  TGameContext& Context() override { return *GameContext; }
  TWindowServices& WindowServices() override { return Services; }
};

struct TField {
  bool Ready = false;
  TLcfDataBase Db;
  TLcfMapTree Tree;
  TLcfMap Stored;
  TGameRandom Random{9};
  TGameContext Context;
  std::unique_ptr<TAssetLookup> Assets;
  std::unique_ptr<TLcfgSaveData> Data;  // the run-time state: system, party, map, interpreters
  THost Host;
  std::unique_ptr<TGameMapHost> MapHost;
  std::unique_ptr<TEventInterpreter> Interpreter;
  std::unique_ptr<TLcfFieldScene> Field;
  std::vector<uint16_t> Copy = std::vector<uint16_t>(320 * 240);

  TField() {
    if (!fs::exists(kDemo / "Tassel.ldb")) return;
    Assets = std::make_unique<TAssetLookup>(kDemo.string() + "/");
    Db.LoadFromFile((kDemo / "Tassel.ldb").string());
    Tree.LoadFromFile((kDemo / "Tassel.lmt").string());
    // The busiest map: the one with the most events.
    int32_t busiest = 1;
    size_t most = 0;
    for (const auto& entry : fs::directory_iterator(kDemo)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("Map", 0) != 0 || entry.path().extension() != ".lmu") continue;
      TLcfMap map;
      map.LoadFromFile(entry.path().string());
      if (map.Events.Count() > most) {
        most = map.Events.Count();
        busiest = std::stoi(name.substr(3, 4));
      }
    }
    Context.DataBase = &Db;
    Context.MapTree = &Tree;
    Context.StoredMap = &Stored;
    Context.GameFolder = kDemo.string() + "/";
    Context.Random = &Random;
    Data = std::make_unique<TLcfgSaveData>(Context);
    Host.SystemState = &Data->System;
    Host.GameContext = &Context;
    Host.Screen.Board().Brightness = 100;
    // Pictures as the game has them; one it lacks is drawn as nothing.
    MapHost = std::make_unique<TGameMapHost>(
        Db, [this](TGlintSheet& sheet, const char* folder, const std::string& name, bool) {
          try {
            LoadPictureAsset(*Assets, sheet, folder, name);
          } catch (const std::exception&) {
          }
        });
    Data->Map.Host = MapHost.get();
    MapHost->ConnectLoaders(Data->Map);
    Interpreter = std::make_unique<TEventInterpreter>(Context);
    Interpreter->Log = [](const std::string&) {};
    Context.Scripts = Interpreter.get();
    Field = std::make_unique<TLcfFieldScene>(Context, *Interpreter);
    Field->SetHost(&Host);
    Field->Started = 1;
    Interpreter->Host = Field.get();
    Context.Field = Field.get();
    Data->ResetAll();
    TLcfgMap& Map = Data->Map;
    Data->Party.MapId = busiest;
    Data->Party.X = 5;
    Data->Party.Y = 5;
    Map.EnterMap(true);
    // The demo's own autorun events (its story's opening) would stop every frame on a
    // message this bench has no window for: they wait for a key instead.
    for (size_t i = 0; i < Stored.Events.Count(); ++i)
      for (size_t k = 0; k < Stored.Events.ItemAt(i)->Pages.Count(); ++k)
        if (TLcfEventPageItem& page = *Stored.Events.ItemAt(i)->Pages.ItemAt(k); page.Trigger == 3)
          page.Trigger = 0;
    // 40 walkers at random and a parallel event, on the map's open cells.
    const int32_t first = Stored.Events.Count() ? Stored.Events.ItemAt(Stored.Events.Count() - 1)->ID + 1 : 1;
    std::string sheet = "People";
    for (size_t i = 0; i < Stored.Events.Count(); ++i)
      if (!Stored.Events.ItemAt(i)->Pages.Count())
        continue;
      else if (!Stored.Events.ItemAt(i)->Pages.ItemAt(0)->CharsetName.empty())
        sheet = Stored.Events.ItemAt(i)->Pages.ItemAt(0)->CharsetName;
    int placed = 0;
    for (int32_t y = 1; y < Stored.Height - 1 && placed < 41; ++y)
      for (int32_t x = 1 + y % 3; x < Stored.Width - 1 && placed < 41; x += 3) {
        if (!Map.IsPassable(x, y, 0, 4) || Map.EventIdAt(x, y) != 0) continue;
        TLcfEventItem& event = *Stored.Events.GetOrCreate(first + placed);
        event.X = x;
        event.Y = y;
        TLcfEventPageItem& page = *event.Pages.GetOrCreate(1);
        page.CharsetName = sheet;
        page.CharsetIndex = placed % 8;
        page.Layer = 1;
        page.MoveType = placed < 40 ? 1 : 0;
        page.MoveFrequency = 6;
        page.MoveSpeed = 4;
        page.Trigger = placed < 40 ? 0 : 4;
        page.Script.Clear();
        if (placed == 40) {
          // A parallel script that looks at a switch and waits a frame.
          TLcfEventScriptLine& branch = page.Script.AddLine();
          branch.Code = 12010;
          branch.Params = {0, 1, 0};
          TLcfEventScriptLine& wait = page.Script.AddLine();
          wait.Code = 11410;
          wait.Params = {0};
          page.Script.AddLine().Code = 22011;
        }
        page.Script.AddLine();
        Map.Events.GetOrCreate(event.ID);  // entering the map again would read the file anew
        ++placed;
      }
    // Ten pictures with halves of their own (one turning, one wavering) and strong rain.
    for (int n = 1; n <= 10; ++n) {
      TLcfgPictureItem& picture = *Data->Pictures.Picture(n);
      picture.ShowPicture("Bench", 30.0 * n, 20.0 * n, false, 100, 20, 40, true, 100, 90, 80, 100,
                          n == 3   ? 1
                          : n == 4 ? 2
                                   : 0,
                          4);
      for (TGlintSheet* sheet : {&picture.Upper, &picture.Lower}) {
        sheet->SetSize(64, 64);
        for (int i = 1; i < 256; ++i) sheet->SetPaletteEntry(i, uint8_t(i), uint8_t(255 - i), uint8_t(i * 7));
        for (int y = 0; y < 64; ++y)
          for (int x = 0; x < 64; ++x) sheet->ScanLine(y)[x] = uint8_t((x * 5 + y * 3) % 256);
        sheet->UpdateColorTable();
      }
      picture.Upper.FillRect(Rect(0, 32, 64, 64), 0);
      picture.Lower.FillRect(Rect(0, 0, 64, 32), 0);
    }
    Data->Screen.SetWeather(TLcfgScreen::wRain, 2);
    Ready = placed == 41;
  }
};

TField& Shared() {
  static TField field;
  return field;
}

void BM_MemcpyBoard(benchmark::State& state) {
  TField& f = Shared();
  TGlintBoard& board = f.Host.Screen.Board();
  for (auto _ : state) {
    std::memcpy(f.Copy.data(), board.ScanLine(0), f.Copy.size() * 2);
    benchmark::DoNotOptimize(f.Copy.data());
    benchmark::ClobberMemory();
  }
}

void BM_FieldFrame(benchmark::State& state) {
  TField& f = Shared();
  if (!f.Ready) return state.SkipWithError("the demo game is not built, or its map has no room");
  for (auto _ : state) {
    f.Data->System.CountFrame();
    f.Field->Update();
    f.Field->Draw();
    benchmark::DoNotOptimize(f.Host.Screen.Board().ScanLine(0));
    benchmark::ClobberMemory();
  }
  state.counters["events"] = static_cast<double>(f.Data->Map.Events.Count());
}

}  // namespace

BENCHMARK(BM_MemcpyBoard);
BENCHMARK(BM_FieldFrame);

int main(int argc, char** argv) {
  return RunWithGoals(argc, argv, [](const TGoalReporter& r) {
    PrintGoal("field frame / board memcpy", r.Ratio("BM_FieldFrame", "BM_MemcpyBoard"), "x", TGoal::AtMost,
              100);
    const double frame = r.Time("BM_FieldFrame");
    PrintGoal("field frames a second", frame > 0 ? 1 / frame : 0, "/s", TGoal::AtLeast, 3000);
  });
}
