#include "database/LD_MapTree.h"

#include "base/Errors.h"

const char* const kMapTreeSignature = "LcfMapTree";

void TLcfEncountItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  if (field == 1) DescribeInt(d, &TroopID, 0, "TroopID");
}

void TLcfMapTreeItem::Reset() {
  Name.clear();
  Parent = Depth = 0;
  NodeKind = nkRoot;
  ScrollX = ScrollY = 0;
  Expanded = 0;
  MusicType = 0;
  Music.Reset();
  BackdropType = 0;
  BackdropName.clear();
  Teleport = Escape = Save = 0;
  Encounters.Clear();
  EncounterSteps = 25;
  AreaRect.fill(0);
}

void TLcfMapTreeItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, true, "Name");
      break;
    case 2:
      DescribeInt(d, &Parent, 0, "Parent");
      break;
    case 3:
      DescribeInt(d, &Depth, 0, "Depth");
      break;
    case 4:
      DescribeFixed(d, &NodeKind, 1, "NodeKind");
      break;
    case 5:
      DescribeInt(d, &ScrollX, 0, "ScrollX");
      break;
    case 6:
      DescribeInt(d, &ScrollY, 0, "ScrollY");
      break;
    case 7:
      DescribeByte(d, &Expanded, 0, "Expanded");
      break;
    case 11:
      DescribeFixed(d, &MusicType, 1, "MusicType");
      break;
    case 12:
      DescribeRecord(d, &Music, "Music");
      break;
    case 21:
      DescribeFixed(d, &BackdropType, 1, "BackdropType");
      break;
    case 22:
      DescribeString(d, &BackdropName, true, "BackdropName");
      break;
    case 31:
      DescribeFixed(d, &Teleport, 1, "Teleport");
      break;
    case 32:
      DescribeFixed(d, &Escape, 1, "Escape");
      break;
    case 33:
      DescribeFixed(d, &Save, 1, "Save");
      break;
    case 41:
      DescribeList(d, &Encounters, "Encounters");
      break;
    case 44:
      DescribeInt(d, &EncounterSteps, 25, "EncounterSteps");
      break;
    case 51:
      DescribeFixed(d, AreaRect.data(), 16, "AreaRect", TChunkHint::Ints32);
      break;
  }
}

void TLcfMapStartPosition::Reset() {
  Map.fill(0);
  X.fill(0);
  Y.fill(0);
}

void TLcfMapStartPosition::DescribeChunk(int field, TCatalogVarData& d, bool) {
  static const char* const kNames[4][3] = {{"PartyMap", "PartyX", "PartyY"},
                                           {"BoatMap", "BoatX", "BoatY"},
                                           {"ShipMap", "ShipX", "ShipY"},
                                           {"AirshipMap", "AirshipX", "AirshipY"}};
  int vehicle = field / 10, which = field % 10;
  if (field < 1 || vehicle > 3 || which < 1 || which > 3) return;
  int32_t* targets[3] = {&Map[vehicle], &X[vehicle], &Y[vehicle]};
  DescribeInt(d, targets[which - 1], 0, kNames[vehicle][which - 1]);
}

TLcfMapTree::TLcfMapTree() : TCatalogOf("Map") {}

void TLcfMapTree::LoadTree(TLcfReadStream& stream) {
  try {
    LoadFromStream(stream);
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
    Clear();
    TreeOrder.clear();
    throw;
  }
}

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
  for (size_t steps = 0; steps <= Count(); ++steps) {
    const TLcfMapTreeItem* item = Find(id);
    if (!item) return 0;
    if (setting(*item) != 0) return id;
    if (item->NodeKind == TLcfMapTreeItem::nkRoot || item->Parent == id) return 0;
    id = item->Parent;
  }
  return 0;
}
