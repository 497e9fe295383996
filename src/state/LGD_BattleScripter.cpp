/*
 * Decides which troop battle-event page, if any, starts at a given moment, and pushes its script
 * as a new frame. PageRan marks pages that already started, and Reset clears those marks.
 * StartNextPage scans the pages in order and skips marked ones, ones without conditions, and ones
 * lacking a condition of the kind the moment needs. It starts the first page whose conditions all
 * hold in PageHolds, so each call starts at most one page. EndFrame ends the top script frame and
 * flushes input.
 */
#include "state/LGD_BattleScripter.h"

#include <array>

#include "database/LD_MonGroup.h"
#include "input/MultiInput.h"
#include "state/GameContext.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

namespace {
using TTrigger = TLcfBattleEventTrigger;
enum TTest {
  tSwitchA,
  tSwitchB,
  tVariable,
  tFatigue,
  tMonsterHp,
  tActorHp,
  tTurn,
  tMonsterTurn,
  tActorTurn,
  tCommand
};
// The order PageHolds tests conditions in: ValuesFirst after an action, TurnsFirst at every other
// moment.
constexpr std::array<TTest, 10> TurnsFirst{tTurn,    tMonsterTurn, tActorTurn, tCommand,   tSwitchA,
                                           tSwitchB, tVariable,    tFatigue,   tMonsterHp, tActorHp};
constexpr std::array<TTest, 10> ValuesFirst{tSwitchA, tSwitchB, tVariable,    tFatigue,   tMonsterHp,
                                            tActorHp, tTurn,    tMonsterTurn, tActorTurn, tCommand};
// Before an action, a page needs at least one of these turn or command conditions; after an
// action, at least one of the value conditions below.
constexpr int TurnFlags =
    TTrigger::tfTurn | TTrigger::tfMonsterTurn | TTrigger::tfActorTurn | TTrigger::tfCommand;
constexpr int ValueFlags = TTrigger::tfSwitchA | TTrigger::tfSwitchB | TTrigger::tfVariable |
                           TTrigger::tfFatigue | TTrigger::tfMonsterHp | TTrigger::tfActorHp;

// Maps each test to its trigger bit. The final return of 0 is reached by no enumerator.
int FlagOf(TTest test) {
  switch (test) {
    case tSwitchA:
      return TTrigger::tfSwitchA;
    case tSwitchB:
      return TTrigger::tfSwitchB;
    case tVariable:
      return TTrigger::tfVariable;
    case tFatigue:
      return TTrigger::tfFatigue;
    case tMonsterHp:
      return TTrigger::tfMonsterHp;
    case tActorHp:
      return TTrigger::tfActorHp;
    case tTurn:
      return TTrigger::tfTurn;
    case tMonsterTurn:
      return TTrigger::tfMonsterTurn;
    case tActorTurn:
      return TTrigger::tfActorTurn;
    case tCommand:
      return TTrigger::tfCommand;
  }
  return 0;
}

// HP as a percentage of the maximum; a maximum of 0 reads 0 %.
int64_t HpPercent(const TLcfgUnitItem& unit) {
  const int64_t maximum = unit.GetMaxHp();
  // Truncates: 333 HP of 1000 reads 33.
  return maximum > 0 ? int64_t{unit.Hp} * 100 / maximum : 0;
}
}  // namespace

void TLcfgBattleScripter::Reset() {
  // The base reset runs first, then ClearPageMarks.
  TLcfgBaseScripter::Reset();
  ClearPageMarks();
}

void TLcfgBattleScripter::EndFrame() {
  EndTopFrame();
  // Input is flushed only when both the context and its input exist.
  if (Context && Context->Input) Context->Input->Flush();
}

bool TLcfgBattleScripter::PageHolds(const TTrigger& t, const TLcfgMonster& troop, int moment,
                                    const TLcfgUnitItem* p) const {
  // All flagged tests must hold, and the first failing one ends the check. p is the acting
  // battler, or null.
  const int flags = t.Flags();
  const TGameContext& context = *Context;
  TLcfgPartyInfo* party = context.PartyInfo;
  // The party member with that actor ID, if any.
  auto member = [party](int32_t actorId) -> TLcfgPlayerItem* {
    // A linear search of the party by actor ID, giving null without a party.
    if (!party) return nullptr;
    for (int i = 0; i < party->MemberCount(); ++i)
      if (TLcfgPlayerItem* a = party->Member(i); a && a->ID == actorId) return a;
    return nullptr;
  };
  const auto& order = moment == mmAfterAction ? ValuesFirst : TurnsFirst;
  for (TTest test : order) {
    if (!(flags & FlagOf(test))) continue;
    bool holds = false;
    switch (test) {
      case tSwitchA:
        holds = context.Sys().GetSwitch(t.SwitchA);
        break;
      case tSwitchB:
        holds = context.Sys().GetSwitch(t.SwitchB);
        break;
      case tVariable:
        holds = context.Sys().GetVariable(t.Variable) >= t.VariableValue;
        break;
      case tFatigue: {
        // Without a party, fatigue reads 0. Both bounds are inclusive.
        const int32_t fatigue = party ? party->Fatigue() : 0;
        holds = fatigue >= t.FatigueMin && fatigue <= t.FatigueMax;
        break;
      }
      case tTurn:
        // Without a party, a turn condition never holds.
        holds = party && TTrigger::TurnMatches(party->TurnCount, t.TurnA, t.TurnB);
        break;
      case tMonsterTurn: {
        const TLcfgMonsterItem* m = troop.Member(t.TurnMonsterIndex);
        // A null battler accepts the monster's turn count. Otherwise the battler must be that
        // monster.
        holds = m && (!p || p == m) && TTrigger::TurnMatches(m->ActionCount, t.TurnMonsterA, t.TurnMonsterB);
        break;
      }
      case tActorTurn: {
        const TLcfgPlayerItem* a = member(t.TurnActorID);
        holds = a && (!p || p == a) && TTrigger::TurnMatches(a->ActionCount, t.TurnActorA, t.TurnActorB);
        break;
      }
      case tCommand: {
        const TLcfgPlayerItem* a = member(t.CommandActorID);
        // A command condition needs an acting battler, and it must be that actor with that last
        // command.
        holds = p && a && p == a && a->LastBattleCommand == t.CommandID;
        break;
      }
      case tMonsterHp: {
        const TLcfgMonsterItem* m = troop.Member(t.MonsterIndex);
        const int64_t percent = m ? HpPercent(*m) : 0;
        // HP conditions need an acting battler, though they read the troop member rather than the
        // battler. The range is inclusive.
        holds = p && m && percent >= t.MonsterHpMin && percent <= t.MonsterHpMax;
        break;
      }
      case tActorHp: {
        const TLcfgPlayerItem* a = member(t.ActorID);
        const int64_t percent = a ? HpPercent(*a) : 0;
        // Same rule for an actor's HP: the range is inclusive, and the condition fails with no
        // acting battler.
        holds = p && a && percent >= t.ActorHpMin && percent <= t.ActorHpMax;
        break;
      }
    }
    if (!holds) return false;
  }
  return true;
}

bool TLcfgBattleScripter::StartNextPage(const TLcfMonGroupItem& troopRecord, const TLcfgMonster& troop,
                                        int moment, const TLcfgUnitItem* battler) {
  // Without a context, no page starts.
  if (!Context) return false;
  // The marks cover every page of the troop, however many it has.
  if (PageRan.size() < troopRecord.Pages.Count()) PageRan.resize(troopRecord.Pages.Count(), 0);
  for (size_t i = 0; i < troopRecord.Pages.Count(); ++i) {
    const TLcfBattleEventPageItem& page = *troopRecord.Pages.ItemAt(i);
    const int flags = page.Trigger.Flags();
    // A page with no conditions never starts.
    if (PageRan[i] || flags == 0) continue;
    if (moment == mmBeforeAction && !(flags & TurnFlags)) continue;
    if (moment == mmAfterAction && !(flags & ValueFlags)) continue;
    if (!PageHolds(page.Trigger, troop, moment, battler)) continue;
    PushFrame(0, page.Script, TScriptOrigin::OfTroopPage(troopRecord.ID, page.ID));
    // Marked right after being pushed, so the page does not start again until the marks are
    // cleared.
    PageRan[i] = 1;
    // Returns after one page, so the caller calls again to start any others.
    return true;
  }
  return false;
}
