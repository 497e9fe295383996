#include "shell/MapSnapshot.h"

#include <exception>
#include <initializer_list>
#include <iostream>
#include <sstream>

#include "base/AssetLookup.h"
#include "base/Errors.h"
#include "base/GameRandom.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "graphics/BoardPng.h"
#include "resources/GR_Assets.h"
#include "shell/GameMain.h"
#include "state/GameContext.h"
#include "state/LGD_Map.h"
#include "state/LGD_Panorama.h"
#include "state/LGD_Party.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"

namespace {

class TSnapshotHost : public TMapHost {
 public:
  explicit TSnapshotHost(const TLcfDataBase& db) : Db(db) {}

  TMapChipSet ChipSet(int32_t id) const override { return MapChipSetOf(Db.ChipSets.Get(id)); }

 private:
  const TLcfDataBase& Db;
};

// The panorama's picture comes through the game's assets, which say what they miss on a
// stream: those lines join the snapshot's warnings in their form.
void AddAssetWarnings(const std::string& log, std::string& warnings) {
  static const std::string prefix = "tassel: warning: ";
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    warnings += "missing picture " + (line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line) + "\n";
}

}  // namespace

void DrawMapSnapshot(const TAssetLookup& lookup, const TMapSnapshotRequest& request, TGlintBoard& board,
                     std::string& warnings) {
  const std::string gameFolder = lookup.ProgramFolder();
  TLcfDataBase db;
  db.LoadFromFile(RequireGameFile(gameFolder, "Tassel.ldb"));
  TLcfMapTree tree;
  tree.LoadFromFile(RequireGameFile(gameFolder, "Tassel.lmt"));

  // The party's start when it is on this map, else the top-left corner (the screen
  // puts the party 9 cells right and 7 down of its corner). The party is drawn only
  // where a new game puts it.
  int32_t x = 9, y = 7;
  bool partyHere = false;
  if (request.X && request.Y) {
    x = *request.X;
    y = *request.Y;
  } else if (tree.Origins.StartMap(TLcfMapStartPosition::vhParty) == request.MapId) {
    x = tree.Origins.StartX(TLcfMapStartPosition::vhParty);
    y = tree.Origins.StartY(TLcfMapStartPosition::vhParty);
    partyHere = true;
  }

  // The state of a new game on that map: switches off, the starting party, the vehicles
  // at their start positions.
  TSnapshotHost host(db);
  TLcfMap stored;
  TLcfgMap map;
  TLcfgSystem system;
  TLcfgPlayer actors;
  TLcfgPartyInfo members;
  TLcfgParty party;
  TLcfgShip boat(TLcfgShip::vkBoat), ship(TLcfgShip::vkShip), airship(TLcfgShip::vkAirship);
  TGameRandom random(1);  // a snapshot of a generated map is the same every time
  // The panorama is the field's own state object: the same picture, wrap and parallax.
  std::ostringstream assetLog;
  TGameAssets assets(lookup, assetLog);
  assets.ShowMissing = request.ShowMissing;
  assets.StandInSource.DataBase = &db;
  TLcfgPanorama panorama;
  TGameContext context;
  context.Assets = &assets;
  context.Panorama = &panorama;
  panorama.Context = &context;
  context.DataBase = &db;
  context.MapTree = &tree;
  context.StoredMap = &stored;
  context.GameFolder = gameFolder;
  context.Random = &random;
  context.System = &system;
  context.Map = &map;
  context.Players = &actors;
  context.PartyInfo = &members;
  context.Members = &members;
  context.Party = &party;
  context.Vehicles = {&boat, &ship, &airship};
  map.Context = &context;
  map.Host = &host;
  map.ChipSetGraphic.Loader = [&assets](TGlintSheet& sheet, const std::string& name) {
    assets.LoadPicture(sheet, "ChipSet", name, TStandIn::Nothing);
  };
  map.CharSets.Loader = [&assets](TGlintSheet& sheet, const std::string& name) {
    assets.LoadPicture(sheet, "CharSet", name, TStandIn::Nothing);
  };
  system.Context = &context;
  system.Reset();
  actors.Context = members.Context = &context;
  actors.ResetAll();
  members.ResetFromDataBase();
  for (TLcfgCharacter* character : std::initializer_list<TLcfgCharacter*>{&party, &boat, &ship, &airship}) {
    character->Context = &context;
    character->Reset();
  }
  party.MapId = request.MapId;
  party.X = x;
  party.Y = y;
  party.Hidden = !partyHere;
  map.EnterMap(true);
  AddAssetWarnings(assetLog.str(), warnings);

  board.SetSize(320, 240);
  board.Clear();
  if (request.NoEvents) {
    // The field's drawing with every character off the picture: the tiles over the panorama.
    for (size_t i = 0; i < map.Events.Count(); ++i) map.Events.ItemAt(i)->Active = 0;
    for (TLcfgCharacter* character : std::initializer_list<TLcfgCharacter*>{&party, &boat, &ship, &airship})
      character->Active = 0;
  }
  TFieldLook look;
  look.Counter = request.Frame;
  look.Panorama = &panorama;
  map.DrawField(board, look);
}

int RunMapSnapshot(const TGameOptions& options) {
  try {
    const std::string folder = ResolveGameFolder(options.GameFolder);
    // Picture names may be in the game's code page.
    TAssetLookup lookup;
    const TextEncoding::TCodePageChoice codePage = UseGameFolder(lookup, folder, options.CodePage);
    TGlintBoard board(320, 240);
    std::string warnings;
    DrawMapSnapshot(lookup, *options.MapSnapshot, board, warnings);
    std::cerr << CaptionText(warnings, codePage.CodePage);  // names from the game shown as it spells them
    const std::string& file = options.Screenshots.back().FileName;
    if (!WriteBoardPng(board, file)) throw EGameError("Cannot write the screenshot " + file);
    return 0;
  } catch (const ECommandLineError& error) {
    std::cerr << "tassel: " << error.Message << "\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "tassel: " << error.what() << "\n";
    return 1;
  }
}
