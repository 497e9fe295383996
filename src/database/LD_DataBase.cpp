/*
 * Loads and saves the whole database: a packed signature followed by the sections of the field
 * table, each chunk number standing for one list or record. LoadFromFile compares the file's size
 * and write time with those of the previous load. When either differs, it resets every table
 * before reading, so sections the file lacks do not keep another file's data. BeforeSave trims
 * rank lists before writing.
 */
#include "database/LD_DataBase.h"

#include <filesystem>

#include "base/Errors.h"

const char* const kDataBaseSignature = "LcfDataBase";

void TLcfDataBase::ResetTables() {
  Vocabulary.Reset();
  System.Reset();
  Battle.Reset();
  // SetCount(1) leaves each list with a single item, whatever it held before.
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
  // The counts are taken once, before any list is cut. With 20 states, an actor's state ranks are
  // cut to 20.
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

const TCatalogFields* TLcfDataBase::Fields() const {
  using Self = TLcfDataBase;
  static const TCatalogFields fields{
      LCF_LIST(11, Actors),     LCF_LIST(12, Skills),       LCF_LIST(13, Items),
      LCF_LIST(14, Monsters),   LCF_LIST(15, Troops),       LCF_LIST(16, Terrains),
      LCF_LIST(17, Attributes), LCF_LIST(18, States),       LCF_LIST(19, Animations),
      LCF_LIST(20, ChipSets),   LCF_RECORD(21, Vocabulary), LCF_RECORD(22, System),
      LCF_LIST(23, Switches),   LCF_LIST(24, Variables),    LCF_LIST(25, CommonEvents),
      LCF_RECORD(29, Battle),   LCF_LIST(30, Classes),      LCF_LIST(32, BattlerAnimations),
  };
  return &fields;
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
  // A size that cannot be read becomes UINT64_MAX - 1, unlike the starting LastSize. A time that
  // cannot be read counts as 0.
  if (error) size = UINT64_MAX - 1;
  auto time = std::filesystem::last_write_time(path, error);
  int64_t stamp = error ? 0 : static_cast<int64_t>(time.time_since_epoch().count());
  // The reset must come before reading, so the new sections land on initial tables rather than the
  // old ones.
  if (size != LastSize || stamp != LastTime) ResetTables();
  LastSize = size;
  LastTime = stamp;
  LoadFromBytes(ReadWholeFile(path));
}

void TLcfDataBase::SaveToFile(const std::string& path) {
  WriteWholeFile(path, SaveToBytes());
}
