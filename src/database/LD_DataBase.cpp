#include "database/LD_DataBase.h"

#include <filesystem>

#include "base/Errors.h"

const char* const kDataBaseSignature = "LcfDataBase";

void TLcfDataBase::ResetTables() {
  Vocabulary.Reset();
  System.Reset();
  Battle.Reset();
  for (TCatalog* list : std::initializer_list<TCatalog*>{
           &Actors, &Skills, &Items, &Monsters, &Troops, &Terrains, &Attributes, &States, &Animations,
           &ChipSets, &Switches, &Variables, &CommonEvents, &Classes, &BattlerAnimations})
    list->SetCount(1);
}

void TLcfDataBase::Reset() {
  // Sections replace their tables one by one as they are read; a section the file
  // lacks keeps what it held (see LoadFromFile), so the generic reader's reset does nothing.
}

void TLcfDataBase::BeforeSave() {
  const size_t states = States.Count(), attributes = Attributes.Count();
  auto cut = [&](auto& list) {
    for (size_t i = 0; i < list.Count(); ++i) {
      auto* item = list.ItemAt(i);
      item->StateRanks.CutTo(states);
      item->AttributeRanks.CutTo(attributes);
    }
  };
  cut(Actors);
  cut(Classes);
  cut(Monsters);
}

void TLcfDataBase::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 11:
      DescribeList(d, &Actors, "Actors");
      break;
    case 12:
      DescribeList(d, &Skills, "Skills");
      break;
    case 13:
      DescribeList(d, &Items, "Items");
      break;
    case 14:
      DescribeList(d, &Monsters, "Monsters");
      break;
    case 15:
      DescribeList(d, &Troops, "Troops");
      break;
    case 16:
      DescribeList(d, &Terrains, "Terrains");
      break;
    case 17:
      DescribeList(d, &Attributes, "Attributes");
      break;
    case 18:
      DescribeList(d, &States, "States");
      break;
    case 19:
      DescribeList(d, &Animations, "Animations");
      break;
    case 20:
      DescribeList(d, &ChipSets, "ChipSets");
      break;
    case 21:
      DescribeRecord(d, &Vocabulary, "Vocabulary");
      break;
    case 22:
      DescribeRecord(d, &System, "System");
      break;
    case 23:
      DescribeList(d, &Switches, "Switches");
      break;
    case 24:
      DescribeList(d, &Variables, "Variables");
      break;
    case 25:
      DescribeList(d, &CommonEvents, "CommonEvents");
      break;
    case 29:
      DescribeRecord(d, &Battle, "Battle");
      break;
    case 30:
      DescribeList(d, &Classes, "Classes");
      break;
    case 32:
      DescribeList(d, &BattlerAnimations, "BattlerAnimations");
      break;
  }
}

void TLcfDataBase::LoadFromBytes(const std::string& bytes) {
  TLcfReadStream stream(bytes);
  CheckSignature(stream, kDataBaseSignature, "The database file is damaged or of another kind");
  LoadSections(stream);
}

std::string TLcfDataBase::SaveToBytes() {
  TLcfWriteStream stream;
  WritePackedString(stream, kDataBaseSignature);
  SaveSections(stream);
  return stream.Take();
}

void TLcfDataBase::LoadFromFile(const std::string& path) {
  std::error_code error;
  uint64_t size = std::filesystem::file_size(path, error);
  if (error) size = UINT64_MAX - 1;
  auto time = std::filesystem::last_write_time(path, error);
  int64_t stamp = error ? 0 : static_cast<int64_t>(time.time_since_epoch().count());
  if (size != LastSize || stamp != LastTime) ResetTables();
  LastSize = size;
  LastTime = stamp;
  LoadFromBytes(ReadWholeFile(path));
}

void TLcfDataBase::SaveToFile(const std::string& path) {
  WriteWholeFile(path, SaveToBytes());
}
