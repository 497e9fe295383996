// The commands that change switches, variables and timers, and what the command
// families share about operands.
//
// Variables hold values up to +-9,999,999; the arithmetic is done in 64 bits and the
// result clamped, so no operation overflows, and a division or remainder by 0 divides
// by 1 instead.

#include <algorithm>
#include <limits>

#include "base/GameRandom.h"
#include "interpreter/ScriptCommands.h"
#include "state/LGD_Character.h"
#include "state/LGD_Map.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/PartyHost.h"

namespace ScriptCommands {

// The frame grows its slots to k + 1 when k lies in the allowed range. Indent 2 ensures three
// slots, and slot 2 is returned.
uint8_t& BranchByte(TCommandCall& c) {
  const int32_t k = c.Indent();
  if (k >= 0 && k < TLcfgScriptData::MaxBranchSlots) c.Frame.EnsureBranchSlots(k + 1);
  return c.Frame.Branch(k);
}

// BranchByte is called first so the slot exists before any answer arrives. The lambda captures a
// weak scripter handle, the frame pointer, the stack depth and the level.
std::function<void(int32_t)> AnswerIntoBranch(TCommandCall& c) {
  BranchByte(c);
  const size_t depth = c.Scripter.Stack.Count();
  return [handle = c.Scripter.Handle(), frame = &c.Frame, depth, level = c.Indent()](int32_t answer) {
    const auto scripter = handle.lock();
    if (!scripter) return;
    const TLcfgScriptDataList& stack = (*scripter)->Stack;
    // The answer is dropped if the scripter is gone, the stack is now shorter, or another frame
    // sits at the captured depth. With a captured depth of 2, a stack popped to one frame loses
    // the answer, not some other frame.
    if (stack.Count() < depth || stack.ItemAt(depth - 1) != frame) return;
    frame->EnsureBranchSlots(level + 1);
    // The answer is stored as uint8_t, so only its low byte survives.
    frame->Branch(level) = static_cast<uint8_t>(answer);
  };
}

// Param(i) picks how Param(j) is read: 0 as a literal, 1 as a variable id. Any other selector
// gives 0.
int32_t ValueOperand(const TCommandCall& c, int i, int j) {
  switch (c.Param(i)) {
    case 0:
      return c.Param(j);
    case 1:
      return c.Context().Sys().GetVariable(c.Param(j));
    default:
      return 0;
  }
}

// Makes the map's events choose their pages again after a switch, variable or timer change.
// Without a map, nothing happens.
void RefreshPages(TGameContext& context) {
  if (context.Map) context.Map->Events.RefreshPages();
}

// The result is inclusive of both bounds in either order: (10, 3) gives low 3 and span 7, so
// Int(8) is drawn. The span is taken in 64 bits, so (INT32_MIN, INT32_MAX) gives 4,294,967,295 and
// takes the Real() path, capped at span. A span of 0 returns low without drawing.
int64_t RandomBetween(TGameRandom& random, int32_t a, int32_t b) {
  const int64_t low = std::min(a, b), span = static_cast<int64_t>(std::max(a, b)) - low;
  if (span == 0) return low;
  if (span < std::numeric_limits<int>::max()) return low + random.Int(static_cast<int>(span + 1));
  return low + std::min(span, static_cast<int64_t>(random.Real() * static_cast<double>(span + 1)));
}

TLcfgPlayerItem* Actor(TGameContext& context, int32_t id) {
  return context.Players ? context.Players->Find(id) : nullptr;
}

// p0 1 gives the range p1 to p2, p0 2 gives the single id held in variable p1, and any other p0
// gives the single id p1. A reversed range returns false. The range is then cut to 1 to ceiling:
// -5 to 20 with ceiling 10 becomes 1 to 10, and 15 to 20 returns false.
bool IdRange(const TCommandCall& c, int32_t ceiling, int32_t& first, int32_t& last) {
  switch (c.Param(0)) {
    case 1:
      first = c.Param(1);
      last = c.Param(2);
      break;
    case 2:
      first = last = c.Context().Sys().GetVariable(c.Param(1));
      break;
    default:
      first = last = c.Param(1);
      break;
  }
  if (last < first) return false;
  // IDs outside the state's arrays would be ignored one by one: cut the range instead.
  first = std::max(first, 1);
  last = std::min(last, ceiling);
  return first <= last;
}

}  // namespace ScriptCommands

using namespace ScriptCommands;

namespace {

// Both ends of every stored variable are clamped to this value.
constexpr int64_t VariableLimit = 9999999;

void Switches(TCommandCall& c) {
  TLcfgSystem& system = c.Context().Sys();
  int32_t first, last;
  const int32_t how = c.Param(3);
  // An unknown how value changes no switch, but the pages are refreshed all the same.
  if (IdRange(c, TLcfgSystem::MaxSwitches, first, last) && how >= 0 && how <= 2) {
    for (int32_t id = first; id <= last; ++id) {
      // 0 turns a switch on, 1 turns it off and 2 toggles it, each id on its own.
      const uint8_t value = how == 0 ? 1 : how == 1 ? 0 : !system.GetSwitch(id);
      system.SetSwitch(id, value);
    }
  }
  RefreshPages(c.Context());
}

// A missing actor gives 0. Values from 10 to 10 + Slots - 1 read equipment slot which - 10, and
// anything else gives 0.
int32_t ActorValue(const TLcfgPlayerItem* actor, int32_t which) {
  if (!actor) return 0;
  switch (which) {
    case 0:
      return actor->Level;
    case 1:
      return actor->Exp;
    case 2:
      return actor->Hp;
    case 3:
      return actor->Sp;
    case 4:
      return actor->GetMaxHp();
    case 5:
      return actor->GetMaxSp();
    case 6:
      return actor->GetAttack();
    case 7:
      return actor->GetDefence();
    case 8:
      return actor->GetSpirit();
    case 9:
      return actor->GetAgility();
    default:
      return which >= 10 && which < 10 + TLcfgPlayerItem::Slots ? actor->EquipmentAt(which - 10) : 0;
  }
}

// A missing monster, or a which outside 0 to 7, gives 0.
int32_t MonsterValue(const TLcfgUnitItem* monster, int32_t which) {
  if (!monster) return 0;
  switch (which) {
    case 0:
      return monster->Hp;
    case 1:
      return monster->Sp;
    case 2:
      return monster->GetMaxHp();
    case 3:
      return monster->GetMaxSp();
    case 4:
      return monster->GetAttack();
    case 5:
      return monster->GetDefence();
    case 6:
      return monster->GetSpirit();
    case 7:
      return monster->GetAgility();
    default:
      return 0;
  }
}

int32_t CharacterValue(const TLcfgCharacter& character, int32_t which) {
  // The facing as the keys of a numeric keypad show it.
  static constexpr int32_t KeypadFacing[4] = {8, 6, 2, 4};
  switch (which) {
    case 0:
      return character.MapId;
    case 1:
      return character.X;
    case 2:
      return character.Y;
    case 3:
      // Directions 0 to 3 map to 8, 6, 2 and 4, so facing 1 gives 6. Any other direction gives 0.
      return character.FacingDirection < 4 ? KeypadFacing[character.FacingDirection] : 0;
    case 4:
      return character.ScreenX();
    case 5:
      return character.ScreenY();
    default:
      return 0;
  }
}

// Figures of the game as a whole.
int32_t GameValue(const TGameContext& context, int32_t which) {
  // Values 3 and 8 do not need party info, so they are answered before the null check. Every other
  // value gives 0 without a party.
  const TLcfgPartyInfo* party = context.PartyInfo;
  switch (which) {
    case 3:
      return context.Sys().SaveCount;
    case 8:
      return context.Audio ? context.Audio->MusicPosition() : 0;
    default:
      break;
  }
  if (!party) return 0;
  switch (which) {
    case 0:
      return party->Gold;
    case 1:
      return party->TimerSeconds(0);
    case 2:
      return party->MemberCount();
    case 4:
      return party->BattleCount;
    case 5:
      return party->VictoryCount;
    case 6:
      return party->DefeatCount;
    case 7:
      return party->EscapeCount;
    case 9:
      return party->TimerSeconds(1);
    default:
      return 0;
  }
}

// The operand of the variable command, evaluated anew for each target.
int64_t VariableOperand(TCommandCall& c) {
  TGameContext& context = c.Context();
  const TLcfgSystem& system = context.Sys();
  const int32_t p5 = c.Param(5), p6 = c.Param(6);
  switch (c.Param(4)) {
    case 0:
      return p5;
    case 1:
      return system.GetVariable(p5);
    case 2:
      // The variable is read through another variable: if variable p5 holds 7, the value of
      // variable 7 is returned.
      return system.GetVariable(system.GetVariable(p5));
    case 3:
      // A new draw is made for each target id, because the operand is evaluated per target.
      return RandomBetween(context.Rand(), p5, p6);
    case 4:
      if (!context.PartyInfo) return 0;
      // p6 0 counts item p5 in the inventory and 1 counts it as equipped. Any other p6, or missing
      // party info, gives 0.
      return p6 == 0   ? context.PartyInfo->ItemInInventory(p5)
             : p6 == 1 ? context.PartyInfo->ItemEquipped(p5)
                       : 0;
    case 5:
      return ActorValue(Actor(context, p5), p6);
    case 6:
      return CharacterValue(c.Interpreter.TargetCharacter(p5, c.Frame), p6);
    case 7:
      return GameValue(context, p5);
    case 8:
      return MonsterValue(context.Host().Monster(p5), p6);
    default:
      return 0;
  }
}

// x is the current value and a the operand; operation 0 sets, and unknown operations keep x. In 64
// bits, 9,999,999 times 9,999,999 fits before the clamp. -7 / 2 gives -3, and -7 % 2 gives -1.
int64_t Operate(int64_t x, int64_t a, int32_t operation) {
  switch (operation) {
    case 0:
      return a;
    case 1:
      return x + a;
    case 2:
      return x - a;
    case 3:
      return x * a;
    case 4:
      return x / (a == 0 ? 1 : a);  // truncates toward zero
    case 5:
      return x % (a == 0 ? 1 : a);  // the sign of x
    default:
      return x;
  }
}

void Variables(TCommandCall& c) {
  TLcfgSystem& system = c.Context().Sys();
  int32_t first, last;
  if (IdRange(c, TLcfgSystem::MaxVariables, first, last)) {
    for (int32_t id = first; id <= last; ++id) {
      // Each target re-reads the operand, so earlier targets can change it. Adding variable 1 to
      // ids 1 to 2 with both holding 5 gives 10, then 15.
      const int64_t x = Operate(system.GetVariable(id), VariableOperand(c), c.Param(3));
      // The 64-bit result is clamped, so 12,000,000 stores 9,999,999.
      system.SetVariable(id, static_cast<int32_t>(std::clamp(x, -VariableLimit, VariableLimit)));
    }
  }
  RefreshPages(c.Context());
}

void Timer(TCommandCall& c) {
  TGameContext& context = c.Context();
  if (!context.PartyInfo) return;
  // A p5 of 0 picks timer 0, and any other value picks timer 1.
  const int which = c.Param(5) == 0 ? 0 : 1;
  TLcfgPartyInfo& party = *context.PartyInfo;
  // p0 0 sets the timer from p2, as a literal or a variable as p1 says. p0 1 starts it with the
  // flags p3 and p4, and p0 2 stops it. The pages are refreshed after any of these.
  switch (c.Param(0)) {
    case 0:
      if (c.Param(1) == 0)
        party.SetTimer(which, c.Param(2));
      else if (c.Param(1) == 1)
        party.SetTimer(which, context.Sys().GetVariable(c.Param(2)));
      break;
    case 1:
      party.StartTimer(which, c.Param(3) != 0, c.Param(4) != 0);
      break;
    case 2:
      party.StopTimer(which);
      break;
    default:
      break;
  }
  RefreshPages(context);
}

}  // namespace

// Binds the switch, variable and timer command codes to their handlers.
void AddValueCommands(TCommandTable& t) {
  t.Set(10210, Switches);
  t.Set(10220, Variables);
  t.Set(10230, Timer);
}
