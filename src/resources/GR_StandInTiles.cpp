// The stand-in of a missing tile set: the layout of a real one (water, animated tiles,
// auto-tiles, lower and upper tiles), each tile painted from what the chipset record
// says of it. Its terrain tells water, high ground, bushes and, through the words of
// the terrain's name and battle background, forest, desert, snow, caves and towns; its
// passage bytes tell walls and obstacles from floor, counters, and what is drawn above
// the characters. A chipset without a terrain table (every tile terrain 1) is painted
// from the tile's class and its passage alone, in the look the chipset's name suggests.
#include <algorithm>
#include <cmath>

#include "database/LD_ChipSet.h"
#include "database/LD_DataBase.h"
#include "graphics/GlintBitmap.h"
#include "resources/GR_ArtTerrain.h"
#include "resources/GR_ChipSet.h"
#include "resources/GR_StandInParts.h"

namespace StandIns {

using namespace Art;
using namespace Art::Colours;

namespace {

// The kind of surface a tile is painted as. Unknown means no terrain chose one: TextureOf paints
// it as grass, RimOf gives it the dark stone rim, and Choose swaps it for the theme's floor or
// wall.
enum class TMaterial {
  Grass,
  Shrub,
  Forest,
  Flowers,
  Dirt,
  Sand,
  Snow,
  Marsh,
  Cobble,
  StoneFloor,
  Planks,
  Carpet,
  CaveFloor,
  Mountain,
  Cliff,
  Brick,
  CaveWall,
  Void,
  Water,
  DeepWater,
  Lava,
  Counter,
  Unknown
};

// Where the tile set is used, guessed from its name and its terrains' words.
enum class TTheme { Outdoor, Town, Indoor, Dungeon, Snow, Desert };

constexpr TRgb SnowColour = Rgb(236, 240, 248), SnowShade = Rgb(196, 208, 228);
constexpr TRgb PlasterColour = Rgb(214, 200, 170), PlasterDark = Rgb(150, 132, 108);

// A hash of the wrapped coordinates scatters specks over plain snow: hash values divisible by 13
// get the shade, and of the rest those divisible by 29 get pure white.
TRgb SnowAt(int x, int y) {
  const uint32_t h = Hash(Wrap(x), Wrap(y), 31);
  if (h % 13 == 0) return SnowShade;
  if (h % 29 == 0) return Rgb(255, 255, 255);
  return SnowColour;
}

// Slabs eight pixels square, each with a dark last row and column and a light first row and
// column. For example, u = 15 gives 15 % 8 = 7, which is dark, and u = 8 gives 0, which is light.
TRgb StoneFloorAt(int x, int y) {
  const int u = Wrap(x), v = Wrap(y);
  if (u % 8 == 7 || v % 8 == 7) return StoneDark;
  if (u % 8 == 0 || v % 8 == 0) return StoneLight;
  return Stone;
}

// The brightness follows a sine along x, 0.8 ± 0.25, so from 0.55 to 1.05, with a hashed phase for
// each band three columns wide. Every sixth row (v % 6 == 5) shows a dark crack in about half the
// four-column bands. Row 0 is always lit, because that test comes last.
TRgb CliffAt(int x, int y) {
  const int u = Wrap(x), v = Wrap(y);
  const double s = 0.8 + 0.25 * std::sin(u * 0.9 + Hash(u / 3, 0, 25) % 4);
  TRgb col = Scale(Rock, s);
  if (v % 6 == 5 && Hash(u / 4, v, 26) % 2) col = RockDark;
  if (v == 0) col = RockLight;
  return col;
}

// Courses are four rows high, and every other course is shifted by four pixels. For example, v = 5
// gives v / 4 = 1, so the shift is 4, and u = 3 gives (3 + 4) % 8 = 7, a vertical joint. Row 3 of
// each course is mortar, and row 0 is lightened 30% toward white.
TRgb BrickAt(int x, int y) {
  const int u = Wrap(x), v = Wrap(y);
  const int shift = (v / 4 % 2) * 4;
  if (v % 4 == 3 || (u + shift) % 8 == 7) return PlasterDark;
  return v % 4 == 0 ? Mix(PlasterColour, Rgb(255, 255, 255), 0.3) : PlasterColour;
}

TRgb LavaAt(int x, int y) {
  // The sum of two sines lies in −2..2, and the thresholds cut it into four bands, from bright
  // yellow down to dark red.
  const double v = std::sin(Wrap(x) * 0.8) + std::sin(Wrap(y) * 1.3 + Wrap(x) * 0.4);
  return v > 1.1    ? Rgb(255, 236, 120)
         : v > 0.2  ? Rgb(248, 150, 40)
         : v > -0.9 ? Rgb(220, 80, 24)
                    : Rgb(150, 40, 20);
}

TRgb CounterAt(int x, int y) {
  // Three light rows form the top, with dark lines at rows 3 and 15; the rest of the tile is
  // planks.
  const int v = Wrap(y);
  if (v < 3) return WoodLight;
  if (v == 3 || v == 15) return WoodDark;
  return PlanksAt(x, y);
}

// Maps a material to its per-pixel colour function. Grass and Unknown both fall to GrassAt. Both
// waters call RippleAt at frame 0, so lower and auto-tiles show still water; only PaintAnimated
// passes a frame.
TTexture TextureOf(TMaterial m) {
  switch (m) {
    case TMaterial::Shrub:
      return BushAt;
    case TMaterial::Forest:
      return ForestAt;
    case TMaterial::Flowers:
      return FlowerAt;
    case TMaterial::Dirt:
      return SoilAt;
    case TMaterial::Sand:
      return SandAt;
    case TMaterial::Snow:
      return SnowAt;
    case TMaterial::Marsh:
      return MarshAt;
    case TMaterial::Cobble:
      return CobbleAt;
    case TMaterial::StoneFloor:
      return StoneFloorAt;
    case TMaterial::Planks:
      return PlanksAt;
    case TMaterial::Carpet:
      return CarpetAt;
    case TMaterial::CaveFloor:
      return CaveFloorAt;
    case TMaterial::Mountain:
      return MountainAt;
    case TMaterial::Cliff:
      return CliffAt;
    case TMaterial::Brick:
      return BrickAt;
    case TMaterial::CaveWall:
      return CaveRockAt;
    case TMaterial::Void:
      return VoidAt;
    case TMaterial::Water:
      return [](int x, int y) { return RippleAt(x, y, 0, Water, WaterLight); };
    case TMaterial::DeepWater:
      return [](int x, int y) { return RippleAt(x, y, 0, Deep, DeepLight); };
    case TMaterial::Lava:
      return LavaAt;
    case TMaterial::Counter:
      return CounterAt;
    default:
      return GrassAt;
  }
}

// The colour along a patch's border, where it meets the ground around it.
TRgb RimOf(TMaterial m) {
  // The default covers Cobble, StoneFloor, Brick and Unknown, which all get StoneDark.
  switch (m) {
    case TMaterial::Grass:
    case TMaterial::Flowers:
      return GrassDark;
    case TMaterial::Shrub:
    case TMaterial::Forest:
      return LeafDark;
    case TMaterial::Dirt:
      return SoilDark;
    case TMaterial::Sand:
      return SandDark;
    case TMaterial::Snow:
      return SnowShade;
    case TMaterial::Marsh:
      return Rgb(60, 84, 40);
    case TMaterial::Planks:
    case TMaterial::Counter:
      return WoodDark;
    case TMaterial::Carpet:
      return Rgb(120, 24, 36);
    case TMaterial::Mountain:
    case TMaterial::Cliff:
    case TMaterial::CaveFloor:
      return RockDark;
    case TMaterial::CaveWall:
    case TMaterial::Void:
      return Rgb(40, 32, 36);
    case TMaterial::Water:
      return WaterDark;
    case TMaterial::DeepWater:
      return Deep;
    case TMaterial::Lava:
      return Rgb(150, 40, 20);
    default:
      return StoneDark;
  }
}

// Forest counts as a wall here, so blocked grass may become forest. Choose keeps a walkable forest
// as it is, though, and PaintLower gives forest no wall face.
bool IsWall(TMaterial m) {
  return m == TMaterial::Mountain || m == TMaterial::Cliff || m == TMaterial::Brick ||
         m == TMaterial::CaveWall || m == TMaterial::Void || m == TMaterial::Forest;
}

// The material a terrain's flags and words name, or Unknown.
TMaterial MaterialOfTerrain(const TLcfGroundItem& ground) {
  // The three names are joined with spaces, so a word can match at the start of any of them. The
  // first test that matches wins, so the order decides conflicts. For example, "Sea Cave" is
  // DeepWater, and a terrain an airship cannot land on becomes Mountain before any of the sand,
  // snow or town words are looked at.
  const std::string words = ground.Name + " " + ground.BackdropName + " " + ground.Frame1Name;
  if (HasWord(words, {"deep", "ocean", "sea"}) || (ground.ShipPass && !ground.BoatPass))
    return TMaterial::DeepWater;
  if (ground.BoatPass || HasWord(words, {"water", "river", "lake", "pond", "shallow"}))
    return TMaterial::Water;
  if (HasWord(words, {"lava", "magma"})) return TMaterial::Lava;
  if (HasWord(words, {"forest", "wood", "tree", "jungle"})) return TMaterial::Forest;
  if (HasWord(words, {"mountain", "cliff", "peak", "rock"}) || !ground.AirshipLand)
    return TMaterial::Mountain;
  if (HasWord(words, {"desert", "sand", "beach", "dune"})) return TMaterial::Sand;
  if (HasWord(words, {"snow", "ice", "glacier", "frost"})) return TMaterial::Snow;
  if (HasWord(words, {"swamp", "marsh", "bog", "poison"})) return TMaterial::Marsh;
  if (HasWord(words, {"cave", "dungeon", "mine", "tunnel"})) return TMaterial::CaveFloor;
  if (HasWord(words, {"castle", "town", "city", "house", "indoor", "room", "floor", "village", "inn", "shop",
                      "tower", "temple", "church"}))
    return TMaterial::StoneFloor;
  if (ground.BushDepth > 0 || HasWord(words, {"bush", "shrub", "tall grass"})) return TMaterial::Shrub;
  if (HasWord(words, {"grass", "plain", "field", "meadow", "prairie"})) return TMaterial::Grass;
  if (HasWord(words, {"road", "path", "dirt", "soil", "waste"})) return TMaterial::Dirt;
  return TMaterial::Unknown;
}

// The set's own name and its record's name are tested first, in the order dungeon, indoor, town,
// snow, desert. So "Tower" gives Dungeon and "Castle Town" gives Indoor.
TTheme ThemeOf(const std::string& name, const TLcfChipSetItem* record, const TLcfDataBase* db) {
  std::string words = name;
  if (record) words += " " + record->Name;
  if (HasWord(words, {"dungeon", "cave", "mine", "tower", "ruin", "crypt", "sewer"})) return TTheme::Dungeon;
  if (HasWord(words, {"house", "inner", "interior", "indoor", "room", "castle", "inside", "shop", "inn"}))
    return TTheme::Indoor;
  if (HasWord(words, {"town", "village", "city", "street"})) return TTheme::Town;
  if (HasWord(words, {"snow", "ice", "winter"})) return TTheme::Snow;
  if (HasWord(words, {"desert", "sand"})) return TTheme::Desert;
  // Else the terrains its tiles use most.
  if (record && db) {
    int water = 0, cave = 0, town = 0;
    for (int i = 0; i < TLcfChipSetItem::LowerCount; ++i)
      if (const TLcfGroundItem* g = db->Terrains.Find(record->TerrainAt(i))) {
        const TMaterial m = MaterialOfTerrain(*g);
        water += m == TMaterial::Water || m == TMaterial::DeepWater;
        cave += m == TMaterial::CaveFloor;
        town += m == TMaterial::StoneFloor;
      }
    // The theme is Dungeon or Town only when more than 20 lower tiles agree, and caves are checked
    // before town floors.
    if (cave > 20) return TTheme::Dungeon;
    if (town > 20) return TTheme::Town;
  }
  return TTheme::Outdoor;
}

struct TThemeLook {
  TMaterial Floor;          // the ground everything else stands on
  TMaterial Wall;           // blocked plain tiles
  // PaintLower picks one by the tile number modulo 4.
  TMaterial Floors[4];      // other walkable tiles, for variety
  // PaintAutotile picks by the auto-tile number modulo 6; the repeated entries give those
  // materials more tiles.
  TMaterial AutoFloors[6];  // walkable auto-tiles, by their number
  // PaintAutotile picks by the auto-tile number modulo 3.
  TMaterial AutoWalls[3];   // blocked auto-tiles
};

// A second LookOf, taking a theme, beside the one that takes a sheet name.
TThemeLook LookOf(TTheme theme) {
  using M = TMaterial;
  switch (theme) {
    case TTheme::Town:
      return {M::Grass,
              M::Brick,
              {M::Cobble, M::Dirt, M::StoneFloor, M::Planks},
              {M::Grass, M::Cobble, M::Dirt, M::Flowers, M::Sand, M::StoneFloor},
              {M::Forest, M::Cliff, M::Brick}};
    case TTheme::Indoor:
      return {M::Planks,
              M::Brick,
              {M::StoneFloor, M::Carpet, M::Planks, M::Cobble},
              {M::Planks, M::Carpet, M::StoneFloor, M::Cobble, M::Planks, M::Carpet},
              {M::Void, M::Brick, M::Void}};
    case TTheme::Dungeon:
      return {M::CaveFloor,
              M::CaveWall,
              {M::StoneFloor, M::CaveFloor, M::Dirt, M::Cobble},
              {M::CaveFloor, M::StoneFloor, M::Dirt, M::Cobble, M::CaveFloor, M::Sand},
              {M::CaveWall, M::Void, M::Cliff}};
    case TTheme::Snow:
      return {M::Snow,
              M::Cliff,
              {M::Snow, M::Cobble, M::Dirt, M::StoneFloor},
              {M::Snow, M::Dirt, M::Snow, M::Cobble, M::Sand, M::Snow},
              {M::Forest, M::Mountain, M::Cliff}};
    case TTheme::Desert:
      return {M::Sand,
              M::Cliff,
              {M::Sand, M::Dirt, M::Cobble, M::StoneFloor},
              {M::Sand, M::Dirt, M::Grass, M::Sand, M::Cobble, M::Shrub},
              {M::Mountain, M::Cliff, M::Forest}};
    default:
      return {M::Grass,
              M::Cliff,
              {M::Dirt, M::Grass, M::Sand, M::Cobble},
              {M::Grass, M::Dirt, M::Shrub, M::Sand, M::Flowers, M::Marsh},
              {M::Forest, M::Mountain, M::Cliff}};
  }
}

// Passage bits: 0x0F the four directions, 0x10 drawn above the characters, 0x40 counter.
bool Blocked(uint8_t passage) {
  // A tile is blocked only when none of the four direction bits is set. The 0x10 and 0x40 bits do
  // not count, so a passage of 0x10 is blocked while 0x1F is not.
  return (passage & 0x0F) == 0;
}

// One painter serves one chipset. The constructor fixes the theme and whether a terrain table
// exists, and Paint fills the 480×256 sheet section by section. Paint hands the canvas over by
// moving it out, so each painter serves a single Paint call.
class TTilePainter {
 public:
  TTilePainter(const std::string& name, const TLcfChipSetItem* record, const TLcfDataBase* db)
      : Record(record), Db(db), Look(LookOf(ThemeOf(name, record, db))), Canvas(480, 256) {
    // Without a record, HasTerrain stays false. So TerrainMaterial only ever reads Record when it
    // is set.
    if (record)
      for (int i = 0; i < TLcfChipSetItem::LowerCount; ++i) HasTerrain |= record->TerrainAt(i) != 1;
  }

  TArtCanvas Paint() {
    PaintWater();
    for (int a = 0; a < 3; ++a) PaintAnimated(a);
    for (int a = 0; a < 12; ++a) PaintAutotile(a);
    for (int t = 0; t < 144; ++t) PaintLower(t);
    // Upper tile 0 is left unpainted.
    for (int u = 1; u < TLcfChipSetGraphic::UpperTileCount; ++u) PaintUpper(u);
    return std::move(Canvas);
  }

 private:
  const TLcfChipSetItem* Record;
  const TLcfDataBase* Db;
  TThemeLook Look;
  TArtCanvas Canvas;
  bool HasTerrain = false;

  // Without a record, every tile passes in all four directions (15 = 0x0F), so no tile reads as
  // blocked.
  uint8_t LowerPassage(int index) const { return Record ? Record->LowerPassage(index) : 15; }
  uint8_t UpperPassage(int index) const { return Record ? Record->UpperPassage(index) : 15; }

  TMaterial TerrainMaterial(int index) const {
    // Unknown is returned when there is no terrain table or no database, and also for a terrain id
    // the database does not list.
    if (!HasTerrain || !Db) return TMaterial::Unknown;
    const TLcfGroundItem* ground = Db->Terrains.Find(Record->TerrainAt(index));
    return ground ? MaterialOfTerrain(*ground) : TMaterial::Unknown;
  }

  // A walkable tile's material must not read as a wall, nor a blocked one as floor.
  TMaterial Choose(TMaterial fromTerrain, bool blocked, TMaterial floor, TMaterial wall) const {
    // Liquids keep their look whatever the passage says.
    if (fromTerrain == TMaterial::Water || fromTerrain == TMaterial::DeepWater ||
        fromTerrain == TMaterial::Lava)
      return fromTerrain;
    if (fromTerrain == TMaterial::Unknown) return blocked ? wall : floor;
    if (blocked && !IsWall(fromTerrain)) {
      // Blocked ground of a known kind: its wall.
      switch (fromTerrain) {
        case TMaterial::Grass:
        case TMaterial::Shrub:
        case TMaterial::Flowers:
          return TMaterial::Forest;
        case TMaterial::CaveFloor:
          return TMaterial::CaveWall;
        case TMaterial::StoneFloor:
        case TMaterial::Cobble:
        case TMaterial::Planks:
        case TMaterial::Carpet:
          return TMaterial::Brick;
        case TMaterial::Snow:
        case TMaterial::Sand:
        case TMaterial::Dirt:
        case TMaterial::Marsh:
          return TMaterial::Cliff;
        default:
          return wall;
      }
    }
    // A walkable terrain named like a cliff, brick, cave wall or void is painted as floor, but
    // walkable forest and mountain keep their look. Together with the switch above this gives an
    // example: blocked Grass becomes Forest, and walkable Cliff becomes the given floor.
    if (!blocked && IsWall(fromTerrain) && fromTerrain != TMaterial::Forest &&
        fromTerrain != TMaterial::Mountain)
      return floor;
    return fromTerrain;
  }

  // The texture, rim and wall flag of a material, bundled for the water's banks.
  TShore ShoreOf(TMaterial m) const { return TShore{TextureOf(m), RimOf(m), IsWall(m)}; }

  void PaintWater() {
    const TMaterial bank = Look.Floor;
    // The banks of the water block take the theme's floor and wall, not any terrain's material.
    DrawWater(Canvas,
              TWaterStyle{Water, WaterLight, WaterDark, Deep, DeepLight, ShoreOf(bank), ShoreOf(Look.Wall)});
  }

  void PaintAnimated(int a) {
    // The three animated tiles read terrain records 3, 4 and 5. When those tell nothing, they are
    // water.
    const TMaterial fromTerrain = TerrainMaterial(3 + a);
    const TMaterial m = fromTerrain == TMaterial::Unknown ? TMaterial::Water : fromTerrain;
    const TTexture texture = TextureOf(m);
    // Each animated tile is a column 16 pixels wide starting at x = 48, so a = 2 starts at x = 80.
    // Its four frames are stacked from y = 64 down.
    const int ox = 48 + 16 * a;
    for (int f = 0; f < 4; ++f)
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          TRgb col;
          if (m == TMaterial::Water || m == TMaterial::DeepWater)
            col = RippleAt(ox + x, y, f, m == TMaterial::Water ? Water : Deep,
                           m == TMaterial::Water ? WaterLight : DeepLight);
          else
            col = texture(ox + x + 4 * f, y);  // the texture drifts
          // A glint that moves across the tile from frame to frame.
          if (Wrap(x + y - 4 * f) == 0 && (x + 2 * f) % 5 == 0) col = Mix(col, Rgb(255, 255, 255), 0.6);
          Canvas.Put(ox + x, 64 + 16 * f + y, col);
        }
  }

  void PaintAutotile(int a) {
    // Auto-tiles read records 6 to 17. Their floor and wall candidates cycle, so that, for
    // example, a = 7 is offered AutoFloors[1] and AutoWalls[1].
    const int index = 6 + a;
    const bool blocked = Blocked(LowerPassage(index));
    const TMaterial m =
        Choose(TerrainMaterial(index), blocked, Look.AutoFloors[a % 6], Look.AutoWalls[a % 3]);
    int x8, y8;
    // AutotileBlock gives the block's position in units of 8 pixels.
    TLcfChipSetGraphic::AutotileBlock(a, x8, y8);
    // For a patch of the floor's own material, and for any wall, the flag after the rim colour is
    // false. Walls pass 2 as the last field, where other materials pass 3.
    const bool plain = m == Look.Floor;
    DrawAutotile(
        Canvas, x8 * 8, y8 * 8,
        TEdgeStyle{TextureOf(m), TextureOf(Look.Floor), RimOf(m), !plain && !IsWall(m), IsWall(m) ? 2 : 3});
  }

  void PaintLower(int t) {
    const int index = TLcfChipSetGraphic::FirstLowerRecord + t;
    const uint8_t passage = LowerPassage(index);
    const bool blocked = Blocked(passage);
    TMaterial m;
    // The counter bit wins over terrain and passage alike.
    if (passage & 0x40)
      m = TMaterial::Counter;
    else
      m = Choose(TerrainMaterial(index), blocked, blocked ? Look.Wall : Look.Floors[t % 4], Look.Wall);
    int x, y;
    TLcfChipSetGraphic::LowerTilePosition(t, x, y);
    const TTexture texture = TextureOf(m);
    // Neighbouring tiles of one material differ a little in tone, so that a player can
    // tell two tiles apart.
    const double tone = (static_cast<int>(Hash(t, 0, 33) % 3) - 1) * 0.06;
    for (int v = 0; v < 16; ++v)
      for (int u = 0; u < 16; ++u) {
        TRgb col = texture(x + u, y + v);
        col = tone < 0 ? Mix(col, Rgb(0, 0, 0), -tone) : Mix(col, Rgb(255, 255, 255), tone);
        // A wall shows its face: a lit top edge and a dark foot.
        if (IsWall(m) && m != TMaterial::Forest && m != TMaterial::Void) {
          if (v == 0) col = Mix(col, Rgb(255, 255, 255), 0.35);
          if (v >= 14) col = Mix(col, Ink, 0.45);
        }
        // Tiles drawn above the characters (roofs, tree tops) get a lit rim.
        if ((passage & 0x10) && (u == 0 || v == 0)) col = Mix(col, Rgb(255, 255, 255), 0.25);
        Canvas.Put(x + u, y + v, col);
      }
  }

  // The tests come in a fixed order: counter, then blocked, then drawn above, and only then a
  // chance decoration. So a blocked tile with the 0x10 bit is drawn as an obstacle, not as leaves.
  // The hash of the tile number picks the obstacle's shape, and whether a free tile gets a
  // decoration (one value in three).
  void PaintUpper(int u) {
    const uint8_t passage = UpperPassage(u);
    int x, y;
    TLcfChipSetGraphic::UpperTilePosition(u, x, y);
    const uint32_t h = Hash(u, 1, 34);
    if (passage & 0x40) {
      // A counter top across the tile.
      Canvas.Fill(x, y + 3, 16, 10, WoodDark);
      Canvas.Fill(x, y + 3, 16, 4, WoodLight);
      Canvas.Fill(x, y + 7, 16, 1, Wood);
    } else if (Blocked(passage)) {
      // Something that blocks the way: a crate, a barrel, a boulder or a pillar.
      switch (h % 4) {
        case 0:
          Canvas.Fill(x + 2, y + 3, 12, 12, Wood);
          Canvas.Frame(x + 2, y + 3, 12, 12, WoodDark);
          Canvas.Line(x + 3, y + 4, x + 12, y + 13, WoodDark);
          Canvas.Fill(x + 3, y + 4, 10, 1, WoodLight);
          break;
        case 1:
          Canvas.FillEllipse(x + 8, y + 9, 6, 6.5, Wood);
          Canvas.Fill(x + 2, y + 6, 12, 1, StoneDark);
          Canvas.Fill(x + 2, y + 12, 12, 1, StoneDark);
          Canvas.FillEllipse(x + 8, y + 4, 5, 2, WoodLight);
          break;
        case 2:
          Canvas.FillEllipse(x + 8, y + 10, 7, 5, StoneDark);
          Canvas.FillEllipse(x + 7, y + 9, 6, 4, Stone);
          Canvas.FillEllipse(x + 5, y + 8, 2.5, 1.5, StoneLight);
          break;
        default:
          Canvas.Fill(x + 4, y, 8, 16, Stone);
          Canvas.Fill(x + 4, y, 2, 16, StoneLight);
          Canvas.Fill(x + 10, y, 2, 16, StoneDark);
          break;
      }
      Canvas.Outline(x, y, 16, 16, Ink);
    } else if (passage & 0x10) {
      // Drawn above the characters: leaves or eaves they walk under.
      for (int v = 0; v < 16; ++v)
        for (int w = 0; w < 16; ++w)
          if (((w + v) & 3) == 0 || v < 3) Canvas.Put(x + w, y + v, v < 3 ? LeafDark : Leaf);
    } else if (h % 3 == 0) {
      // Something small on the floor that does not block.
      Canvas.FillCircle(x + 5 + h % 6, y + 6 + (h >> 4) % 6, 1.6,
                        h % 2 ? Rgb(236, 84, 96) : Rgb(248, 220, 80));
      Canvas.FillCircle(x + 10, y + 11, 1.2, Rgb(240, 240, 255));
    }
  }
};

}  // namespace

void DrawChipSet(const TSource& source, const std::string& name, TGlintBitmap& bitmap) {
  // The first chipset whose graphic name matches is used. With no match, or no database, the
  // record stays null: the theme then comes from the name alone, and every tile is painted as
  // passable.
  const TLcfChipSetItem* record = nullptr;
  if (source.DataBase)
    for (size_t i = 0; i < source.DataBase->ChipSets.Count() && !record; ++i) {
      const TLcfChipSetItem* item = source.DataBase->ChipSets.ItemAt(i);
      if (SameName(item->GraphicName, name)) record = item;
    }
  TTilePainter(name, record, source.DataBase).Paint().ToBitmap(bitmap);
}

}  // namespace StandIns
