#include "database/LD_DataBase.h"

#include <filesystem>

#include "shell/Errors.h"

const char* const kDataBaseSignature = "LcfDataBase";

void TLcfDataBase::ResetTables() {
  Vocabulary.Reset();
  System.Reset();
  for (TCatalog* list : std::initializer_list<TCatalog*>{&Switches, &Variables, &CommonEvents, &ChipSets})
    list->SetCount(1);
}

void TLcfDataBase::Reset() {
  // Sections replace their tables one by one as they are read; a section the file
  // lacks keeps what it held (see LoadFromFile), so the generic reader's reset does nothing.
}

void TLcfDataBase::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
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
