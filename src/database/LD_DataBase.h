#pragma once
// The database file: one section per table.

#include <cstdint>
#include <string>

#include "database/LD_Animation.h"
#include "database/LD_Battle.h"
#include "database/LD_ChipSet.h"
#include "database/LD_Event.h"
#include "database/LD_Ground.h"
#include "database/LD_Item.h"
#include "database/LD_MonGroup.h"
#include "database/LD_Monster.h"
#include "database/LD_Player.h"
#include "database/LD_Skill.h"
#include "database/LD_System.h"
#include "records/Catalog.h"

class TLcfDataBase : public TCatalogBaseItem {
 public:
  TLcfPlayer Actors;
  TLcfSkill Skills;
  TLcfItem Items;
  TLcfMonster Monsters;
  TLcfMonGroup Troops;
  TLcfGround Terrains;
  TLcfAttrib Attributes;
  TLcfStatus States;
  TLcfAnimation Animations;
  TLcfChipSet ChipSets;
  TLcfVocabulary Vocabulary;
  TLcfSystem System;
  TLcfSwitch Switches;
  TLcfVariable Variables;
  TLcfCommonEvent CommonEvents;
  TLcfBattle Battle;
  TLcfJob Classes;
  TLcfAnimation2 BattlerAnimations;

  TLcfDataBase() {
    Battle.Terrains = &Terrains;
    ResetTables();
  }
  TLcfDataBase(const TLcfDataBase&) = delete;
  TLcfDataBase& operator=(const TLcfDataBase&) = delete;
  // The initial state: every list holds one reset item with ID 1, the records are reset.
  void Reset() override;
  const TCatalogFields* Fields() const override;

  // Reads a whole database file (signature and sections). When the file's size and
  // time differ from the previous load every table starts from its initial state.
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path);
  // Signature and sections from memory; sections the data lacks keep their state.
  void LoadFromBytes(const std::string& bytes);
  std::string SaveToBytes();

 protected:
  // Cuts the rank lists of actors, classes and monsters to the states and attributes
  // the database defines.
  void BeforeSave() override;

 private:
  void ResetTables();
  uint64_t LastSize = UINT64_MAX;
  int64_t LastTime = 0;
};

extern const char* const kDataBaseSignature;
