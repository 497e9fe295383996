#include "shell/FieldWiring.h"

#include <utility>

#include "database/LD_DataBase.h"

void DrawPanoramaTiled(TGlintBoard& board, TGlintSheet& panorama, const TPanoramaSettings& settings,
                       int32_t displayX, int32_t displayY) {
  if (!settings.Shown || panorama.Width <= 0 || panorama.Height <= 0) return;
  const int ox = settings.LoopX ? (displayX / 32) % panorama.Width : 0;
  const int oy = settings.LoopY ? (displayY / 32) % panorama.Height : 0;
  for (int y = -oy; y < board.Height(); y += panorama.Height)
    for (int x = -ox; x < board.Width(); x += panorama.Width) board.Draw(x, y, panorama, panorama.GetRect());
}

TGameMapHost::TGameMapHost(const TLcfDataBase& db, TPictureLoader loader) : Db(db), Load(std::move(loader)) {
  Panorama.Transparent = false;
  Panorama.AutoSize = true;
}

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

void TGameMapHost::PanoramaChanged(const TPanoramaSettings& settings, bool reload) {
  Settings = settings;
  if (!reload) return;
  Panorama.SetSize(0, 0);
  if (settings.Shown && !settings.Name.empty() && Load) Load(Panorama, "Panorama", settings.Name, true);
}

void TGameMapHost::DrawPanorama(TGlintBoard& board, int32_t displayX, int32_t displayY) {
  DrawPanoramaTiled(board, Panorama, Settings, displayX, displayY);
}
