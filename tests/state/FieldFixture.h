#pragma once
// A small field without files: a map of any size with one chipset (every tile open),
// the database's terrains, the party, the three vehicles, events built from stored
// definitions, and input from a fake platform. The field services and the party
// members record what the characters ask of them.

#include <memory>
#include <string>
#include <vector>

#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "input/FakePlatform.h"
#include "input/MultiInput.h"
#include "records/RecordBytes.h"
#include "state/GameContext.h"
#include "state/LGD_Event.h"
#include "state/LGD_Map.h"
#include "state/LGD_Message.h"
#include "state/LGD_Party.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"
#include "state/RecordingAudio.h"

struct TRecordingField : TFieldServices {
  bool Interpreter = false, CommonEvent = false;
  int Flashes = 0, DisplayMoves = 0;
  std::vector<TEncounterBattle> Battles;
  bool InterpreterRunning() const override { return Interpreter; }
  bool CommonEventReady() const override { return CommonEvent; }
  void FlashScreen(int, int, int, int, int) override { ++Flashes; }
  void DisplayMoved() override { ++DisplayMoves; }
  void StartBattle(const TEncounterBattle& battle) override { Battles.push_back(battle); }
};

// A message window that is only open or not.
struct TOpenWindow : IMessageWindow {
  bool Open = false;
  void StartMessage() override {}
  void StartBattleLine() override {}
  void AddLine(const std::string&) override {}
  void AddChoice(const std::string&) override {}
  int LineCount() const override { return 0; }
  void ShowGold() override {}
  void Close() override { Open = false; }
  void StartClose() override {}
  bool HasSheet() const override { return Open; }
  int32_t ClosingStep() const override { return 0; }
};

struct TRecordingMembers : TPartyMembers {
  std::vector<int32_t> Hp{50, 1};  // two members
  std::vector<bool> Guard{false, false};
  int Steps = 0, StepEffects = 0;
  std::string Sheet = "Hero";
  int Count() const override { return static_cast<int>(Hp.size()); }
  bool LeaderSprite(std::string& name, int32_t& index, int32_t& transparency) const override {
    if (Hp.empty()) return false;
    name = Sheet;
    index = 2;
    transparency = 0;
    return true;
  }
  bool HasTerrainGuard(int position) const override { return Guard[static_cast<size_t>(position)]; }
  void DamageNoKill(int position, int32_t amount) override {
    int32_t& hp = Hp[static_cast<size_t>(position)];
    hp = std::max(1, hp - amount);
  }
  void Heal(int position, int32_t amount) override { Hp[static_cast<size_t>(position)] += amount; }
  void CountStep() override { ++Steps; }
  void RunStepEffects() override { ++StepEffects; }
  bool HoldsItem(int32_t item) const override { return item == 7; }
  bool HasActor(int32_t actor) const override { return actor == 1; }
  int32_t TimerFramesLeft(int) const override { return 0; }
};

struct TFieldFixture {
  TLcfDataBase Db;
  TLcfMapTree Tree;
  TLcfMap Stored;
  TLcfgMap Map;
  TLcfgSystem System;
  TLcfgParty Party;
  TLcfgShip Boat{TLcfgShip::vkBoat}, Ship{TLcfgShip::vkShip}, Airship{TLcfgShip::vkAirship};
  TGameRandom Random{1};
  TFakePlatform Platform;
  TMultiInput Input{Platform};
  TRecordingField Field;
  TRecordingMembers Members;
  TRecordingAudio Audio;
  TOpenWindow Window;
  TGameContext Context;

  explicit TFieldFixture(int width = 20, int height = 15, uint8_t wrapping = TLcfMap::wrNone) {
    Stored.ID = 1;
    Stored.Width = width;
    Stored.Height = height;
    Stored.Wrapping = wrapping;
    Stored.Lower.SetSize(width, height);
    Stored.Upper.SetSize(width, height);
    Stored.Lower.WrapX = Stored.Upper.WrapX =
        wrapping == TLcfMap::wrHorizontal || wrapping == TLcfMap::wrBoth;
    Stored.Lower.WrapY = Stored.Upper.WrapY = wrapping == TLcfMap::wrVertical || wrapping == TLcfMap::wrBoth;
    // Lower tile 5000 + k has terrain 1 (land) unless k is 10 (water, terrain 2).
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) Stored.Lower.SetTile(x, y, 5000);
    Map.CurrentChipSet.Terrain.fill(1);
    Map.CurrentChipSet.Terrain[TileFlagIndex(5010)] = 2;
    Map.CurrentChipSet.LowerPassage[TileFlagIndex(5010)] = 0;  // no walking on water
    Db.Terrains.GetOrCreate(1);
    TLcfGroundItem& water = *Db.Terrains.GetOrCreate(2);
    water.BoatPass = water.ShipPass = 1;
    water.AirshipLand = 0;
    TLcfMapTreeItem& entry = *Tree.GetOrCreate(1);
    entry.NodeKind = TLcfMapTreeItem::nkMap;
    entry.EncounterSteps = 0;

    Context.DataBase = &Db;
    Context.MapTree = &Tree;
    Context.StoredMap = &Stored;
    Context.Random = &Random;
    Context.System = &System;
    Context.Map = &Map;
    Context.Party = &Party;
    Context.Vehicles = {&Boat, &Ship, &Airship};
    Context.Input = &Input;
    Context.Field = &Field;
    Context.Members = &Members;
    Context.MessageWindow = &Window;
    Map.Context = &Context;
    Map.Events.Context = &Context;
    Map.ChipSetGraphic.Loader = nullptr;
    Map.CharSets.Loader = nullptr;
    System.Context = &Context;
    Context.Audio = &Audio;
    for (TLcfgCharacter* c : std::initializer_list<TLcfgCharacter*>{&Party, &Boat, &Ship, &Airship}) {
      c->Context = &Context;
      c->Reset();
    }
    Party.MapId = 1;
    Party.X = Party.Y = 5;
  }

  // A wall: lower tile 5001 lets nothing through.
  void Wall(int x, int y) {
    Map.CurrentChipSet.LowerPassage[TileFlagIndex(5001)] = 0;
    Stored.Lower.SetTile(x, y, 5001);
  }
  // A lower tile at a cell: 5010 is water.
  void Tile(int x, int y, int lower) { Stored.Lower.SetTile(x, y, static_cast<uint16_t>(lower)); }
  void Water(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Tile(x, y, 5010);
  }

  // An event with one page (speed 4, frequency 8 so that routes run at once).
  TLcfgEventItem& AddEvent(int id, int x, int y, int layer = 1, int trigger = 0,
                           const std::string& sheet = "People") {
    TLcfEventItem& stored = *Stored.Events.GetOrCreate(id);
    stored.X = x;
    stored.Y = y;
    TLcfEventPageItem& page = *stored.Pages.GetOrCreate(1);
    page.CharsetName = sheet;
    page.Layer = static_cast<uint8_t>(layer);
    page.Trigger = static_cast<uint8_t>(trigger);
    page.MoveSpeed = 4;
    page.MoveFrequency = 8;
    // A script of more than the end line, so that the event can start.
    page.Script.Clear();
    page.Script.AddLine().Code = 10110;
    page.Script.AddLine();
    return *Map.Events.GetOrCreate(id);
  }

  // One field frame of the characters, in the map's order.
  void Frame() {
    for (int i = 0; i < Map.CharacterCount(); ++i) Map.CharacterAt(i)->Updated = 0;
    for (int i = 0; i < Map.CharacterCount(); ++i) Map.CharacterAt(i)->Update();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // Input for the next frame: keys held (virtual-key codes), pressed when they go down.
  void Hold(std::initializer_list<int> keys) {
    Platform.Keys.fill(false);
    for (int key : keys) Platform.Keys[static_cast<size_t>(key)] = true;
    Input.Sample();
    Input.Update();
  }
  void Release() { Hold({}); }
};

// A character that only follows its forced route (for tests outside a map's list).
struct TRouteWalker : TLcfgCharacter {
  void DecideMove() override { ExecuteRoute(Route, RouteIndex, true); }
};

// A move command (with the switch number of codes 32 and 33).
inline TLcfMoveRouteItem Command(int32_t code, int32_t number = 0) {
  TLcfMoveRouteItem item;
  item.Code = code;
  item.Number = number;
  return item;
}

// A move route from command codes.
inline TLcfMoveRoute RouteOf(const std::vector<int32_t>& codes, bool repeat = false, bool skip = false) {
  TLcfMoveRoute route;
  for (int32_t code : codes) route.Commands.push_back(Command(code));
  route.Repeat = repeat;
  route.Skip = skip;
  return route;
}
