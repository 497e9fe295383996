#pragma once
// The database file: one section per table.

#include <cstdint>
#include <string>

#include "database/LD_ChipSet.h"
#include "database/LD_Event.h"
#include "database/LD_System.h"
#include "records/Catalog.h"

class TLcfDataBase : public TCatalogBaseItem {
 public:
  TLcfVocabulary Vocabulary;
  TLcfSystem System;
  TLcfSwitch Switches;
  TLcfVariable Variables;
  TLcfCommonEvent CommonEvents;
  TLcfChipSet ChipSets;

  TLcfDataBase() { ResetTables(); }
  // The initial state: every list holds one reset item with ID 1, the records are reset.
  void Reset() override;
  void DescribeChunk(int field, TCatalogVarData& d, bool reading) override;

  // Reads a whole database file (signature and sections). When the file's size and
  // time differ from the previous load every table starts from its initial state.
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path);
  // Signature and sections from memory; sections the data lacks keep their state.
  void LoadFromBytes(const std::string& bytes);
  std::string SaveToBytes();

 private:
  void ResetTables();
  uint64_t LastSize = UINT64_MAX;
  int64_t LastTime = 0;
};

extern const char* const kDataBaseSignature;
