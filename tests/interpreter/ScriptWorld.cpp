/*
 * Backs the test world with a process-wide trace vector that the trace command appends to, and a
 * command table made of the standard commands plus the two test commands. The constructor points
 * every state object at one shared context. Tests add common events and then step through Frame,
 * or run a one-off script in the map scripter through Run.
 */
#include "interpreter/ScriptWorld.h"

std::vector<int32_t>& TraceLog() {
  // Static, so every world writes the same vector; each new world's constructor clears it, which
  // wipes the trace of any world made earlier.
  static std::vector<int32_t> trace;
  return trace;
}

const TCommandTable& TestCommands() {
  static const TCommandTable table = [] {
    TCommandTable t = StandardCommands();
    t.Set(kTrace, [](TCommandCall& c) { TraceLog().push_back(c.Param(0)); });
    t.Set(kCount, [](TCommandCall& c) {
      TLcfgSystem& system = c.Context().Sys();
      // Increments variable p0 in place: with p0 = 4 and variable 4 at 1, variable 4 becomes 2.
      system.SetVariable(c.Param(0), system.GetVariable(c.Param(0)) + 1);
    });
    return t;
  }();
  return table;
}

TScriptWorld::TScriptWorld() {
  TraceLog().clear();
  Context.DataBase = &Data;
  Context.StoredMap = &Stored;
  Context.Random = &Random;
  Context.System = &System;
  Context.Map = &Map;
  Context.MapScripter = &MapScripter;
  Context.CommonEvents = &CommonEvents;
  Context.Screen = &Screen;
  Context.Pictures = &Pictures;
  Context.Scripts = &Interpreter;
  Map.Context = &Context;
  Map.ChipSetGraphic.Loader = nullptr;
  Map.CharSets.Loader = nullptr;
  MapScripter.Context = &Context;
  CommonEvents.Context = &Context;
  Screen.Context = &Context;
  Pictures.Attach(&Context);
  Data.CommonEvents.Clear();
  Interpreter.Log = [this](const std::string& line) { Log.push_back(line); };
}

TLcfCommonEventItem& TScriptWorld::AddCommonEvent(int32_t id, uint8_t trigger,
                                                  const TLcfEventScriptList& script, int32_t switchId) {
  TLcfCommonEventItem& event = *Data.CommonEvents.GetOrCreate(id);
  event.Trigger = trigger;
  event.Script.Lines = script.Lines;
  event.SwitchFlag = switchId != 0;
  event.SwitchID = switchId;
  CommonEvents.Setup();
  return event;
}

void TScriptWorld::Frame() {
  for (size_t i = 0; i < CommonEvents.Count(); ++i) CommonEvents.ItemAt(i)->Update();
  Interpreter.RunMapFrame(MapScripter);
}

void TScriptWorld::Run(const TLcfEventScriptList& script, int frames) {
  MapScripter.StartScript(0, script, TScriptOrigin::OfCommonEvent(99));
  for (int i = 0; i < frames; ++i) Interpreter.RunMapFrame(MapScripter);
}
