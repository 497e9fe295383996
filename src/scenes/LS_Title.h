#pragma once
// The title screen with its three commands: new game, continue (the load screen, when
// there is a save) and shut down.

#include <cstdint>
#include <functional>

#include "scenes/GameScenes.h"
#include "scenes/GameWindows.h"
#include "state/GameContext.h"

class TLcfgSaveData;
class TLcfSaveFileScene;

class TLcfTitleScene : public TLcfScene {
 public:
  TLcfTitleScene(TGameContext& context, TLcfgSaveData& saves, TLcfSaveFileScene& saveScene,
                 TWindowServices& services);

  // Settings of the run: the title is shown (no HideTitle), and test play.
  bool ShowTitle = true;
  bool TestPlay = false;
  // A new game: the state reset, the party on its start map and the field fading in.
  std::function<void()> StartNewGame;
  // Shut down: the program closes.
  std::function<void()> CloseRequest;

  uint8_t Started = 0;
  bool FirstShowing = true;
  bool HasSaves = false;
  TGlintSheet TitleSheet;
  TLcfWindow CommandWindow;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // The command window's width: the longest of the three words, 6 pixels a byte, and the frame.
  int32_t CommandWidth() const;

 private:
  TGameContext& Context;
  TLcfgSaveData& Saves;
  TLcfSaveFileScene& SaveScene;
  TWindowServices& Services;

  void Start();
  void Leave();
  void PlaySound(int which);
};
