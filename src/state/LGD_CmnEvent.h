#pragma once
// The common events at run time: one item per common event of the database, each
// with the interpreter of its parallel script. Automatic common events are started
// by the map interpreter when it has nothing to do.

#include <cstdint>

#include "records/Catalog.h"
#include "state/LGD_ScriptData.h"

class TLcfCommonEventItem;

class TLcfgCommonEventItem : public TCatalogItem {
 public:
  TLcfgRegularScripter ParallelScripter;
  TGameContext* Context = nullptr;

  TLcfgCommonEventItem() { Reset(); }
  const TCatalogFields* Fields() const override;

  // The database's common event with this ID, or nullptr.
  const TLcfCommonEventItem* Definition() const;
  // One frame of the parallel process (while its switch condition holds).
  void Update();
  // An automatic common event whose switch condition holds and that has a script.
  bool IsAutoStartReady() const;
  void SetContext(TGameContext* context) {
    Context = context;
    ParallelScripter.Context = context;
  }
};

class TLcfgCommonEvent : public TCatalogOf<TLcfgCommonEventItem> {
 public:
  TGameContext* Context = nullptr;

  TLcfgCommonEvent() : TCatalogOf("Common event") {}
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override;

  // A new game: one item per common event of the database.
  void Setup();
  // The saved list is used only when the database has not been changed since the game
  // was saved; in every case each common event of the database gets its item.
  void LoadFromStream(TLcfReadStream& stream) override;
  // The first common event whose automatic start is ready, or nullptr.
  TLcfgCommonEventItem* FirstAutoStartReady() const;

 private:
  void AddMissing();
};
