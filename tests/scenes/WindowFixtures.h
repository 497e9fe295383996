#pragma once
// A running game in miniature for window tests: the demo skin, a screen board, the
// input masks, the scene, a system state and the game values windows show.

#include <cstdio>
#include <string>
#include <vector>

#include "resources/DemoSkin.h"
#include "scenes/GameWindows.h"
#include "state/LGD_System.h"

// Items named "Item 1".."Item n"; every third cannot be used now. Actors 1..n of
// `ActorNames`; the party is `Party`.
class TFakeData : public TWindowData {
 public:
  int ItemCountHeld = 0;
  int32_t GoldHeld = 0;
  std::vector<TSkillLine> SkillList;
  TActorLine ActorState;
  std::vector<std::string> ActorNames;
  std::vector<int32_t> Party;
  int32_t Gold() const override { return GoldHeld; }
  std::string CurrencyWord() const override { return "Gold"; }
  std::vector<TItemLine> Items(int32_t) const override {
    std::vector<TItemLine> items;
    for (int i = 1; i <= ItemCountHeld; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Item %d", i);
      items.push_back({i, name, i % 12 + 1, i % 3 != 0, std::string("About item ") + std::to_string(i)});
    }
    return items;
  }
  std::vector<TSkillLine> Skills(int32_t) const override { return SkillList; }
  TActorLine Actor(int32_t) const override { return ActorState; }
  int32_t SkillSubsetOrdinal(int32_t command) const override { return command >= 10 ? command - 10 : -1; }
  std::string ActorName(int32_t id) const override {
    return id >= 1 && id <= static_cast<int32_t>(ActorNames.size()) ? ActorNames[id - 1] : std::string();
  }
  int32_t PartyMember(int32_t position) const override {
    return position >= 0 && position < static_cast<int32_t>(Party.size()) ? Party[position] : 0;
  }
};

struct TGame {
  TLcfSystemGraphic System;
  TGlintBoard Screen{320, 240};
  uint32_t Repeated = 0, Pressed = 0, Held = 0;
  int CurrentScene = 0;
  bool Transparent = false, Translucent = false;
  int SmallWindows = 0, Layout = 0;
  int CursorSounds = 0;
  std::vector<int> Sounds;  // other system sounds, in order
  bool TestPlay = false;
  int PartyY = -1;  // < 0: the field shows no party
  TFakeData Data;
  TLcfgSystem GameSystem;
  TWindowServices Services;

  TGame() {
    TGlintBitmap skin, skin2;
    DemoSkin::BuildSystem(skin);
    DemoSkin::BuildSystem2(skin2);
    System.LoadFromBitmaps(skin, skin2, nullptr);
    Services.System = &System;
    Services.Screen = &Screen;
    Services.RepeatedButtons = [this] { return Repeated; };
    Services.PressedButtons = [this] { return Pressed; };
    Services.HeldButtons = [this] { return Held; };
    Services.PlayCursorSound = [this] { ++CursorSounds; };
    Services.PlaySystemSound = [this](int kind) { Sounds.push_back(kind); };
    Services.CurrentScene = [this] { return CurrentScene; };
    Services.TransparentMessages = [this] { return Transparent; };
    Services.TranslucentOption = [this] { return Translucent; };
    Services.SmallWindowOption = [this] { return SmallWindows; };
    Services.BattleLayout = [this] { return Layout; };
    Services.TestPlay = [this] { return TestPlay; };
    Services.PartyScreenY = [this](int& y) {
      y = PartyY;
      return PartyY >= 0;
    };
    Services.GameSystem = &GameSystem;
    Services.Data = &Data;
  }
  // One frame with the given buttons repeated and newly pressed.
  void Frame(TLcfWindow& window, uint32_t repeated = 0, uint32_t pressed = 0) {
    Repeated = repeated;
    Pressed = pressed;
    window.Update();
    Repeated = Pressed = 0;
  }
};
