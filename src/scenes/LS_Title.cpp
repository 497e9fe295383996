/*
 * The title scene builds itself on its first Update. Start looks for any used save slot, loads the
 * title picture and music, and fills a three-line command window sized to its longest term. Update
 * then acts on a decision press according to the cursor. New game fades the music, leaves, waits
 * and then hands over to the field. Continue, which needs a save, opens the save-file scene as the
 * load screen. Shut down fades out and calls CloseRequest. Leave ends with Reset, which clears
 * Started so the next showing builds itself again.
 */
#include "scenes/LS_Title.h"

#include <algorithm>

#include "database/LD_DataBase.h"
#include "resources/GR_Assets.h"
#include "scenes/LS_SaveFile.h"
#include "state/LGD_System.h"
#include "state/SaveData.h"

namespace {
constexpr int kNewGame = 114, kContinue = 115, kShutDown = 117;

// Without a database every term is empty, so CommandWidth counts 0 bytes and the window is 16
// pixels wide.
std::string Term(const TGameContext& context, int chunk) {
  return context.DataBase ? context.DataBase->Vocabulary.Term(chunk) : std::string();
}
}  // namespace

TLcfTitleScene::TLcfTitleScene(TGameContext& context, TLcfgSaveData& saves, TLcfSaveFileScene& saveScene,
                               TWindowServices& services)
    : CommandWindow(services), Context(context), Saves(saves), SaveScene(saveScene), Services(services) {}

void TLcfTitleScene::Reset() {
  TLcfScene::Reset();
  Started = 0;
  CommandWindow.Close();
  TitleSheet.FreePixels();
}

void TLcfTitleScene::PlaySound(int which) {
  Context.Sys().PlaySound(Context.Sys().SystemSound(which));
}

int32_t TLcfTitleScene::CommandWidth() const {
  size_t longest = 0;
  for (int chunk : {kNewGame, kContinue, kShutDown}) longest = std::max(longest, Term(Context, chunk).size());
  // The longest term is capped at 50 bytes, so the width is at most 316; a longest term of 9 bytes
  // gives 9 * 6 + 16 = 70.
  return static_cast<int32_t>(std::min<size_t>(longest, 50)) * 6 + 16;
}

void TLcfTitleScene::Start() {
  TitleSheet.SetSize(ScreenWidth, ScreenHeight);
  HasSaves = false;
  // The loop stops at the first slot whose header loads and is marked used. Without one, Continue
  // is drawn in colour 3 and choosing it buzzes.
  for (int slot = 1; slot <= TLcfgSaveData::SlotCount && !HasSaves; ++slot)
    HasSaves = Saves.LoadSlotHeader(slot) && Saves.Header.IsUsed();
  if (Context.Assets && Context.DataBase)
    Context.Assets->LoadPicture(TitleSheet, "Title", Context.DataBase->System.TitleName,
                                TStandIn::Placeholder);
  if (ShowTitle) Context.Sys().PlayMusic(Context.Sys().TitleMusic());
  const int32_t width = CommandWidth();
  if (!ShowTitle && !FirstShowing) FadeIn(196608);
  // Below the title picture, opening on its first showing; without the title, in the
  // middle of the screen at once.
  const bool low = ShowTitle;
  // The window is centred on x 160, so a width of 70 starts at x 125.
  CommandWindow.Setup(160 - width / 2, low ? 148 : 88, width, 64, low && FirstShowing);
  CommandWindow.Refresh();
  CommandWindow.DrawText(8, 8, Term(Context, kNewGame), 0, true);
  CommandWindow.DrawText(8, 24, Term(Context, kContinue), HasSaves ? 0 : 3, true);
  CommandWindow.DrawText(8, 40, Term(Context, kShutDown), 0, true);
  CommandWindow.SetActive(true);
  CommandWindow.SetInputEnabled(true);
  CommandWindow.SetCursor(0);
  Started = 1;
  FadeIn(20);
}

void TLcfTitleScene::Leave() {
  FadeOut(20);
  Screen().Clear();
  Present();
  Reset();
  FirstShowing = false;
}

void TLcfTitleScene::Update() {
  if (!Started) Start();
  CommandWindow.Update();
  // The scene acts only while the window is open and only on a frame where the decision button is
  // pressed.
  if (!CommandWindow.IsOpen() || !TheHost().Input().IsPressed(InputButton::Decision)) return;
  TLcfgSystem& system = Context.Sys();
  switch (CommandWindow.CursorIndex) {
    case 0:
      PlaySound(WindowSound::Decision);
      system.FadeOutMusic(800);
      Leave();
      // Waits 48 frames while the music fades, stops it, and waits 16 more before the field
      // becomes the current scene.
      for (int i = 0; i < 48; ++i) Wait();
      system.StopMusic();
      for (int i = 0; i < 16; ++i) Wait();
      system.CurrentScene = SceneField;
      if (StartNewGame) StartNewGame();
      break;
    case 1:
      if (!HasSaves) {
        PlaySound(WindowSound::Buzzer);
        break;
      }
      PlaySound(WindowSound::Decision);
      Leave();
      SaveScene.SaveMode = false;
      system.CurrentScene = SceneSaveFile;
      break;
    case 2:
      PlaySound(WindowSound::Decision);
      system.FadeOutMusic(400);
      FadeOut(4);
      if (CloseRequest) CloseRequest();
      break;
    default:
      break;
  }
}

void TLcfTitleScene::Draw() {
  TGlintBoard& screen = Screen();
  if (Services.System) {
    const TGlintPaletteEntry back = Services.System->BackgroundColor();
    screen.FillRect(Rect(0, 0, ScreenWidth, ScreenHeight), back.Red, back.Green, back.Blue);
  } else {
    screen.Clear();
  }
  // The picture is skipped in test play with the title hidden, and whenever no picture was loaded
  // (width 0).
  if (!(TestPlay && !ShowTitle) && TitleSheet.Width > 0) screen.Draw(0, 0, TitleSheet, TitleSheet.GetRect());
  CommandWindow.Draw();
}
