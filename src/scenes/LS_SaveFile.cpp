/*
 * Shows the save or load screen as fifteen slot windows, three in view at a time. Starting the
 * scene reads every slot's header into its window and picks the first selected slot. Each update
 * then eases the scroll, moves the selection, and on Decision either saves, or checks and loads
 * the chosen slot. Drawing places each window from TopSlot and the scroll offset, then covers the
 * strips around the list with the background colour and blinks the scroll arrows. Leaving sets the
 * system's CurrentScene, and after a load the ResumeField callback takes over.
 */
#include "scenes/LS_SaveFile.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "database/LD_DataBase.h"
#include "resources/GR_Assets.h"
#include "state/LGD_System.h"
#include "state/SaveData.h"

namespace {
// Vocabulary entries of the screen.
constexpr int kLevelShort = 128, kHpShort = 129, kSavePrompt = 146, kLoadPrompt = 147, kFileWord = 148;

std::string Term(const TGameContext& context, int chunk) {
  // Gives "" when no database is loaded, so the windows still set up with empty labels.
  return context.DataBase ? context.DataBase->Vocabulary.Term(chunk) : std::string();
}

std::string Formatted(const char* format, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
}  // namespace

// ---------------------------------------------------------------- slot window

void TLcfSaveFileWindow::Setup(int32_t slot, TLcfgSaveData& saves, const TGameContext& context,
                               bool saveMode) {
  Slot = slot;
  TLcfWindow::Setup(0, 0, 320, 64, false);
  ItemCount = 1;
  const std::string file = Term(context, kFileWord);
  // Makes the cursor as wide as the file word plus its number, at 6 pixels a byte: a 4-byte word
  // gives 39.
  ItemWidth = 6 * static_cast<int32_t>(file.size()) + 15;
  Refresh();
  saves.LoadSlotHeader(slot);
  const TLcfgSaveHeader& header = saves.Header;
  SaveTime = header.SaveTime;
  // In load mode an unused slot's label uses colour 3 rather than 0; in save mode every slot uses
  // 0.
  DrawText(8, 8, file + '\x01' + Formatted("%2d", slot), IsUsed() || saveMode ? 0 : 3, true);
  // Faces are cleared before the used-slot check, so a slot reused for an empty save shows no
  // faces from an earlier setup.
  for (TGlintSheet& face : Faces) {
    face.SetSize(48, 48);
    face.Clear();
    face.Transparent = true;
  }
  if (!IsUsed()) return;
  DrawText(8, 24, header.LeaderName, 0, true);
  DrawText(8, 40, Term(context, kLevelShort), 1, true);
  DrawText(20, 40, Formatted("%2d", header.LeaderLevel), 0, true);
  DrawText(50, 40, Term(context, kHpShort), 1, true);
  DrawText(62, 40, Formatted("%3d", header.LeaderHp), 0, true);
  for (int i = 0; i < TLcfgSaveHeader::Faces; ++i) {
    const std::string& name = header.MemberFaceName(i);
    const int32_t index = std::clamp(header.MemberFaceIndex(i), 0, 15);
    if (name.empty() || !context.Assets) continue;
    // A face that cannot be loaded leaves its place empty.
    try {
      context.Assets->LoadPicture(Faces[i], "FaceSet", name, TStandIn::Nothing, 48 * (index % 4),
                                  48 * (index / 4));
    } catch (const EGameError&) {
      Faces[i].Clear();
    }
    Faces[i].Transparent = true;
  }
}

void TLcfSaveFileWindow::Draw() {
  TLcfWindow::Draw();
  // Faces are only drawn once OpenStep has reached 8, and only those with a loaded width.
  if (!HasSheet() || !Services.Screen || OpenStep != 8) return;
  for (int k = 0; k < 4; ++k)
    if (Faces[k].Width > 0) Services.Screen->Draw(X + 96 + 56 * k, Y + 8, Faces[k], Faces[k].GetRect());
}

// ---------------------------------------------------------------- the scene

TLcfSaveFileScene::TLcfSaveFileScene(TGameContext& context, TLcfgSaveData& saves, TWindowServices& services)
    : Help(services), Context(context), Saves(saves), Services(services) {
  for (auto& slot : Slots) slot = std::make_unique<TLcfSaveFileWindow>(services);
}

TLcfSaveFileScene::~TLcfSaveFileScene() = default;

int32_t TLcfSaveFileScene::LatestSlot(const std::array<double, 15>& times) {
  int32_t latest = 1;
  double best = 0;
  // A strictly greater comparison keeps the first of equal times: times of 5.0 at slots 3 and 7
  // give 3. If no time is above 0, the result stays 1.
  for (int32_t i = 0; i < 15; ++i)
    if (times[i] > best) {
      best = times[i];
      latest = i + 1;
    }
  return latest;
}

void TLcfSaveFileScene::Reset() {
  TLcfScene::Reset();
  Started = 0;
  FrameCounter = 0;
  ScrollOffset = 0;
  Help.Close();
  for (auto& slot : Slots) slot->Close();
}

void TLcfSaveFileScene::PlaySound(int which) {
  if (Context.System) Context.System->PlaySound(Context.System->SystemSound(which));
}

void TLcfSaveFileScene::Start() {
  Screen().Clear();
  Present();
  Help.Setup(0, 0, 320, 32, false);
  Help.SetText(Term(Context, SaveMode ? kSavePrompt : kLoadPrompt));
  Help.Refresh();
  std::array<double, 15> times{};
  for (int32_t i = 0; i < 15; ++i) {
    Slots[i]->Setup(i + 1, Saves, Context, SaveMode);
    times[i] = Slots[i]->SaveTime;
  }
  // Saving opens on the last slot saved, clamped to 1..15; loading opens on the newest file.
  Selected = SaveMode ? std::clamp(Context.Sys().LastSaveSlot, 1, 15) : LatestSlot(times);
  // Places the selection as the lowest of the three visible slots where possible: Selected 9 shows
  // 7 to 9, Selected 1 shows 1 to 3 and 15 shows 13 to 15.
  TopSlot = std::clamp(Selected - 2, 1, 13);
  FrameCounter = 0;
  ScrollOffset = 0;
  TLcfSaveFileWindow& current = *Slots[Selected - 1];
  current.SetActive(true);
  current.SetInputEnabled(true);
  Started = 1;
  FadeIn(20);
}

void TLcfSaveFileScene::Leave() {
  FadeOut(20);
  Screen().Clear();
  Present();
  Started = 0;
  Help.Close();
  for (auto& slot : Slots) slot->Close();
  FrameCounter = 0;
  ScrollOffset = 0;
}

void TLcfSaveFileScene::Move(int32_t to) {
  PlaySound(WindowSound::Cursor);
  TLcfSaveFileWindow& old = *Slots[Selected - 1];
  old.SetInputEnabled(false);
  old.SetActive(false);
  old.DrawCell(0, false);
  Selected = to;
  TLcfSaveFileWindow& next = *Slots[Selected - 1];
  next.SetActive(true);
  next.SetInputEnabled(true);
  // Scrolls one slot when the selection leaves the view. The offset starts a full slot back, so
  // the windows first appear where they stood and slide into place as Update brings the offset to
  // 0.
  if (Selected - 3 >= TopSlot) {
    ++TopSlot;
    ScrollOffset = -SlotHeight;
  } else if (Selected < TopSlot) {
    --TopSlot;
    ScrollOffset = SlotHeight;
  }
}

void TLcfSaveFileScene::Refuse(const std::string& help, const std::string& reason) {
  PlaySound(WindowSound::Buzzer);
  // A reason goes to Report when it is set, otherwise to standard error; the help line then shows
  // the short message in its place.
  if (Report)
    Report(reason);
  else
    std::cerr << "tassel: " << reason << "\n";
  Help.SetText(help);
  Help.Refresh();
}

void TLcfSaveFileScene::Decide() {
  const int32_t slot = Selected;
  if (SaveMode) {
    // A failed write keeps the old file and the counters: the player stays here.
    try {
      Saves.SaveSlot(slot);
    } catch (const EGameError& error) {
      Refuse("The game could not be saved.", error.what());
      return;
    }
    PlaySound(WindowSound::Decision);
    Leave();
    Context.Sys().CurrentScene = ReturnToMenu ? SceneMenu : SceneField;
    return;
  }
  if (!Slots[slot - 1]->IsUsed()) {
    PlaySound(WindowSound::Buzzer);
    return;
  }
  // Checked before the screen is left: a file that went away or cannot be read keeps
  // the player on this screen with the list read again.
  try {
    if (!Saves.CheckSlot(slot)) {
      PlaySound(WindowSound::Buzzer);
      // Clearing Started makes the next Update run Start again, which re-reads every slot's
      // header.
      Started = 0;
      return;
    }
  } catch (const EGameError& error) {
    Refuse("This file cannot be loaded.", error.what());
    return;
  }
  PlaySound(WindowSound::Decision);
  // The order matters: the music fades while the screen fades, the 48 and 16 waits let it end
  // before it stops, and only then is the slot loaded and the field resumed.
  Context.Sys().FadeOutMusic(800);
  Leave();
  for (int i = 0; i < 48; ++i) Wait();
  Context.Sys().StopMusic();
  for (int i = 0; i < 16; ++i) Wait();
  Saves.LoadSlot(slot);
  Context.Sys().CurrentScene = SceneField;
  Context.Sys().CurrentMusic.Name.clear();
  if (ResumeField) ResumeField();
}

void TLcfSaveFileScene::Update() {
  if (!Started) Start();
  Help.Update();
  for (auto& slot : Slots) slot->Update();
  ++FrameCounter;
  // Moves the offset 8 pixels toward 0 each frame, so a 64-pixel scroll takes 8 frames; selection
  // keys are ignored until it ends.
  ScrollOffset = ScrollOffset > 0 ? std::max(ScrollOffset - 8, 0) : std::min(ScrollOffset + 8, 0);
  const TMultiInput& input = TheHost().Input();
  if (ScrollOffset == 0) {
    if (input.IsRepeated(InputButton::Down) && Selected < 15) {
      Move(Selected + 1);
    } else if (input.IsRepeated(InputButton::Up) && Selected > 1) {
      Move(Selected - 1);
    }
  }
  if (input.IsPressed(InputButton::Decision)) {
    Decide();
  } else if (input.IsPressed(InputButton::Cancel)) {
    PlaySound(WindowSound::Cancel);
    Leave();
    // Cancel in save mode goes back to where the screen was opened from; in load mode it goes to
    // the title.
    Context.Sys().CurrentScene = SaveMode ? (ReturnToMenu ? SceneMenu : SceneField) : SceneTitle;
  }
}

void TLcfSaveFileScene::Draw() {
  TGlintBoard& screen = Screen();
  for (int32_t i = 1; i <= 15; ++i) {
    TLcfSaveFileWindow& slot = *Slots[i - 1];
    slot.X = 0;
    // For example, after a move down TopSlot is 2 and the offset is -64, so slot 2 is drawn at 40
    // + 0 + 64 = 104, its old place. Windows wholly above or below the screen are skipped.
    slot.Y = FirstY + SlotHeight * (i - TopSlot) - ScrollOffset;
    if (slot.Y > -SlotHeight && slot.Y < ScreenHeight) slot.Draw();
  }
  Help.Draw();
  if (!Services.System) return;
  TLcfSystemGraphic& graphic = *Services.System;
  const TGlintPaletteEntry back = graphic.BackgroundColor();
  // These bands are painted after the slots so that windows scrolling past the list's edges are
  // hidden under them.
  screen.FillRect(Rect(0, 32, 320, 40), back.Red, back.Green, back.Blue);
  screen.FillRect(Rect(0, 232, 320, 240), back.Red, back.Green, back.Blue);
  // The arrows show for 20 frames and hide for 20. The up arrow needs slots above the view and the
  // down arrow needs slots below it.
  if ((FrameCounter / 20) % 2 == 0) {
    if (TopSlot > 1) graphic.DrawUpArrow(screen, 152, 32);
    if (TopSlot < 13) graphic.DrawDownArrow(screen, 152, 232);
  }
}
