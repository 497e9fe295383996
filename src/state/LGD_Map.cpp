/*
 * Holds the run-time state of the current map: display position, tile substitution tables,
 * panorama overrides, the chip set in use and the map's events. EnterMap loads the stored map for
 * the party's map ID, generates its layout when asked to, prepares the party and the display, and
 * then creates one event item per stored event. Passability, terrain and drawing all read tiles
 * through LowerTileAt and UpperTileAt, so substitutions apply everywhere. Scrolling moves the
 * weather field, pictures and panorama along with the display. Without a stored map, sizes default
 * to 20 by 15 and tiles read as -1.
 */
#include "state/LGD_Map.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "base/Errors.h"
#include "base/FileErrors.h"
#include "base/GameRandom.h"
#include "database/LD_ChipSet.h"
#include "database/LD_MapTree.h"
#include "state/GameContext.h"
#include "state/LGD_Panorama.h"
#include "state/LGD_Party.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Screen.h"
#include "state/LGD_Ship.h"

int TileFlagIndex(int32_t t) {
  // Negative IDs (cells outside the map) have no entry: their lookups answer 0.
  return TLcfChipSetItem::FlagIndex(t);
}

// Copies the database chip set fields the map needs at run time, including both passage tables.
TMapChipSet MapChipSetOf(const TLcfChipSetItem& record) {
  TMapChipSet chips;
  chips.ID = record.ID;
  chips.GraphicName = record.GraphicName;
  chips.Terrain = record.Terrain;
  chips.LowerPassage = record.LowerPassageTable;
  chips.UpperPassage = record.UpperPassageTable;
  chips.AnimationType = record.AnimationType;
  chips.AnimationSpeed = record.AnimationSpeed;
  return chips;
}

namespace {
// A true modulo (the result lies in [0, n) for negative values too).
int64_t Modulo(int64_t value, int64_t n) {
  // Example: Modulo(-3, 20): in C++, -3 % 20 is -3, so 17 is returned.
  const int64_t r = value % n;
  return r < 0 ? r + n : r;
}

int32_t ClampToInt(int64_t v) {
  // Used wherever a 64-bit sum or product is narrowed, so out-of-range results saturate instead of
  // wrapping.
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Auto-tile shapes with an open top edge: with the edge bit they can be walked on.
bool OpenEdgeShape(int32_t lower) {
  // Only lower % 50 is tested, so IDs 50 apart share a shape.
  switch (lower % 50) {
    case 20:
    case 21:
    case 22:
    case 23:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 42:
    case 43:
    case 45:
    case 46:
      return true;
    default:
      return false;
  }
}
}  // namespace

TLcfgMap::TLcfgMap() {
  CharSets.Transparent = true;
  Reset();
}

const TCatalogFields* TLcfgMap::Fields() const {
  using Self = TLcfgMap;
  // Events and both tile tables are NoReset: the generic reset skips them, and TLcfgMap::Reset
  // sets the tables itself.
  static const TCatalogFields fields{
      LCF_INT(1, DisplayX, 0),
      LCF_INT(2, DisplayY, 0),
      LCF_INT(3, EncounterStepsOverride, -1),
      LCF_INT(5, ChipSetOverride, 0),
      Lcf::NoReset(LCF_LIST(11, Events)),
      Lcf::NoReset(LCF_ARRAY(21, LowerTileMap, TChunkHint::Bytes8)),
      Lcf::NoReset(LCF_ARRAY(22, UpperTileMap, TChunkHint::Bytes8)),
      LCF_STRING_ALWAYS(32, PanoramaName),
      LCF_BYTE(33, PanoramaLoopX, 0),
      LCF_BYTE(34, PanoramaLoopY, 0),
      Lcf::Named(LCF_BYTE(35, PanoramaAutoX, 0), "PanoramaAutoScrollX"),
      LCF_INT(36, PanoramaSpeedX, 0),
      Lcf::Named(LCF_BYTE(37, PanoramaAutoY, 0), "PanoramaAutoScrollY"),
      LCF_INT(38, PanoramaSpeedY, 0),
  };
  return &fields;
}

void TLcfgMap::Reset() {
  TCatalogBaseItem::Reset();
  Events.Context = Context;
  // No substitutions: every chip shows itself. The events are left for EnterMap to set.
  for (int i = 0; i < 144; ++i) LowerTileMap[i] = UpperTileMap[i] = static_cast<uint8_t>(i);
}

void TLcfgMap::AfterLoad() {
  // After a load, the host is told of the saved panorama without a forced reload;
  // ConfigurePanorama still loads the image when its name differs from the loaded one or a shown
  // panorama has no image.
  TheHost().PanoramaChanged(PanoramaSettings(), false);
  ConfigurePanorama(false);
}

void TLcfgMap::ConfigurePanorama(bool reload) {
  TLcfgPanorama* panorama = Context ? Context->Panorama : nullptr;
  if (!panorama) return;
  const TPanoramaSettings s = PanoramaSettings();
  panorama->Configure(s.Name, s.Shown, s.LoopX != 0, s.LoopY != 0, s.AutoScrollX != 0, s.AutoScrollY != 0,
                      s.SpeedX, s.SpeedY, LoopsHorizontally(), LoopsVertically(), MapWidth(), MapHeight(),
                      true, false);
  // A loaded game may name another picture than the map it entered.
  if (reload || s.Name != panorama->LoadedName || (s.Shown && panorama->ImageWidth == 0))
    panorama->LoadImage();
  else
    panorama->FollowMap();
}

// ---------------------------------------------------------------- effective settings

int32_t TLcfgMap::GetChipSetId() const {
  // ChipSetOverride 0 means no override; without a stored map, chip set 1 is used.
  if (ChipSetOverride != 0) return ChipSetOverride;
  const TLcfMap* stored = StoredMap();
  return stored ? stored->ChipSetID : 1;
}

bool TLcfgMap::LoopsHorizontally() const {
  const TLcfMap* stored = StoredMap();
  // Wrapping 2 or 3 loops horizontally and 1 or 3 vertically, so 3 loops both ways.
  return stored && (stored->Wrapping == 2 || stored->Wrapping == 3);
}

bool TLcfgMap::LoopsVertically() const {
  const TLcfMap* stored = StoredMap();
  return stored && (stored->Wrapping == 1 || stored->Wrapping == 3);
}

int32_t TLcfgMap::MapWidth() const {
  const TLcfMap* stored = StoredMap();
  // The sizes 20 and 15 are used only when no stored map is present.
  return stored ? stored->Lower.Width : 20;
}

int32_t TLcfgMap::MapHeight() const {
  const TLcfMap* stored = StoredMap();
  return stored ? stored->Lower.Height : 15;
}

TPanoramaSettings TLcfgMap::PanoramaSettings() const {
  TPanoramaSettings s;
  // A panorama name set at run time overrides the stored map's panorama with all its settings. An
  // empty name falls back to the stored map, and with neither the default settings stay.
  if (!PanoramaName.empty()) {
    s = TPanoramaSettings{true,          PanoramaName,   PanoramaLoopX, PanoramaLoopY,
                          PanoramaAutoX, PanoramaSpeedX, PanoramaAutoY, PanoramaSpeedY};
  } else if (const TLcfMap* stored = StoredMap()) {
    s = TPanoramaSettings{stored->PanoramaUsed != 0, stored->PanoramaName,  stored->PanoramaLoopX,
                          stored->PanoramaLoopY,     stored->PanoramaAutoX, stored->PanoramaSpeedX,
                          stored->PanoramaAutoY,     stored->PanoramaSpeedY};
  }
  return s;
}

// ---------------------------------------------------------------- display position

void TLcfgMap::SetDisplayX(int32_t v) {
  // Positions are in map units, CellUnits per cell, computed in 64 bits. A looping axis folds any
  // value into [0, w); otherwise the position is held at 0 at the low end and at w - ScreenWidth
  // at the high end.
  const int64_t w = static_cast<int64_t>(MapWidth()) * CellUnits;
  if (LoopsHorizontally() && w > 0)
    DisplayX = static_cast<int32_t>(Modulo(v, w));
  else
    DisplayX = v < 0 ? 0 : ClampToInt(std::min<int64_t>(v, w - ScreenWidth));
}

// Same rule as SetDisplayX, on the vertical axis with ScreenHeight.
void TLcfgMap::SetDisplayY(int32_t v) {
  const int64_t h = static_cast<int64_t>(MapHeight()) * CellUnits;
  if (LoopsVertically() && h > 0)
    DisplayY = static_cast<int32_t>(Modulo(v, h));
  else
    DisplayY = v < 0 ? 0 : ClampToInt(std::min<int64_t>(v, h - ScreenHeight));
}

bool TLcfgMap::Scroll(int direction, int32_t distance) {
  const bool horizontal = direction == ToRight || direction == ToLeft;
  const int32_t old = horizontal ? DisplayX : DisplayY;
  const int64_t sign = direction == ToRight || direction == ToDown ? 1 : -1;
  // The target is formed in 64 bits and saturated, then SetDisplayX/Y applies the map's clamping
  // or wrapping.
  const int32_t target = ClampToInt(old + sign * distance);
  if (horizontal)
    SetDisplayX(target);
  else
    SetDisplayY(target);
  // An unchanged position, whether at an edge or for distance 0, returns false and notifies no
  // one.
  if ((horizontal ? DisplayX : DisplayY) == old) return false;
  TheHost().MapScrolled(direction, distance);
  if (Context) {
    // The weather field and the map-bound pictures keep their places on the map; the
    // panorama loops at half the speed or follows the display.
    TLcfgScreen* screen = Context->Screen;
    TLcfgPicture* pictures = Context->Pictures;
    TLcfgPanorama* panorama = Context->Panorama;
    switch (direction) {
      case ToDown:
        if (screen) screen->ScrollDown(distance);
        if (pictures) pictures->ScrollDown(distance);
        if (panorama) panorama->ScrollDown(distance);
        break;
      case ToUp:
        if (screen) screen->ScrollUp(distance);
        if (pictures) pictures->ScrollUp(distance);
        if (panorama) panorama->ScrollUp(distance);
        break;
      case ToRight:
        if (screen) screen->ScrollRight(distance);
        if (pictures) pictures->ScrollRight(distance);
        if (panorama) panorama->ScrollRight(distance);
        break;
      default:
        if (screen) screen->ScrollLeft(distance);
        if (pictures) pictures->ScrollLeft(distance);
        if (panorama) panorama->ScrollLeft(distance);
        break;
    }
  }
  return true;
}

bool TLcfgMap::ScrollRight(int32_t d) {
  return Scroll(ToRight, d);
}
bool TLcfgMap::ScrollLeft(int32_t d) {
  return Scroll(ToLeft, d);
}
bool TLcfgMap::ScrollDown(int32_t d) {
  return Scroll(ToDown, d);
}
bool TLcfgMap::ScrollUp(int32_t d) {
  return Scroll(ToUp, d);
}

// ---------------------------------------------------------------- cells and tiles

bool TLcfgMap::IsInside(int32_t x, int32_t y) const {
  // A looping axis accepts any coordinate.
  return (LoopsHorizontally() || (x >= 0 && x < MapWidth())) &&
         (LoopsVertically() || (y >= 0 && y < MapHeight()));
}

int32_t TLcfgMap::WrapX(int32_t x) const {
  const int32_t w = MapWidth();
  // w > 0 guards against a modulo by zero. Example: x = -1 on a 20-wide looping map gives 19; on a
  // non-looping map x comes back unchanged.
  return LoopsHorizontally() && w > 0 ? static_cast<int32_t>(Modulo(x, w)) : x;
}

int32_t TLcfgMap::WrapY(int32_t y) const {
  const int32_t h = MapHeight();
  return LoopsVertically() && h > 0 ? static_cast<int32_t>(Modulo(y, h)) : y;
}

int32_t TLcfgMap::LowerTileAt(int32_t x, int32_t y) const {
  const TLcfMap* stored = StoredMap();
  if (!stored) return -1;
  // Example: after SubstituteTile(0, 3, 7), a stored 5003 reads as 5007. IDs outside 5000..5143
  // pass through unchanged.
  const int32_t id = stored->Lower.TileAt(x, y);
  // Map files may hold any 16-bit ID: only the 144 chips have a substitute.
  if (id >= 5000 && id < 5000 + 144) return 5000 + LowerTileMap[static_cast<size_t>(id - 5000)];
  return id;
}

int32_t TLcfgMap::UpperTileAt(int32_t x, int32_t y) const {
  const TLcfMap* stored = StoredMap();
  if (!stored) return -1;
  const int32_t id = stored->Upper.TileAt(x, y);
  if (id >= 10000 && id < 10000 + 144) return 10000 + UpperTileMap[static_cast<size_t>(id - 10000)];
  return id;
}

void TLcfgMap::SubstituteTile(int layer, int oldChip, int newChip) {
  // A chip outside the table can be neither found nor stored.
  if (newChip < 0 || newChip >= 144 || oldChip < 0 || oldChip >= 144) return;
  // Layers other than 0 and 1 are ignored.
  std::array<uint8_t, 144>* table = layer == 0 ? &LowerTileMap : layer == 1 ? &UpperTileMap : nullptr;
  if (!table) return;
  // Entries are matched by value, not by index, so substitutions chain: turning 3 into 7 and then
  // 7 into 9 makes both former 3s and 7s show 9.
  for (uint8_t& entry : *table)
    if (entry == oldChip) entry = static_cast<uint8_t>(newChip);
}

void TLcfgMap::LoadChipSet() {
  // The record is fetched from the host by the effective ID, so an override wins over the stored
  // map's ID.
  CurrentChipSet = TheHost().ChipSet(GetChipSetId());
  ChipSetGraphic.SetChipSet(CurrentChipSet.GraphicName, CurrentChipSet.AnimationType,
                            CurrentChipSet.AnimationSpeed);
}

void TLcfgMap::ChangeChipSet(int32_t id) {
  // The override is stored first, so that LoadChipSet reads it through GetChipSetId.
  ChipSetOverride = id;
  LoadChipSet();
}

uint16_t TLcfgMap::TerrainAt(int32_t x, int32_t y) const {
  // Terrain comes from the lower layer after substitution.
  return CurrentChipSet.TerrainAt(TileFlagIndex(LowerTileAt(x, y)));
}

// ---------------------------------------------------------------- events

int32_t TLcfgMap::EventIdAt(int32_t x, int32_t y) const {
  // The last event in list order on the cell wins; 0 means none.
  int32_t id = 0;
  for (size_t i = 0; i < Events.Count(); ++i) {
    const TLcfgEventItem* e = Events.ItemAt(i);
    if (e->X == x && e->Y == y) id = e->ID;
  }
  return id;
}

int32_t TLcfgMap::EventTileAt(int32_t x, int32_t y, int32_t excludeId) const {
  int32_t tile = 0;
  for (size_t i = 0; i < Events.Count(); ++i) {
    const TLcfgEventItem* e = Events.ItemAt(i);
    // Only solid Priority 0 events with no sprite name count as a chip. Their SpriteIndex becomes
    // an upper-layer ID, so index 5 gives 10005. excludeId leaves out the character that is
    // asking.
    if (!e->Through && e->X == x && e->Y == y && e->Priority == 0 && e->SpriteName.empty() &&
        e->ID != excludeId)
      tile = ClampToInt(int64_t{e->SpriteIndex} + 10000);
  }
  return tile;
}

bool TLcfgMap::IsPassable(int32_t x, int32_t y, int32_t excludeId, int direction) const {
  const int32_t lower = LowerTileAt(x, y);
  int32_t upper = UpperTileAt(x, y);
  const int32_t e = EventTileAt(x, y, excludeId);
  // An event chip replaces the upper tile unless the chip's own upper flags carry 0x10, in which
  // case the map's upper tile stays in charge.
  if (e > 0 && !(CurrentChipSet.UpperPassageAt(TileFlagIndex(e)) & 0x10)) upper = e;
  const uint8_t l = CurrentChipSet.LowerPassageAt(TileFlagIndex(lower));
  const uint8_t u = CurrentChipSet.UpperPassageAt(TileFlagIndex(upper));
  // Direction 4 tests all four low bits, and directions 0 to 3 test one bit each (2 tests 0x04).
  // Directions 5 to 7 and any other value test none, which always fails below.
  const uint8_t bits = direction == 4                     ? 0x0F
                       : direction >= 0 && direction <= 7 ? (1u << direction) & 0x0F
                                                          : 0;
  // The upper tile must allow the direction. Without 0x10 the upper tile decides alone; with 0x10
  // the lower tile decides.
  if (!(u & bits)) return false;
  if (!(u & 0x10)) return true;
  if (l & bits) return true;
  // A lower tile that blocks the direction is still passable when it carries 0x20 and has an
  // open-edge shape; lower >= 0 keeps -1 (no stored map) out.
  return (l & 0x20) && lower >= 0 && OpenEdgeShape(lower);
}

// ---------------------------------------------------------------- encounters

int32_t TLcfgMap::GetEncounterSteps() const {
  // -1 means no override. Otherwise the map tree's entry for the party's map gives the steps, or 0
  // when there is no entry.
  if (EncounterStepsOverride != -1) return EncounterStepsOverride;
  if (!Tree()) return 0;
  const TLcfMapTreeItem* item = Tree()->Find(PartyMapId());
  return item ? item->EncounterSteps : 0;
}

bool TLcfgMap::CheckEncounter(int32_t& counter, int32_t percent) const {
  const int32_t r = GetEncounterSteps();
  // A rate of 0 or less never triggers an encounter and leaves the counter unchanged.
  if (r <= 0) return false;
  // Each step adds percent to the counter. The multiplier f grows as the counter passes 20, 40,
  // 60, 100, 140, 160 and 180 times the rate.
  counter = ClampToInt(static_cast<int64_t>(counter) + percent);
  const int64_t t = counter, rr = r;
  double f;
  if (t < 20 * rr)
    f = 1.0 / 16;
  else if (t < 40 * rr)
    f = 1.0 / 8;
  else if (t < 60 * rr)
    f = 1.0 / 4;
  else if (t < 100 * rr)
    f = 1.0 / 2;
  else if (t < 140 * rr)
    f = 2;
  else if (t < 160 * rr)
    f = 4;
  else if (t < 180 * rr)
    f = 8;
  else
    f = 16;
  // Example: rate 25, counter 0 and percent 100. The counter becomes 100, which is below 20 * 25 =
  // 500, so f = 1/16 and q = 0.0025, a threshold of 163.84 against Int(65536).
  const double q = (1.0 / r) * f * percent / 100.0;
  if (q * 65536.0 > TheContext().Rand().Int(65536)) {
    // An encounter resets the counter, which brings back the low multipliers.
    counter = 0;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- entering a map

void TLcfgMap::PreloadCharSets() {
  // Marks are cleared, every sprite name of every page of every stored event is acquired, and only
  // then Purge runs. StoredMap is used directly, so a stored map must exist, as EnterMap has
  // checked.
  CharSets.ClearMarks();
  const auto& events = StoredMap()->Events;
  for (size_t i = 0; i < events.Count(); ++i) {
    const TLcfEventItem* event = events.ItemAt(i);
    for (size_t p = 0; p < event->Pages.Count(); ++p) {
      const TLcfEventPageItem* page = event->Pages.ItemAt(p);
      if (!page->CharsetName.empty()) CharSets.Acquire(page->CharsetName);
    }
  }
  CharSets.Purge();
}

TGameContext& TLcfgMap::TheContext() const {
  // Raises an assertion instead of returning when no context is set.
  if (!Context) RaiseAssertion("LGD_Map", __LINE__);
  return *Context;
}

TLcfgParty* TLcfgMap::Party() const {
  return Context ? Context->Party : nullptr;
}
int32_t TLcfgMap::PartyMapId() const {
  // Without a party object, the host answers.
  return Party() ? Party()->MapId : TheHost().PartyMapId();
}
int32_t TLcfgMap::PartyX() const {
  return Party() ? Party()->X : TheHost().PartyX();
}
int32_t TLcfgMap::PartyY() const {
  return Party() ? Party()->Y : TheHost().PartyY();
}

void TLcfgMap::EnterMap(bool reset) {
  if (reset) Reset();
  TMapHost& host = TheHost();
  const int32_t mapId = PartyMapId();
  // A map ID of 0 is refused before the events are cleared or a file is read.
  if (mapId == 0) throw EGameError("The party is on no map: there is no map to enter");
  TLcfMap* stored = StoredMap();
  if (!stored) throw EGameError("No map data to load the map into");
  // The events point into the stored map: they go before it is replaced.
  Events.Clear();
  Events.Context = Context;
  ReadNamingFile(TLcfBaseMapUnit::MapFileName(mapId),
                 [&] { stored->LoadMap(TheContext().GameFolder, mapId); });
  LoadChipSet();
  PreloadCharSets();
  // Generated maps get their layout here. The cells kept open are those of the stored events, of
  // each of the four tree start positions on this map, and of the party.
  if (stored->Generated) {
    std::vector<std::pair<int32_t, int32_t>> keep;
    for (size_t i = 0; i < stored->Events.Count(); ++i)
      keep.emplace_back(stored->Events.ItemAt(i)->X, stored->Events.ItemAt(i)->Y);
    if (const TLcfMapTree* tree = Tree()) {
      for (int v = 0; v < 4; ++v)
        if (tree->Origins.StartMap(v) == mapId)
          keep.emplace_back(tree->Origins.StartX(v), tree->Origins.StartY(v));
    }
    keep.emplace_back(PartyX(), PartyY());
    // The generator draws from the context's random source, so the layout depends on that source's
    // state.
    GenerateMap(*stored, keep, TheContext().Rand());
  }
  ChipSetGraphic.SetTransparent(true);
  if (TLcfgParty* party = Party())
    party->PrepareForMap();
  else
    host.PrepareParty();
  // The display is placed at fixed offsets from the party's cell, then SetDisplayX/Y clamp or wrap
  // it to the map.
  SetDisplayX(ClampToInt(static_cast<int64_t>(PartyX()) * CellUnits - 2304));
  SetDisplayY(ClampToInt(static_cast<int64_t>(PartyY()) * CellUnits - 1792));
  // Entering a map always reloads the panorama.
  host.PanoramaChanged(PanoramaSettings(), true);
  ConfigurePanorama(true);
  // Each event starts at its stored cell with the page that holds now.
  for (size_t i = 0; i < stored->Events.Count(); ++i) Events.GetOrCreate(stored->Events.ItemAt(i)->ID);
}

// ---------------------------------------------------------------- characters

int TLcfgMap::CharacterCount() const {
  // Counted in CharacterAt's order: events, then the party, then each vehicle kind 1 to 3 that is
  // on the party's map. Vehicles count only when a party is present.
  int count = static_cast<int>(Events.Count());
  if (const TLcfgParty* party = Party()) {
    ++count;
    for (int kind = 1; kind <= 3; ++kind) {
      const TLcfgShip* vehicle = Context->Vehicle(kind);
      if (vehicle && vehicle->MapId == party->MapId) ++count;
    }
  }
  return count;
}

TLcfgCharacter* TLcfgMap::CharacterAt(int index) const {
  if (index < 0) return nullptr;
  if (static_cast<size_t>(index) < Events.Count()) return Events.ItemAt(static_cast<size_t>(index));
  TLcfgParty* party = Party();
  if (!party) return nullptr;
  index -= static_cast<int>(Events.Count());
  if (index == 0) return party;
  for (int kind = 1; kind <= 3; ++kind) {
    TLcfgShip* vehicle = Context->Vehicle(kind);
    // index is decremented only for vehicles on the party's map, as in CharacterCount. Example:
    // with 5 events and a boat and an airship present, index 6 reaches the boat and 7 the airship.
    if (vehicle && vehicle->MapId == party->MapId && --index == 0) return vehicle;
  }
  return nullptr;
}

void TLcfgMap::ChangePanorama(const std::string& name, uint8_t loopX, uint8_t loopY, uint8_t autoX,
                              int32_t speedX, uint8_t autoY, int32_t speedY) {
  // The old name is taken from the effective settings, so a new name equal to the stored map's
  // panorama counts as unchanged and is not reloaded.
  const std::string before = PanoramaSettings().Name;
  PanoramaLoopX = loopX;
  PanoramaLoopY = loopY;
  PanoramaAutoX = autoX;
  PanoramaSpeedX = speedX;
  PanoramaAutoY = autoY;
  PanoramaSpeedY = speedY;
  // An empty name clears the override and falls back to the stored map's panorama; the loop and
  // scroll fields still take the new values.
  PanoramaName = name;
  const TPanoramaSettings now = PanoramaSettings();
  TheHost().PanoramaChanged(now, now.Name != before);
  ConfigurePanorama(now.Name != before);
}

// ---------------------------------------------------------------- drawing

void TLcfgMap::DrawLayer(TGlintBoard& board, int layer, uint32_t counter) {
  // Display positions are in 1/16 pixel; cells are 16 pixels.
  const int32_t px = DisplayX / 16, py = DisplayY / 16;
  // Rounds down for negative values too: px = -5 gives firstX = -1 and offsetX = 11.
  const int32_t firstX = px >= 0 ? px / 16 : (px - 15) / 16, firstY = py >= 0 ? py / 16 : (py - 15) / 16;
  const int offsetX = px - firstX * 16, offsetY = py - firstY * 16;
  // Columns and rows round up so that partial cells at the edges are covered; each drawn cell is
  // wrapped on looping maps.
  const int columns = (board.Width() + offsetX + 15) / 16, rows = (board.Height() + offsetY + 15) / 16;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int32_t x = WrapX(firstX + column), y = WrapY(firstY + row);
      const int32_t tile = layer == 0 ? LowerTileAt(x, y) : UpperTileAt(x, y);
      ChipSetGraphic.DrawTile(board, column * 16 - offsetX, row * 16 - offsetY, 16, tile, counter);
    }
  }
}

void TLcfgMap::DrawField(TGlintBoard& board, const TFieldLook& look) {
  // The characters on the screen by layer, in drawing order.
  struct TEntry {
    TLcfgCharacter* Who;
    int32_t Y, X;
    bool Party;
  };
  std::array<std::vector<TEntry>, 3> layers;
  auto add = [&layers](int layer, TLcfgCharacter* who) {
    // Screen positions are captured once, so sorting and row banding use the values from the start
    // of the draw.
    layers[static_cast<size_t>(layer)].push_back({who, who->ScreenY(), who->ScreenX(), who->IsParty()});
  };
  for (size_t i = 0; i < Events.Count(); ++i) {
    TLcfgEventItem* event = Events.ItemAt(i);
    // Events with Priority above 2, and events off screen, are not drawn.
    if (event->Priority <= 2 && event->IsOnScreen()) add(event->Priority, event);
  }
  TLcfgParty* party = Party();
  TLcfgShip* airship = Context ? Context->Vehicle(TLcfgShip::vkAirship) : nullptr;
  if (party) {
    add(1, party);
    for (int kind : {TLcfgShip::vkBoat, TLcfgShip::vkShip, TLcfgShip::vkAirship}) {
      TLcfgShip* vehicle = Context->Vehicle(kind);
      // A flying airship is left out here and drawn after everything else.
      if (vehicle && vehicle->IsOnScreen() && !(kind == TLcfgShip::vkAirship && vehicle->Flying))
        add(1, vehicle);
    }
  }
  for (auto& layer : layers)
    std::sort(layer.begin(), layer.end(), [](const TEntry& a, const TEntry& b) {
      if (a.Y != b.Y) return a.Y < b.Y;
      if (a.Party != b.Party) return b.Party;  // the party over others on its row
      return a.X < b.X;
    });

  // The cells on the screen, shaken: rows -1..15 and columns -1..20.
  constexpr int kColumns = 22, kRows = 17;
  // The shake is scaled by 16 into display units and subtracted. cx and cy are the top-left cell
  // at 256 units per cell; ox and oy are the pixel offset within it.
  const int64_t sx = int64_t{DisplayX} - int64_t{look.ShakeX} * 16,
                sy = int64_t{DisplayY} - int64_t{look.ShakeY} * 16;
  const int64_t cx = sx / 256, cy = sy / 256;
  const int ox = static_cast<int>((sx / 16) % 16), oy = static_cast<int>((sy / 16) % 16);
  struct TCell {
    int32_t Lower, Upper;
    bool LowerAbove, UpperAbove;
  };
  std::array<TCell, kColumns * kRows> cells;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      // One extra column and row on each side cover partial cells while scrolling or shaking.
      const int32_t x = ClampToInt(cx + c - 1), y = ClampToInt(cy + r - 1);
      TCell& cell = cells[static_cast<size_t>(r * kColumns + c)];
      cell.Lower = LowerTileAt(x, y);
      cell.Upper = UpperTileAt(x, y);
      // Flag 0x10 sends a tile to the second pass, which is drawn over the characters of layers 0
      // and 1.
      cell.LowerAbove = cell.Lower != -1 && (CurrentChipSet.LowerPassageAt(TileFlagIndex(cell.Lower)) & 0x10);
      cell.UpperAbove = cell.Lower != -1 && (CurrentChipSet.UpperPassageAt(TileFlagIndex(cell.Upper)) & 0x10);
    }
  }
  // The look's tint and flash are applied to the tiles and the panorama alike, before anything is
  // drawn.
  ChipSetGraphic.TileSheet.ColorControl1->SetAll(look.Red, look.Green, look.Blue, look.Gray, look.FlashRed,
                                                 look.FlashGreen, look.FlashBlue, look.FlashLevel, true);
  if (look.Panorama)
    look.Panorama->Sheet.ColorControl1->SetAll(look.Red, look.Green, look.Blue, look.Gray, look.FlashRed,
                                               look.FlashGreen, look.FlashBlue, look.FlashLevel, true);
  auto tiles = [&](bool above) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const TCell& cell = cells[static_cast<size_t>(r * kColumns + c)];
        // Cells that read -1 (no stored map) are skipped entirely.
        if (cell.Lower == -1) continue;
        const int x = (c - 1) * 16 - ox, y = (r - 1) * 16 - oy;
        // The panorama shows through only under non-solid lower tiles, and only in the first pass.
        if (!above && look.Panorama && !ChipSetGraphic.IsSolid(cell.Lower))
          look.Panorama->DrawCell(board, x, y, look.ShakeX, look.ShakeY);
        if (cell.LowerAbove == above) ChipSetGraphic.DrawTile(board, x, y, 16, cell.Lower, look.Counter);
        if (cell.Upper != -1 && cell.UpperAbove == above)
          ChipSetGraphic.DrawTile(board, x, y, 16, cell.Upper, look.Counter);
      }
    }
  };

  tiles(false);
  for (const TEntry& entry : layers[0]) entry.Who->Draw(board, look);
  // Characters at the party's level go row by row, so that each stands in front of the row above.
  for (int r = -1; r <= 16; ++r) {
    // Each band covers the 16 pixels above a row's bottom edge. A character is drawn in the band
    // that holds its ScreenY, in sorted order within the band.
    const int32_t top = r * 16 - oy, bottom = top + 16;
    for (const TEntry& entry : layers[1])
      if (entry.Y > top && entry.Y <= bottom) entry.Who->Draw(board, look);
  }
  tiles(true);
  for (const TEntry& entry : layers[2]) entry.Who->Draw(board, look);
  // A flying airship is drawn last, above the upper layer.
  if (party && airship && airship->Flying && airship->IsOnScreen()) airship->Draw(board, look);
}

// ---------------------------------------------------------------- map generator

namespace {
// Carves floor into a row-major grid the size of the stored map, with 1 for floor. Carve ignores
// cells outside the grid, so rooms and passages may run past the edges.
struct TCarver {
  TLcfMap& Map;
  TGameRandom& Random;
  std::vector<uint8_t> Open;  // 1: floor
  int32_t W, H;

  TCarver(TLcfMap& map, TGameRandom& random)
      : Map(map),
        Random(random),
        Open(static_cast<size_t>(map.Lower.Width) * map.Lower.Height, 0),
        W(map.Lower.Width),
        H(map.Lower.Height) {}
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < W && y < H; }
  void Carve(int32_t x, int32_t y) {
    if (Inside(x, y)) Open[static_cast<size_t>(x) + static_cast<size_t>(y) * W] = 1;
  }
  bool IsOpen(int32_t x, int32_t y) const {
    return Inside(x, y) && Open[static_cast<size_t>(x) + static_cast<size_t>(y) * W];
  }
  void Room(int32_t x0, int32_t y0, int32_t w, int32_t h) {
    for (int32_t y = y0; y < y0 + h; ++y)
      for (int32_t x = x0; x < x0 + w; ++x) Carve(x, y);
  }
  // An L-shaped passage of the given width, horizontal leg first or second at random.
  void Passage(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width) {
    const bool horizontalFirst = Random.Int(2) == 0;
    // Example: width 1 from (1, 1) to (4, 3) with the horizontal leg first: the corner is (4, 1),
    // so cells (1..4, 1) and then (4, 1..3) are carved. Wider passages extend right and down from
    // each cell.
    const int32_t cornerX = horizontalFirst ? x1 : x0, cornerY = horizontalFirst ? y0 : y1;
    auto line = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
      for (int32_t x = std::min(ax, bx); x <= std::max(ax, bx); ++x)
        for (int32_t y = std::min(ay, by); y <= std::max(ay, by); ++y) Room(x, y, width, width);
    };
    line(x0, y0, cornerX, cornerY);
    line(cornerX, cornerY, x1, y1);
  }
};
}  // namespace

void GenerateMap(TLcfMap& map, const std::vector<std::pair<int32_t, int32_t>>& keep, TGameRandom& random) {
  TCarver carver(map, random);
  const int32_t w = carver.W, h = carver.H;
  if (w <= 0 || h <= 0) return;
  // The width of passages and walks is limited to 1 to 3.
  const int32_t width = std::clamp(map.GeneratorWidth, 1, 3);

  // The cells to join: the kept ones inside the map, then a few rooms (mode 0) or
  // the ends of random walks (other modes).
  std::vector<std::pair<int32_t, int32_t>> points;
  for (const auto& [x, y] : keep)
    if (carver.Inside(x, y)) points.emplace_back(x, y);
  const int64_t area = static_cast<int64_t>(w) * h;
  // There is one room or walk per 120 cells, at least 1 and at most 64, so a 20 by 15 map gets 2.
  const int rooms = static_cast<int>(std::clamp<int64_t>(area / 120, 1, 64));
  for (int i = 0; i < rooms; ++i) {
    const int32_t rw = std::min(w, 3 + random.Int(5)), rh = std::min(h, 3 + random.Int(4));
    // max(1, ...) keeps the range argument positive when the room is as wide or as tall as the
    // map.
    const int32_t rx = random.Int(std::max(1, w - rw + 1)), ry = random.Int(std::max(1, h - rh + 1));
    if (map.GeneratorMode == 0) {
      carver.Room(rx, ry, rw, rh);
      points.emplace_back(rx + rw / 2, ry + rh / 2);
    } else {
      int32_t x = rx, y = ry;
      // Walks take 4 * (rw + rh) steps, carving a square at each step and staying clamped to the
      // map; the end cell becomes the joining point.
      for (int step = 0; step < 4 * (rw + rh); ++step) {
        carver.Room(x, y, width, width);
        const int d = random.Int(4);
        x = std::clamp(x + (d == 1) - (d == 3), 0, w - 1);
        y = std::clamp(y + (d == 2) - (d == 0), 0, h - 1);
      }
      points.emplace_back(x, y);
    }
  }
  // Points are chained in order, each joined to the previous one, so all kept cells, rooms and
  // walk ends end up connected.
  for (size_t i = 0; i < points.size(); ++i) {
    carver.Carve(points[i].first, points[i].second);
    if (i > 0)
      carver.Passage(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second, width);
  }

  // Upper layer first: rock may carry an overlay (entry 0), the row above a floor a
  // wall top (entry 2), and floor cells away from the kept ones a decoration
  // (entries 6 to 17); only upper-layer IDs are placed.
  auto upperId = [&](int index) -> uint16_t {
    const uint16_t id = map.GeneratorTile(index);
    // Entries outside the upper-layer range fall back to 10000.
    return id >= 10000 && id < 10144 ? id : 10000;
  };
  auto nearKept = [&](int32_t x, int32_t y) {
    for (const auto& [kx, ky] : keep)
      if (std::abs(kx - x) <= 1 && std::abs(ky - y) <= 1) return true;
    return false;
  };
  // The cells are visited in row order and many of them draw random numbers, so changing the loop
  // order changes the map produced from the same random state.
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint16_t id = 10000;
      if (!carver.IsOpen(x, y))
        id = carver.IsOpen(x, y + 1) ? upperId(2) : upperId(0);
      else if (!nearKept(x, y) && random.Int(24) == 0)
        id = upperId(6 + random.Int(12));
      // Rock with floor directly below gets entry 2 and other rock entry 0; floor gets a
      // decoration when random.Int(24) returns 0.
      map.Upper.SetTile(x, y, id);
    }
  }
  // Then the lower layer: entry 0 rock, entry 1 floor, entries 2 to 5 now and then
  // in the floor's place.
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint16_t id;
      if (carver.IsOpen(x, y))
        id = map.GeneratorTile(random.Int(8) == 0 ? 2 + random.Int(4) : 1);
      else
        id = map.GeneratorTile(0);
      // Floor takes entry 1 unless random.Int(8) returns 0, in which case an entry from 2 upward
      // is used; rock takes entry 0.
      map.Lower.SetTile(x, y, id);
    }
  }
}
