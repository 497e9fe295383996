#pragma once
// What the run-time state reaches beyond each object: the game's data, the program's
// services and the other state objects. The owner of the state (the running game, or a
// test) fills one in and hands it to every state object it creates, so that nothing in
// the state layer is global and a test builds exactly the world it needs.
//
// A new state object adds its pointer here; objects ask the accessors, which fail with
// an assertion when the owner has not provided what they need.

#include <string>

#include "base/Errors.h"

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
class TLcfgScripter;
class TLcfgBaseScripter;
class TLcfgCommonEvent;
class TMultiInput;

// The interpreter library's side of the parallel scripts that events own.
class TScriptRunner {
 public:
  virtual ~TScriptRunner() = default;
  // One frame of a parallel script.
  virtual void RunParallel(TLcfgBaseScripter& scripter) = 0;
};

struct TGameContext {
  // The game's data, read at start; StoredMap holds the current map's file.
  const TLcfDataBase* DataBase = nullptr;
  const TLcfMapTree* MapTree = nullptr;
  TLcfMap* StoredMap = nullptr;
  std::string GameFolder;  // with a trailing '/'

  // Services of the program.
  TGameRandom* Random = nullptr;
  TSystemAudio* Audio = nullptr;  // nullptr: nothing sounds
  TGameAssets* Assets = nullptr;  // pictures, music, sounds and movies by name, with stand-ins
  TMultiInput* Input = nullptr;
  TScriptRunner* Scripts = nullptr;  // nullptr: parallel scripts do not run

  // The run-time state objects.
  TLcfgSystem* System = nullptr;
  TLcfgMap* Map = nullptr;
  TLcfgScripter* MapScripter = nullptr;
  TLcfgCommonEvent* CommonEvents = nullptr;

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

 private:
  template <class T>
  static T& Need(T* object) {
    if (!object) RaiseAssertion("GameContext", __LINE__);
    return *object;
  }
};
