#pragma once
// What the run-time state reaches beyond each object: the game's data, the program's
// services and the other state objects. The owner of the state (the running game, or a
// test) fills one in and hands it to every state object it creates, so that nothing in
// the state layer is global and a test builds exactly the world it needs.
//
// A new state object adds its pointer here; objects ask the accessors, which fail with
// an assertion when the owner has not provided what they need.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/Errors.h"
#include "state/PartyHost.h"

class TGameRandom;
class TSystemAudio;
class TGameAssets;
class TLcfDataBase;
class TLcfMapTree;
class TLcfMap;
class TLcfgSystem;
class TLcfgMap;
class TLcfMessagePool;
class IMessageWindow;
class TLcfgPlayer;
class TLcfgPartyInfo;
class TLcfgTeleport;
class TLcfgScripter;
class TLcfgBaseScripter;
class TLcfgCommonEvent;
class TMultiInput;
class TLcfgParty;
class TLcfgShip;
class TLcfSystemGraphic;
class TLcfgScreen;
class TLcfgPicture;
class TLcfgPanorama;

// The interpreter library's side of the parallel scripts that events own.
class TScriptRunner {
 public:
  virtual ~TScriptRunner() = default;
  // One frame of a parallel script.
  virtual void RunParallel(TLcfgBaseScripter& scripter) = 0;
};

// A random battle as the party's encounter check chooses it.
struct TEncounterBattle {
  int32_t TroopId = 0;
  std::string BackdropName;   // the battle background picture
  int32_t BattleTerrain = 0;  // terrain ID, 0 when the background came from an override
  int32_t BackdropLayout = 0;
  bool EscapeAllowed = true;
  bool DefeatContinues = false;
  bool FirstStrike = false;
  // An event's battle: its special condition, and where the outcome goes (0 victory,
  // 1 escape, 2 defeat, 3 aborted) when the battle returns to the field.
  bool EventBattle = false;
  int32_t Condition = 0;
  std::function<void(int)> Result;
};

// What the characters ask of the parts of the field that other units own: the map
// interpreter, the common events, the screen effects, the panorama and the battle
// start. The field scene answers it; these defaults describe a field where nothing
// else runs.
class TFieldServices {
 public:
  virtual ~TFieldServices() = default;
  virtual bool InterpreterRunning() const { return false; }
  // A common event would start automatically now.
  virtual bool CommonEventReady() const { return false; }
  // The whole screen flashes (colour 0..31, strength, frames).
  virtual void FlashScreen(int red, int green, int blue, int strength, int frames) {
    (void)red, (void)green, (void)blue, (void)strength, (void)frames;
  }
  // The display was set without scrolling: the panorama takes the new position.
  virtual void DisplayMoved() {}
  // A random encounter chose its troop: the field starts the battle.
  virtual void StartBattle(const TEncounterBattle& battle) { (void)battle; }
};

// The party's members as the field asks them: the party information and the actors
// answer it.
class TPartyMembers {
 public:
  virtual ~TPartyMembers() = default;
  virtual int Count() const = 0;
  // The first member's sheet as it looks now; false without members.
  virtual bool LeaderSprite(std::string& name, int32_t& index, int32_t& transparency) const = 0;
  // Terrain damage and healing of the member at a party position (0 first).
  virtual bool HasTerrainGuard(int position) const = 0;
  virtual void DamageNoKill(int position, int32_t amount) = 0;
  virtual void Heal(int position, int32_t amount) = 0;
  // One step of the party: the step counter, then every member's step effects.
  virtual void CountStep() = 0;
  virtual void RunStepEffects() = 0;
  // What page conditions ask.
  virtual bool HoldsItem(int32_t item) const = 0;
  virtual bool HasActor(int32_t actor) const = 0;
  virtual int32_t TimerFramesLeft(int which) const = 0;  // 0 timer 1, 1 timer 2
  // What the field asks: the timers' frame, whether a timer runs and is shown, the inn's
  // recovery of every member and whether anyone still stands.
  virtual void UpdateTimers() {}
  virtual bool TimerShown(int which) const {
    (void)which;
    return false;
  }
  virtual void RecoverAll() {}
  virtual bool AnyAlive() const { return true; }
};

struct TGameContext {
  // The game's data, read at start; StoredMap holds the current map's file.
  const TLcfDataBase* DataBase = nullptr;
  const TLcfMapTree* MapTree = nullptr;
  TLcfMap* StoredMap = nullptr;
  std::string GameFolder;  // with a trailing '/'
  bool TestPlay = false;   // test play: Ctrl lets the party walk through walls, no encounters

  // Services of the program.
  TGameRandom* Random = nullptr;
  TSystemAudio* Audio = nullptr;               // nullptr: nothing sounds
  TGameAssets* Assets = nullptr;               // pictures, music, sounds and movies by name, with stand-ins
  TMultiInput* Input = nullptr;                // nullptr: nothing is pressed
  TScriptRunner* Scripts = nullptr;            // nullptr: parallel scripts do not run
  TLcfSystemGraphic* SystemGraphic = nullptr;  // nullptr: no airship shadow
  TFieldServices* Field = nullptr;             // nullptr: nothing else runs on the field
  TPartyMembers* Members = nullptr;            // the party information, or a test's

  // The run-time state objects.
  TLcfgSystem* System = nullptr;
  TLcfgMap* Map = nullptr;
  TLcfgScripter* MapScripter = nullptr;
  TLcfgCommonEvent* CommonEvents = nullptr;
  TLcfgParty* Party = nullptr;
  std::array<TLcfgShip*, 3> Vehicles{};  // boat, ship, airship
  TLcfgPlayer* Players = nullptr;
  TLcfgPartyInfo* PartyInfo = nullptr;
  TLcfgTeleport* Teleports = nullptr;
  TLcfgScreen* Screen = nullptr;  // tint, flash, shake, weather, the map's animation
  TLcfgPicture* Pictures = nullptr;
  TLcfgPanorama* Panorama = nullptr;
  // What the party and the actors ask of objects others own; nullptr: the defaults.
  TPartyHost* PartyHost = nullptr;

  // The message window and its pool of queued lines (the pool is filled by battle
  // and level-up texts).
  IMessageWindow* MessageWindow = nullptr;
  TLcfMessagePool* MessagePool = nullptr;

  TGameRandom& Rand() const { return Need(Random); }
  const TLcfDataBase& Data() const { return Need(DataBase); }
  TLcfgSystem& Sys() const { return Need(System); }
  TLcfgMap& CurrentMap() const { return Need(Map); }
  IMessageWindow& Message() const { return Need(MessageWindow); }
  TLcfMessagePool& Pool() const { return Need(MessagePool); }
  TLcfgParty& TheParty() const { return Need(Party); }
  TPartyMembers& PartyMembers() const { return Need(Members); }
  // Vehicle kind 1 boat, 2 ship, 3 airship; nullptr for another kind or when absent.
  TLcfgShip* Vehicle(int kind) const { return kind >= 1 && kind <= 3 ? Vehicles[kind - 1] : nullptr; }
  TFieldServices& FieldServices() const { return Field ? *Field : NoField; }
  TLcfgPlayer& Actors() const { return Need(Players); }
  TLcfgPartyInfo& ThePartyInfo() const { return Need(PartyInfo); }
  TLcfgTeleport& TeleportList() const { return Need(Teleports); }
  TPartyHost& Host() const {
    static TPartyHost none;
    return PartyHost ? *PartyHost : none;
  }

 private:
  mutable TFieldServices NoField;

  template <class T>
  static T& Need(T* object) {
    if (!object) RaiseAssertion("GameContext", __LINE__);
    return *object;
  }
};
