#pragma once
// The battle interpreter's state: the troop's event pages run in it at three moments of
// a battle (before an action, after an action, at the start), each page at most once
// between two queued actions. The battle scene owns it and resets it with every battle;
// it is never saved.

#include <cstdint>
#include <vector>

#include "state/LGD_ScriptData.h"

class TLcfMonGroupItem;
class TLcfBattleEventTrigger;
class TLcfgMonster;
class TLcfgUnitItem;

class TLcfgBattleScripter : public TLcfgBaseScripter {
 public:
  enum { mmBeforeAction = 1, mmAfterAction = 2, mmBattleStart = 3 };

  // One mark per page of the troop (by page position): the page ran in this turn.
  std::vector<uint8_t> PageRan;

  void Reset() override;
  // The base end of a frame, then the input is flushed: a key that ended a message of
  // the page does not also choose a command.
  void EndFrame() override;
  void ClearPageMarks() { PageRan.assign(PageRan.size(), 0); }
  // Starts the first page of the troop whose conditions hold at `moment`, with the
  // battler `battler` (nullptr: none); true when one started.
  bool StartNextPage(const TLcfMonGroupItem& troopRecord, const TLcfgMonster& troop, int moment,
                     const TLcfgUnitItem* battler);
  // Whether the page's conditions hold (each flagged test in the moment's order).
  bool PageHolds(const TLcfBattleEventTrigger& trigger, const TLcfgMonster& troop, int moment,
                 const TLcfgUnitItem* battler) const;
};
