#pragma once
// The run-time state of the map the party is on: where the screen looks (in 1/16
// pixel), which tiles are shown after substitution, whether a character may step from
// one cell to the next, the panorama in force and the map's events.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "database/LD_Map.h"
#include "records/Catalog.h"
#include "resources/GR_CharSet.h"
#include "resources/GR_ChipSet.h"
#include "state/GameContext.h"
#include "state/LGD_Event.h"

class TLcfMapTree;
class TGameRandom;
class TLcfgParty;
struct TGameContext;

// The tables of a chipset as the map reads them.
struct TMapChipSet {
  int32_t ID = 0;
  std::string GraphicName;
  std::array<uint16_t, 162> Terrain;
  std::array<uint8_t, 162> LowerPassage;
  std::array<uint8_t, 144> UpperPassage;
  int32_t AnimationType = 0;
  int32_t AnimationSpeed = 0;

  TMapChipSet() {
    Terrain.fill(1);
    LowerPassage.fill(15);
    UpperPassage.fill(15);
    UpperPassage[0] = 31;
  }
  // Outside their tables the lookups answer 0.
  uint8_t LowerPassageAt(int index) const { return index >= 0 && index < 162 ? LowerPassage[index] : 0; }
  uint8_t UpperPassageAt(int index) const { return index >= 0 && index < 144 ? UpperPassage[index] : 0; }
  uint16_t TerrainAt(int index) const { return index >= 0 && index < 162 ? Terrain[index] : 0; }
};

class TLcfChipSetItem;
// The tables of a chipset record.
TMapChipSet MapChipSetOf(const TLcfChipSetItem& record);

struct TPanoramaSettings {
  bool Shown = false;
  std::string Name;
  uint8_t LoopX = 0, LoopY = 0;
  uint8_t AutoScrollX = 0;
  int32_t SpeedX = 0;
  uint8_t AutoScrollY = 0;
  int32_t SpeedY = 0;
  bool operator==(const TPanoramaSettings&) const = default;
};

// What the map asks of the rest of the game (the party, the panorama, the pictures
// and screen effects, the database). Everything has a harmless default.
class TMapHost {
 public:
  virtual ~TMapHost() = default;
  virtual int32_t PartyMapId() const { return 0; }
  virtual int32_t PartyX() const { return 0; }
  virtual int32_t PartyY() const { return 0; }
  // Entering a map: the party's sprite from its first member, camera offset to (2304, 1792).
  virtual void PrepareParty() {}
  // The effective panorama settings; reload: load the picture again.
  virtual void PanoramaChanged(const TPanoramaSettings& settings, bool reload) {
    (void)settings;
    (void)reload;
  }
  // The display moved by distance (1/16 pixel) in a direction (0 up, 1 right, 2 down, 3 left).
  virtual void MapScrolled(int direction, int32_t distance) {
    (void)direction;
    (void)distance;
  }
  // The chipset with that ID; raises the table error when the database lacks it.
  virtual TMapChipSet ChipSet(int32_t id) const {
    TMapChipSet chips;
    chips.ID = id;
    return chips;
  }
};

// The index of a tile ID in a chipset's passage and terrain tables (-1 for negative IDs).
int TileFlagIndex(int32_t tileId);

class TLcfgMap : public TCatalogBaseItem {
 public:
  static constexpr int32_t ScreenWidth = 5120;  // 320 pixels in 1/16 pixel
  static constexpr int32_t ScreenHeight = 3840;
  static constexpr int32_t CellUnits = 256;
  enum { ToUp = 0, ToRight = 1, ToDown = 2, ToLeft = 3 };

  // Saved fields.
  int32_t DisplayX = 0, DisplayY = 0;
  int32_t EncounterStepsOverride = -1;
  int32_t ChipSetOverride = 0;
  TLcfgEvent Events;
  std::array<uint8_t, 144> LowerTileMap{};
  std::array<uint8_t, 144> UpperTileMap{};
  std::string PanoramaName;  // the override; empty: the stored map's panorama
  uint8_t PanoramaLoopX = 0, PanoramaLoopY = 0;
  uint8_t PanoramaAutoX = 0;
  int32_t PanoramaSpeedX = 0;
  uint8_t PanoramaAutoY = 0;
  int32_t PanoramaSpeedY = 0;

  // Not saved.
  TMapChipSet CurrentChipSet;
  TLcfChipSetGraphic ChipSetGraphic;
  TLcfCharSetGraphic CharSets;

  // What the map reaches beyond itself, through the context: the stored map (the
  // program's map data, StoredMap), the map tree, the game folder and the random
  // generator (encounters, generated maps). Without a stored map the map answers as an
  // empty 20 x 15 one. The host answers for the party and the chipsets.
  TGameContext* Context = nullptr;
  TMapHost* Host = nullptr;

  TLcfgMap();
  void Reset() override;
  const TCatalogFields* Fields() const override;

  // Effective settings.
  int32_t GetChipSetId() const;
  bool LoopsHorizontally() const;
  bool LoopsVertically() const;
  int32_t MapWidth() const;
  int32_t MapHeight() const;
  TPanoramaSettings PanoramaSettings() const;

  // Display position.
  void SetDisplayX(int32_t value);
  void SetDisplayY(int32_t value);
  bool ScrollRight(int32_t distance);
  bool ScrollLeft(int32_t distance);
  bool ScrollDown(int32_t distance);
  bool ScrollUp(int32_t distance);

  // Cells and tiles.
  bool IsInside(int32_t x, int32_t y) const;
  int32_t WrapX(int32_t x) const;
  int32_t WrapY(int32_t y) const;
  int32_t LowerTileAt(int32_t x, int32_t y) const;
  int32_t UpperTileAt(int32_t x, int32_t y) const;
  void SubstituteTile(int layer, int oldChip, int newChip);
  void ChangeChipSet(int32_t id);
  uint16_t TerrainAt(int32_t x, int32_t y) const;

  // Characters: the map's events in list order, the party, then the boat, the ship and
  // the airship when they are on the party's map.
  int CharacterCount() const;
  TLcfgCharacter* CharacterAt(int index) const;

  // Events.
  int32_t EventIdAt(int32_t x, int32_t y) const;
  int32_t EventTileAt(int32_t x, int32_t y, int32_t excludeId) const;
  // direction: passage bit 0 down, 1 left, 2 right, 3 up; 4 any.
  bool IsPassable(int32_t x, int32_t y, int32_t excludeId, int direction) const;

  // Encounters.
  int32_t GetEncounterSteps() const;
  void SetEncounterSteps(int32_t steps) { EncounterStepsOverride = steps; }
  // One step's check: counter is the party's, percent the terrain's encounter rate.
  // True when a battle is due (the counter then starts again at 0).
  bool CheckEncounter(int32_t& counter, int32_t percent) const;

  // Loads and prepares the map the party stands on.
  void EnterMap(bool reset);
  void ChangePanorama(const std::string& name, uint8_t loopX, uint8_t loopY, uint8_t autoX, int32_t speedX,
                      uint8_t autoY, int32_t speedY);

  // Draws the tiles of one layer over the screen (0 lower, 1 upper) at the display position.
  void DrawLayer(TGlintBoard& board, int layer, uint32_t counter);
  // Draws the map as the field shows it, over what the board holds (the panorama): the
  // tiles below characters, the characters below, at and above the party's level with
  // the tiles drawn above characters between the last two, then the flying airship.
  void DrawField(TGlintBoard& board, const TFieldLook& look);

 protected:
  void AfterLoad() override;

 private:
  TMapHost DefaultHost;
  TGameContext& TheContext() const;
  TLcfMap* StoredMap() const { return Context ? Context->StoredMap : nullptr; }
  const TLcfMapTree* Tree() const { return Context ? Context->MapTree : nullptr; }
  TMapHost& TheHost() const { return Host ? *Host : const_cast<TMapHost&>(DefaultHost); }
  // The party's map and cell: the party when the context has one, else the host.
  TLcfgParty* Party() const;
  int32_t PartyMapId() const;
  int32_t PartyX() const;
  int32_t PartyY() const;
  bool Scroll(int direction, int32_t distance);
  // Gives the panorama the settings in force; reload: its picture is loaded again.
  void ConfigurePanorama(bool reload);
  void LoadChipSet();
  void PreloadCharSets();
};

// Rewrites the layers of a map whose generator flag is set: the upper layer, then the
// lower one, from its generator settings. keep lists the cells that must stay walkable
// and connected (events, start positions, the party).
void GenerateMap(TLcfMap& map, const std::vector<std::pair<int32_t, int32_t>>& keep, TGameRandom& random);
