/*
 * Runs the live map state against a fixture that wires it to a stored map, a random source and a
 * game context, with a recording host in place of the rest of the program. Each test fills in
 * stored tiles, chipset passage tables or events, calls the map's methods and checks either the
 * returned values or the calls the host recorded: scrolls, panorama changes and party preparation.
 * Together they cover tile flag indices, display clamping and looping, tile substitution, passage,
 * tile events, wrapping, the saved record, panoramas, entering a map from its file, the map
 * generator and encounter checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <queue>
#include <set>
#include <vector>

#include "base/Errors.h"
#include "base/GameRandom.h"
#include "database/LD_MapTree.h"
#include "records/StreamUtils.h"
#include "state/GameContext.h"
#include "state/LGD_Map.h"
#include "state/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A host that records what the map tells it and serves one chipset.
struct TRecordingHost : TMapHost {
  // The map asks for these through PartyMapId, PartyX and PartyY; tests set them to choose which
  // map file EnterMap reads and which cell it centres on.
  int32_t MapId = 1, X = 0, Y = 0;
  TMapChipSet Chips;
  // Pairs of (direction, distance) in call order: ScrollRight records 1, ScrollDown 2 and
  // ScrollLeft 3.
  std::vector<std::pair<int, int32_t>> Scrolls;
  // Each panorama change with its reload flag, so tests can tell a settings change from a new
  // picture.
  std::vector<std::pair<TPanoramaSettings, bool>> Panoramas;
  int Prepared = 0;
  int32_t PartyMapId() const override { return MapId; }
  int32_t PartyX() const override { return X; }
  int32_t PartyY() const override { return Y; }
  void PrepareParty() override { ++Prepared; }
  void PanoramaChanged(const TPanoramaSettings& s, bool reload) override {
    Panoramas.emplace_back(s, reload);
  }
  void MapScrolled(int direction, int32_t distance) override { Scrolls.emplace_back(direction, distance); }
  // Hands out the same chipset for any id but stamps the requested id on it, which lets a test see
  // which id the map asked for.
  TMapChipSet ChipSet(int32_t id) const override {
    TMapChipSet c = Chips;
    c.ID = id;
    return c;
  }
};

// The map reads its stored layers through Context.StoredMap and the chipset and party through
// Host, so every pointer is set before a test calls into the map.
struct TMapFixture {
  TLcfMap Stored;
  TRecordingHost Host;
  TLcfgMap Map;
  TGameRandom Random;
  TGameContext Context;
  explicit TMapFixture(int w = 30, int h = 20, uint8_t wrapping = TLcfMap::wrNone) {
    Context.Random = &Random;
    Context.Map = &Map;
    Context.StoredMap = &Stored;
    Map.Context = &Context;
    Stored.Width = w;
    Stored.Height = h;
    Stored.Wrapping = wrapping;
    Stored.Lower.SetSize(w, h);
    Stored.Upper.SetSize(w, h);
    // Wrapping 2 or 3 makes the layers loop horizontally and 1 or 3 vertically, so 3 loops both
    // ways.
    Stored.Lower.WrapX = Stored.Upper.WrapX = wrapping == 2 || wrapping == 3;
    Stored.Lower.WrapY = Stored.Upper.WrapY = wrapping == 1 || wrapping == 3;
    Context.StoredMap = &Stored;
    Map.Host = &Host;
    // The graphic loaders stay null; the tests check graphic names and indices, never pixels.
    Map.ChipSetGraphic.Loader = nullptr;
    Map.CharSets.Loader = nullptr;
  }
};

TEST(MapState, TileFlagIndex) {
  // Worked against the cases: 3149 gives 3 + 149 / 50 = 5, plain chips from 5000 start at 18 so
  // 5143 gives 161 and 9999 runs past the table to 5017, upper ids from 10000 stop at 143, and a
  // negative id gives -1.
  const std::pair<int32_t, int> cases[] = {
      {0, 0},       {999, 0},   {1000, 1},    {2999, 2},    {3000, 3},    {3149, 5},
      {3999, 22},   {4000, 6},  {4599, 17},   {4999, 25},   {5000, 18},   {5143, 161},
      {9999, 5017}, {10000, 0}, {10143, 143}, {10200, 143}, {65535, 143}, {-1, -1},
  };
  for (auto [id, index] : cases) EXPECT_EQ(TileFlagIndex(id), index) << id;
  // Lookups outside the tables answer 0.
  TMapChipSet chips;
  // The lower table has 162 entries (0 to 161) and the upper 144, so 162, 144 and 5017 all fall
  // just outside.
  EXPECT_EQ(chips.LowerPassageAt(162), 0);
  EXPECT_EQ(chips.UpperPassageAt(144), 0);
  EXPECT_EQ(chips.LowerPassageAt(-1), 0);
  EXPECT_EQ(chips.TerrainAt(5017), 0);
  // A fresh chipset starts with every direction open below (15) and, above, every direction plus
  // the 0x10 bit (31).
  EXPECT_EQ(chips.LowerPassageAt(161), 15);
  EXPECT_EQ(chips.UpperPassageAt(0), 31);
}

// Positions are in 1/256 of a cell; the screen spans 20 cells across (5120) and 15 down (3840).
TEST(MapState, DisplayPositionClampsOrLoops) {
  TMapFixture plain(30, 20);
  plain.Map.SetDisplayX(-256);
  EXPECT_EQ(plain.Map.DisplayX, 0);
  plain.Map.SetDisplayX(100000);
  EXPECT_EQ(plain.Map.DisplayX, 30 * 256 - 5120);
  plain.Map.SetDisplayY(100000);
  EXPECT_EQ(plain.Map.DisplayY, 20 * 256 - 3840);
  // INT32_MAX clamps to the same limit without overflowing.
  plain.Map.SetDisplayY(INT32_MAX);
  EXPECT_EQ(plain.Map.DisplayY, 20 * 256 - 3840);

  // On a looping map any request is reduced modulo the map's size instead of being clamped.
  TMapFixture looping(30, 20, TLcfMap::wrBoth);
  const int32_t w = 30 * 256, h = 20 * 256;
  looping.Map.SetDisplayX(-256);
  EXPECT_EQ(looping.Map.DisplayX, w - 256);
  looping.Map.SetDisplayX(-w - w / 2);  // more than one width to the left
  EXPECT_EQ(looping.Map.DisplayX, w / 2);
  looping.Map.SetDisplayX(w + 10);
  EXPECT_EQ(looping.Map.DisplayX, 10);
  looping.Map.SetDisplayY(-1);
  EXPECT_EQ(looping.Map.DisplayY, h - 1);
  looping.Map.SetDisplayY(INT32_MIN);
  EXPECT_GE(looping.Map.DisplayY, 0);
  EXPECT_LT(looping.Map.DisplayY, h);

  // A map smaller than the screen: the limit is negative and wins over the request.
  TMapFixture small(10, 10);
  // A request below 0 becomes 0 before the limit is looked at, while any request above the
  // negative limit drops to it: 100 gives 2560 - 5120 = -2560, but -100 gives 0.
  small.Map.SetDisplayX(100);
  EXPECT_EQ(small.Map.DisplayX, 10 * 256 - 5120);
  small.Map.SetDisplayX(-100);
  EXPECT_EQ(small.Map.DisplayX, 0);
}

TEST(MapState, ScrollingTellsOthersOnlyWhenItMoved) {
  TMapFixture f(30, 20);
  // At the origin nothing can move left or up, so both calls return false and the host hears
  // nothing.
  EXPECT_FALSE(f.Map.ScrollLeft(16));
  EXPECT_FALSE(f.Map.ScrollUp(16));
  EXPECT_TRUE(f.Host.Scrolls.empty());
  EXPECT_TRUE(f.Map.ScrollRight(16));
  EXPECT_TRUE(f.Map.ScrollDown(32));
  EXPECT_EQ(f.Map.DisplayX, 16);
  EXPECT_EQ(f.Map.DisplayY, 32);
  EXPECT_TRUE(f.Map.ScrollLeft(8));
  EXPECT_EQ(f.Host.Scrolls, (std::vector<std::pair<int, int32_t>>{{1, 16}, {2, 32}, {3, 8}}));
  // 2560 is the right limit of a 30-cell map (7680 - 5120), so a further scroll to the right
  // cannot move.
  f.Map.SetDisplayX(2560);
  f.Host.Scrolls.clear();
  EXPECT_FALSE(f.Map.ScrollRight(16));
  EXPECT_TRUE(f.Host.Scrolls.empty());
}

TEST(MapState, TileSubstitutionStaysInsideItsTables) {
  TMapFixture f(20, 15);
  f.Stored.Lower.SetTile(1, 1, 5000 + 5);
  f.Stored.Lower.SetTile(2, 1, 5000 + 9);
  f.Stored.Lower.SetTile(3, 1, 5000 + 200);  // beyond the 144 chips
  f.Stored.Lower.SetTile(4, 1, 65535);
  f.Stored.Lower.SetTile(5, 1, 4012);
  f.Stored.Upper.SetTile(1, 1, 10000 + 7);
  f.Stored.Upper.SetTile(2, 1, 10144);
  // Each substitution rewrites every table entry whose current value is the source chip, so the
  // second call also changes entry 5, which the first set to 9: both 5005 and 5009 then read 5005.
  f.Map.SubstituteTile(0, 5, 9);
  f.Map.SubstituteTile(0, 9, 5);
  EXPECT_EQ(f.Map.LowerTileAt(1, 1), 5005);
  EXPECT_EQ(f.Map.LowerTileAt(2, 1), 5005);
  // Chips beyond the table, the 65535 id and auto-tiles such as 4012 read back as stored.
  EXPECT_EQ(f.Map.LowerTileAt(3, 1), 5200);
  EXPECT_EQ(f.Map.LowerTileAt(4, 1), 65535);
  EXPECT_EQ(f.Map.LowerTileAt(5, 1), 4012);
  EXPECT_EQ(f.Map.LowerTileAt(-1, 1), -1);
  f.Map.SubstituteTile(1, 7, 143);
  f.Map.SubstituteTile(1, 143, 144);  // no such chip: ignored
  // A source outside the table and a layer other than 0 or 1 leave the upper table as it was.
  f.Map.SubstituteTile(1, 300, 1);
  f.Map.SubstituteTile(2, 7, 1);
  EXPECT_EQ(f.Map.UpperTileAt(1, 1), 10143);
  EXPECT_EQ(f.Map.UpperTileAt(2, 1), 10144);
  // Reset restores the identity table, so the stored 5009 reads as itself again.
  f.Map.Reset();
  EXPECT_EQ(f.Map.LowerTileAt(2, 1), 5009);
}

TEST(MapState, PassageRules) {
  struct Case {
    uint8_t Lower, Upper;
    int32_t LowerTile;
    int Direction;
    bool Expected;
  };
  const Case cases[] = {
      {0x0F, 0x00, 5000, 4, false},  // upper tile without direction bits blocks
      {0x00, 0x0F, 5000, 4, true},   // a plain upper tile decides alone
      {0x00, 0x1F, 5000, 4, false},  // an upper tile drawn above lets the lower one decide
      {0x01, 0x1F, 5000, 4, true},   {0x01, 0x1F, 5000, 0, true},
      {0x01, 0x1F, 5000, 1, false},  {0x0F, 0x1D, 5000, 1, false},  // the upper tile lacks the left bit
      {0x20, 0x1F, 4020, 3, true},                                  // edge auto-tile with an open top
      {0x20, 0x1F, 4000, 3, false},                                 // edge bit, closed shape
      {0x20, 0x1F, 4046, 4, true},   {0x00, 0x1F, 4020, 3, false},  // open shape without the edge bit
      {0x0F, 0x0F, 5000, 8, false},                                 // no such direction
      {0x0F, 0x0F, 5000, -1, false},
  };
  for (const Case& c : cases) {
    TMapFixture f(20, 15);
    // Each case gets a fresh fixture; the upper tile is always 10005, whose flags live in
    // UpperPassage[5].
    f.Stored.Lower.SetTile(3, 3, static_cast<uint16_t>(c.LowerTile));
    f.Stored.Upper.SetTile(3, 3, 10000 + 5);
    // 4000, 4020 and 4046 all share flag index 6 and the same 0x20 entry, so their differing
    // outcomes come from the tile id itself.
    f.Map.CurrentChipSet.LowerPassage[TileFlagIndex(c.LowerTile)] = c.Lower;
    f.Map.CurrentChipSet.UpperPassage[5] = c.Upper;
    EXPECT_EQ(f.Map.IsPassable(3, 3, 0, c.Direction), c.Expected)
        << int(c.Lower) << " " << int(c.Upper) << " " << c.LowerTile << " dir " << c.Direction;
  }
  TMapFixture f(20, 15);
  // On a map that does not loop, any cell off its edge blocks.
  EXPECT_FALSE(f.Map.IsPassable(-1, 3, 0, 4));  // outside a map that does not loop
  EXPECT_FALSE(f.Map.IsPassable(20, 3, 0, 4));
}

TEST(MapState, TileEventsBelowCharactersActAsTheUpperTile) {
  TMapFixture f(20, 15);
  f.Map.CurrentChipSet.UpperPassage[0] = 0x0F;  // the cell's own upper tile: open
  f.Map.CurrentChipSet.UpperPassage[8] = 0x00;  // a blocking tile, drawn at character level
  f.Map.CurrentChipSet.UpperPassage[9] = 0x10;  // blocking, but drawn above characters
  // Events without a stored page would let everything through: set up by hand.
  auto tileEvent = [&f](int32_t id, int32_t x, int32_t y, int32_t tile) {
    // A tile event is one below characters (priority 0), not passing through, with no sprite name;
    // its SpriteIndex names the upper chip it shows.
    TLcfgEventItem* e = f.Map.Events.GetOrCreate(id);
    e->X = x;
    e->Y = y;
    e->Priority = 0;
    e->Through = 0;
    e->SpriteIndex = tile;
    return e;
  };
  TLcfgEventItem* e = tileEvent(3, 4, 4, 8);
  // The event shows as upper tile 10000 + SpriteIndex, and its flags at index 8 replace those of
  // the cell's own upper tile.
  EXPECT_EQ(f.Map.EventTileAt(4, 4, 0), 10008);
  EXPECT_FALSE(f.Map.IsPassable(4, 4, 0, 4));
  // The third argument is an event id to leave out, here the tile event itself, so the cell's own
  // open upper tile decides.
  EXPECT_TRUE(f.Map.IsPassable(4, 4, 3, 4));  // the event itself is excluded
  e->SpriteIndex = 9;
  // With the 0x10 bit the event's tile no longer blocks the cell.
  EXPECT_TRUE(f.Map.IsPassable(4, 4, 0, 4));
  // The unary plus turns each capture-free lambda into a plain function pointer, so all three
  // share one type in the initializer list.
  for (auto change :
       {+[](TLcfgEventItem& ev) { ev.Through = 1; }, +[](TLcfgEventItem& ev) { ev.Priority = 1; },
        +[](TLcfgEventItem& ev) { ev.SpriteName = "People"; }}) {
    f.Map.Events.Clear();
    change(*tileEvent(3, 4, 4, 8));
    // Passing through, a raised priority or a sprite name each stop the event from counting as a
    // tile.
    EXPECT_EQ(f.Map.EventTileAt(4, 4, 0), 0);
    EXPECT_TRUE(f.Map.IsPassable(4, 4, 0, 4));
  }
  // The last event in list order wins for both lookups.
  f.Map.Events.Clear();
  for (int id : {2, 5}) tileEvent(id, 1, 1, id);
  EXPECT_EQ(f.Map.EventIdAt(1, 1), 5);
  EXPECT_EQ(f.Map.EventTileAt(1, 1, 0), 10005);
  // A cell with no event gives id 0.
  EXPECT_EQ(f.Map.EventIdAt(2, 1), 0);
}

TEST(MapState, LoopingMapsWrapCellsAndPassage) {
  TMapFixture f(20, 15, TLcfMap::wrHorizontal);
  f.Stored.Lower.SetTile(19, 5, 5000 + 1);
  // Index 19 is the flag slot of chip 5001 (18 + 1); with the upper tile at 0x1F the lower flags
  // decide.
  f.Map.CurrentChipSet.LowerPassage[18 + 1] = 0;
  f.Map.CurrentChipSet.UpperPassage[0] = 0x1F;
  EXPECT_TRUE(f.Map.IsInside(-1, 5));
  EXPECT_TRUE(f.Map.IsInside(40, 5));
  EXPECT_FALSE(f.Map.IsInside(3, -1));
  EXPECT_EQ(f.Map.WrapX(-1), 19);
  // -41 reduced modulo 20 lands on 19; the y axis does not loop, so WrapY hands -1 back unchanged.
  EXPECT_EQ(f.Map.WrapX(-41), 19);
  EXPECT_EQ(f.Map.WrapY(-1), -1);
  EXPECT_EQ(f.Map.LowerTileAt(-1, 5), 5001);
  // Cell (-1, 5) wraps onto the blocked cell (19, 5), while (0, 5) keeps its own open flags.
  EXPECT_FALSE(f.Map.IsPassable(-1, 5, 0, 2));
  EXPECT_FALSE(f.Map.IsPassable(19, 5, 0, 2));
  EXPECT_TRUE(f.Map.IsPassable(0, 5, 0, 2));
  EXPECT_FALSE(f.Map.IsPassable(0, -1, 0, 2));  // vertically the map ends
}

TEST(MapState, SavedRecordRoundTripsAndHandsThePanoramaOver) {
  TMapFixture f(20, 15);
  f.Map.DisplayX = 300;
  f.Map.DisplayY = 200;
  f.Map.EncounterStepsOverride = 12;
  f.Map.ChipSetOverride = 3;
  f.Map.SubstituteTile(0, 4, 6);
  f.Map.SubstituteTile(1, 2, 1);
  // Stored in the save so the reloaded map can hand the panorama back to the host.
  f.Map.ChangePanorama("Sky", 1, 0, 1, -3, 0, 0);
  TLcfgEventItem* e = f.Map.Events.GetOrCreate(7);
  e->X = 11;
  e->Y = 0;
  e->MapId = 4;
  TLcfWriteStream out;
  f.Map.SaveToStream(out);

  TMapFixture g(20, 15);
  TLcfReadStream in(out.Bytes());
  g.Map.LoadFromStream(in);
  EXPECT_EQ(g.Map.DisplayX, 300);
  EXPECT_EQ(g.Map.DisplayY, 200);
  EXPECT_EQ(g.Map.EncounterStepsOverride, 12);
  EXPECT_EQ(g.Map.GetChipSetId(), 3);
  EXPECT_EQ(g.Map.LowerTileMap[4], 6);
  EXPECT_EQ(g.Map.UpperTileMap[2], 1);
  ASSERT_EQ(g.Map.Events.Count(), 1u);
  EXPECT_EQ(g.Map.Events.ItemAt(0)->ID, 7);
  EXPECT_EQ(g.Map.Events.ItemAt(0)->X, 11);
  EXPECT_EQ(g.Map.Events.ItemAt(0)->Y, 0);
  ASSERT_EQ(g.Host.Panoramas.size(), 1u);
  EXPECT_EQ(g.Host.Panoramas[0].first.Name, "Sky");
  EXPECT_EQ(g.Host.Panoramas[0].first.SpeedX, -3);
  EXPECT_TRUE(g.Host.Panoramas[0].first.Shown);
  // Loading reports the panorama with reload false.
  EXPECT_FALSE(g.Host.Panoramas[0].second);  // the panorama reloads its picture itself
  TLcfWriteStream again;
  g.Map.SaveToStream(again);
  // Saving the reloaded state reproduces the same bytes, so no field is lost or reordered on the
  // way.
  EXPECT_EQ(again.Bytes(), out.Bytes());
}

TEST(MapState, PanoramaOverrideAndReload) {
  TMapFixture f(20, 15);
  f.Stored.PanoramaUsed = 1;
  f.Stored.PanoramaName = "Clouds";
  f.Stored.PanoramaLoopX = 1;
  EXPECT_EQ(f.Map.PanoramaSettings().Name, "Clouds");
  EXPECT_EQ(f.Map.PanoramaSettings().LoopX, 1);
  // Same picture name: new settings with reload false; a different name reloads, and an empty name
  // returns to the stored map's panorama, also with a reload.
  f.Map.ChangePanorama("Clouds", 0, 1, 0, 0, 1, 4);  // same picture, new settings
  f.Map.ChangePanorama("Stars", 0, 0, 0, 0, 0, 0);
  f.Map.ChangePanorama("", 0, 0, 0, 0, 0, 0);  // back to the map's own
  ASSERT_EQ(f.Host.Panoramas.size(), 3u);
  EXPECT_FALSE(f.Host.Panoramas[0].second);
  EXPECT_EQ(f.Host.Panoramas[0].first.SpeedY, 4);
  EXPECT_TRUE(f.Host.Panoramas[1].second);
  EXPECT_TRUE(f.Host.Panoramas[2].second);
  EXPECT_EQ(f.Host.Panoramas[2].first.Name, "Clouds");
  EXPECT_EQ(f.Host.Panoramas[2].first.LoopX, 1);
}

TEST(MapState, EnterMapLoadsTheFileAndCentresOnTheParty) {
  TTempFolder folder;
  TLcfMap source;
  source.ChipSetID = 2;
  source.Width = 40;
  source.Height = 30;
  source.Lower.SetSize(40, 30);
  source.Upper.SetSize(40, 30);
  source.Lower.SetTile(15, 10, 5007);
  for (int id : {3, 8}) {
    TLcfEventItem* e = source.Events.GetOrCreate(id);
    e->X = id;
    e->Y = 2 * id;
    e->Pages.GetOrCreate(1)->CharsetName = "People" + std::to_string(id);
  }
  // EnterMap finds the file by the party's map id written with four digits.
  source.SaveToFile((folder.Path / "Map0004.lmu").string());

  TMapFixture f;
  f.Context.GameFolder = folder.Path.string();
  f.Host.MapId = 4;
  f.Host.X = 15;
  f.Host.Y = 10;
  f.Host.Chips.GraphicName = "Town";
  f.Map.DisplayX = 77;
  // Set before entering so the test can see that entering resets both the display and the
  // substitution table.
  f.Map.SubstituteTile(0, 7, 8);
  f.Map.EnterMap(true);
  EXPECT_EQ(f.Map.LowerTileAt(15, 10), 5007);  // the substitution went with the reset
  // The party's cell becomes the ninth column and eighth row of the screen: 2304 is 9 cells and
  // 1792 is 7 cells.
  EXPECT_EQ(f.Map.DisplayX, 15 * 256 - 2304);
  EXPECT_EQ(f.Map.DisplayY, 10 * 256 - 1792);
  // The chipset id comes from the map file's ChipSetID, fetched through the host.
  EXPECT_EQ(f.Map.CurrentChipSet.ID, 2);
  EXPECT_EQ(f.Map.ChipSetGraphic.ImageName, "Town");
  EXPECT_TRUE(f.Map.ChipSetGraphic.TileSheet.Transparent);
  EXPECT_EQ(f.Host.Prepared, 1);
  ASSERT_EQ(f.Host.Panoramas.size(), 1u);
  EXPECT_TRUE(f.Host.Panoramas[0].second);
  ASSERT_EQ(f.Map.Events.Count(), 2u);
  // Events come out in id order; 8 sits at y = 2 x 8 = 16 and is stamped with the entered map's
  // id.
  EXPECT_EQ(f.Map.Events.ItemAt(1)->ID, 8);
  EXPECT_EQ(f.Map.Events.ItemAt(1)->Y, 16);
  EXPECT_EQ(f.Map.Events.ItemAt(1)->MapId, 4);
  // Charset names of the events' pages are registered in event order, so People3 sits at 0 and
  // People8 at 1.
  EXPECT_EQ(f.Map.CharSets.IndexOf("People8"), 1);

  f.Map.ChangeChipSet(9);
  EXPECT_EQ(f.Map.GetChipSetId(), 9);
  EXPECT_EQ(f.Map.CurrentChipSet.ID, 9);

  // Map id 0 and a map without a file both throw instead of leaving a half-entered map.
  f.Host.MapId = 0;
  EXPECT_THROW(f.Map.EnterMap(true), EGameError);
  f.Host.MapId = 5;  // no such file
  EXPECT_THROW(f.Map.EnterMap(true), EGameError);
}

TEST(MapState, GeneratedMapsKeepTheirCellsWalkableAndJoined) {
  for (int32_t mode : {0, 1}) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      TGameRandom random(seed);
      TLcfMap map;
      map.Width = 50;
      map.Height = 40;
      map.Lower.SetSize(50, 40);
      map.Upper.SetSize(50, 40);
      map.GeneratorMode = mode;
      // The first six are lower tiles (5010 acts as wall in the checks below), the other twelve
      // are upper tiles.
      const uint16_t tiles[18] = {5010,  5020,  5021,  5022,  5023,  5024,  10001, 10002, 10003,
                                  10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012};
      for (int i = 0; i < 18; ++i) {
        // Each tile id is stored as two little-endian bytes, 36 bytes in all.
        map.GeneratorTiles[2 * i] = static_cast<uint8_t>(tiles[i] & 0xFF);
        map.GeneratorTiles[2 * i + 1] = static_cast<uint8_t>(tiles[i] >> 8);
      }
      // (60, 60) lies outside the 50 x 40 map, and the checks below only look at the first three
      // cells.
      const std::vector<std::pair<int32_t, int32_t>> keep = {{2, 2}, {47, 37}, {25, 5}, {60, 60}};
      GenerateMap(map, keep, random);
      auto floor = [&](int32_t x, int32_t y) {
        // Cells off the map read negative, so they never count as floor.
        return map.Lower.TileAt(x, y) != 5010 && map.Lower.TileAt(x, y) >= 0;
      };
      // Every kept cell inside the map is floor, reachable from the first one.
      std::set<std::pair<int32_t, int32_t>> seen{{2, 2}};
      std::queue<std::pair<int32_t, int32_t>> todo;
      todo.push({2, 2});
      while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
          if (floor(x + dx, y + dy) && seen.insert({x + dx, y + dy}).second) todo.push({x + dx, y + dy});
      }
      for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(floor(keep[k].first, keep[k].second)) << mode << "/" << seed << " " << k;
        EXPECT_TRUE(seen.count(keep[k])) << mode << "/" << seed << " " << k;
        // Kept cells are also left with the empty upper tile 10000.
        EXPECT_EQ(map.Upper.TileAt(keep[k].first, keep[k].second), 10000);
      }
      // Only the generator's tiles were used.
      for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 50; ++x) {
          const int32_t lower = map.Lower.TileAt(x, y), upper = map.Upper.TileAt(x, y);
          EXPECT_TRUE(lower == 5010 || (lower >= 5020 && lower <= 5024));
          // 10000 is allowed alongside the generator's twelve upper tiles.
          EXPECT_TRUE(upper >= 10000 && upper <= 10012);
        }
    }
  }
}

TEST(MapState, EncounterChecks) {
  TMapFixture f;
  int32_t counter = 0;
  // With 0 steps encounters are off: no battle and no counting.
  f.Map.SetEncounterSteps(0);
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(f.Map.CheckEncounter(counter, 100));
  EXPECT_EQ(counter, 0);  // nothing counted either

  // One step between battles: at 100 the factor is 2, so a battle is certain.
  f.Map.SetEncounterSteps(1);
  counter = 0;
  EXPECT_TRUE(f.Map.CheckEncounter(counter, 100));
  EXPECT_EQ(counter, 0);

  // Early steps of a long rate almost never meet anything; late ones always do.
  f.Map.SetEncounterSteps(1000);
  f.Random.Seed(5);
  counter = 0;
  int battles = 0;
  for (int i = 0; i < 100; ++i) battles += f.Map.CheckEncounter(counter, 100);
  EXPECT_EQ(battles, 0);
  // The second argument is added to the counter on each check: 100 checks of 100 give 10000.
  EXPECT_EQ(counter, 10000);
  f.Map.SetEncounterSteps(10);
  counter = 180 * 10;
  EXPECT_TRUE(f.Map.CheckEncounter(counter, 100));  // 1/10 x 16 x 1 >= 1

  // Without an override the map tree's rate of the party's map applies.
  TLcfMapTree tree;
  tree.GetOrCreate(1)->EncounterSteps = 30;
  f.Context.MapTree = &tree;
  // -1 removes the override, so the rate comes from the map tree entry of the host's map id; a map
  // missing from the tree gives 0.
  f.Map.SetEncounterSteps(-1);
  EXPECT_EQ(f.Map.GetEncounterSteps(), 30);
  f.Host.MapId = 77;
  EXPECT_EQ(f.Map.GetEncounterSteps(), 0);
}

}  // namespace
