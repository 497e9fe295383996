#pragma once
// The event interpreter: runs event scripts command by command. The map interpreter
// runs the scripts of started map events and automatic common events, one at a time,
// once per field frame; every map event and common event runs its parallel script in an
// interpreter of its own. The state of each (frames, wait states) is a record of the
// state library (LGD_ScriptData); this library executes it.
//
// Commands never block: a command that must wait sets a wait state, and the
// interpreter stops for the rest of the frame while it holds. What each command code
// does is a handler in the command table; a code without one is skipped.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "state/GameContext.h"
#include "state/LGD_Message.h"
#include "state/LGD_ScriptData.h"

class TLcfEventScriptLine;
class TLcfgCharacter;
class TBattleScriptHost;

// A shop that a script opens, as the shop scene takes it.
struct TScriptShop {
  int32_t ShopType = 0;
  int32_t PhraseSet = 0;
  uint8_t* DealFlag = nullptr;  // 0 when something was bought or sold
  std::vector<int32_t> Goods;
};

// What the interpreter asks of the scenes and the program around it. Everything has a
// harmless default, so a test or a tool builds only what it needs.
class TScriptHost {
 public:
  virtual ~TScriptHost() = default;
  // Cleared while the party flees a battle by force: the map interpreter then rests.
  virtual bool MonstersMayAct() const { return true; }
  // The last battle ended with the party escaping.
  virtual bool BattleEscaped() const { return false; }
  // Test play with F10 held (read from the keyboard directly).
  virtual bool TestPlayAbortHeld() const { return false; }
  // The field's inn sequence, game-over check and pending teleport.
  virtual void RunInn() {}
  virtual void CheckGameOver() {}
  virtual void RequestTeleport(int32_t mapId, int32_t x, int32_t y, int32_t direction) {
    (void)mapId, (void)x, (void)y, (void)direction;
  }
  virtual void PerformTeleport() {}
  // The running battle, for the commands that act on it; nullptr outside a battle.
  virtual TBattleScriptHost* Battle() { return nullptr; }
  // The scenes a script hands over to. Each prepares its scene; the command then sets
  // the current scene.
  virtual void PrepareShop(const TScriptShop& shop) { (void)shop; }
  virtual void PrepareNameInput(int32_t actor, int32_t page, bool keepName) {
    (void)actor, (void)page, (void)keepName;
  }
  virtual void PrepareSaveMenu() {}
  // The screen of the scene the script runs in: erased (brightness 0 or below), erase
  // and show with a transition, the game-over fade.
  virtual bool ScreenErased() const { return false; }
  virtual void EraseScreenWith(int transition) { (void)transition; }
  virtual void ShowScreenWith(int transition) { (void)transition; }
  virtual void FadeOutForGameOver() {}
  // Back to the title: the frame loop starts over (raises the restart signal).
  virtual void ReturnToTitle() {}
  // Plays a movie of the "Movie" folder in the rectangle.
  virtual void PlayMovie(const std::string& name, int x, int y, int width, int height) {
    (void)name, (void)x, (void)y, (void)width, (void)height;
  }
};

class TEventInterpreter;
class TCommandTable;

// One command being executed: the interpreter, the frame and its line.
struct TCommandCall {
  TEventInterpreter& Interpreter;
  TLcfgBaseScripter& Scripter;
  TLcfgScriptData& Frame;
  const TLcfEventScriptLine& Line;
  int32_t Index;  // the line's index in the frame's script

  TGameContext& Context() const;
  int32_t Param(int i) const { return Line.Param(i); }
  int32_t Indent() const { return Line.Indent; }
};

using TCommandHandler = void (*)(TCommandCall& call);

// Command codes and their handlers. A code without a handler is one the program does
// not carry out yet: it is skipped with a log line, and `tassel --check` lists it.
class TCommandTable {
 public:
  void Set(int32_t code, TCommandHandler handler) { Handlers[code] = handler; }
  TCommandHandler Find(int32_t code) const {
    auto it = Handlers.find(code);
    return it == Handlers.end() ? nullptr : it->second;
  }
  bool Knows(int32_t code) const { return Handlers.count(code) != 0; }

 private:
  std::unordered_map<int32_t, TCommandHandler> Handlers;
};

// Every command the program carries out. Each family of commands adds itself here.
const TCommandTable& StandardCommands();
// The families.
void AddFlowCommands(TCommandTable& table);
void AddFieldCommands(TCommandTable& table);
void AddBattleStartCommands(TCommandTable& table);
void AddMessageCommands(TCommandTable& table);
void AddValueCommands(TCommandTable& table);
void AddPartyCommands(TCommandTable& table);
void AddBattleCommands(TCommandTable& table);
void AddScreenCommands(TCommandTable& table);
void AddSceneCommands(TCommandTable& table);

// Counts the command codes of scripts that the table does not carry out (for
// `tassel --check`), with the first place each one is used.
class TCommandCensus {
 public:
  struct TUnknown {
    int32_t Code = 0;
    int Uses = 0;
    std::string First;  // "map 12, event 4, page 1, line 7"
  };
  explicit TCommandCensus(const TCommandTable& known = StandardCommands()) : Known(known) {}
  void AddScript(const TLcfEventScriptList& script, const TScriptOrigin& origin);
  // By ascending code.
  std::vector<TUnknown> Unknown() const;
  int Scripts = 0;
  int Lines = 0;

 private:
  const TCommandTable& Known;
  std::vector<TUnknown> Found;
};

// The key-input command's settings and the code it reads from the input masks.
struct TKeyInputSettings {
  bool Directions = false, Decision = false, Cancel = false, Digits = false, Operators = false, Shift = false;
  bool Down = false, Left = false, Right = false, Up = false;
  static TKeyInputSettings Of(const TLcfgBaseScripter& scripter);
};
// mask: the buttons pressed (or held); direction: the four-way direction of the held
// buttons (2, 4, 6, 8 or 0), read when the keys are held rather than newly pressed.
int32_t KeyCodeOf(const TKeyInputSettings& settings, uint32_t mask, bool newlyPressed, int direction);

class TEventInterpreter : public TScriptRunner {
 public:
  static constexpr int MaxCommandsPerFrame = 10000;

  explicit TEventInterpreter(TGameContext& context, const TCommandTable& commands = StandardCommands());

  TGameContext& Context;
  TScriptHost* Host = nullptr;
  // Where the interpreter's messages go (a skipped command); stderr when unset.
  std::function<void(const std::string&)> Log;

  // Executes at most one line of the top frame; false when a wait state held.
  bool ExecuteCommand(TLcfgBaseScripter& scripter);
  // The map interpreter's work for one field frame.
  void RunMapFrame(TLcfgScripter& scripter);
  // A parallel interpreter's work for one frame.
  void RunParallel(TLcfgBaseScripter& scripter) override;

  // The character a command's operand names: 10001 the party, 10002..10004 the boat,
  // the ship and the airship, 10005 the frame's own event, else the map event of that
  // ID (the table error when the map has none).
  static constexpr int32_t ThisEvent = 10005;
  TLcfgCharacter& TargetCharacter(int32_t value, const TLcfgScriptData& frame);

  // Moves NextLine forward to the next line with the indent of `line`, or to the end
  // of the script.
  static void SkipToIndent(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  // The key-input code from the current input (newly pressed keys, or keys held).
  int32_t KeyCode(const TLcfgBaseScripter& scripter, bool newlyPressed) const;

  TScriptHost& TheHost() { return Host ? *Host : DefaultHost; }
  IMessageWindow* Window() { return Context.MessageWindow; }
  // Brings the input one frame on (the wait and key-input commands drop presses
  // already counted in this frame).
  void RefreshInput();
  void Report(const std::string& message);

 private:
  const TCommandTable& Commands;
  TScriptHost DefaultHost;
  std::set<std::string> Reported;  // skipped commands already logged

  bool WaitStatesHold(TLcfgBaseScripter& scripter);
  bool TakeStartedWork(TLcfgScripter& scripter);
  bool ServeMessagePool(TLcfgScripter& scripter);
  void Skip(const TLcfgScriptData& frame, const TLcfEventScriptLine& line, int32_t index);
};
