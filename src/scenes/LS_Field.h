#pragma once
// The field: exploring maps. Each frame advances the whole field world in a fixed order
// (common events, characters, message window, timers, screen effects, pictures, the map
// interpreter, the panorama, a pending teleport) and draws the map, its characters and
// the overlays in a fixed layering. It also owns the field procedures others call:
// teleporting the party, starting a battle, the inn and the game-over check.
//

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "interpreter/LGD_Scripter.h"
#include "scenes/GameScenes.h"
#include "state/GameContext.h"
#include "state/LGD_Character.h"

// What the battle scene starts from; the field fills it before it switches scenes.
struct TBattleRequest {
  int32_t TroopId = 0;
  std::string BackdropName;
  int32_t BattleTerrain = 0;
  bool EscapeAllowed = true;
  bool DefeatContinues = false;
  bool FirstStrike = false;
  int32_t Condition = 0;  // special condition: 0 none, 1..4 from the terrain's chances
  bool ScreenWasErased = false;
  int32_t BackdropLayout = 0;
  bool EventBattle = false;
  std::function<void(int)> Result;  // an event's battle: where its outcome goes
};

// What a script's name input leaves for its scene.
struct TNameRequest {
  int32_t ActorId = 0;
  int32_t Page = 0;
  bool KeepName = false;
};

class TLcfFieldScene : public TLcfScene, public TFieldServices, public TScriptHost {
 public:
  uint8_t Started = 0;
  uint8_t TeleportRequested = 0;
  int32_t TeleportMap = 0, TeleportX = 0, TeleportY = 0;
  uint8_t ForceDraw = 0;
  int32_t TeleportDirection = 0;  // 0 keep, 1 up, 2 right, 3 down, 4 left

  TBattleRequest Battle;
  // Where the field's messages go (a battle or scene it cannot start yet); stderr when unset.
  std::function<void(const std::string&)> Log;
  // Hands a starting battle's parameters to the battle scene (after the special condition
  // was rolled).
  std::function<void(const TBattleRequest&)> PassBattle;
  // Hand a script's shop, name input and save menu to their scenes (set by the owner
  // of those scenes; a scene the game lacks is not entered and play goes on).
  std::function<void(const TScriptShop&)> PassShop;
  std::function<void(const TNameRequest&)> PassNameInput;
  std::function<void()> PassSaveMenu;

  TLcfFieldScene(TGameContext& context, TEventInterpreter& interpreter);
  ~TLcfFieldScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;
  bool DrawsWhileLagging() const override { return ForceDraw != 0; }

  void RequestTeleport(int32_t mapId, int32_t x, int32_t y, int32_t direction) override;
  // Carries out a requested teleport. Asked for while the characters update (a parallel
  // script), it waits for the end of the frame: entering a map replaces the events.
  void PerformTeleport() override;
  // Every common event and map event once (after a teleport and a return to the field).
  void UpdateEventsOnce();
  // Starts the battle of `Battle`: music, screen, then the battle scene.
  void StartBattle();
  void RunInn() override;
  void CheckGameOver() override;

  // What the characters ask of the field.
  bool InterpreterRunning() const override;
  bool CommonEventReady() const override;
  void DisplayMoved() override;
  void FlashScreen(int red, int green, int blue, int strength, int frames) override;
  void StartBattle(const TEncounterBattle& battle) override;

  // What the interpreter asks of it.
  bool TestPlayAbortHeld() const override;
  bool BattleEscaped() const override { return LastBattleResult == 1; }
  // How the last battle that returned to the field ended (-1 none yet).
  int LastBattleResult = -1;
  // A battle returned to the field: the event's battle hears its outcome.
  void BattleReturned(int result);
  void PrepareShop(const TScriptShop& shop) override;
  void PrepareNameInput(int32_t actor, int32_t page, bool keepName) override;
  void PrepareSaveMenu() override;
  bool ScreenErased() const override;
  void EraseScreenWith(int transition) override { EraseScreen(static_cast<uint8_t>(transition)); }
  void ShowScreenWith(int transition) override { ShowScreen(static_cast<uint8_t>(transition)); }
  void FadeOutForGameOver() override { FadeOut(3); }
  void ReturnToTitle() override;
  void PlayMovie(const std::string& name, int x, int y, int width, int height) override;

  TGameContext& Context;
  TEventInterpreter& Interpreter;

 private:
  bool UpdatingCharacters = false;
  std::set<int> ReportedScenes;

  void Report(const std::string& message);
  void CloseMessageAtOnce();
  void RollSpecialCondition();
  void LeaveForMissingScene();
  TFieldLook Look() const;
};
