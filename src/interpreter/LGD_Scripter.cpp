/*
 * Runs event scripts one line at a time. ExecuteCommand first settles the wait states kept on the
 * scripter (battle escape, inn answer, forced moves, key input, decision), then takes the top
 * frame's next line and calls its handler from a command table that StandardCommands builds once
 * from the command families; codes with no handler are skipped and logged. RunMapFrame drives the
 * map's main scripter each frame: it serves pooled messages, starts autostart common events and
 * started map events, and runs commands until one blocks, a wait is set or a scene becomes
 * current. RunParallel does the same for a parallel scripter, without the pool or event starting,
 * and makes at most one pass through a one-frame script per call. KeyCodeOf turns the input state
 * into the number a key-input command stores, and TCommandCensus counts the codes the table does
 * not know.
 */
#include "interpreter/LGD_Scripter.h"

#include <algorithm>
#include <iostream>

#include "database/LD_DataBase.h"
#include "input/MultiInput.h"
#include "interpreter/ScriptCommands.h"
#include "state/LGD_CmnEvent.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"

namespace {

// Message-family codes. ExecuteCommand holds these while an earlier sheet is still open.
bool IsMessageCommand(int32_t code) {
  return code == 10110 || code == 10120 || code == 10130 || code == 10140 || code == 10150;
}

// Skipped commands are logged once per code and script, so a loop cannot flood the log.
constexpr size_t MaxReported = 4096;

// A forced move route of a character of the map has not run through yet.
bool AnyForcedRouteRunning(const TGameContext& context) {
  // True while a character on the map has an active route that is not done. Without a map it is
  // false.
  if (!context.Map) return false;
  const TLcfgMap& map = *context.Map;
  for (int i = 0; i < map.CharacterCount(); ++i)
    if (const TLcfgCharacter* c = map.CharacterAt(i))
      if (c->RouteActive && !c->RouteDone) return true;
  return false;
}
void EndPartyForcedRoute(TGameContext& context) {
  if (context.Party) context.Party->EndForcedRoute();
}
// The party steps onto or off a vehicle, or the airship rises or lands.
bool PartyBoardingOrLanding(const TGameContext& context) {
  if (context.Party && (context.Party->Boarding || context.Party->Unboarding)) return true;
  // A rise or land counter above 0 means the airship is moving between air and ground.
  const TLcfgShip* airship = context.Vehicle(TLcfgShip::vkAirship);
  return airship && (airship->RiseCounter > 0 || airship->LandCounter > 0);
}

// The inn's question was answered into the branch byte of the inn command's level:
// the command is the line before the top frame's next one (the answer waited there).
bool InnStayChosen(TLcfgBaseScripter& scripter) {
  TLcfgScriptData* frame = scripter.TopFrame();
  if (!frame || frame->NextLine < 1 || frame->NextLine > frame->LineCount()) return false;
  const int32_t level = frame->Script.Lines[static_cast<size_t>(frame->NextLine - 1)].Indent;
  return frame->Branch(level) == 0;
}

}  // namespace

TGameContext& TCommandCall::Context() const {
  return Interpreter.Context;
}

const TCommandTable& StandardCommands() {
  // The table is filled once, on the first call, as a function-local static, by the families in
  // this order.
  static const TCommandTable table = [] {
    TCommandTable t;
    AddFlowCommands(t);
    AddFieldCommands(t);
    AddBattleStartCommands(t);
    AddMessageCommands(t);
    AddValueCommands(t);
    AddPartyCommands(t);
    AddBattleCommands(t);
    AddScreenCommands(t);
    AddSceneCommands(t);
    return t;
  }();
  return table;
}

// Counts scripts and lines. For each unknown code, it keeps the first place seen (origin and
// 1-based line) and the number of uses.
void TCommandCensus::AddScript(const TLcfEventScriptList& script, const TScriptOrigin& origin) {
  ++Scripts;
  for (size_t i = 0; i < script.Count(); ++i) {
    ++Lines;
    const int32_t code = script.Lines[i].Code;
    if (Known.Knows(code)) continue;
    auto it = std::find_if(Found.begin(), Found.end(), [code](const TUnknown& u) { return u.Code == code; });
    if (it == Found.end()) {
      Found.push_back({code, 0, origin.Describe(0) + ", line " + std::to_string(i + 1)});
      // push_back may invalidate the iterator, so it is pointed again at the newly added last
      // entry.
      it = Found.end() - 1;
    }
    ++it->Uses;
  }
}

// Returns a copy sorted by code; Found stays in the order the codes were met.
std::vector<TCommandCensus::TUnknown> TCommandCensus::Unknown() const {
  std::vector<TUnknown> sorted = Found;
  std::sort(sorted.begin(), sorted.end(),
            [](const TUnknown& a, const TUnknown& b) { return a.Code < b.Code; });
  return sorted;
}

// ---------------------------------------------------------------- key input

TKeyInputSettings TKeyInputSettings::Of(const TLcfgBaseScripter& s) {
  TKeyInputSettings k;
  k.Directions = s.KeyDirections;
  k.Decision = s.KeyDecision;
  k.Cancel = s.KeyCancel;
  k.Digits = s.KeyDigits;
  k.Operators = s.KeyOperators;
  k.Shift = s.KeyShift;
  k.Down = s.KeyDown;
  k.Left = s.KeyLeft;
  k.Right = s.KeyRight;
  k.Up = s.KeyUp;
  return k;
}

// Later tests overwrite c, so the last matching test wins. Decision with Cancel, both enabled,
// gives 6; held Up with k.Up gives 4 over everything. Directions give 1 to 4 (held keypad 2, 4, 6,
// 8 map to 1 to 4), and the codes run decision 5, cancel 6, shift 7, digits 10 to 19, operators 20
// to 24. No match gives 0.
int32_t KeyCodeOf(const TKeyInputSettings& k, uint32_t mask, bool newlyPressed, int direction) {
  using namespace InputButton;
  const auto has = [mask](int button) { return (mask & Bit(button)) != 0; };
  int32_t c = 0;
  if (k.Directions) {
    if (newlyPressed) {
      if (has(Up))
        c = 4;
      else if (has(Right))
        c = 3;
      else if (has(Left))
        c = 2;
      else if (has(Down))
        c = 1;
    } else {
      switch (direction) {
        case 2:
          c = 1;
          break;
        case 4:
          c = 2;
          break;
        case 6:
          c = 3;
          break;
        case 8:
          c = 4;
          break;
        default:
          break;
      }
    }
  }
  if (k.Decision && has(Decision)) c = 5;
  if (k.Cancel && has(Cancel)) c = 6;
  if (k.Digits)
    for (int d = 9; d >= 0; --d)
      if (has(Digit0 + d)) {
        c = 10 + d;
        break;
      }
  if (k.Operators) {
    if (has(Decimal))
      c = 24;
    else if (has(Divide))
      c = 23;
    else if (has(Multiply))
      c = 22;
    else if (has(Minus))
      c = 21;
    else if (has(Plus))
      c = 20;
  }
  if (k.Shift && has(Shift)) c = 7;
  if (k.Down && has(Down)) c = 1;
  if (k.Left && has(Left)) c = 2;
  if (k.Right && has(Right)) c = 3;
  if (k.Up && has(Up)) c = 4;
  return c;
}

// ---------------------------------------------------------------- the interpreter

TEventInterpreter::TEventInterpreter(TGameContext& context, const TCommandTable& commands)
    : Context(context), Commands(commands) {}

int32_t TEventInterpreter::KeyCode(const TLcfgBaseScripter& scripter, bool newlyPressed) const {
  if (!Context.Input) return 0;
  const TMultiInput& input = *Context.Input;
  // A newly-pressed query uses the Pressed mask; otherwise the Held mask and the current direction
  // are used.
  return KeyCodeOf(TKeyInputSettings::Of(scripter), newlyPressed ? input.Pressed() : input.Held(),
                   newlyPressed, input.Direction());
}

void TEventInterpreter::RefreshInput() {
  if (Context.Input) Context.Input->Update();
}

void TEventInterpreter::Report(const std::string& message) {
  // The Log callback is used when set; otherwise the message goes to standard error with a prefix.
  if (Log)
    Log(message);
  else
    std::cerr << "tassel: " << message << "\n";
}

// 10001 is the party and 10002 to 10004 are vehicles 1 to 3. ThisEvent becomes the frame's event
// id, and any other value is an event id on the current map.
TLcfgCharacter& TEventInterpreter::TargetCharacter(int32_t value, const TLcfgScriptData& frame) {
  switch (value) {
    case 10001:
      return Context.TheParty();
    case 10002:
    case 10003:
    case 10004:
      if (TLcfgShip* vehicle = Context.Vehicle(value - 10001)) return *vehicle;
      RaiseAssertion("LGD_Scripter", __LINE__);
    case ThisEvent:
      value = frame.EventId;
      break;
    default:
      break;
  }
  return Context.CurrentMap().Events.Get(value);
}

void TEventInterpreter::SkipToIndent(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const int32_t count = frame.LineCount();
  // A negative NextLine counts as the end. The loop stops at the first line with the same indent
  // as line, or at the end.
  if (frame.NextLine < 0) frame.NextLine = count;
  while (frame.NextLine < count &&
         frame.Script.Lines[static_cast<size_t>(frame.NextLine)].Indent != line.Indent)
    ++frame.NextLine;
}

void TEventInterpreter::Skip(const TLcfgScriptData& frame, const TLcfEventScriptLine& line, int32_t index) {
  std::string where = frame.Origin.Describe(frame.EventId);
  std::string key = std::to_string(line.Code) + "|" + where;
  // The key pairs code with origin, so each pair is reported once. After MaxReported keys, nothing
  // more is reported.
  if (Reported.size() >= MaxReported || !Reported.insert(key).second) return;
  Report("unknown command " + std::to_string(line.Code) + " skipped (" + where + ", line " +
         std::to_string(index + 1) + ")");
}

bool TEventInterpreter::WaitStatesHold(TLcfgBaseScripter& s) {
  IMessageWindow* window = Window();
  const bool messageShown = window && window->HasSheet();

  // EndOnEscape is cleared whether or not the battle was escaped. If it was, the frame ends and
  // the step counts as used.
  if (s.EndOnEscape) {
    s.EndOnEscape = 0;
    if (TheHost().BattleEscaped()) {
      s.EndFrame();
      return true;
    }
  }
  // The inn check waits until the question's sheet is gone. InnCheck is cleared before the answer
  // is acted on, so payment and rest happen once.
  if (window && window->InnCheck) {
    if (window->HasSheet()) return true;
    window->InnCheck = 0;
    if (InnStayChosen(s)) {
      // The night is paid before the party rests.
      if (Context.PartyInfo) Context.PartyInfo->LoseGold(window->InnPrice);
      TheHost().RunInn();
    }
  }
  if (s.WaitAllMoves) {
    if (AnyForcedRouteRunning(Context)) return true;
    s.WaitAllMoves = 0;
  }
  if (s.WaitKeyInput) {
    if (messageShown) return true;
    const int32_t code = KeyCode(s, true);
    TLcfgSystem& system = Context.Sys();
    // The key code is written every step, even when it is 0, and the pages are refreshed. The
    // script holds while the stored variable reads 0.
    system.SetVariable(s.KeyVariable, code);
    ScriptCommands::RefreshPages(Context);
    if (system.GetVariable(s.KeyVariable) == 0) return true;
    s.WaitKeyInput = 0;
    // TimingCount counts steps and is stored in tenths: 95 steps give 15.
    if (s.TimingEnabled) system.SetVariable(s.TimingVariable, s.TimingCount / 6);
  }
  if (s.WaitDecision) {
    if (messageShown) return true;
    const bool decision = Context.Input && Context.Input->IsPressed(InputButton::Decision);
    // Either the decision button or any key code ends this wait.
    if (!decision && KeyCode(s, true) == 0) return true;
    s.WaitDecision = 0;
  }
  return false;
}

// Returns false when something holds the script (the caller stops for this frame), and true when a
// line was used or a frame ended.
bool TEventInterpreter::ExecuteCommand(TLcfgBaseScripter& scripter) {
  if (WaitStatesHold(scripter)) return false;
  TLcfgScriptData* frame = scripter.TopFrame();
  if (!frame) return false;
  const TLcfEventScriptLine* line = frame->CurrentLine();
  if (!line) {
    // The lines ran out without an end line: the script ends as if it had one.
    scripter.EndFrame();
    return true;
  }
  if (IsMessageCommand(line->Code))
    if (IMessageWindow* window = Window())
      if (window->HasSheet() && (window->ClosingStep() == 0 || !window->AlreadyShown)) return false;
  // NextLine moves on before the handler runs, so jumping handlers set it themselves and
  // InnStayChosen finds the command at NextLine - 1.
  const int32_t index = frame->NextLine++;
  if (TCommandHandler handler = Commands.Find(line->Code)) {
    // The frame and its line outlive the command even if it resets this interpreter.
    scripter.BeginCommand();
    // The catch ends the command and rethrows, so BeginCommand is always matched by EndCommand.
    try {
      TCommandCall call{*this, scripter, *frame, *line, index};
      handler(call);
    } catch (...) {
      scripter.EndCommand();
      throw;
    }
    scripter.EndCommand();
  } else {
    Skip(*frame, *line, index);
  }
  return true;
}

bool TEventInterpreter::ServeMessagePool(TLcfgScripter& scripter) {
  IMessageWindow* window = Window();
  TLcfMessagePool* pool = Context.MessagePool;
  // Only a window with a non-empty pool is served. While entries remain, the step is used even
  // when the sheet is only being waited for.
  if (!window || !pool || pool->Count() == 0) return false;
  if (window->HasSheet() && window->ClosingStep() != 1) return true;
  Context.Sys().FacePending = 0;
  window->StartMessage();
  // When the pool gives a message, the scripter waits for it. Otherwise the window starts closing.
  if (window->TakeFromPool(*pool))
    scripter.WaitMessage = 1;
  else
    window->StartClose();
  return true;
}

bool TEventInterpreter::TakeStartedWork(TLcfgScripter& scripter) {
  // When a started event is pushed, the face is cleared and loaded again.
  const auto clearFace = [this] {
    if (!Context.System) return;
    Context.System->FaceName.clear();
    Context.System->LoadFace();
  };
  if (Context.CommonEvents)
    if (TLcfgCommonEventItem* common = Context.CommonEvents->FirstAutoStartReady()) {
      // An autostart common event is pushed first, so a map event started in the same step runs
      // above it.
      scripter.PushCommonEvent(common->ID);
      clearFace();
    }
  // A started map event's frame goes on top, so it runs first.
  if (Context.Map)
    if (TLcfgEventItem* event = Context.Map->Events.TakeStarted()) {
      TLcfgScriptData& frame =
          scripter.PushFrame(event->ID, event->Page->Script,
                             TScriptOrigin::OfMapEvent(event->MapId, event->ID, event->Page->ID));
      frame.StartedByAction = event->StartedByAction;
      clearFace();
    }
  // True when either push, or earlier work, left the scripter running.
  return scripter.IsRunning();
}

void TEventInterpreter::RunMapFrame(TLcfgScripter& s) {
  TScriptHost& host = TheHost();
  // No command runs while the host says monsters may not act.
  if (!host.MonstersMayAct()) return;
  for (int round = 0; round < MaxCommandsPerFrame; ++round) {
    // One count is spent per call: WaitFor with 90 holds the script for 90 calls.
    if (s.WaitCount > 0) {
      --s.WaitCount;
      return;
    }
    if (host.TestPlayAbortHeld()) {
      // One frame ends per frame while the key stays down.
      if (s.IsRunning()) {
        if (IMessageWindow* window = Window()) window->StartClose();
        EndPartyForcedRoute(Context);
        s.EndFrame();
      }
      return;
    }
    if (ServeMessagePool(s)) return;
    if (!s.IsRunning() && !TakeStartedWork(s)) return;
    // A sheet open and not closing stops the commands for this frame.
    if (IMessageWindow* window = Window())
      if (window->HasSheet() && window->ClosingStep() == 0) return;
    if (PartyBoardingOrLanding(Context)) return;
    // TimingCount grows once per step that reaches a command.
    if (s.TimingEnabled) ++s.TimingCount;
    if (!ExecuteCommand(s)) return;
    // A scene set by the command ends the frame so the field can hand over.
    if (Context.Sys().CurrentScene != 0) return;
  }
}

void TEventInterpreter::RunParallel(TLcfgBaseScripter& s) {
  for (int round = 0; round < MaxCommandsPerFrame; ++round) {
    // Unlike RunMapFrame, no started events are taken here: a stopped parallel scripter just
    // returns.
    if (!s.IsRunning()) return;
    if (s.WaitCount > 0) {
      --s.WaitCount;
      return;
    }
    if (s.WaitMessage) {
      if (IMessageWindow* window = Window())
        if (window->HasSheet()) return;
      // WaitMessage is cleared once no sheet remains, and commands go on in the same call.
      s.WaitMessage = 0;
    }
    if (s.TimingEnabled) ++s.TimingCount;
    if (!ExecuteCommand(s)) return;
    const TLcfgScriptData* top = s.TopFrame();
    if (!top) return;
    if (top->EventId != 0 && Context.Map) {
      const TLcfgEventItem* event = Context.Map->Events.Find(top->EventId);
      // The script stops for this frame when the event of the top frame is gone or no longer
      // active.
      if (!event || !event->Active) return;
    }
    if (Context.Sys().CurrentScene != 0) return;
    if (s.Stack.Count() == 1 && top->NextLine == 0) return;  // one pass per frame at most
  }
}
