#pragma once
// The save/load screen: fifteen slot windows, three in view, that scroll by a slot at a
// time; each shows the slot's file number and, when used, the leader's name, level and
// HP and the faces of the party as the save's header recorded them.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "scenes/GameScenes.h"
#include "scenes/GameWindows.h"
#include "state/GameContext.h"

class TLcfgSaveData;

class TLcfSaveFileWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  int32_t Slot = 0;
  double SaveTime = 0;  // <= 0: the slot is empty
  std::array<TGlintSheet, 4> Faces;

  // Reads the slot's header and composes the window (x, y placed by the scene).
  void Setup(int32_t slot, TLcfgSaveData& saves, const TGameContext& context, bool saveMode);
  bool IsUsed() const { return SaveTime > 0; }
  void Draw() override;
};

class TLcfSaveFileScene : public TLcfScene {
 public:
  static constexpr int SlotHeight = 64, FirstY = 40;

  // What the screen hands back to the program after a load: the field music started
  // again, the map's events refreshed and the field faded in.
  std::function<void()> ResumeField;
  // Where the reasons of a failed save or load go (standard error when unset).
  std::function<void(const std::string&)> Report;

  TLcfSaveFileScene(TGameContext& context, TLcfgSaveData& saves, TWindowServices& services);
  ~TLcfSaveFileScene() override;

  uint8_t Started = 0;
  bool SaveMode = true;
  bool ReturnToMenu = false;
  int32_t Selected = 1;
  int32_t TopSlot = 1;
  int32_t FrameCounter = 0;
  int32_t ScrollOffset = 0;
  TLcfHelpWindow Help;
  std::array<std::unique_ptr<TLcfSaveFileWindow>, 15> Slots;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // The slot a load screen opens on: the one saved last (the first of equal times), else 1.
  static int32_t LatestSlot(const std::array<double, 15>& times);

 private:
  TGameContext& Context;
  TLcfgSaveData& Saves;
  TWindowServices& Services;

  void Start();
  void Leave();
  void Move(int32_t to);
  void Decide();
  void Refuse(const std::string& help, const std::string& reason);
  void PlaySound(int which);
};
