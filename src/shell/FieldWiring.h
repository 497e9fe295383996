#pragma once
// What the running game's map asks of the program: the chipsets of the database and the
// pictures of chipsets and characters (through the game's assets, with their stand-ins).
// The panorama is a state object of its own.

#include <functional>
#include <string>

#include "graphics/GlintSheet.h"
#include "state/LGD_Map.h"

class TLcfDataBase;

class TGameMapHost : public TMapHost {
 public:
  // Loads a picture of the map from its folder; fills: the picture covers the screen
  // (chipsets, panoramas), so that a missing one wants a visible stand-in.
  using TPictureLoader = std::function<void(TGlintSheet& sheet, const char* folder, const std::string& name, bool fills)>;
  TGameMapHost(const TLcfDataBase& db, TPictureLoader loader);

  TMapChipSet ChipSet(int32_t id) const override;

  // Connects the map's chipset and character-sheet loaders to this host.
  void ConnectLoaders(TLcfgMap& map);

 private:
  const TLcfDataBase& Db;
  TPictureLoader Load;
};
