#pragma once
// What the running game's map asks of the program: the chipsets of the database and the
// panorama picture (through the game's assets, with their stand-ins), and the panorama
// drawn under the field. The panorama's own scrolling rules come with its unit; until
// then it follows the display at half speed on the axes where it loops.

#include <functional>
#include <string>

#include "graphics/GlintSheet.h"
#include "state/LGD_Map.h"

class TLcfDataBase;

// The panorama tiled over the board, shifted by the display position on looping axes.
void DrawPanoramaTiled(TGlintBoard& board, TGlintSheet& panorama, const TPanoramaSettings& settings,
                       int32_t displayX, int32_t displayY);

class TGameMapHost : public TMapHost {
 public:
  // Loads a picture of the map from its folder; fills: the picture covers the screen
  // (chipsets, panoramas), so that a missing one wants a visible stand-in.
  using TPictureLoader = std::function<void(TGlintSheet& sheet, const char* folder, const std::string& name, bool fills)>;
  TGameMapHost(const TLcfDataBase& db, TPictureLoader loader);

  TMapChipSet ChipSet(int32_t id) const override;
  void PanoramaChanged(const TPanoramaSettings& settings, bool reload) override;
  void DrawPanorama(TGlintBoard& board, int32_t displayX, int32_t displayY);

  // Connects the map's chipset and character-sheet loaders to this host.
  void ConnectLoaders(TLcfgMap& map);

 private:
  const TLcfDataBase& Db;
  TPictureLoader Load;
  TPanoramaSettings Settings;
  TGlintSheet Panorama;
};
