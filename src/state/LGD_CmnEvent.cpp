/*
 * Keeps the run-time state of the database's common events: one catalog item per common event ID,
 * each wired to the game context and owning an interpreter for its parallel script. The list is
 * filled from the database on a new game and again after a load, so each database common event has
 * an item. Update advances a parallel event by one pass, and FirstAutoStartReady finds an
 * automatic one to start. Both read the database definition and its switch condition anew on every
 * call.
 */
#include "state/LGD_CmnEvent.h"

#include "database/LD_DataBase.h"
#include "state/GameContext.h"
#include "state/LGD_System.h"

const TCatalogFields* TLcfgCommonEventItem::Fields() const {
  using Self = TLcfgCommonEventItem;
  // The item's reset leaves the interpreter alone.
  static const TCatalogFields fields{Lcf::NoReset(LCF_RECORD(1, ParallelScripter))};
  return &fields;
}

const TLcfCommonEventItem* TLcfgCommonEventItem::Definition() const {
  // Looked up on every call rather than cached, so an item whose ID is absent from the database
  // answers nullptr and does nothing.
  return Context && Context->DataBase ? Context->DataBase->CommonEvents.Find(ID) : nullptr;
}

namespace {
bool SwitchConditionHolds(const TLcfCommonEventItem& d, const TGameContext& context) {
  // With no System, every switch-conditioned common event counts as off.
  return !d.SwitchFlag || (context.System && context.System->GetSwitch(d.SwitchID) != 0);
}
}  // namespace

void TLcfgCommonEventItem::Update() {
  const TLcfCommonEventItem* d = Definition();
  if (!d || !SwitchConditionHolds(*d, *Context) || d->Trigger != TLcfCommonEventItem::ctParallel) return;
  if (!ParallelScripter.IsRunning())
    ParallelScripter.StartScript(0, d->Script, TScriptOrigin::OfCommonEvent(ID));
  if (Context->Scripts) Context->Scripts->RunParallel(ParallelScripter);
}

bool TLcfgCommonEventItem::IsAutoStartReady() const {
  const TLcfCommonEventItem* d = Definition();
  return d && SwitchConditionHolds(*d, *Context) && d->Trigger == TLcfCommonEventItem::ctAutoStart &&
         d->HasWork();
}

std::unique_ptr<TCatalogItem> TLcfgCommonEvent::NewItem(int32_t id) const {
  auto item = std::make_unique<TLcfgCommonEventItem>();
  item->SetID(id);
  item->SetContext(Context);
  return item;
}

void TLcfgCommonEvent::Setup() {
  Clear();
  AddMissing();
}

void TLcfgCommonEvent::AddMissing() {
  if (!Context || !Context->DataBase) return;
  const TLcfCommonEvent& events = Context->DataBase->CommonEvents;
  // GetOrCreate leaves existing items alone, so after a load this only adds items for IDs the save
  // lacked.
  for (size_t i = 0; i < events.Count(); ++i) GetOrCreate(events.ItemAt(i)->ID);
}

void TLcfgCommonEvent::LoadFromStream(TLcfReadStream& stream) {
  TCatalog::LoadFromStream(stream);
  AddMissing();
}

TLcfgCommonEventItem* TLcfgCommonEvent::FirstAutoStartReady() const {
  for (size_t i = 0; i < Count(); ++i)
    if (ItemAt(i)->IsAutoStartReady()) return ItemAt(i);
  return nullptr;
}
