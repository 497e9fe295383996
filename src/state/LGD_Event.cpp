#include "state/LGD_Event.h"

#include "base/GameRandom.h"
#include "database/LD_Event.h"
#include "database/LD_Map.h"
#include "state/GameContext.h"
#include "state/LGD_Party.h"
#include "state/LGD_System.h"

const TCatalogFields* TLcfgEventItem::Fields() const {
  using Self = TLcfgEventItem;
  static const TCatalogFields fields{*TLcfgCharacter::Fields(),
                                     {
                                         LCF_BYTE(101, StartQueued, 0),
                                         LCF_INT(102, CustomRouteIndex, 0),
                                         LCF_BYTE(103, StartedByAction, 0),
                                     }};
  return &fields;
}

void TLcfgEventItem::FindDefinition() {
  Definition = Context && Context->StoredMap ? Context->StoredMap->Events.Find(ID) : nullptr;
}

void TLcfgEventItem::Reset() {
  TLcfgCharacter::Reset();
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
  if ((flags & TLcfEventCondition::cfSwitchA) && !(system && system->GetSwitch(condition.SwitchA))) return false;
  if ((flags & TLcfEventCondition::cfSwitchB) && !(system && system->GetSwitch(condition.SwitchB))) return false;
  if ((flags & TLcfEventCondition::cfVariable) &&
      !condition.CompareHolds(system ? system->GetVariable(condition.Variable) : 0))
    return false;
  if ((flags & TLcfEventCondition::cfItem) && !(members && members->HoldsItem(condition.Item))) return false;
  if ((flags & TLcfEventCondition::cfActor) && !(members && members->HasActor(condition.Actor))) return false;
  // Timers count whole seconds; a stopped timer at 0 meets every limit.
  if ((flags & TLcfEventCondition::cfTimer1) && (members ? members->TimerFramesLeft(0) : 0) / 60 > condition.Timer1)
    return false;
  if ((flags & TLcfEventCondition::cfTimer2) && (members ? members->TimerFramesLeft(1) : 0) / 60 > condition.Timer2)
    return false;
  return true;
}

void TLcfgEventItem::RefreshPage() {
  const TLcfEventPageItem* chosen = nullptr;
  if (Definition) {
    // The highest-numbered page whose conditions hold.
    for (size_t n = Definition->Pages.Count(); n >= 1 && !chosen; --n) {
      const TLcfEventPageItem* page = Definition->Pages.Find(static_cast<int32_t>(n));
      if (page && ConditionsHold(page->Condition)) chosen = page;
    }
  }
  if (!chosen) {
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
  if (RemainingMove == 0 && (!old || old->Direction != page.Direction || old->Pattern != page.Pattern))
    MoveDirection = FacingDirection = page.Direction;
  if (page.AnimationType == 4 || page.AnimationType == 5) AnimFrame = page.Pattern;
  Transparency = page.Transparent ? 3 : 0;
  // Pages come from game data: speed and frequency index tables.
  Frequency = CharacterTables::ClampFrequency(page.MoveFrequency);
  Priority = page.Layer;
  OverlapForbidden = page.NoOverlap;
  AnimationType = page.AnimationType;
  DirectionFixed = AnimationType >= 2 && AnimationType <= 4;
  if (DirectionFixed) FacingDirection = page.Direction;
  Speed = CharacterTables::ClampSpeed(page.MoveSpeed);
  const int32_t wait = CharacterTables::FrequencyWait(Frequency);
  if (page.MoveType == 1) {
    const int r = Context && Context->Random ? Context->Random->Int(4) : 0;
    MaxStopCount = (r + 3) * wait / 5;
  } else {
    MaxStopCount = page.MoveType == 6 ? wait / 2 : wait;
  }
  if (!old || !page.MoveRoute.SameCommands(old->MoveRoute)) CustomRouteIndex = 0;
  Through = ThroughSaved;
}

bool TLcfgEventItem::Start() {
  if (!Active || StartQueued || !Page || Page->Script.Count() <= 1) return false;
  StartQueued = 1;
  EventRunning = 1;
  const int trigger = Page->Trigger;
  if (trigger == trAutoStart || trigger == trParallel || DirectionFixed || Page->AnimationType == 5) return true;
  // It looks at the party, without changing the way it moves.
  if (Context && Context->Party) {
    const uint8_t move = MoveDirection;
    TurnTowardParty();
    FacingDirection = MoveDirection;
    MoveDirection = move;
  }
  return true;
}

void TLcfgEventItem::DecideMove() {
  if (!Page) return;
  ExecuteRoute(Route, RouteIndex, true);
}

void TLcfgEventItem::UpdateFacing() {
  if (Page && Page->AnimationType != 5) TLcfgCharacter::UpdateFacing();
}

void TLcfgEventItem::Update() {
  if (!Active || !Page) return;
  TLcfgCharacter::Update();
}

void TLcfgEventItem::Draw(TGlintBoard& board, const TFieldLook& look) {
  if (Page) TLcfgCharacter::Draw(board, look);
}

std::unique_ptr<TCatalogItem> TLcfgEvent::NewItem(int32_t id) const {
  auto item = std::make_unique<TLcfgEventItem>();
  item->Context = Context;
  item->SetID(id);
  item->Reset();
  return item;
}

void TLcfgEvent::RefreshPages() {
  for (size_t i = 0; i < Count(); ++i) ItemAt(i)->RefreshPage();
}
