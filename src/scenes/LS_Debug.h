#pragma once
// The test-play screen of switches and variables: blocks of ten IDs on the left, pages
// of a hundred turned with Left and Right (across to the other kind at either end),
// the block's IDs with their names and values on the right, a switch flipped or a
// variable typed digit by digit. It remembers where it was until the next visit.

#include <cstdint>
#include <string>

#include "scenes/GameScenes.h"
#include "scenes/GameWindows.h"
#include "state/GameContext.h"

class TLcfDebugScene;

class TLcfDebugLeftWindow : public TLcfWindow {
 public:
  TLcfDebugLeftWindow(TWindowServices& services, TLcfDebugScene& scene)
      : TLcfWindow(services), Scene(scene) {}
  void Setup();
  void Refresh() override;
  // The label of a row: its kind's letter and the range of ten IDs from `first`.
  static std::string Label(bool variables, int32_t first);

 private:
  TLcfDebugScene& Scene;
};

class TLcfDebugRightWindow : public TLcfWindow {
 public:
  TLcfDebugRightWindow(TWindowServices& services, TLcfDebugScene& scene)
      : TLcfWindow(services), Scene(scene) {}
  void Setup();
  void Refresh() override;

 private:
  TLcfDebugScene& Scene;
};

// A sign and seven digits, each changed on its own with Up and Down.
class TLcfDebugValueWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  int32_t Value = 0;
  void Setup();
  void Update() override;
  void Draw() override;
  // The eight characters shown: "+" or "-" and seven digits.
  std::string Text() const;
  // One step of the cell (0 the sign, 1..7 digits); up or down.
  static int32_t Edited(int32_t value, int32_t cell, bool up);
};

class TLcfDebugScene : public TLcfScene {
 public:
  TLcfDebugScene(TGameContext& context, TWindowServices& services);
  ~TLcfDebugScene() override;

  // Kept from one visit to the next.
  uint8_t Mode = 0;  // 0 switches, 1 variables
  int32_t SwitchBlock = 0, VariableBlock = 0;
  int32_t RememberedRow = 0;

  uint8_t Started = 0;
  TLcfDebugLeftWindow LeftWindow;
  TLcfDebugRightWindow RightWindow;
  TLcfDebugValueWindow ValueWindow;

  int32_t& CurrentBlock() { return Mode ? VariableBlock : SwitchBlock; }
  int32_t SwitchCount() const;
  int32_t VariableCount() const;
  std::string SwitchName(int32_t id) const;
  std::string VariableName(int32_t id) const;
  TGameContext& GameContext() { return Context; }

  void Reset() override;
  void Update() override;
  void Draw() override;
  // Left or Right on the block list with the cursor on `row`: the next or previous page,
  // or the other kind (its first page going forward, its last going back).
  static void TurnPage(uint8_t& mode, int32_t& switchBlock, int32_t& variableBlock, int32_t switches,
                       int32_t variables, int32_t row, bool forward);

 private:
  TGameContext& Context;
  TWindowServices& Services;
  void Leave();
  void PlaySound(int which);
};
