#pragma once
// The battle interpreter: runs the troop's event pages during a battle, and the
// commands that only act in battle (on the troop, the battle's escape, background and
// animations). The battle scene answers TBattleScriptHost; outside a battle there is
// none and those commands do nothing.

#include <cstdint>
#include <string>

#include "interpreter/LGD_Scripter.h"
#include "state/LGD_BattleScripter.h"

class TLcfgMonster;
class TLcfgMonsterItem;
class TLcfgUnitItem;

class TBattleScriptHost {
 public:
  virtual ~TBattleScriptHost() = default;
  virtual TLcfgMonster& BattleTroop() = 0;
  virtual bool BattleEscapeEnabled() const = 0;
  virtual int BattleConditionNow() const = 0;
  virtual void SetEscapeChance(int32_t chance) = 0;
  // The party flees by force: no monster acts (and no page starts) from now on.
  virtual void StopMonsters() = 0;
  virtual void PerformEscape(TLcfgUnitItem& battler) = 0;
  // A monster lost its last HP to a command: the defeat sound and its fade.
  virtual void MonsterDefeated(TLcfgMonsterItem& monster) = 0;
  virtual void ChangeBackdrop(const std::string& name) = 0;
  // overParty: target a party position (or -1 all); else a troop position (or -1).
  virtual void StartBattleAnimation(bool overParty, int32_t animationId, int32_t target) = 0;
  virtual int32_t LastActor() const = 0;
  virtual uint8_t LastTargetKindNow() const = 0;
  virtual int32_t LastTargetIndexNow() const = 0;
  // The interpreter waits: the battle stops giving it frames until its next moment.
  virtual void EventsWait() = 0;
  // Ends the battle at once (result 3); does not return.
  [[noreturn]] virtual void AbortBattleNow() = 0;
  // A member joined or left the party while the battle runs.
  virtual void PartyChanged() {}
};

// The battle interpreter's work for one battle frame.
void RunBattleStep(TEventInterpreter& interpreter, TLcfgBattleScripter& scripter, TBattleScriptHost& battle);
