#pragma once
// The map tree: the list of maps with their inherited settings, the display order
// of the authoring tool, and the start positions of the party and the vehicles.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/LD_System.h"
#include "records/Catalog.h"

class TLcfEncountItem : public TCatalogItem {
 public:
  int32_t TroopID = 1;

  TLcfEncountItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};

class TLcfEncount : public TCatalogOf<TLcfEncountItem> {
 public:
  TLcfEncount() : TCatalogOf("Encounter") {}
};

class TLcfMapTreeItem : public TCatalogItem {
 public:
  enum { nkRoot = 0, nkMap = 1, nkArea = 2 };
  // Inherited settings: 0 as the parent.
  enum { msParent = 0, msKeep = 1, msOwn = 2 };

  int32_t Parent = 0;
  int32_t Depth = 0;
  uint8_t NodeKind = nkRoot;
  int32_t ScrollX = 0, ScrollY = 0;
  uint8_t Expanded = 0;
  uint8_t MusicType = 0;
  TLcfMusic Music;
  uint8_t BackdropType = 0;
  std::string BackdropName;
  uint8_t Teleport = 0, Escape = 0, Save = 0;
  TLcfEncount Encounters;
  int32_t EncounterSteps = 25;
  std::array<int32_t, 4> AreaRect{};  // left, top, right, bottom (right and bottom exclusive)

  TLcfMapTreeItem() { Reset(); }
  const TCatalogFields* Fields() const override;
  bool AreaContains(int32_t x, int32_t y) const {
    return x >= AreaRect[0] && y >= AreaRect[1] && x < AreaRect[2] && y < AreaRect[3];
  }
};

class TLcfMapStartPosition : public TCatalogBaseItem {
 public:
  enum { vhParty = 0, vhBoat, vhShip, vhAirship };
  std::array<int32_t, 4> Map{}, X{}, Y{};

  TLcfMapStartPosition() { Reset(); }
  const TCatalogFields* Fields() const override;
  int32_t StartMap(int vehicle) const { return vehicle >= 0 && vehicle < 4 ? Map[vehicle] : 0; }
  int32_t StartX(int vehicle) const { return vehicle >= 0 && vehicle < 4 ? X[vehicle] : 0; }
  int32_t StartY(int vehicle) const { return vehicle >= 0 && vehicle < 4 ? Y[vehicle] : 0; }
};

class TLcfMapTree : public TCatalogOf<TLcfMapTreeItem> {
 public:
  std::vector<int32_t> TreeOrder;
  int32_t ActiveNode = 0;
  TLcfMapStartPosition Origins;

  TLcfMapTree();
  // The whole file: signature, item list, tree order, active node, start positions.
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path);
  void LoadTree(TLcfReadStream& stream);
  void SaveTree(TLcfWriteStream& stream);

  // Walks from `mapId` up the parent links and answers the first map whose `setting`
  // is not 0 (0 when none). Stops on the root, on a parent that does not exist and
  // after as many steps as there are maps, so a damaged tree cannot loop.
  int32_t FindSetting(int32_t mapId, const std::function<int(const TLcfMapTreeItem&)>& setting) const;
};

extern const char* const kMapTreeSignature;
