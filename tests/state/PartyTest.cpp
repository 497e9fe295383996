// The party sprite: walking by input with the camera, event starts by touch and by the
// action key, the menu request, terrain, encounters, the vehicles, map entry and the
// saved records of the party and the vehicles.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "records/StreamUtils.h"
#include "state/FieldFixture.h"
#include "state/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using C = TLcfgCharacter;

// A 40 x 30 map with the party at (20, 15) on its place on the screen.
struct TPartyField : TFieldFixture {
  TPartyField() : TFieldFixture(40, 30) { PlaceParty(20, 15); }
  void PlaceParty(int32_t x, int32_t y) {
    Party.X = x;
    Party.Y = y;
    Map.SetDisplayX(x * 256 - Party.CameraX);
    Map.SetDisplayY(y * 256 - Party.CameraY);
  }
  // Presses a key for one frame, then lets it go.
  void Tap(int key) {
    Hold({key});
    Frame();
    Release();
  }
};

TEST(Party, WalksByInputWithTheCamera) {
  TPartyField f;
  const int32_t displayX = f.Map.DisplayX;
  f.Hold({Platform::VK::Right});
  f.Frame();
  EXPECT_EQ(f.Party.X, 21);
  EXPECT_EQ(f.Party.FacingDirection, C::dRight);
  EXPECT_EQ(f.Map.DisplayX, displayX + 32);
  f.Release();
  f.Frames(7);
  EXPECT_EQ(f.Party.RemainingMove, 0);
  EXPECT_EQ(f.Map.DisplayX, 21 * 256 - TLcfgParty::DefaultCameraX);
  EXPECT_EQ(f.Members.Steps, 1);
  EXPECT_EQ(f.Members.StepEffects, 1);
  // Up, down and left likewise; a wall stops the party, but it turns.
  f.Wall(21, 14);
  f.Hold({Platform::VK::Up});
  f.Frame();
  EXPECT_EQ(f.Party.Y, 15);
  EXPECT_EQ(f.Party.FacingDirection, C::dUp);
  EXPECT_EQ(f.Members.Steps, 1);
  // Test play lets Ctrl walk through walls; otherwise Ctrl does nothing.
  f.Hold({Platform::VK::Up, Platform::VK::Control});
  f.Frame();
  EXPECT_EQ(f.Party.Y, 15);
  f.Context.TestPlay = true;
  f.Frame();
  EXPECT_EQ(f.Party.Y, 14);
  EXPECT_FALSE(f.Party.Through);
}

TEST(Party, TouchAndActionStartEvents) {
  // Bumping into a same-level touch event starts it.
  TPartyField touch;
  TLcfgEventItem& guard = touch.AddEvent(1, 21, 15, 1, TLcfgEventItem::trTouch);
  touch.Hold({Platform::VK::Right});
  touch.Frame();
  EXPECT_EQ(touch.Party.X, 20);
  EXPECT_TRUE(guard.StartQueued);
  EXPECT_FALSE(guard.StartedByAction);
  EXPECT_EQ(guard.FacingDirection, C::dLeft) << "it turns to the party";
  // While it waits for the interpreter the party stands.
  touch.Hold({Platform::VK::Down});
  touch.Frame();
  EXPECT_EQ(touch.Party.Y, 15);

  // Stepping onto a touch event below the party starts it when the step ends.
  TPartyField below;
  TLcfgEventItem& plate = below.AddEvent(1, 21, 15, 0, TLcfgEventItem::trTouch);
  below.Hold({Platform::VK::Right});
  below.Frame();
  below.Release();
  below.Frames(6);
  EXPECT_FALSE(plate.StartQueued);
  below.Frame();
  EXPECT_TRUE(plate.StartQueued);

  // The action key: the event ahead at the party's level, the one underfoot below it.
  TPartyField action;
  action.Party.MoveDirection = action.Party.FacingDirection = C::dRight;
  TLcfgEventItem& ahead = action.AddEvent(1, 21, 15, 1, TLcfgEventItem::trAction);
  TLcfgEventItem& under = action.AddEvent(2, 20, 15, 0, TLcfgEventItem::trAction);
  TLcfgEventItem& aside = action.AddEvent(3, 20, 16, 1, TLcfgEventItem::trAction);
  action.Tap(Platform::VK::Return);
  EXPECT_TRUE(ahead.StartQueued);
  EXPECT_TRUE(ahead.StartedByAction);
  EXPECT_TRUE(under.StartQueued);
  EXPECT_FALSE(aside.StartQueued);

  // An event whose script is only the end line cannot start.
  TPartyField empty;
  empty.Party.MoveDirection = C::dRight;
  TLcfgEventItem& mute = empty.AddEvent(1, 21, 15, 1, TLcfgEventItem::trAction);
  empty.Stored.Events.Find(1)->Pages.Find(1)->Script.Lines.resize(1);
  empty.Tap(Platform::VK::Return);
  EXPECT_FALSE(mute.StartQueued);
}

TEST(Party, TheActionKeyReachesAcrossThreeCounters) {
  for (int counters : {0, 1, 3, 4}) {
    TPartyField f;
    f.Party.MoveDirection = C::dDown;
    f.Map.CurrentChipSet.UpperPassage[5] = 0x40 | 0x10;  // a counter: blocks, reaches across
    for (int i = 1; i <= counters; ++i) f.Stored.Upper.SetTile(20, 15 + i, 10005);
    TLcfgEventItem& clerk = f.AddEvent(1, 20, 16 + counters, 1, TLcfgEventItem::trAction);
    f.Tap(Platform::VK::Space);
    EXPECT_EQ(clerk.StartQueued, counters <= 3) << counters;
  }
}

TEST(Party, CancelAsksForTheMenu) {
  TPartyField f;
  f.Tap(Platform::VK::Escape);
  EXPECT_TRUE(f.Party.MenuRequested);
  f.Db.System.DecisionSound.Name = "Decide";
  f.System.Reset();
  f.Frame();
  EXPECT_FALSE(f.Party.MenuRequested);
  EXPECT_EQ(f.System.CurrentScene, 1);
  EXPECT_EQ(f.Audio.Calls.back(), "sound Decide 100 100 50");

  struct Case {
    const char* Name;
    std::function<void(TPartyField&)> Setup;
  };
  const Case refused[] = {
      {"menu forbidden", [](TPartyField& g) { g.System.MenuAllowed = 0; }},
      {"message showing", [](TPartyField& g) { g.Window.Open = true; }},
      {"interpreter running", [](TPartyField& g) { g.Field.Interpreter = true; }},
  };
  for (const Case& c : refused) {
    TPartyField g;
    c.Setup(g);
    g.Tap(Platform::VK::Escape);
    EXPECT_FALSE(g.Party.MenuRequested) << c.Name;
    EXPECT_EQ(g.System.CurrentScene, 0) << c.Name;
  }
}

TEST(Party, TerrainHurtsHealsAndSounds) {
  struct Case {
    int32_t Damage;
    bool Guarded, SoundOnDamageOnly;
    std::vector<int32_t> Hp;
    int Flashes;
    bool Sound;
  };
  const Case cases[] = {
      {5, false, true, {45, 1}, 2, true},  // never kills: 1 HP stays 1
      {5, true, true, {50, 1}, 0, false},  // terrain guard: no damage, and the sound waits for damage
      {5, true, false, {50, 1}, 0, true},  {-3, false, true, {53, 4}, 0, false},
      {0, false, false, {50, 1}, 0, true},
  };
  for (const Case& c : cases) {
    TPartyField f;
    TLcfGroundItem& swamp = *f.Db.Terrains.GetOrCreate(3);
    swamp.Damage = c.Damage;
    swamp.SoundOnDamageOnly = c.SoundOnDamageOnly;
    swamp.FootstepSound.Name = "Squelch";
    f.Map.CurrentChipSet.Terrain[TileFlagIndex(5003)] = 3;
    f.Tile(21, 15, 5003);
    f.Members.Guard = {c.Guarded, c.Guarded};
    f.Hold({Platform::VK::Right});
    f.Frame();
    EXPECT_EQ(f.Members.Hp, c.Hp) << c.Damage;
    EXPECT_EQ(f.Field.Flashes, c.Flashes) << c.Damage;
    EXPECT_EQ(!f.Audio.Calls.empty() && f.Audio.Calls.back() == "sound Squelch 100 100 50", c.Sound)
        << c.Damage;
  }
}

TEST(Party, StepsCountTowardsEncountersWithTroopsOfTheMapAndItsAreas) {
  TPartyField f;
  TLcfMapTreeItem& map = *f.Tree.Find(1);
  map.EncounterSteps = 1;  // a battle at every step
  map.Encounters.GetOrCreate(1)->TroopID = 4;
  map.Encounters.GetOrCreate(2)->TroopID = 5;  // not met on this terrain
  TLcfMapTreeItem& area = *f.Tree.GetOrCreate(2);
  area.NodeKind = TLcfMapTreeItem::nkArea;
  area.Parent = 1;
  area.AreaRect = {0, 0, 40, 30};
  area.Encounters.GetOrCreate(1)->TroopID = 9;
  TLcfMapTreeItem& elsewhere = *f.Tree.GetOrCreate(3);
  elsewhere.NodeKind = TLcfMapTreeItem::nkArea;
  elsewhere.Parent = 1;
  elsewhere.AreaRect = {0, 0, 2, 2};
  elsewhere.Encounters.GetOrCreate(1)->TroopID = 12;
  for (int troop : {4, 5, 9, 12}) f.Db.Troops.GetOrCreate(troop);
  f.Db.Troops.Find(5)->TerrainSet.Set(1, 0, 1);
  f.Db.Terrains.Find(1)->BackdropName = "Meadow";

  std::set<int32_t> met;
  for (int step = 0; step < 30; ++step) {
    f.Hold({step % 2 ? Platform::VK::Left : Platform::VK::Right});
    f.Frames(8);
    f.Release();
    f.Frame();  // the pending encounter is served at the next decision
  }
  EXPECT_EQ(f.Members.Steps, 30);
  ASSERT_EQ(f.Field.Battles.size(), 30u);
  for (const TEncounterBattle& battle : f.Field.Battles) {
    met.insert(battle.TroopId);
    EXPECT_EQ(battle.BackdropName, "Meadow");
    EXPECT_EQ(battle.BattleTerrain, 1);
    EXPECT_TRUE(battle.EscapeAllowed);
  }
  EXPECT_EQ(met, (std::set<int32_t>{4, 9}));
  EXPECT_EQ(f.Party.EncounterCounter, 0);

  // An override of the battle background names no terrain.
  f.System.BattleBackOverride = "Cave";
  f.Tap(Platform::VK::Right);
  f.Frames(8);
  EXPECT_EQ(f.Field.Battles.back().BackdropName, "Cave");
  EXPECT_EQ(f.Field.Battles.back().BattleTerrain, 0);

  // With no steps between battles, none ever comes; the counter still runs.
  TPartyField calm;
  calm.Tree.Find(1)->Encounters.GetOrCreate(1)->TroopID = 4;
  calm.Db.Troops.GetOrCreate(4);
  for (int step = 0; step < 10; ++step) {
    calm.Tap(step % 2 ? Platform::VK::Left : Platform::VK::Right);
    calm.Frames(7);
  }
  EXPECT_EQ(calm.Members.Steps, 10);
  EXPECT_TRUE(calm.Field.Battles.empty());
}

// Water from column 22 on; the boat at (22, 15), the ship at (22, 18), the party at (21, 15).
struct THarbour : TPartyField {
  THarbour() {
    Water(22, 0, 39, 29);
    PlaceParty(21, 15);
    Party.MoveDirection = Party.FacingDirection = C::dRight;
    Boat.MapId = Ship.MapId = 1;
    Boat.X = Ship.X = 22;
    Boat.Y = 15;
    Ship.Y = 18;
    Db.System.BoatMusic.Name = "Sail";
    System.CurrentMusic.Name = "Town";
  }
};

TEST(Party, BoatsBoardSailAndLand) {
  THarbour f;
  f.Tap(Platform::VK::Return);
  EXPECT_TRUE(f.Party.Boarding);
  EXPECT_EQ(f.Party.VehicleKind, TLcfgParty::vkBoat);
  EXPECT_EQ(f.Party.X, 22);
  EXPECT_EQ(f.System.CurrentMusic.Name, "Sail");
  EXPECT_EQ(f.System.ReturnMusic.Name, "Town");
  f.Frames(7);
  EXPECT_FALSE(f.Party.Boarding);
  EXPECT_TRUE(f.Party.Aboard);
  EXPECT_EQ(f.Party.FacingDirection, C::dLeft);

  // Aboard, the boat's passage rules: water yes, land no, and only under tiles drawn
  // above characters.
  f.Hold({Platform::VK::Right});
  f.Frames(8);
  EXPECT_EQ(f.Party.X, 23);
  EXPECT_EQ(f.Boat.X, 23) << "the boat follows";
  f.Map.CurrentChipSet.UpperPassage[7] = 0x0F;
  f.Stored.Upper.SetTile(24, 15, 10007);
  f.Frames(8);
  EXPECT_EQ(f.Party.X, 23);
  f.Hold({Platform::VK::Left});
  f.Frames(8);
  EXPECT_EQ(f.Party.X, 22);
  f.Frames(8);
  EXPECT_EQ(f.Party.X, 22) << "no sailing onto land";
  f.Release();

  // Leaving onto water is refused; onto the shore the party steps off.
  f.Party.MoveDirection = C::dDown;
  f.Tap(Platform::VK::Return);
  EXPECT_TRUE(f.Party.Aboard);
  f.Party.MoveDirection = C::dLeft;
  f.Tap(Platform::VK::Return);
  EXPECT_FALSE(f.Party.Aboard);
  EXPECT_TRUE(f.Party.Unboarding);
  EXPECT_EQ(f.Party.VehicleKind, TLcfgParty::vkNone);
  EXPECT_EQ(f.Party.X, 21);
  EXPECT_EQ(f.Boat.X, 22);
  EXPECT_EQ(f.Boat.FacingDirection, C::dLeft);
  EXPECT_EQ(f.System.CurrentMusic.Name, "Town");
  f.Frames(7);
  EXPECT_FALSE(f.Party.Unboarding);

  // Where boat and ship share a cell, the ship is taken.
  THarbour both;
  both.Ship.Y = 15;
  both.Tap(Platform::VK::Return);
  EXPECT_EQ(both.Party.VehicleKind, TLcfgParty::vkShip);
  // The party cannot step off where a same-level event stands.
  both.Frames(8);
  both.AddEvent(1, 21, 15);
  both.Party.MoveDirection = C::dLeft;
  both.Tap(Platform::VK::Return);
  EXPECT_TRUE(both.Party.Aboard);
}

TEST(Party, TheAirshipRisesFliesAndLands) {
  TPartyField f;
  f.Water(25, 10, 25, 20);
  f.Wall(22, 15);
  f.Airship.MapId = 1;
  f.Airship.X = 20;
  f.Airship.Y = 15;
  f.Db.System.AirshipMusic.Name = "Sky";
  f.Tree.Find(1)->EncounterSteps = 1;
  f.Tree.Find(1)->Encounters.GetOrCreate(1)->TroopID = 4;
  f.Db.Troops.GetOrCreate(4);
  f.Tap(Platform::VK::Return);
  EXPECT_EQ(f.Party.VehicleKind, TLcfgParty::vkAirship);
  EXPECT_TRUE(f.Party.Flying && f.Airship.Flying);
  EXPECT_EQ(f.Party.Speed, 5);
  EXPECT_EQ(f.System.CurrentMusic.Name, "Sky");
  // It rises for 32 frames, and the party waits.
  f.Hold({Platform::VK::Right});
  f.Frames(32);
  EXPECT_EQ(f.Party.X, 20);
  EXPECT_EQ(f.Airship.RiseCounter, 0);
  // Then it flies over walls and water (speed 5: a cell in 4 frames), with no battles
  // and no touch events.
  TLcfgEventItem& plate = f.AddEvent(1, 23, 15, 0, TLcfgEventItem::trTouch);
  f.Frames(5 * 4);
  EXPECT_EQ(f.Party.X, 25);
  EXPECT_EQ(f.Airship.X, 25);
  EXPECT_TRUE(f.Field.Battles.empty());
  EXPECT_FALSE(plate.StartQueued);
  EXPECT_EQ(f.Members.Steps, 5);

  // Over water it may not land: down for 32 frames, then up again.
  f.Release();
  f.Frames(8);
  f.Tap(Platform::VK::Return);
  EXPECT_EQ(f.Airship.LandCounter, 256);
  f.Frames(32);
  EXPECT_EQ(f.Airship.LandCounter, 0);
  EXPECT_EQ(f.Airship.RiseCounter, 256);
  EXPECT_TRUE(f.Party.Aboard);
  f.Frames(32);
  // On land it does; an active event on the cell would refuse it too.
  f.Party.X = f.Airship.X = 26;
  f.AddEvent(2, 26, 15, 0);
  EXPECT_FALSE(f.Party.CanLandHere());
  f.Party.X = f.Airship.X = 27;
  f.Tap(Platform::VK::Return);
  f.Frames(32);
  EXPECT_FALSE(f.Party.Aboard);
  EXPECT_FALSE(f.Party.Flying || f.Airship.Flying);
  EXPECT_EQ(f.Party.VehicleKind, TLcfgParty::vkNone);
  EXPECT_EQ(f.Party.FacingDirection, C::dDown);
  EXPECT_EQ(f.Party.Speed, 4);
  EXPECT_EQ(f.Airship.FacingDirection, C::dLeft);

  // A teleport takes the party out at once, in the air or not, with the map's music.
  f.System.CurrentMusic.Name = "Field";
  f.Tap(Platform::VK::Return);
  EXPECT_EQ(f.System.CurrentMusic.Name, "Sky");
  f.Frames(10);
  f.Party.LeaveVehicleNow();
  EXPECT_FALSE(f.Party.Aboard || f.Party.Flying || f.Airship.Flying);
  EXPECT_EQ(f.Airship.LandCounter, 0);
  EXPECT_EQ(f.Party.Speed, 4);
  EXPECT_EQ(f.System.CurrentMusic.Name, "Field");
}

TEST(Party, CameraPansAndStopsAtTheMapEdge) {
  TPartyField f;
  const int32_t displayX = f.Map.DisplayX;
  f.Party.PanCamera(C::dRight, 2, 4);
  EXPECT_EQ(f.Party.CameraSpeed, 32);
  EXPECT_EQ(f.Party.PanFramesLeft(), 16);
  f.Frames(16);
  EXPECT_EQ(f.Party.CameraX, TLcfgParty::DefaultCameraX - 512);
  EXPECT_EQ(f.Map.DisplayX, displayX + 512);
  EXPECT_EQ(f.Party.PanFramesLeft(), 0);
  f.Party.ResetCamera(9);  // speeds from scripts are clamped: 9 pans as 6
  EXPECT_EQ(f.Party.CameraSpeed, 128);
  f.Frames(4);
  EXPECT_EQ(f.Map.DisplayX, displayX);

  // At the edge the view stays where the map stops; the pan still counts to its target.
  TPartyField edge;
  edge.PlaceParty(2, 15);
  edge.Party.PanCamera(C::dLeft, 2, 4);
  edge.Frames(16);
  EXPECT_EQ(edge.Map.DisplayX, 0);
  EXPECT_EQ(edge.Party.CameraX, TLcfgParty::DefaultCameraX);
  EXPECT_EQ(edge.Party.PanFramesLeft(), 16);
  // With the camera locked the map does not follow the party.
  edge.Party.CameraFollows = 0;
  edge.Party.X = 20;
  edge.Hold({Platform::VK::Right});
  edge.Frames(8);
  EXPECT_EQ(edge.Party.X, 21);
  EXPECT_EQ(edge.Map.DisplayX, 0);
}

TEST(Party, EnteringAMapTakesTheTreesSettings) {
  TTempFolder folder;
  TLcfMap file;
  file.Width = 30;
  file.Height = 20;
  file.Lower.SetSize(30, 20);
  file.Upper.SetSize(30, 20);
  file.SaveToFile((folder.Path / "Map0002.lmu").string());
  TPartyField f;
  f.Context.GameFolder = folder.Path.string() + "/";
  TLcfMapTreeItem& world = *f.Tree.Find(1);
  world.MusicType = TLcfMapTreeItem::msOwn;
  world.Music.Name = "Forest";
  world.Teleport = 2;
  world.Escape = 1;
  world.Save = 1;
  world.BackdropType = 2;
  world.BackdropName = "Woods";
  TLcfMapTreeItem& inn = *f.Tree.GetOrCreate(2);
  inn.Parent = 1;
  inn.NodeKind = TLcfMapTreeItem::nkMap;
  inn.Escape = 2;
  f.Party.MenuRequested = 1;
  f.Party.EncounterCounter = 300;
  f.Party.PanCamera(C::dUp, 3, 4);
  f.Party.SetPosition(2, 3, 4);
  EXPECT_EQ(f.Stored.ID, 2);
  EXPECT_EQ(f.System.CurrentMusic.Name, "Forest");
  EXPECT_FALSE(f.System.TeleportAllowed);
  EXPECT_FALSE(f.System.EscapeAllowed);
  EXPECT_TRUE(f.System.SaveAllowed);
  EXPECT_EQ(f.System.BattleBackOverride, "Woods");
  EXPECT_FALSE(f.Party.MenuRequested);
  EXPECT_EQ(f.Party.EncounterCounter, 0);
  EXPECT_EQ(f.Party.CameraTargetY, TLcfgParty::DefaultCameraY) << "a new map resets the camera";
  EXPECT_EQ(f.Party.SpriteName, "Hero");

  // Aboard a vehicle the map's music waits for the party to leave it, and the vehicle
  // goes along; a broken tree whose parents run in a circle ends its walk.
  file.SaveToFile((folder.Path / "Map0003.lmu").string());
  TLcfMapTreeItem& cave = *f.Tree.GetOrCreate(3);
  cave.Parent = 4;
  cave.NodeKind = TLcfMapTreeItem::nkMap;
  cave.MusicType = TLcfMapTreeItem::msOwn;
  cave.Music.Name = "Drip";
  f.Tree.GetOrCreate(4)->Parent = 3;
  f.Party.Aboard = 1;
  f.Party.VehicleKind = TLcfgParty::vkShip;
  f.Ship.MapId = 2;
  f.Party.SetPosition(3, 1, 1);
  EXPECT_EQ(f.System.CurrentMusic.Name, "Forest");
  EXPECT_EQ(f.System.ReturnMusic.Name, "Drip");
  EXPECT_EQ(f.Ship.MapId, 3);
  EXPECT_EQ(f.Ship.X, 1);
  EXPECT_FALSE(f.System.TeleportAllowed) << "no entry of the circle says anything: unchanged";

  // On the same map only the display follows the party.
  f.Party.SetPosition(3, 10, 10);
  EXPECT_EQ(f.Field.DisplayMoves, 1);
  EXPECT_EQ(f.Map.DisplayX, 10 * 256 - TLcfgParty::DefaultCameraX);
}

TEST(Party, SavedRecordsRoundTrip) {
  TPartyField f;
  f.Party.Aboard = 1;
  f.Party.VehicleKind = TLcfgParty::vkShip;
  f.Party.SavedSpeed = 3;
  f.Party.CameraFollows = 0;
  f.Party.PanCamera(C::dLeft, 4, 2);
  f.Party.EncounterCounter = 1234;
  f.Party.EncounterPending = 1;
  f.Stored.SaveCount = 17;
  f.Db.System.SaveCount = 40;
  const std::string bytes = Save(f.Party);
  EXPECT_EQ(f.Party.MapSaveCount, 17) << "written just before saving";
  EXPECT_EQ(f.Party.DatabaseSaveCount, 40);
  TLcfgParty copy;  // no map: loading enters none
  Load(copy, bytes);
  EXPECT_EQ(Save(copy), bytes);
  EXPECT_EQ(copy.CameraTargetX, TLcfgParty::DefaultCameraX + 4 * 256);
  EXPECT_EQ(copy.VehicleKind, TLcfgParty::vkShip);

  // Speeds from a damaged save are kept inside their tables.
  copy.CameraSpeed = 0;
  copy.SavedSpeed = 99;
  Load(copy, Save(copy));
  EXPECT_EQ(copy.CameraSpeed, 4);
  EXPECT_EQ(copy.SavedSpeed, 6);

  f.Airship.RiseCounter = 88;
  f.Airship.SetSpriteOverride("Balloon", 1);
  TLcfgShip airship(TLcfgShip::vkAirship);
  Load(airship, Save(f.Airship));
  EXPECT_EQ(airship.Kind, 3);
  EXPECT_EQ(airship.RiseCounter, 88);
  EXPECT_EQ(airship.SpriteName, "Balloon");
  EXPECT_EQ(airship.Speed, 5);
}

TEST(Party, VehiclesStartWhereTheTreeSaysAndWearTheirSprites) {
  TPartyField f;
  f.Tree.Origins.Map = {0, 1, 7, 1};
  f.Tree.Origins.X = {0, 3, 4, 5};
  f.Tree.Origins.Y = {0, 6, 7, 8};
  f.Db.System.BoatName = "Fleet";
  f.Db.System.BoatIndex = 2;
  for (TLcfgShip* v : {&f.Boat, &f.Ship, &f.Airship}) v->Reset();
  EXPECT_EQ(f.Boat.X, 3);
  EXPECT_EQ(f.Boat.Y, 6);
  EXPECT_EQ(f.Boat.Speed, 4);
  EXPECT_EQ(f.Airship.Speed, 5);
  EXPECT_EQ(f.Boat.FacingDirection, C::dLeft);
  EXPECT_EQ(f.Boat.SpriteName, "Fleet");
  EXPECT_EQ(f.Boat.SpriteIndex, 2);
  // The map lists its events, the party, then the vehicles on the party's map.
  f.AddEvent(1, 0, 0);
  ASSERT_EQ(f.Map.CharacterCount(), 4);
  EXPECT_EQ(f.Map.CharacterAt(1), &f.Party);
  EXPECT_EQ(f.Map.CharacterAt(2), &f.Boat);
  EXPECT_EQ(f.Map.CharacterAt(3), &f.Airship);
  EXPECT_EQ(f.Map.CharacterAt(4), nullptr);
  // An override equal to the database's sprite is no override.
  f.Boat.SetSpriteOverride("Raft", 0);
  EXPECT_EQ(f.Boat.SpriteName, "Raft");
  f.Boat.SetSpriteOverride("Fleet", 2);
  EXPECT_EQ(f.Boat.SpriteOverrideName, "");
  EXPECT_EQ(f.Boat.SpriteName, "Fleet");
  // Vehicles never collide with the party, nor the party with the airship.
  EXPECT_FALSE(f.Boat.CollidesWith(f.Party, false));
  EXPECT_FALSE(f.Party.CollidesWith(f.Airship, false));
  EXPECT_TRUE(f.Party.CollidesWith(f.Boat, false));
}

}  // namespace
