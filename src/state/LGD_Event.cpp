/*
 * Implements the map events' run-time behaviour on top of the shared character: choosing the
 * active page, starting scripts, touch checks and self-driven movement. Definition and Page point
 * into the stored map and are found again by Reset, AfterLoad and RefreshPage rather than saved.
 * Starting an event only sets StartQueued; TLcfgEvent::TakeStarted later hands the event over and
 * clears the flag. Update runs a parallel page's script before the character update. DecideMove,
 * the character's movement hook, applies the forced route, the automatic start and the touch
 * checks, then MoveByType.
 */
#include "state/LGD_Event.h"

#include <algorithm>
#include <climits>

#include "base/GameRandom.h"
#include "database/LD_Event.h"
#include "database/LD_Map.h"
#include "state/GameContext.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_System.h"

const TCatalogFields* TLcfgEventItem::Fields() const {
  using Self = TLcfgEventItem;
  static const TCatalogFields fields{*TLcfgCharacter::Fields(),
                                     {
                                         LCF_BYTE(101, StartQueued, 0),
                                         LCF_INT(102, CustomRouteIndex, 0),
                                         LCF_BYTE(103, StartedByAction, 0),
                                         LCF_RECORD(108, ParallelScripter),
                                     }};
  return &fields;
}

void TLcfgEventItem::FindDefinition() {
  Definition = Context && Context->StoredMap ? Context->StoredMap->Events.Find(ID) : nullptr;
}

void TLcfgEventItem::ConnectScripter() {
  ParallelScripter.Context = Context;
}

void TLcfgEventItem::Reset() {
  ConnectScripter();
  TLcfgCharacter::Reset();
  // The stored event is looked up after the character's reset, so its cell overrides the reset
  // position; with no stored event the reset position stays and no page is chosen.
  FindDefinition();
  if (Definition) {
    MapId = Context->StoredMap->ID;
    X = Definition->X;
    Y = Definition->Y;
  }
  // The page itself is kept: a reset event whose page stays keeps the reset settings.
  RefreshPage();
}

void TLcfgEventItem::AfterLoad() {
  TLcfgCharacter::AfterLoad();
  ConnectScripter();
  // Definition and Page are not saved, so a loaded event finds them again; when the chosen page
  // equals the Page already held, nothing is reapplied over the loaded settings.
  FindDefinition();
  RefreshPage();
}

int32_t TLcfgEventItem::PageId() const {
  return Page ? Page->ID : 0;
}

int TLcfgEventItem::Trigger() const {
  return Page ? static_cast<int>(Page->Trigger) : static_cast<int>(trNone);
}

bool TLcfgEventItem::ConditionsHold(const TLcfEventCondition& condition) const {
  const TLcfgSystem* system = Context ? Context->System : nullptr;
  const TPartyMembers* members = nullptr;
  if (Context) members = Context->Members;
  const uint8_t flags = condition.Flags;
  // A missing System treats every switch as off and the variable as 0; a missing party fails item
  // and actor conditions but lets timer conditions pass.
  if ((flags & TLcfEventCondition::cfSwitchA) && !(system && system->GetSwitch(condition.SwitchA)))
    return false;
  if ((flags & TLcfEventCondition::cfSwitchB) && !(system && system->GetSwitch(condition.SwitchB)))
    return false;
  if ((flags & TLcfEventCondition::cfVariable) &&
      !condition.CompareHolds(system ? system->GetVariable(condition.Variable) : 0))
    return false;
  if ((flags & TLcfEventCondition::cfItem) && !(members && members->HoldsItem(condition.Item))) return false;
  if ((flags & TLcfEventCondition::cfActor) && !(members && members->HasActor(condition.Actor))) return false;
  // Timers count whole seconds; a stopped timer at 0 meets every limit.
  if ((flags & TLcfEventCondition::cfTimer1) &&
      (members ? members->TimerFramesLeft(0) : 0) / 60 > condition.Timer1)
    return false;
  // Example: 125 frames left gives 125 / 60 = 2 seconds, which meets a limit of 2; 180 frames give
  // 3 and fail it.
  if ((flags & TLcfEventCondition::cfTimer2) &&
      (members ? members->TimerFramesLeft(1) : 0) / 60 > condition.Timer2)
    return false;
  return true;
}

void TLcfgEventItem::RefreshPage() {
  const TLcfEventPageItem* chosen = nullptr;
  if (Definition) {
    // The highest-numbered page whose conditions hold.
    for (size_t n = Definition->Pages.Count(); n >= 1 && !chosen; --n) {
      // Pages are looked up by ID from Count down to 1, and n >= 1 keeps the unsigned counter from
      // wrapping below zero. With 3 pages whose conditions hold only for 1 and 2, page 2 is
      // chosen.
      const TLcfEventPageItem* page = Definition->Pages.Find(static_cast<int32_t>(n));
      if (page && ConditionsHold(page->Condition)) chosen = page;
    }
  }
  if (!chosen) {
    // With no page, a pending start is dropped, Trigger answers trNone, Draw shows nothing and the
    // event becomes through, so it never blocks a cell.
    StartQueued = 0;
    EventRunning = 0;
    Page = nullptr;
    Through = 1;
    return;
  }
  if (chosen == Page) return;
  const TLcfEventPageItem* old = Page;
  const TLcfEventPageItem& page = *chosen;
  Page = chosen;
  StartQueued = 0;
  EventRunning = 0;
  SpriteName = page.CharsetName;
  SpriteIndex = page.CharsetIndex;
  // The direction is replaced only while the event stands on a cell and only when the page's
  // direction or pattern differs from the old page's.
  if (RemainingMove == 0 && (!old || old->Direction != page.Direction || old->Pattern != page.Pattern))
    MoveDirection = FacingDirection = page.Direction;
  if (page.AnimationType == 4 || page.AnimationType == 5) AnimFrame = page.Pattern;
  Transparency = page.Transparent ? 3 : 0;
  // Pages come from game data: speed and frequency index tables.
  Frequency = CharacterTables::ClampFrequency(page.MoveFrequency);
  Priority = page.Layer;
  OverlapForbidden = page.NoOverlap;
  AnimationType = page.AnimationType;
  // Animation types 2 to 4 lock the facing, so the page's direction is forced even while the event
  // moves.
  DirectionFixed = AnimationType >= 2 && AnimationType <= 4;
  if (DirectionFixed) FacingDirection = page.Direction;
  Speed = CharacterTables::ClampSpeed(page.MoveSpeed);
  const int32_t wait = CharacterTables::FrequencyWait(Frequency);
  if (page.MoveType == 1) {
    const int r = Context && Context->Random ? Context->Random->Int(4) : 0;
    // Random movement waits (r + 3) * wait / 5 frames: wait 40 with r = 2 gives 40. Custom routes
    // (type 6) wait half as long.
    MaxStopCount = (r + 3) * wait / 5;
  } else {
    MaxStopCount = page.MoveType == 6 ? wait / 2 : wait;
  }
  // The custom route restarts from its first command unless the new page's route has the same
  // commands as the old one.
  if (!old || !page.MoveRoute.SameCommands(old->MoveRoute)) CustomRouteIndex = 0;
  Through = ThroughSaved;
  // A parallel page begins its script from the top at its next update.
  ParallelScripter.Reset();
}

bool TLcfgEventItem::Start() {
  // A pending start is not queued twice, and scripts of at most one command are not started.
  if (!Active || StartQueued || !Page || Page->Script.Count() <= 1) return false;
  StartQueued = 1;
  EventRunning = 1;
  const int trigger = Page->Trigger;
  // Automatic and parallel triggers, fixed facing and animation type 5 start without turning.
  if (trigger == trAutoStart || trigger == trParallel || DirectionFixed || Page->AnimationType == 5)
    return true;
  // It looks at the party, without changing the way it moves.
  if (Context && Context->Party) {
    // TurnTowardParty works on MoveDirection: the result is copied to the facing and the moving
    // direction is restored.
    const uint8_t move = MoveDirection;
    TurnTowardParty();
    FacingDirection = MoveDirection;
    MoveDirection = move;
  }
  return true;
}

bool TLcfgEventItem::MapInterpreterRunning() const {
  return Context && Context->FieldServices().InterpreterRunning();
}

bool TLcfgEventItem::StartByItself() {
  // StopCount is zeroed, so the next self-driven move waits a full MaxStopCount again;
  // StartedByAction is cleared whatever Start returns.
  StopCount = 0;
  const bool started = Start();
  StartedByAction = 0;
  return started;
}

bool TLcfgEventItem::CheckTouchHere() {
  if (MapInterpreterRunning() || !Context || !Context->Party) return false;
  const TLcfgParty& party = *Context->Party;
  // Only events below or above the party's level (Priority other than 1) are touched on its own
  // cell, and not while the party follows a move route.
  if (party.X != X || party.Y != Y || Priority == 1 || Trigger() != trCollision || party.RouteActive)
    return false;
  StartByItself();
  return true;
}

bool TLcfgEventItem::CheckTouchAhead() {
  if (MapInterpreterRunning() || !Context || !Context->Party || !Context->Map) return false;
  const TLcfgMap& map = *Context->Map;
  // The cell ahead is computed in 64 bits and clamped, so coordinates at the int32 limits cannot
  // overflow. WrapX/WrapY then fold it on looping maps: X 19 facing right on a 20-wide looping map
  // checks X 0.
  int64_t x = X, y = Y;
  switch (MoveDirection) {
    case dRight:
    case dUpRight:
    case dDownRight:
      ++x;
      break;
    case dLeft:
    case dDownLeft:
    case dUpLeft:
      --x;
      break;
    default:
      break;
  }
  switch (MoveDirection) {
    case dUp:
    case dUpRight:
    case dUpLeft:
      --y;
      break;
    case dDown:
    case dDownRight:
    case dDownLeft:
      ++y;
      break;
    default:
      break;
  }
  const TLcfgParty& party = *Context->Party;
  const int32_t ax = map.WrapX(static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)));
  const int32_t ay = map.WrapY(static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
  // Here only events at the party's level (Priority 1) count.
  if (party.X != ax || party.Y != ay || Priority != 1 || Trigger() != trCollision) return false;
  StartByItself();
  return true;
}

void TLcfgEventItem::Step(int direction) {
  TLcfgCharacter::Step(direction);
  // RemainingMove still 0 after the base step means no step began.
  if (RemainingMove == 0) CheckTouchAhead();
}

void TLcfgEventItem::DecideMove() {
  if (!Page) return;
  // The forced route runs first; its commands may change or remove the page, hence the checks of
  // Page below.
  ExecuteRoute(Route, RouteIndex, true);
  // An automatic event starts again whenever it stands and is not pending.
  if (Trigger() == trAutoStart) {
    // Start refuses while StartQueued is set, so an automatic event is queued again only after its
    // previous start has been taken.
    Start();
    StartedByAction = 0;
  }
  if (RemainingMove > 0) return;
  CheckTouchHere();
  // A command of the route or the start may have changed the page.
  if (!Page || EventRunning || RouteActive || Page->MoveType == mtFixed || StopCount < MaxStopCount) return;
  // While the map interpreter runs, events move on their own only when the system flag allows it.
  if (MapInterpreterRunning() && !(Context->System && Context->System->MessageKeepsEventsMoving)) return;
  MoveByType();
}

void TLcfgEventItem::MoveByType() {
  TGameRandom* random = Context ? Context->Random : nullptr;
  // Without a random source every roll is 0, which makes random movement turn left.
  const auto roll = [random](int n) { return random ? random->Int(n) : 0; };
  const uint8_t saved = MoveDirection;
  const int32_t wait = CharacterTables::FrequencyWait(Frequency);
  const int type = Page->MoveType;
  switch (type) {
    case mtRandom:
      // Rolls 0 and 1 turn left, 2 and 3 right, 4 turns around, 8 and 9 wait, and the others step
      // ahead in the current direction.
      switch (roll(10)) {
        case 0:
        case 1:
          TurnLeft90();
          break;
        case 2:
        case 3:
          TurnRight90();
          break;
        case 4:
          Turn180();
          break;
        case 8:
        case 9:
          // It stays put for a part of its wait (none at the highest frequency).
          StopCount = roll(MaxStopCount);
          // The return skips the blocked-step handling below and keeps the new StopCount.
          return;
        default:
          break;
      }
      Step(MoveDirection);
      break;
    case mtUpDown:
    case mtLeftRight: {
      const uint8_t first = type == mtUpDown ? dDown : dRight, second = type == mtUpDown ? dUp : dLeft;
      // An event facing across its axis first goes the first way, down or right.
      if (MoveDirection != first && MoveDirection != second) MoveDirection = first;
      Step(MoveDirection);
      // If the step was blocked and the event has stood wait + 20 frames, it turns around and
      // tries the other way in the same decision.
      if (RemainingMove == 0 && StopCount >= wait + 20) {
        Turn180();
        Step(MoveDirection);
      }
      break;
    }
    case mtToward:
    case mtAway:
      if (!IsOnScreen()) {
        RandomDirection();
      } else {
        const int r = roll(10);
        // A roll of 1 keeps the current direction.
        if (r == 0)
          RandomDirection();
        else if (r >= 2)
          type == mtToward ? TurnTowardParty() : TurnAwayFromParty();
      }
      Step(MoveDirection);
      break;
    case mtCustom:
      // Custom routes advance their own index, and the common handling below is skipped.
      ExecuteRoute(Page->MoveRoute, CustomRouteIndex, false);
      return;
    default:
      return;  // an unknown movement type stays, as type 0
  }
  if (RemainingMove == 0) {
    // Blocked: it keeps looking where it looked, until it has stood long enough.
    if (StartQueued || StopCount >= wait + 60) {
      // A pending start, or standing 60 frames past the usual wait, ends the wait: StopCount
      // restarts and the new direction stays.
      StopCount = 0;
    } else {
      // Otherwise the blocked attempt leaves no visible turn.
      MoveDirection = saved;
      if (!DirectionFixed) FacingDirection = saved;
    }
  } else {
    // A step began, so the next pause is set again: random for random movement, the plain wait
    // otherwise.
    MaxStopCount = type == mtRandom ? (roll(4) + 3) * wait / 5 : wait;
  }
}

void TLcfgEventItem::UpdateFacing() {
  // Animation type 5 skips the character's facing update.
  if (Page && Page->AnimationType != 5) TLcfgCharacter::UpdateFacing();
}

void TLcfgEventItem::Update() {
  if (!Active || !Page) return;
  // Not guarded by Updated: an out-of-turn update by another character's move test
  // runs the parallel script once more in that frame.
  if (Page->Trigger == trParallel) {
    // The interpreter is started only when idle, so a running script resumes where it stopped.
    if (!ParallelScripter.IsRunning())
      ParallelScripter.StartScript(ID, Page->Script, TScriptOrigin::OfMapEvent(MapId, ID, Page->ID));
    if (Context && Context->Scripts) Context->Scripts->RunParallel(ParallelScripter);
    if (!Active || !Page) return;  // the script erased the event or changed its page away
  }
  TLcfgCharacter::Update();
}

void TLcfgEventItem::Draw(TGlintBoard& board, const TFieldLook& look) {
  if (Page) TLcfgCharacter::Draw(board, look);
}

std::unique_ptr<TCatalogItem> TLcfgEvent::NewItem(int32_t id) const {
  auto item = std::make_unique<TLcfgEventItem>();
  // Context is set before Reset, which needs it to find the stored event and its page.
  item->Context = Context;
  item->SetID(id);
  item->Reset();
  return item;
}

void TLcfgEvent::RefreshPages() {
  // Pages are chosen one event at a time, so each event sees the shared switches, variables and
  // party as they are at that moment.
  for (size_t i = 0; i < Count(); ++i) ItemAt(i)->RefreshPage();
}

void TLcfgEvent::LoadFromStream(TLcfReadStream& stream) {
  if (MapStateIsCurrent(Context)) TCatalog::LoadFromStream(stream);
}

TLcfgEventItem* TLcfgEvent::TakeStarted() {
  for (size_t i = 0; i < Count(); ++i) {
    TLcfgEventItem* event = ItemAt(i);
    // Each pending flag passed is cleared, also for erased or pageless events; events after the
    // returned one keep theirs for the next call. Example: A pending but erased, then B pending:
    // A's flag is dropped and B is returned.
    if (!event->StartQueued) continue;
    event->StartQueued = 0;
    if (event->Active && event->Page) return event;
  }
  return nullptr;
}
