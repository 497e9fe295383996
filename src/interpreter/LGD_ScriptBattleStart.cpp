// The battle command: an event starts a battle with its troop, backdrop and rules, and
// its cases (victory, escape, defeat) read the outcome.

#include "database/LD_DataBase.h"
#include "interpreter/LGD_Scripter.h"
#include "interpreter/ScriptCommands.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_System.h"

namespace {

// The backdrop of terrain t, and t, into the battle; nothing for a terrain the database
// lacks.
void UseTerrain(const TGameContext& context, int32_t terrain, TEncounterBattle& battle) {
  battle.BattleTerrain = terrain;
  if (!context.DataBase) return;
  if (const TLcfGroundItem* ground = context.DataBase->Terrains.Find(terrain))
    battle.BackdropName = ground->BackdropName;
}

void BattleCommand(TCommandCall& c) {
  TGameContext& context = c.Context();
  const TLcfEventScriptLine& line = c.Line;
  TEncounterBattle battle;
  battle.TroopId = ScriptCommands::ValueOperand(c, 0, 1);
  switch (c.Param(2)) {
    case 0: {
      const TLcfgSystem& system = context.Sys();
      if (!system.BattleBackOverride.empty()) {
        battle.BackdropName = system.BattleBackOverride;
        battle.BattleTerrain = 0;
      } else if (context.Map && context.Party) {
        UseTerrain(context, context.Map->TerrainAt(context.Party->X, context.Party->Y), battle);
      }
      break;
    }
    case 1:
      battle.BackdropName = line.Text;
      battle.BackdropLayout = line.ParamCount() >= 8 ? c.Param(7) : 1;
      break;
    case 2:
      UseTerrain(context, line.ParamCount() >= 9 ? c.Param(8) : 1, battle);
      break;
    default:
      break;
  }
  battle.EscapeAllowed = c.Param(3) > 0;
  battle.DefeatContinues = c.Param(4) > 0;
  battle.FirstStrike = c.Param(5) != 0;
  battle.EventBattle = true;
  battle.Condition = line.ParamCount() >= 7 ? c.Param(6) : 0;
  // The outcome goes to the branch byte of this level, while the frame still runs (as
  // a choice's answer does).
  ScriptCommands::BranchByte(c) = 0;
  battle.Result = ScriptCommands::AnswerIntoBranch(c);
  context.FieldServices().StartBattle(battle);
  c.Scripter.EndOnEscape = c.Param(3) == 1;
}

}  // namespace

void AddBattleStartCommands(TCommandTable& t) {
  t.Set(10710, BattleCommand);
}
