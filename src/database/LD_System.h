#pragma once
// System records of the database: music and sound settings, the system settings,
// the battle-test party, switch and variable names and the vocabulary.

#include <array>
#include <cstdint>
#include <string>

#include "records/Catalog.h"

class TLcfMusic : public TCatalogBaseItem {
 public:
  std::string Name;
  int32_t FadeTime = 0;
  int32_t Volume = 100;
  int32_t Tempo = 100;
  int32_t Balance = 50;

  TLcfMusic() { Reset(); }
  const TCatalogFields* Fields() const override;
  bool SameAs(const TLcfMusic& other) const;
};

// Part of many records (every animation timing has one): the members start at the
// table's reset values (a test checks it), so the constructor skips the reset.
class TLcfSound : public TCatalogBaseItem {
 public:
  std::string Name = "(OFF)";
  int32_t Volume = 100;
  int32_t Tempo = 100;
  int32_t Balance = 50;

  const TCatalogFields* Fields() const override;
  bool SameAs(const TLcfSound& other) const;
};

// One member of the battle-test party; the ID is its position.
class TLcfTestPlayerItem : public TCatalogItem {
 public:
  int32_t ActorID = 1;
  int32_t Level = 1;
  std::array<int32_t, 5> Equipment{};

  TLcfTestPlayerItem() { Reset(); }
  const TCatalogFields* Fields() const override;
  int32_t EquipmentOf(int slot) const { return slot >= 0 && slot < 5 ? Equipment[slot] : 0; }
};
using TLcfTestPlayer = TCatalogOf<TLcfTestPlayerItem>;

class TLcfSwitchItem : public TCatalogItem {
 public:
  TLcfSwitchItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};
class TLcfSwitch : public TCatalogOf<TLcfSwitchItem> {
 public:
  TLcfSwitch() : TCatalogOf("Switch") {}
};

class TLcfVariableItem : public TCatalogItem {
 public:
  TLcfVariableItem() { Reset(); }
  const TCatalogFields* Fields() const override;
};
class TLcfVariable : public TCatalogOf<TLcfVariableItem> {
 public:
  TLcfVariable() : TCatalogOf("Variable") {}
};

class TLcfSystem : public TCatalogBaseItem {
 public:
  // Main-menu command codes (MenuCommand entries).
  enum { mcNone = 0, mcItem, mcSkill, mcEquipment, mcSave, mcStatus, mcRow, mcOrder, mcBattleMode };

  int32_t Stored10 = 2000;
  std::string BoatName, ShipName, AirshipName;
  int32_t BoatIndex = 0, ShipIndex = 0, AirshipIndex = 0;
  std::string TitleName, GameOverName, SystemName, System2Name;
  int32_t PartyCount = 1;
  std::string PartyBytes;  // 16-bit actor IDs
  int32_t MenuCommandCount = 1;
  std::string MenuCommandBytes;  // 16-bit command codes
  TLcfMusic TitleMusic, BattleMusic, VictoryMusic, InnMusic, BoatMusic, ShipMusic, AirshipMusic,
      GameOverMusic;
  TLcfSound CursorSound, DecisionSound, CancelSound, BuzzerSound, BattleStartSound, EscapeSound,
      EnemyAttackSound, EnemyDamagedSound, ActorDamagedSound, DodgeSound, EnemyDefeatedSound, ItemUsedSound;
  // Transition types: teleport erase/show, battle start erase/show, battle end erase/show.
  std::array<uint8_t, 6> Transitions{};
  int32_t WindowTiled = 0;
  int32_t SecondFont = 0;
  int32_t Stored81 = 1;
  uint8_t Stored82 = 1;
  std::string BattleTestBackdrop;
  TLcfTestPlayer BattleTestParty{"Battle test party"};
  int32_t SaveCount = 0;
  int32_t Stored94 = 1, Stored95 = 0, Stored96 = 0;
  int32_t EquipByClass = 0;
  int32_t Stored98 = 0;
  int32_t FrameWholeScreen = 0;
  std::string FrameName;
  uint8_t MirrorAnimations = 0;

  TLcfSystem() { Reset(); }
  const TCatalogFields* Fields() const override;

  // Entries of the starting party and the menu commands; the stored counts never
  // reach past their byte blocks.
  int StartingPartyCount() const { return PartyCount; }
  int32_t StartingParty(int index) const;
  int MenuCommandsCount() const { return MenuCommandCount; }
  int32_t MenuCommand(int index) const;
  void SetStartingParty(const std::vector<int32_t>& actors);
  void SetMenuCommands(const std::vector<int32_t>& codes);

 protected:
  void AfterLoad() override;
  void BeforeSave() override;
};

class TLcfVocabularyShop {
 public:
  enum {
    Greeting,
    GreetingAgain,
    BuyCommand,
    SellCommand,
    LeaveCommand,
    BuyPrompt,
    BuyAmountPrompt,
    Bought,
    SellPrompt,
    SellAmountPrompt,
    Sold,
    Count
  };
  std::array<std::string, Count> Texts;
};

class TLcfVocabularyInn {
 public:
  enum { Count = 5 };
  std::array<std::string, Count> Texts;
};

// The terms of the user interface; every term is a string chunk, always written.
class TLcfVocabulary : public TCatalogBaseItem {
 public:
  static constexpr int kLastChunk = 153;

  TLcfVocabulary() { Reset(); }
  const TCatalogFields* Fields() const override;

  // The term stored in that chunk ("" for chunks that do not exist).
  const std::string& Term(int chunk) const;
  void SetTerm(int chunk, const std::string& text);
  static bool IsTerm(int chunk);
  // Field name of a chunk (null when the chunk does not exist).
  static const char* TermName(int chunk);

  TLcfVocabularyShop& ShopTerms(int set) { return Shops[set >= 0 && set < 3 ? set : 0]; }
  TLcfVocabularyInn& InnTerms(int set) { return Inns[set >= 0 && set < 2 ? set : 0]; }
  const TLcfVocabularyInn& InnTerms(int set) const { return Inns[set >= 0 && set < 2 ? set : 0]; }

 private:
  std::string* Slot(int chunk);
  static void* SlotOf(TCatalogBaseItem& record, const TCatalogField& entry);
  std::array<std::string, kLastChunk + 1> Texts;
  std::array<TLcfVocabularyShop, 3> Shops;
  std::array<TLcfVocabularyInn, 2> Inns;
};
