#pragma once
// What the running game's map asks of the program: the chipsets of the database, the
// pictures of chipsets and characters (through the game's assets, with their stand-ins)
// and the drawing of the battle animation the screen shows on the map. The panorama is a
// state object of its own.

#include <functional>
#include <string>

#include "graphics/GlintSheet.h"
#include "resources/GR_Animation.h"
#include "state/LGD_Map.h"
#include "state/LGD_Screen.h"

class TLcfDataBase;

// The map's battle animation drawn by the battle animation graphic. The screen counts
// the frames and plays the sounds and flashes itself: the graphic only draws.
class TMapAnimationGraphic : public TMapAnimationPainter {
 public:
  TLcfAnimationGraphic Graphic;
  void Setup(const TLcfAnimationItem* record, bool mirrored) override {
    Graphic.Setup(record, mirrored, false);
  }
  void DrawPattern(TGlintBoard& board, int x, int y, int frame, bool large) override {
    Graphic.DrawPattern(board, x, y, frame, large);
  }
};

class TGameMapHost : public TMapHost {
 public:
  // Loads a picture of the map from its folder; fills: the picture covers the screen
  // (chipsets, panoramas), so that a missing one wants a visible stand-in.
  using TPictureLoader =
      std::function<void(TGlintSheet& sheet, const char* folder, const std::string& name, bool fills)>;
  TGameMapHost(const TLcfDataBase& db, TPictureLoader loader);

  TMapChipSet ChipSet(int32_t id) const override;

  // Connects the map's chipset and character-sheet loaders to this host.
  void ConnectLoaders(TLcfgMap& map);
  // The screen draws its map animation through this host's graphic (sheets from
  // "Battle" / "Battle2", nothing drawn for a missing one).
  void ConnectScreen(TLcfgScreen& screen);

  TMapAnimationGraphic Animation;

 private:
  const TLcfDataBase& Db;
  TPictureLoader Load;
};
