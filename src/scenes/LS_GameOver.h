#pragma once
// The game-over screen: its picture and music until a key is pressed, then the game
// starts over at the title.

#include <cstdint>

#include "scenes/GameScenes.h"
#include "state/GameContext.h"

class TLcfGameOverScene : public TLcfScene {
 public:
  explicit TLcfGameOverScene(TGameContext& context);

  uint8_t Started = 0;
  TGlintSheet GameOverSheet;

  void Reset() override;
  void Update() override;
  void Draw() override;

 private:
  TGameContext& Context;
};
