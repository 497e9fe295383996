/*
 * Runs the field scene frame by frame. Update advances common events, map characters, the message
 * window, party timers, screen effects, pictures, the map interpreter and the panorama. It then
 * carries out a pending teleport and either keeps or fades out of a scene switch made during the
 * frame. Draw layers the map, weather, pictures, battle animation, message window, timers and the
 * screen frame. Teleports are first stored in fields and only performed outside character updates,
 * which the UpdatingCharacters flag marks. Battles, the inn, game over, shops, name input and the
 * save menu go out through CurrentScene or the Pass callbacks.
 */
#include "scenes/LS_Field.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "input/MultiInput.h"
#include "resources/GR_Assets.h"
#include "resources/GR_System.h"
#include "scenes/MessageWindow.h"
#include "state/LGD_CmnEvent.h"
#include "state/LGD_Map.h"
#include "state/LGD_Panorama.h"
#include "state/LGD_Party.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Screen.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"

namespace {
// The first bytes of a file ("" when it cannot be read).
std::string FileHead(const std::string& path, size_t count) {
  // A path that cannot be opened leaves the stream failed, so the read yields nothing and gcount
  // is 0.
  std::ifstream in(path, std::ios::binary);
  std::string head(count, '\0');
  in.read(head.data(), static_cast<std::streamsize>(count));
  // The string shrinks to the bytes actually read, so a 2-byte file asked for 4 gives 2 characters
  // and an unreadable one gives "". The max with 0 keeps a negative count away from the unsigned
  // cast.
  head.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
  return head;
}

// Transitions of the system state: teleport erase and show, battle-start erase.
constexpr int kTeleportErase = 0, kTeleportShow = 1, kBattleStartErase = 2;
// System sound index passed to SystemSound when a battle starts.
constexpr int kBattleStartSound = 4;

// The party info's members (or the database's starting party).
TPartyMembers* Members(TGameContext& context) {
  // The context's own member list wins; otherwise the party object's list, and nullptr when there
  // is neither, so every caller checks the result.
  if (context.Members) return context.Members;
  return context.Party ? &context.Party->Members() : nullptr;
}
}  // namespace

TLcfFieldScene::TLcfFieldScene(TGameContext& context, TEventInterpreter& interpreter)
    : Context(context), Interpreter(interpreter) {
  // Starts from the same cleared state as a later Reset, so the first Update fades in.
  Reset();
}

TLcfFieldScene::~TLcfFieldScene() = default;

// Clears the frame flags and any stored teleport. Battle, LastBattleResult and ReportedScenes are
// kept across resets.
void TLcfFieldScene::Reset() {
  TLcfScene::Reset();
  Started = 0;
  TeleportRequested = 0;
  TeleportMap = TeleportX = TeleportY = 0;
  ForceDraw = 0;
  TeleportDirection = 0;
}

// Without a Log callback, messages go to standard error with a fixed prefix.
void TLcfFieldScene::Report(const std::string& message) {
  if (Log)
    Log(message);
  else
    std::cerr << "tassel: " << message << "\n";
}

// Used before a teleport or battle so no message stays open; does nothing without a message
// window.
void TLcfFieldScene::CloseMessageAtOnce() {
  if (Context.MessageWindow) Context.MessageWindow->Close();
}

TFieldLook TLcfFieldScene::Look() const {
  // With no system the counter is 0. The screen's look is taken at that counter, and then its
  // Counter and Panorama fields are overwritten.
  const uint32_t counter = Context.System ? Context.System->Frames() : 0;
  TFieldLook look = Context.Screen ? Context.Screen->Look(counter) : TFieldLook();
  look.Counter = counter;
  look.Panorama = Context.Panorama;
  return look;
}

// ---------------------------------------------------------------- the frame

void TLcfFieldScene::Update() {
  TLcfgSystem& system = Context.Sys();
  TLcfgMap& map = Context.CurrentMap();
  TLcfMessageWindow* window = TheHost().MessageWindow();
  // The first frame after Reset fades in over 10 steps. Clearing Started at a scene change makes a
  // later return to the field fade in again.
  if (!Started) {
    FadeIn(10);
    Started = 1;
  }
  // A closing window lets the next message open with its animation again.
  if (window && window->ClosingStep() > 0) window->AlreadyShown = false;

  // Clearing every Updated flag first lets each character skip its own Update when another
  // character's move test already ran it this frame.
  for (int i = 0; i < map.CharacterCount(); ++i)
    if (TLcfgCharacter* character = map.CharacterAt(i)) character->Updated = 0;
  // While this is true, PerformTeleport returns early, so a teleport a parallel script asks for
  // waits until after the loop.
  UpdatingCharacters = true;
  try {
    if (Context.CommonEvents)
      for (size_t i = 0; i < Context.CommonEvents->Count(); ++i) Context.CommonEvents->ItemAt(i)->Update();
    // Events in list order, the party, then the vehicles on this map. A character that
    // another's move test updated already in this frame does nothing.
    for (int i = 0; i < map.CharacterCount(); ++i)
      if (TLcfgCharacter* character = map.CharacterAt(i)) character->Update();
  } catch (...) {
    // The flag is cleared before rethrowing, so an exception cannot leave teleports blocked on
    // later frames.
    UpdatingCharacters = false;
    throw;
  }
  UpdatingCharacters = false;
  if (window) window->Update();
  if (TPartyMembers* members = Members(Context)) members->UpdateTimers();
  if (Context.Screen) Context.Screen->Update();
  if (Context.Pictures) Context.Pictures->UpdateAll();
  if (Context.MapScripter) Interpreter.RunMapFrame(*Context.MapScripter);
  if (Context.Panorama) Context.Panorama->AutoScroll();
  // The teleport runs here, after all characters have updated, because entering a map replaces the
  // event list they were iterating.
  PerformTeleport();
  // At closing step 7, ForceDraw makes DrawsWhileLagging report true, so the next Draw is not
  // skipped; Draw clears the flag again.
  if (window && window->ClosingStep() == 7) ForceDraw = 1;

  // Something changed the scene during the frame. LeaveForMissingScene may set it back to the
  // field; the field fades out and clears Started only if the switch still stands.
  if (system.CurrentScene != SceneField) {
    LeaveForMissingScene();
    if (system.CurrentScene != SceneField) {
      FadeOut(10);
      Started = 0;
    }
  } else if (Context.TestPlay && TheHost().IsKeyDown(Platform::VK::F9)) {
    system.CurrentScene = SceneDebug;
    LeaveForMissingScene();
  }
}

// A scene this program does not have yet (the menu, a shop, name input, saving, the
// debug scene) is not entered: play goes on in the field, with one line per scene.
void TLcfFieldScene::LeaveForMissingScene() {
  TLcfgSystem& system = Context.Sys();
  const int scene = system.CurrentScene;
  // The field, the title, game over and any scene the host has are left as they are.
  if (scene == SceneField || scene == SceneTitle || scene == SceneGameOver || TheHost().HasScene(scene))
    return;
  // insert reports true only the first time, so each missing scene is reported once for the life
  // of this object.
  if (ReportedScenes.insert(scene).second)
    Report("scene " + std::to_string(scene) + " does not exist yet: the field goes on");
  system.CurrentScene = SceneField;
}

void TLcfFieldScene::Draw() {
  // Clearing here ends the forced draw that Update set for a closing message window.
  ForceDraw = 0;
  TGlintBoard& board = Screen();
  board.Clear();
  const TFieldLook look = Look();
  // The panorama under the cells the lower tiles leave open, tiles below characters,
  // characters by layer (the party's level row by row), tiles above characters,
  // characters above, the flying airship.
  Context.CurrentMap().DrawField(board, look);
  if (Context.Screen) Context.Screen->DrawWeather(board);
  if (Context.Pictures) Context.Pictures->DrawAll(board, Context.Screen);
  if (Context.Screen) Context.Screen->DrawAnimation(board);
  TLcfMessageWindow* window = TheHost().MessageWindow();
  if (window) window->Draw();
  if (TLcfSystemGraphic* graphic = Context.SystemGraphic) {
    if (TPartyMembers* members = Members(Context)) {
      // Both timers are drawn at y 4, or at y 220 while a message window has a sheet and
      // MessagePosition is 0. Timer 0 is drawn at x 4 and timer 1 at x 276.
      const bool messageOnTop = window && window->HasSheet() && Context.Sys().MessagePosition == 0;
      const int y = messageOnTop ? 220 : 4;
      if (members->TimerShown(0)) graphic->DrawTimer(board, 4, y, members->TimerFramesLeft(0));
      if (members->TimerShown(1)) graphic->DrawTimer(board, 276, y, members->TimerFramesLeft(1));
    }
    // The whole-screen frame is drawn last, over everything else, when the database asks for it.
    if (Context.DataBase && Context.DataBase->System.FrameWholeScreen) graphic->DrawScreenFrame(board);
  }
}

// ---------------------------------------------------------------- teleports

void TLcfFieldScene::RequestTeleport(int32_t mapId, int32_t x, int32_t y, int32_t direction) {
  // Only records the request. A second request before PerformTeleport runs overwrites the first.
  TeleportRequested = 1;
  TeleportMap = mapId;
  TeleportX = x;
  TeleportY = y;
  TeleportDirection = direction;
}

void TLcfFieldScene::PerformTeleport() {
  TLcfgParty& party = Context.TheParty();
  // Returns with the request still set while nothing is asked for, the party is unboarding, or
  // characters are mid-update, so a later call carries it out.
  if (!TeleportRequested || party.Unboarding || UpdatingCharacters) return;
  CloseMessageAtOnce();
  TLcfgSystem& system = Context.Sys();
  TGlintBoard& screen = Screen();
  // An already dark screen (brightness at or below 0) is neither erased nor shown again, and stays
  // dark after the teleport.
  const bool erased = screen.Brightness <= 0;
  const uint8_t erase = system.Transition(kTeleportErase);
  // The screen is erased only when it is visible and the system's erase transition is not None;
  // the party's animation is stopped first.
  if (!erased && erase != Transition::None) {
    party.StopAnimation();
    EraseScreen(erase);
  }
  // Loops because UpdateEventsOnce can run an event that requests another teleport. For example,
  // arriving on map B, whose auto event sends the party to map C, takes a second pass before the
  // screen is shown.
  while (TeleportRequested) {
    TeleportRequested = 0;
    const int32_t before = party.MapId;
    party.SetPosition(TeleportMap, TeleportX, TeleportY);
    // Same-map teleports keep the flash, pictures and battle animation; only a changed MapId
    // clears them.
    if (party.MapId != before) {
      // A new map stops the screen's flash, erases the pictures and ends the battle
      // animation on the map.
      if (Context.Screen) {
        // A flash with zero strength and zero frames replaces whatever flash was running.
        Context.Screen->StartFlash(0, 0, 0, 0, 0, TLcfgScreen::fmOnce);
        Context.Screen->StopAnimation();
      }
      if (Context.Pictures) Context.Pictures->EraseAll();
    }
    // The party's animation is stopped whenever the screen is fully dark, including a screen
    // erased just above.
    if (screen.Brightness == 0) party.StopAnimation();
    // Direction 1 to 4 maps to MoveDirection 0 to 3, so 3 (down) becomes 2. A direction of 0 or
    // anything outside 1 to 4 keeps the party's facing.
    if (TeleportDirection >= 1 && TeleportDirection <= 4) {
      party.MoveDirection = static_cast<uint8_t>(TeleportDirection - 1);
      party.UpdateFacing();
    }
    UpdateEventsOnce();
    // Lets the host handle pending messages between teleport passes.
    TheHost().Display().ProcessMessages();
  }
  // Shows the screen with the teleport-show transition only when this call found the screen
  // visible.
  if (!erased) ShowScreen(system.Transition(kTeleportShow));
}

// Clears Updated only on map events, not the party or vehicles, then runs common events and map
// events once with UpdatingCharacters set. A teleport requested inside is picked up by the next
// pass of PerformTeleport's loop.
void TLcfFieldScene::UpdateEventsOnce() {
  TLcfgMap& map = Context.CurrentMap();
  for (size_t i = 0; i < map.Events.Count(); ++i) map.Events.ItemAt(i)->Updated = 0;
  UpdatingCharacters = true;
  try {
    if (Context.CommonEvents)
      for (size_t i = 0; i < Context.CommonEvents->Count(); ++i) Context.CommonEvents->ItemAt(i)->Update();
    for (size_t i = 0; i < map.Events.Count(); ++i) map.Events.ItemAt(i)->Update();
  } catch (...) {
    UpdatingCharacters = false;
    throw;
  }
  UpdatingCharacters = false;
}

// ---------------------------------------------------------------- battles

void TLcfFieldScene::StartBattle(const TEncounterBattle& encounter) {
  // Resetting first returns ScreenWasErased to false, the one field not copied from the encounter.
  Battle = TBattleRequest();
  Battle.TroopId = encounter.TroopId;
  Battle.BackdropName = encounter.BackdropName;
  Battle.BattleTerrain = encounter.BattleTerrain;
  Battle.EscapeAllowed = encounter.EscapeAllowed;
  Battle.DefeatContinues = encounter.DefeatContinues;
  Battle.FirstStrike = encounter.FirstStrike;
  Battle.BackdropLayout = encounter.BackdropLayout;
  Battle.EventBattle = encounter.EventBattle;
  Battle.Condition = encounter.Condition;
  Battle.Result = encounter.Result;
  StartBattle();
}

// LastBattleResult is what BattleEscaped compares with 1. Result is only set for an event's
// battle, so random encounters just record the value.
void TLcfFieldScene::BattleReturned(int result) {
  LastBattleResult = result;
  if (Battle.Result) Battle.Result(result);
}

void TLcfFieldScene::StartBattle() {
  // Returns before any music or screen change; CurrentScene stays the field and the Result
  // callback is not called.
  if (!TheHost().HasScene(SceneBattle)) {
    // Without a battle scene the battle counts as won and play goes on.
    Report("battle with troop " + std::to_string(Battle.TroopId) + " taken as won (no battle scene yet)");
    return;
  }
  TLcfgSystem& system = Context.Sys();
  TLcfgParty& party = Context.TheParty();
  CloseMessageAtOnce();
  // Uses the teleport-erase transition to decide whether the party's animation stops.
  if (system.Transition(kTeleportErase) != Transition::None) party.StopAnimation();
  WaitFrameDraw();
  // The field's music is saved in PreBattleMusic before it is stopped.
  system.PreBattleMusic.Assign(system.CurrentMusic);
  system.StopMusic();
  system.PlaySound(system.SystemSound(kBattleStartSound));
  TLcfMusic music;
  music.Assign(system.BattleMusic());
  // FadeTime 0 starts the battle music at full volume at once.
  music.FadeTime = 0;
  system.PlayMusic(music);
  system.FaceName.clear();
  system.LoadFace();
  // Records whether the screen was already dark; only a visible screen gets the flash before the
  // erase.
  Battle.ScreenWasErased = Screen().Brightness == 0;
  if (!Battle.ScreenWasErased) Flash();
  EraseScreen(system.Transition(kBattleStartErase));
  system.CurrentScene = SceneBattle;
  // The condition is rolled after the scene switch but before PassBattle, so the battle scene
  // receives the final value.
  RollSpecialCondition();
  if (PassBattle) PassBattle(Battle);
}

void TLcfFieldScene::RollSpecialCondition() {
  // A condition already set by the encounter is kept. A terrain below 1, an unknown terrain or no
  // database leaves Condition at 0.
  if (Battle.Condition != 0 || Battle.BattleTerrain < 1 || !Context.DataBase) return;
  const TLcfGroundItem* terrain = Context.DataBase->Terrains.Find(Battle.BattleTerrain);
  if (!terrain) return;
  TGameRandom& random = Context.Rand();
  const int32_t chances[4] = {terrain->InitiativeChance, terrain->BackAttackChance, terrain->SurroundChance,
                              terrain->PincerChance};
  // Bits 0 to 3 of SpecialFlags enable the four chances in array order, and the first enabled roll
  // that succeeds wins. For example, flags 0b0101 with chances 30 and 10 give condition 1 on a
  // roll below 30; otherwise condition 3 on a roll below 10; otherwise 0.
  for (int k = 0; k < 4; ++k)
    if ((terrain->SpecialFlags & (1 << k)) && random.Int(100) < chances[k]) {
      Battle.Condition = k + 1;
      return;
    }
}

// ---------------------------------------------------------------- inn and game over

void TLcfFieldScene::RunInn() {
  TLcfgSystem& system = Context.Sys();
  TLcfMusic kept;
  // The current music is copied so it can restart after the inn tune.
  kept.Assign(system.CurrentMusic);
  system.FadeOutMusic(800);
  if (Context.MessageWindow) Context.MessageWindow->StartClose();
  Context.TheParty().StopAnimation();
  FadeOut(3);
  TLcfMusic inn;
  inn.Assign(system.InnMusic());
  inn.FadeTime = 0;
  system.PlayMusic(inn);
  // Members recover while the screen is dark.
  if (TPartyMembers* members = Members(Context)) members->RecoverAll();
  // Waits up to 600 frames, ending early when audio reports the inn music stopped or played
  // through. Without Audio it always waits the full 600.
  for (int frame = 0; frame < 600 && !(Context.Audio && Context.Audio->MusicStoppedOrPlayedThrough());
       ++frame) {
    Present();
    Wait();
  }
  // The saved field music restarts with no fade.
  kept.FadeTime = 0;
  system.PlayMusic(kept);
  FadeIn(3);
}

void TLcfFieldScene::CheckGameOver() {
  TPartyMembers* members = Members(Context);
  // Does nothing without members, with an empty party, or while anyone is alive; an empty party is
  // never game over.
  if (!members || members->Count() == 0 || members->AnyAlive()) return;
  TLcfgSystem& system = Context.Sys();
  // The message window is only waited for when game over comes from the field.
  if (system.CurrentScene == SceneField) {
    if (Context.MessageWindow) Context.MessageWindow->StartClose();
    // At most a second: a window that never closes must not hold the game.
    for (int frame = 0; frame < 60 && Context.MessageWindow && Context.MessageWindow->HasSheet(); ++frame) {
      // The loop tests the context's window but updates the host's window.
      if (TLcfMessageWindow* window = TheHost().MessageWindow()) window->Update();
      WaitFrameDraw();
    }
  }
  TLcfMusic music;
  music.Assign(system.GameOverMusic());
  music.FadeTime = 0;
  system.PlayMusic(music);
  // The scene switches before the fade-out, so the next frame belongs to the game-over scene.
  system.CurrentScene = SceneGameOver;
  FadeOut(3);
}

// ---------------------------------------------------------------- what others ask

bool TLcfFieldScene::InterpreterRunning() const {
  // False when no map interpreter exists.
  return Context.MapScripter && Context.MapScripter->IsRunning();
}

void TLcfFieldScene::FlashScreen(int red, int green, int blue, int strength, int frames) {
  // Does nothing without a screen; the flash always plays once.
  if (Context.Screen) Context.Screen->StartFlash(red, green, blue, strength, frames, TLcfgScreen::fmOnce);
}

void TLcfFieldScene::DisplayMoved() {
  // Moves the panorama along with the map display.
  if (Context.Panorama) Context.Panorama->FollowMap();
}

bool TLcfFieldScene::CommonEventReady() const {
  // True when the common events report an auto-start event ready.
  return Context.CommonEvents && Context.CommonEvents->FirstAutoStartReady() != nullptr;
}

// ---------------------------------------------------------------- scenes that scripts start

void TLcfFieldScene::PrepareShop(const TScriptShop& shop) {
  // Without a PassShop callback the request is dropped and play goes on.
  if (PassShop) PassShop(shop);
}

void TLcfFieldScene::PrepareNameInput(int32_t actor, int32_t page, bool keepName) {
  if (PassNameInput) PassNameInput(TNameRequest{actor, page, keepName});
}

void TLcfFieldScene::PrepareSaveMenu() {
  if (PassSaveMenu) PassSaveMenu();
}

bool TLcfFieldScene::ScreenErased() const {
  // Screen() is not const, hence the cast. Without a scene host the screen counts as not erased.
  return SceneHost() && const_cast<TLcfFieldScene*>(this)->Screen().Brightness <= 0;
}

void TLcfFieldScene::ReturnToTitle() {
  // Returns to the title by throwing EGlintDrawReset, which unwinds out of the current frame.
  throw EGlintDrawReset();
}

void TLcfFieldScene::PlayMovie(const std::string& name, int x, int y, int width, int height) {
  TLcfgSystem& system = Context.Sys();
  // Wave music shares the sound device with the movie's sound: it stops first.
  if (Context.Assets && !system.CurrentMusic.Name.empty()) {
    const std::string file =
        Context.Assets->Lookup().Find(system.CurrentMusic.Name, "Music", TAssetKind::Music);
    // Only a music file whose first four bytes are "RIFF" stops the music. A file that cannot be
    // found or read gives "" and the music continues.
    if (!file.empty() && FileHead(file, 4) == "RIFF") system.FadeOutMusic(0);
  }
  if (Context.Assets && SceneHost()) {
    Context.Assets->PlayMovie(TheHost().Display(), name, x, y, width, height);
    // Input is refreshed once after the movie returns.
    if (Context.Input) Context.Input->Update();
  }
}

bool TLcfFieldScene::TestPlayAbortHeld() const {
  // F10 counts only in test play with a scene host.
  return Context.TestPlay && SceneHost() && SceneHost()->IsKeyDown(Platform::VK::F10);
}
