/*
 * Implements the map host: chipsets come from the database, and the map's chipset, character-sheet
 * and animation-sheet loaders all forward to the single picture loader given at construction,
 * which may be empty.
 */
#include "shell/FieldWiring.h"

#include <utility>

#include "database/LD_DataBase.h"

TGameMapHost::TGameMapHost(const TLcfDataBase& db, TPictureLoader loader) : Db(db), Load(std::move(loader)) {}

TMapChipSet TGameMapHost::ChipSet(int32_t id) const {
  return MapChipSetOf(Db.ChipSets.Get(id));
}

void TGameMapHost::ConnectLoaders(TLcfgMap& map) {
  map.ChipSetGraphic.Loader = [this](TGlintSheet& sheet, const std::string& name) {
    if (Load) Load(sheet, "ChipSet", name, true);
  };
  map.CharSets.Loader = [this](TGlintSheet& sheet, const std::string& name) {
    if (Load) Load(sheet, "CharSet", name, false);
  };
}

void TGameMapHost::ConnectScreen(TLcfgScreen& screen) {
  Animation.Graphic.Loader = [this](TGlintSheet& sheet, const char* folder, const std::string& name) {
    if (Load) Load(sheet, folder, name, false);
  };
  screen.AnimationPainter = &Animation;
}
