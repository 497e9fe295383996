#pragma once
// Every asset a game's data names: pictures, music, sounds and movies named by the
// database, the map tree, the maps and the event scripts, each with where it is named
// ("actor 3 (face)", "map 12, event 4, page 1, line 7"), for tassel --check.

#include <cstdint>
#include <string>
#include <vector>

#include "base/AssetLookup.h"

class TLcfDataBase;
class TLcfMapTree;
class TLcfMap;
class TLcfMusic;
class TLcfSound;
class TLcfEventScriptList;
class TLcfMoveRouteItem;

struct TAssetReference {
  std::string Folder;
  TAssetKind Kind = TAssetKind::Picture;
  std::string Name;  // bytes in the game's code page
  std::string Where;
};

class TAssetReferences {
 public:
  void AddDataBase(const TLcfDataBase& db);
  void AddMapTree(const TLcfMapTree& tree);
  void AddMap(int32_t mapId, const TLcfMap& map);
  // The assets an event script names (and the move routes its commands set).
  void AddScript(const TLcfEventScriptList& script, const std::string& where);

  std::vector<TAssetReference> List;

 private:
  void Add(const char* folder, TAssetKind kind, const std::string& name, const std::string& where);
  void AddPicture(const char* folder, const std::string& name, const std::string& where) {
    Add(folder, TAssetKind::Picture, name, where);
  }
  void AddMusic(const TLcfMusic& music, const std::string& where);
  void AddSound(const TLcfSound& sound, const std::string& where);
  void AddMoveRoute(const std::vector<TLcfMoveRouteItem>& commands, const std::string& where);
};
