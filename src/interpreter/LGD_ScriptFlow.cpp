// The commands that steer a script: its end, branches and their cases, labels and
// jumps, loops, calls of other scripts, waits and key input.
//
// Structure is indentation: a branch at indent k owns the following lines of indent
// k + 1 up to the next line of indent k. The opener writes how it went into the
// frame's branch byte of level k (0 true, 1 false; the scene commands their outcome
// later), and each case line at indent k compares that byte with its own value. A body
// that runs sets the byte to 255, so the cases after it are passed over.
//
// Every scan below stops at the end of the script: a script that ends inside an open
// branch or loop simply ends.

#include <algorithm>

#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "interpreter/ScriptCommands.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

using namespace ScriptCommands;

namespace {

int32_t LineCount(const TLcfgScriptData& frame) {
  return frame.LineCount();
}
const TLcfEventScriptLine& LineAt(const TLcfgScriptData& frame, int32_t index) {
  return frame.Script.Lines[static_cast<size_t>(index)];
}

void DoNothing(TCommandCall&) {}

void EndOfScript(TCommandCall& c) {
  c.Scripter.EndFrame();
}

// ---------------------------------------------------------------- branches

void OpenBranch(TCommandCall& c, bool condition) {
  uint8_t& result = BranchByte(c);
  result = condition ? 0 : 1;
  if (result == 0)
    result = BodyRan;
  else
    TEventInterpreter::SkipToIndent(c.Frame, c.Line);
}

void CaseLine(TCommandCall& c, int32_t value) {
  uint8_t& result = BranchByte(c);
  if (result == value)
    result = BodyRan;
  else
    TEventInterpreter::SkipToIndent(c.Frame, c.Line);
}

bool Compare(int32_t value, int32_t with, int32_t how) {
  switch (how) {
    case 0:
      return value == with;
    case 1:
      return value >= with;
    case 2:
      return value <= with;
    case 3:
      return value > with;
    case 4:
      return value < with;
    case 5:
      return value != with;
    default:
      return false;
  }
}

// "at least" when how is 0, else "at most".
bool AtLeastOrMost(int32_t value, int32_t bound, int32_t how) {
  return how == 0 ? value >= bound : value <= bound;
}

bool ActorCondition(TCommandCall& c) {
  TGameContext& context = c.Context();
  const TLcfgPlayerItem* actor = Actor(context, c.Param(1));
  if (!actor) return false;
  const int32_t p3 = c.Param(3);
  switch (c.Param(2)) {
    case 0:
      return context.PartyInfo && context.PartyInfo->IsMember(actor->ID);
    case 1:
      return actor->GetName() == c.Line.Text;
    case 2:
      return actor->Level >= p3;
    case 3:
      return actor->Hp >= p3;
    case 4:
      return actor->HasSkill(p3);
    case 5:
      return p3 > 0 && actor->IsEquipped(p3);
    case 6:
      return actor->HasState(p3);
    default:
      return false;
  }
}

bool BranchCondition(TCommandCall& c) {
  TGameContext& context = c.Context();
  const TLcfgSystem& system = context.Sys();
  const TLcfgPartyInfo* party = context.PartyInfo;
  switch (c.Param(0)) {
    case 0:
      return (system.GetSwitch(c.Param(1)) != 0) == (c.Param(2) == 0);
    case 1:
      return Compare(system.GetVariable(c.Param(1)), ValueOperand(c, 2, 3), c.Param(4));
    case 2:
      return party && AtLeastOrMost(party->TimerSeconds(0), c.Param(1), c.Param(2));
    case 3:
      return party && AtLeastOrMost(party->Gold, c.Param(1), c.Param(2));
    case 4:
      return party && party->HasItem(c.Param(1)) == (c.Param(2) == 0);
    case 5:
      return ActorCondition(c);
    case 6:
      return c.Interpreter.TargetCharacter(c.Param(1), c.Frame).FacingDirection == c.Param(2);
    case 7:
      return context.Party && context.Party->VehicleKind == int64_t{c.Param(1)} + 1;
    case 8:
      return c.Frame.StartedByAction != 0;
    case 9:
      return context.Audio && context.Audio->HasMusicEnded();
    case 10:
      return party && AtLeastOrMost(party->TimerSeconds(1), c.Param(1), c.Param(2));
    default:
      return false;
  }
}

void ConditionalBranch(TCommandCall& c) {
  OpenBranch(c, BranchCondition(c));
}

template <int32_t Value>
void FixedCase(TCommandCall& c) {
  CaseLine(c, Value);
}

void ChoiceCase(TCommandCall& c) {
  CaseLine(c, c.Param(0));
}

// ---------------------------------------------------------------- labels and loops

void JumpToLabel(TCommandCall& c) {
  const int32_t count = LineCount(c.Frame);
  for (int32_t i = 0; i < count; ++i) {
    const TLcfEventScriptLine& line = LineAt(c.Frame, i);
    if (line.Code == 12110 && line.Param(0) == c.Param(0)) {
      c.Frame.NextLine = i + 1;
      return;
    }
  }
}

void EndOfLoop(TCommandCall& c) {
  for (int32_t i = std::min(c.Index, LineCount(c.Frame)) - 1; i >= 0; --i) {
    const TLcfEventScriptLine& line = LineAt(c.Frame, i);
    if (line.Code == 12210 && line.Indent == c.Indent()) {
      c.Frame.NextLine = i + 1;
      return;
    }
  }
}

void BreakLoop(TCommandCall& c) {
  TLcfgScriptData& frame = c.Frame;
  const int32_t count = LineCount(frame);
  while (frame.NextLine >= 0 && frame.NextLine < count) {
    const int32_t code = LineAt(frame, frame.NextLine).Code;
    if (code == 0) return;  // the end line comes first: stop on it
    ++frame.NextLine;
    if (code == 22210) return;
  }
}

void Comment(TCommandCall& c) {
  TLcfgScriptData& frame = c.Frame;
  while (frame.NextLine >= 0 && frame.NextLine < LineCount(frame) &&
         LineAt(frame, frame.NextLine).Code == 22410)
    ++frame.NextLine;
}

// ---------------------------------------------------------------- events and calls

constexpr int32_t ThisEvent = 10005;

void EraseEvent(TCommandCall& c) {
  if (c.Frame.EventId == 0 || !c.Context().Map) return;
  if (TLcfgEventItem* event = c.Context().Map->Events.Find(c.Frame.EventId)) event->Active = 0;
}

void CallCommonEvent(TCommandCall& c, int32_t id) {
  c.Scripter.PushCommonEvent(id);
}

void CallMapEventPage(TCommandCall& c, int32_t eventId, int32_t page) {
  if (eventId == ThisEvent) eventId = c.Frame.EventId;
  TGameContext& context = c.Context();
  if (!context.StoredMap) RaiseAssertion("LGD_ScriptFlow", __LINE__);
  const TLcfMap& map = *context.StoredMap;
  const TLcfEventPageItem& stored = map.Events.Get(eventId).Pages.Get(page);
  c.Scripter.PushFrame(eventId, stored.Script, TScriptOrigin::OfMapEvent(map.ID, eventId, page));
}

void CallEvent(TCommandCall& c) {
  switch (c.Param(0)) {
    case 0:
      return CallCommonEvent(c, c.Param(1));
    case 1:
      return CallMapEventPage(c, c.Param(1), c.Param(2));
    default: {
      const TLcfgSystem& system = c.Context().Sys();
      return CallMapEventPage(c, system.GetVariable(c.Param(1)), system.GetVariable(c.Param(2)));
    }
  }
}

void CallCommonEventCommand(TCommandCall& c) {
  CallCommonEvent(c, c.Param(0));
}

// ---------------------------------------------------------------- waits and key input

void Wait(TCommandCall& c) {
  if (c.Line.ParamCount() >= 2 && c.Param(1) != 0) {
    c.Scripter.WaitDecision = 1;
    c.Interpreter.RefreshInput();
    return;
  }
  // Tenths of a second; 0 still waits one frame.
  const int64_t frames = static_cast<int64_t>(c.Param(0)) * 6;
  c.Scripter.WaitCount = static_cast<int32_t>(std::clamp<int64_t>(frames, 1, INT32_MAX));
}

void KeyInput(TCommandCall& c) {
  TLcfgBaseScripter& s = c.Scripter;
  const auto flag = [&c](int i) { return static_cast<uint8_t>(c.Param(i)); };
  s.KeyVariable = c.Param(0);
  s.KeyDirections = flag(2);
  s.KeyDecision = flag(3);
  s.KeyCancel = flag(4);
  s.KeyDigits = s.KeyOperators = s.KeyShift = 0;
  s.KeyDown = s.KeyLeft = s.KeyRight = s.KeyUp = 0;
  s.TimingVariable = 0;
  s.TimingEnabled = 0;
  const int n = c.Line.ParamCount();
  const auto singleKeys = [&](int first) {
    s.KeyDirections = 0;
    s.KeyShift = flag(first);
    s.KeyDown = flag(first + 1);
    s.KeyLeft = flag(first + 2);
    s.KeyRight = flag(first + 3);
    s.KeyUp = flag(first + 4);
  };
  if (n >= 6 && n != 10) {
    s.KeyDigits = flag(5);
    s.KeyOperators = flag(6);
    s.TimingVariable = c.Param(7);
    s.TimingEnabled = flag(8);
  }
  if (n == 10) singleKeys(5);
  if (n >= 11) singleKeys(9);
  if (n > 5 && s.KeyDown && s.KeyLeft && s.KeyRight && s.KeyUp) {
    s.KeyDown = s.KeyLeft = s.KeyRight = s.KeyUp = 0;
    s.KeyDirections = 1;
  }
  if (s.TimingEnabled) s.TimingCount = 0;
  if ((c.Param(1) & 0xFF) != 0) {
    s.WaitKeyInput = 1;
    c.Interpreter.RefreshInput();
    return;
  }
  TGameContext& context = c.Context();
  context.Sys().SetVariable(s.KeyVariable, c.Interpreter.KeyCode(s, false));
  RefreshPages(context);
}

}  // namespace

void AddFlowCommands(TCommandTable& t) {
  t.Set(0, EndOfScript);
  t.Set(12310, EndOfScript);  // end event processing
  // Lines that do nothing by themselves: the empty line, message and comment
  // continuations, labels, loop heads and the closing lines of branches.
  for (int32_t code : {10, 20110, 22410, 12110, 12210, 20141, 20713, 20722, 20732, 22011})
    t.Set(code, DoNothing);
  t.Set(12010, ConditionalBranch);
  t.Set(22010, FixedCase<1>);  // else
  t.Set(20140, ChoiceCase);
  t.Set(20710, FixedCase<0>);  // battle: victory, escape, defeat
  t.Set(20711, FixedCase<1>);
  t.Set(20712, FixedCase<2>);
  t.Set(20720, FixedCase<0>);  // shop: bought, not bought
  t.Set(20721, FixedCase<1>);
  t.Set(20730, FixedCase<0>);  // inn: stay, leave
  t.Set(20731, FixedCase<1>);
  t.Set(12120, JumpToLabel);
  t.Set(22210, EndOfLoop);
  t.Set(12220, BreakLoop);
  t.Set(12410, Comment);
  t.Set(12320, EraseEvent);
  t.Set(12330, CallEvent);
  t.Set(1005, CallCommonEventCommand);
  t.Set(11410, Wait);
  t.Set(11610, KeyInput);
}
