/*
 * Reads and writes the map tree file: a signature, the list of map entries, then the display order
 * of their IDs, the active node and the start positions. LoadTree checks each ordered ID against
 * the list. On any failure it empties the list and the order before passing the error on.
 * FindSetting walks up a map's parents to find the map where a setting is made.
 */
#include "database/LD_MapTree.h"

#include "base/Errors.h"

const char* const kMapTreeSignature = "LcfMapTree";

const TCatalogFields* TLcfEncountItem::Fields() const {
  using Self = TLcfEncountItem;
  // Reset to 1 but written unless 0.
  static const TCatalogFields fields{Lcf::ResetTo(LCF_INT(1, TroopID, 0), 1)};
  return &fields;
}

const TCatalogFields* TLcfMapTreeItem::Fields() const {
  using Self = TLcfMapTreeItem;
  static const TCatalogFields fields{
      LCF_STRING(1, Name),
      LCF_INT(2, Parent, 0),
      LCF_INT(3, Depth, 0),
      LCF_FIXED(4, NodeKind, nkRoot),
      LCF_INT(5, ScrollX, 0),
      LCF_INT(6, ScrollY, 0),
      LCF_BYTE(7, Expanded, 0),
      LCF_FIXED(11, MusicType, 0),
      LCF_RECORD(12, Music),
      LCF_FIXED(21, BackdropType, 0),
      LCF_STRING(22, BackdropName),
      LCF_FIXED(31, Teleport, 0),
      LCF_FIXED(32, Escape, 0),
      LCF_FIXED(33, Save, 0),
      LCF_LIST(41, Encounters),
      LCF_INT(44, EncounterSteps, 25),
      LCF_ARRAY(51, AreaRect, TChunkHint::Ints32),
  };
  return &fields;
}

// For vehicle index v, chunks 10v+1 to 10v+3 hold element v of Map, X and Y.
#define START_POSITION(vehicle, name)                              \
  LCF_ELEMENT(Int, 10 * vehicle + 1, Map, vehicle, 0, name "Map"), \
      LCF_ELEMENT(Int, 10 * vehicle + 2, X, vehicle, 0, name "X"), \
      LCF_ELEMENT(Int, 10 * vehicle + 3, Y, vehicle, 0, name "Y")

const TCatalogFields* TLcfMapStartPosition::Fields() const {
  using Self = TLcfMapStartPosition;
  static const TCatalogFields fields{
      START_POSITION(vhParty, "Party"),
      START_POSITION(vhBoat, "Boat"),
      START_POSITION(vhShip, "Ship"),
      START_POSITION(vhAirship, "Airship"),
  };
  return &fields;
}

TLcfMapTree::TLcfMapTree() : TCatalogOf("Map") {}

void TLcfMapTree::LoadTree(TLcfReadStream& stream) {
  try {
    LoadFromStream(stream);
    // The order follows the entries, so it refers to IDs already loaded.
    size_t count = ReadPackedLength(stream);
    TreeOrder.clear();
    TreeOrder.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      int32_t id = ReadPackedInt(stream);
      Get(id);  // every entry must name a map of the list
      TreeOrder.push_back(id);
    }
    ActiveNode = ReadPackedInt(stream);
    Origins.LoadFromStream(stream);
  } catch (...) {
    // Leaves no partly loaded list or order behind.
    Clear();
    TreeOrder.clear();
    throw;
  }
}

// Writes in the same order that LoadTree reads.
void TLcfMapTree::SaveTree(TLcfWriteStream& stream) {
  SaveToStream(stream);
  WritePackedInt(stream, static_cast<int32_t>(TreeOrder.size()));
  for (int32_t id : TreeOrder) WritePackedInt(stream, id);
  WritePackedInt(stream, ActiveNode);
  Origins.SaveToStream(stream);
}

void TLcfMapTree::LoadFromFile(const std::string& path) {
  std::string bytes = ReadWholeFile(path);
  TLcfReadStream stream(bytes);
  CheckSignature(stream, kMapTreeSignature, "The map tree file is damaged or of another kind");
  LoadTree(stream);
}

void TLcfMapTree::SaveToFile(const std::string& path) {
  TLcfWriteStream stream;
  WritePackedString(stream, kMapTreeSignature);
  SaveTree(stream);
  WriteWholeFile(path, stream.Bytes());
}

int32_t TLcfMapTree::FindSetting(int32_t mapId,
                                 const std::function<int(const TLcfMapTreeItem&)>& setting) const {
  int32_t id = mapId;
  // At most Count()+1 steps, so a loop in the Parent links cannot run forever.
  for (size_t steps = 0; steps <= Count(); ++steps) {
    const TLcfMapTreeItem* item = Find(id);
    if (!item) return 0;
    if (setting(*item) != 0) return id;
    // Stops at the root or at an entry that is its own parent. For map 5 with parent 2, where only
    // map 2 makes the setting, the call returns 2.
    if (item->NodeKind == TLcfMapTreeItem::nkRoot || item->Parent == id) return 0;
    id = item->Parent;
  }
  return 0;
}
