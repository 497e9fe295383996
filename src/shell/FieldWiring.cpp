#include "shell/FieldWiring.h"

#include <exception>

#include "database/LD_DataBase.h"
#include "resources/GR_Assets.h"

void DrawPanoramaTiled(TGlintBoard& board, TGlintSheet& panorama, const TPanoramaSettings& settings,
                       int32_t displayX, int32_t displayY) {
  if (!settings.Shown || panorama.Width <= 0 || panorama.Height <= 0) return;
  const int ox = settings.LoopX ? (displayX / 32) % panorama.Width : 0;
  const int oy = settings.LoopY ? (displayY / 32) % panorama.Height : 0;
  for (int y = -oy; y < board.Height(); y += panorama.Height)
    for (int x = -ox; x < board.Width(); x += panorama.Width) board.Draw(x, y, panorama, panorama.GetRect());
}

TGameMapHost::TGameMapHost(const TLcfDataBase& db, TGameAssets* assets) : Db(db), Assets(assets) {
  Panorama.Transparent = false;
  Panorama.AutoSize = true;
}

TMapChipSet TGameMapHost::ChipSet(int32_t id) const {
  return MapChipSetOf(Db.ChipSets.Get(id));
}

void TGameMapHost::LoadPicture(TGlintSheet& sheet, const char* folder, const std::string& name) {
  if (Assets) {
    const bool fills = std::string(folder) == "ChipSet" || std::string(folder) == "Panorama";
    Assets->LoadPicture(sheet, folder, name, fills ? TStandIn::Placeholder : TStandIn::Nothing);
    return;
  }
  try {
    LoadPictureAsset(sheet, folder, name);
  } catch (const std::exception& error) {
    Warnings += std::string("missing picture ") + folder + "/" + name + ": " + error.what() + "\n";
  }
}

void TGameMapHost::ConnectLoaders(TLcfgMap& map) {
  map.ChipSetGraphic.Loader = [this](TGlintSheet& sheet, const std::string& name) {
    LoadPicture(sheet, "ChipSet", name);
  };
  map.CharSets.Loader = [this](TGlintSheet& sheet, const std::string& name) { LoadPicture(sheet, "CharSet", name); };
}

void TGameMapHost::PanoramaChanged(const TPanoramaSettings& settings, bool reload) {
  Settings = settings;
  if (!reload) return;
  Panorama.SetSize(0, 0);
  if (settings.Shown && !settings.Name.empty()) LoadPicture(Panorama, "Panorama", settings.Name);
}

void TGameMapHost::DrawPanorama(TGlintBoard& board, int32_t displayX, int32_t displayY) {
  DrawPanoramaTiled(board, Panorama, Settings, displayX, displayY);
}
