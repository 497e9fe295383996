// The battle interpreter's frame and the commands that act on a running battle.

#include "interpreter/LGD_ScriptBattle.h"

#include <algorithm>

#include "database/LD_DataBase.h"
#include "interpreter/ScriptCommands.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

using namespace ScriptCommands;

namespace {

enum { SoundMonsterDefeated = 10 };
enum { ConditionSurround = 3, ConditionPincer = 4 };

// The battle host of the running interpreter; the callers below treat nullptr as no battle in
// progress.
TBattleScriptHost* Battle(TCommandCall& c) {
  return c.Interpreter.TheHost().Battle();
}

// The monster at a troop position; nullptr outside a battle or for a position the
// troop does not have.
TLcfgMonsterItem* MonsterAt(TCommandCall& c, int32_t position) {
  TBattleScriptHost* battle = Battle(c);
  return battle ? battle->BattleTroop().Member(position) : nullptr;
}

// BranchByte keeps the branch's state for the matching else: BodyRan when the condition held, and
// 1 when the body was skipped so that BattleElse runs its own body.
void OpenBranch(TCommandCall& c, bool condition) {
  uint8_t& result = BranchByte(c);
  if (condition) {
    result = BodyRan;
  } else {
    result = 1;
    TEventInterpreter::SkipToIndent(c.Frame, c.Line);
  }
}

// ---------------------------------------------------------------- commands

void ForceFlight(TCommandCall& c) {
  TBattleScriptHost* battle = Battle(c);
  if (!battle || !battle->BattleEscapeEnabled()) return;
  // The third parameter is read only when the line has one.
  const bool ignoreCondition = c.Line.ParamCount() >= 3 && c.Param(2) != 0;
  const int condition = battle->BattleConditionNow();
  // Parameter 0 chooses who flees: 0 the party, 1 every monster, 2 the monster at position
  // parameter 1; any other value does nothing.
  switch (c.Param(0)) {
    case 0: {  // the party
      // With the third parameter set, a party flight does nothing in a pincer battle; the same
      // holds for the monsters' flight in a surround battle.
      if (ignoreCondition && condition == ConditionPincer) return;
      battle->SetEscapeChance(100);
      battle->StopMonsters();
      TLcfgPartyInfo& party = c.Context().ThePartyInfo();
      // Actors out of action stay behind; every other party member escapes.
      for (int i = 0; i < party.MemberCount(); ++i)
        if (TLcfgPlayerItem* actor = party.Member(i); actor && !actor->IsOutOfAction())
          battle->PerformEscape(*actor);
      break;
    }
    case 1: {  // every monster
      if (ignoreCondition && condition == ConditionSurround) return;
      battle->SetEscapeChance(100);
      TLcfgMonster& troop = battle->BattleTroop();
      for (int i = 0; i < troop.Count(); ++i)
        if (troop.Member(i)->IsAlive()) battle->PerformEscape(*troop.Member(i));
      break;
    }
    case 2: {  // one monster
      // A single monster never flees in a surround battle, whatever the third parameter says.
      if (condition == ConditionSurround) return;
      battle->SetEscapeChance(100);
      if (TLcfgMonsterItem* monster = battle->BattleTroop().Member(c.Param(1)); monster && monster->IsAlive())
        battle->PerformEscape(*monster);
      break;
    }
    default:
      break;
  }
}

void MonsterHp(TCommandCall& c) {
  TLcfgMonsterItem* monster = MonsterAt(c, c.Param(0));
  if (!monster) return;
  int32_t amount = 0;
  // Parameter 2 picks the amount: 0 takes a constant from parameter 3, 1 the variable numbered by
  // parameter 3, and 2 a percentage; any other kind leaves the amount at 0.
  switch (c.Param(2)) {
    case 0:
      amount = c.Param(3);
      break;
    case 1:
      amount = c.Context().Sys().GetVariable(c.Param(3));
      break;
    case 2:  // a percentage of the HP it has now, at least 1
      // Computed in 64 bits: 25 percent of 10 HP is 250 / 100 = 2, and 25 percent of 3 HP is 75 /
      // 100 = 0, which is raised to 1.
      amount = static_cast<int32_t>(std::max<int64_t>(1, int64_t{c.Param(3)} * monster->Hp / 100));
      break;
    default:
      break;
  }
  // Defeat is reported only when this command takes HP from above 0 to 0, so a monster already at
  // 0 is not defeated twice.
  const bool hadHp = monster->Hp > 0;
  // Parameter 1 is 0 to heal and anything else to damage; parameter 4 is passed to DamageRegen as
  // a flag.
  if (c.Param(1) == 0)
    monster->Heal(amount);
  else
    monster->DamageRegen(amount, c.Param(4) != 0);
  if (hadHp && monster->Hp == 0) {
    c.Context().Sys().PlaySound(c.Context().Sys().SystemSound(SoundMonsterDefeated));
    Battle(c)->MonsterDefeated(*monster);
  }
}

void MonsterSp(TCommandCall& c) {
  TLcfgMonsterItem* monster = MonsterAt(c, c.Param(0));
  if (!monster) return;
  // The amount comes from ValueOperand over parameters 2 and 3, as in the comparison of
  // BattleCondition.
  const int32_t amount = ValueOperand(c, 2, 3);
  if (c.Param(1) == 0)
    monster->GainSp(amount);
  else
    monster->LoseSp(amount);
}

void MonsterCondition(TCommandCall& c) {
  TLcfgMonsterItem* monster = MonsterAt(c, c.Param(0));
  if (!monster) return;
  const bool wasAlive = monster->IsAlive();
  if (c.Param(1) == 0)
    monster->AddState(c.Param(2));
  else
    monster->RemoveState(c.Param(2));
  // Only a change from alive to not alive, such as a state added by this command, reports a
  // defeat.
  if (wasAlive && !monster->IsAlive()) Battle(c)->MonsterDefeated(*monster);
}

void ShowHiddenMonster(TCommandCall& c) {
  TLcfgMonsterItem* monster = MonsterAt(c, c.Param(0));
  // A monster already present is left alone, so its appear effect is not restarted.
  if (!monster || monster->Present) return;
  monster->Present = true;
  monster->StartAppear();
}

void BattleBackground(TCommandCall& c) {
  if (TBattleScriptHost* battle = Battle(c)) battle->ChangeBackdrop(c.Line.Text);
}

void BattleAnimation(TCommandCall& c) {
  TBattleScriptHost* battle = Battle(c);
  if (!battle) return;
  const int32_t animationId = c.Param(0);
  int32_t target = c.Param(1);
  const bool overParty = c.Line.ParamCount() > 4 && c.Param(3) != 0;
  // Over the party, the target names an actor and is turned into that actor's party position; a
  // negative target is passed on unchanged.
  if (overParty && target >= 0) {
    target = c.Context().ThePartyInfo().PositionOf(target);
    if (target < 0) return;  // the actor is not in the party
  }
  battle->StartBattleAnimation(overParty, animationId, target);
  if (c.Param(2)) {
    const TLcfAnimationItem* record =
        animationId > 0 ? c.Context().Data().Animations.Find(animationId) : nullptr;
    // The wait is two frames per animation frame, so 12 frames give 24, and RunBattleStep spends
    // one count per frame. An unknown or non-positive id gives no wait.
    c.Scripter.WaitCount = record ? 2 * static_cast<int32_t>(record->Frames.Count()) : 0;
  }
}

bool BattleCondition(TCommandCall& c) {
  TBattleScriptHost* battle = Battle(c);
  const TLcfgSystem& system = c.Context().Sys();
  switch (c.Param(0)) {
    case 0:
      // True when the switch is on and parameter 2 is 0, or when it is off and parameter 2 is not
      // 0.
      return (system.GetSwitch(c.Param(1)) != 0) == (c.Param(2) == 0);
    case 1: {
      const int32_t value = system.GetVariable(c.Param(1)), with = ValueOperand(c, 2, 3);
      // Parameter 4 picks how the variable is compared with the operand; an unknown value gives
      // false.
      switch (c.Param(4)) {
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
    case 2: {
      const TLcfgPlayerItem* actor = c.Context().Players ? c.Context().Actors().Find(c.Param(1)) : nullptr;
      return actor && actor->CanAct();
    }
    case 3: {
      const TLcfgMonsterItem* monster = MonsterAt(c, c.Param(1));
      return monster && monster->CanAct();
    }
    case 4:
      // The last target must be of kind 3 or 4 and have index parameter 1.
      return battle && (battle->LastTargetKindNow() == 3 || battle->LastTargetKindNow() == 4) &&
             battle->LastTargetIndexNow() == c.Param(1);
    case 5: {
      if (!battle || battle->LastActor() != c.Param(1)) return false;
      const TLcfgPlayerItem* actor = c.Context().Players ? c.Context().Actors().Find(c.Param(1)) : nullptr;
      // True only when that actor acted last and its last battle command equals parameter 2.
      return actor && actor->LastBattleCommand == c.Param(2);
    }
    default:
      return false;
  }
}

void BattleBranch(TCommandCall& c) {
  OpenBranch(c, BattleCondition(c));
}

void BattleElse(TCommandCall& c) {
  uint8_t& result = BranchByte(c);
  // A 1 means the branch body was skipped, so this body runs and is marked BodyRan; otherwise this
  // body is skipped up to its indent.
  if (result == 1)
    result = BodyRan;
  else
    TEventInterpreter::SkipToIndent(c.Frame, c.Line);
}

void EndBattle(TCommandCall& c) {
  if (TBattleScriptHost* battle = Battle(c)) battle->AbortBattleNow();
}

}  // namespace

void AddBattleCommands(TCommandTable& t) {
  t.Set(1006, ForceFlight);
  t.Set(13110, MonsterHp);
  t.Set(13120, MonsterSp);
  t.Set(13130, MonsterCondition);
  t.Set(13150, ShowHiddenMonster);
  t.Set(13210, BattleBackground);
  t.Set(13260, BattleAnimation);
  t.Set(13310, BattleBranch);
  t.Set(23310, BattleElse);
  // Nothing to do here: the branch state was settled at the branch and at its else.
  t.Set(23311, [](TCommandCall&) {});  // the end of a battle branch
  t.Set(13410, EndBattle);
}

// ---------------------------------------------------------------- the battle's frame

void RunBattleStep(TEventInterpreter& interpreter, TLcfgBattleScripter& s, TBattleScriptHost& battle) {
  TGameContext& context = interpreter.Context;
  IMessageWindow* window = interpreter.Window();
  TLcfMessagePool* pool = context.MessagePool;
  // At most MaxCommandsPerFrame rounds run; each return ends the frame, and continue moves to the
  // next round.
  for (int round = 0; round < TEventInterpreter::MaxCommandsPerFrame; ++round) {
    if (!s.IsRunning()) return;
    // Each frame of a wait uses up one count and ends the frame.
    if (s.WaitCount >= 1) {
      --s.WaitCount;
      return;
    }
    if (window && pool && pool->Count() > 0) {
      // Queued battle texts are shown one line at a time at the top of the screen.
      if (window->HasSheet() && window->ClosingStep() != 1) return;
      if (context.System) context.Sys().FacePending = 0;
      window->StartBattleLine();
      // Empty texts are dropped until a line is added or the pool runs out; if no line was added,
      // the window closes instead.
      while (pool->Count() > 0 && window->LineCount() == 0) {
        const std::string line = pool->Pop();
        if (!line.empty()) window->AddLine(line);
      }
      if (window->LineCount() == 0)
        window->StartClose();
      else
        s.WaitMessage = 1;
      return;
    }
    // Holds the script while the text window is still shown.
    if (s.WaitMessage && window && window->HasSheet()) return;
    s.WaitMessage = 0;
    if (s.TimingEnabled) ++s.TimingCount;
    // With no living monster, the round executes nothing but still counts towards the round limit.
    if (battle.BattleTroop().LivingCount() == 0) continue;
    // When ExecuteCommand returns false, the battle is told to wait through EventsWait and the
    // frame ends.
    if (!interpreter.ExecuteCommand(s)) {
      battle.EventsWait();
      return;
    }
  }
}
