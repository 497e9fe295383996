#pragma once
// A small game world for interpreter and event tests: a database with the common
// events a test adds, one stored map, the run-time state and the interpreter, and two
// commands of the tests' own that leave a trace of what ran.

#include <string>
#include <vector>

#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "interpreter/LGD_Scripter.h"
#include "state/GameContext.h"
#include "state/LGD_CmnEvent.h"
#include "state/LGD_Map.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Screen.h"
#include "state/LGD_System.h"

// One line of a test script.
struct TTestLine {
  TTestLine(int32_t code, int32_t indent = 0, std::vector<int32_t> params = {}, std::string text = {})
      : Code(code), Indent(indent), Params(std::move(params)), Text(std::move(text)) {}
  int32_t Code;
  int32_t Indent;
  std::vector<int32_t> Params;
  std::string Text;
};

// Trace commands: 90001 appends p0 to the trace, 90002 adds 1 to variable p0.
constexpr int32_t kTrace = 90001, kCount = 90002;

// The lines as given, then the end line unless the last one is already an end line
// (raw: no end line is added).
inline TLcfEventScriptList MakeScript(const std::vector<TTestLine>& lines, bool raw = false) {
  TLcfEventScriptList script;
  for (const TTestLine& given : lines) {
    TLcfEventScriptLine& line = script.AddLine();
    line.Code = given.Code;
    line.Indent = given.Indent;
    line.Params = given.Params;
    line.Text = given.Text;
  }
  if (!raw && (script.Count() == 0 || script.Lines.back().Code != 0)) script.AddLine();
  return script;
}

std::vector<int32_t>& TraceLog();

// The standard commands and the trace commands.
const TCommandTable& TestCommands();

class TScriptWorld {
 public:
  TLcfDataBase Data;
  TLcfMap Stored;
  TLcfgSystem System;
  TLcfgMap Map;
  TLcfgScripter MapScripter;
  TLcfgCommonEvent CommonEvents;
  TLcfgScreen Screen;
  TLcfgPicture Pictures;
  TGameRandom Random;
  TGameContext Context;
  TEventInterpreter Interpreter{Context, TestCommands()};
  std::vector<std::string> Log;

  TScriptWorld();
  TScriptWorld(const TScriptWorld&) = delete;

  std::vector<int32_t>& Trace() { return TraceLog(); }
  // A common event of the database (rebuilds the run-time list).
  TLcfCommonEventItem& AddCommonEvent(int32_t id, uint8_t trigger, const TLcfEventScriptList& script,
                                      int32_t switchId = 0);
  // One field frame of the scripts: the common events' parallel processes, then the
  // map interpreter.
  void Frame();
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Runs a script in the map interpreter (as a common event would) for `frames` frames.
  void Run(const TLcfEventScriptList& script, int frames = 1);
};
