/*
 * Shows the game-over picture with the game-over music until a decision or cancel press. The first
 * Update after Reset sizes the sheet, loads the picture, starts the music and fades in. A press
 * fades out, resets and throws EGlintDrawReset to start over.
 */
#include "scenes/LS_GameOver.h"

#include "database/LD_DataBase.h"
#include "resources/GR_Assets.h"
#include "state/LGD_System.h"

TLcfGameOverScene::TLcfGameOverScene(TGameContext& context) : Context(context) {}

void TLcfGameOverScene::Reset() {
  TLcfScene::Reset();
  Started = 0;
  GameOverSheet.FreePixels();
}

void TLcfGameOverScene::Update() {
  if (!Started) {
    GameOverSheet.SetSize(ScreenWidth, ScreenHeight);
    if (Context.Assets && Context.DataBase)
      Context.Assets->LoadPicture(GameOverSheet, "GameOver", Context.DataBase->System.GameOverName,
                                  TStandIn::Placeholder);
    Context.Sys().PlayMusic(Context.Sys().GameOverMusic());
    Started = 1;
    FadeIn(1);
  }
  const TMultiInput& input = TheHost().Input();
  if (input.IsPressed(InputButton::Decision) || input.IsPressed(InputButton::Cancel)) {
    FadeOut(1);
    Reset();
    throw EGlintDrawReset();
  }
}

void TLcfGameOverScene::Draw() {
  TGlintBoard& screen = Screen();
  screen.Clear();
  // A sheet that never got a width draws nothing, leaving the cleared screen.
  if (GameOverSheet.Width > 0) screen.Draw(0, 0, GameOverSheet, GameOverSheet.GetRect());
}
