#include "database/LD_System.h"

#include <algorithm>

// ---------------------------------------------------------------- music and sound

void TLcfMusic::Reset() {
  Name = "(OFF)";
  FadeTime = 0;
  Volume = 100;
  Tempo = 100;
  Balance = 50;
}

void TLcfMusic::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, false, "Name");
      break;
    case 2:
      DescribeInt(d, &FadeTime, 0, "FadeTime");
      break;
    case 3:
      DescribeInt(d, &Volume, 100, "Volume");
      break;
    case 4:
      DescribeInt(d, &Tempo, 100, "Tempo");
      break;
    case 5:
      DescribeInt(d, &Balance, 50, "Balance");
      break;
  }
}

bool TLcfMusic::SameAs(const TLcfMusic& other) const {
  return Name == other.Name && FadeTime == other.FadeTime && Volume == other.Volume && Tempo == other.Tempo &&
         Balance == other.Balance;
}

void TLcfSound::Reset() {
  Name = "(OFF)";
  Volume = 100;
  Tempo = 100;
  Balance = 50;
}

void TLcfSound::DescribeChunk(int field, TCatalogVarData& d, bool) {
  switch (field) {
    case 1:
      DescribeString(d, &Name, false, "Name");
      break;
    case 3:
      DescribeInt(d, &Volume, 100, "Volume");
      break;
    case 4:
      DescribeInt(d, &Tempo, 100, "Tempo");
      break;
    case 5:
      DescribeInt(d, &Balance, 50, "Balance");
      break;
  }
}

bool TLcfSound::SameAs(const TLcfSound& other) const {
  return Name == other.Name && Volume == other.Volume && Tempo == other.Tempo && Balance == other.Balance;
}

// ---------------------------------------------------------------- small lists

void TLcfTestPlayerItem::Reset() {
  ActorID = 1;
  Level = 1;
  Equipment.fill(0);
}

void TLcfTestPlayerItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  static const char* const kSlots[5] = {"Weapon", "Shield", "Armor", "Helmet", "Accessory"};
  switch (field) {
    case 1:
      DescribeInt(d, &ActorID, 1, "ActorID");
      break;
    case 2:
      DescribeInt(d, &Level, 1, "Level");
      break;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      DescribeInt(d, &Equipment[field - 11], 0, kSlots[field - 11]);
      break;
  }
}

void TLcfSwitchItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  if (field == 1) DescribeString(d, &Name, true, "Name");
}

void TLcfVariableItem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  if (field == 1) DescribeString(d, &Name, true, "Name");
}

// ---------------------------------------------------------------- system

void TLcfSystem::Reset() {
  Stored10 = 2000;
  BoatName.clear();
  ShipName.clear();
  AirshipName.clear();
  BoatIndex = ShipIndex = AirshipIndex = 0;
  TitleName.clear();
  GameOverName.clear();
  SystemName.clear();
  System2Name.clear();
  PartyCount = 1;
  PartyBytes.assign("\x01\x00", 2);
  MenuCommandCount = 1;
  MenuCommandBytes.assign(2, '\0');
  for (TLcfMusic* m : {&TitleMusic, &BattleMusic, &VictoryMusic, &InnMusic, &BoatMusic, &ShipMusic,
                       &AirshipMusic, &GameOverMusic})
    m->Reset();
  for (TLcfSound* s : {&CursorSound, &DecisionSound, &CancelSound, &BuzzerSound, &BattleStartSound,
                       &EscapeSound, &EnemyAttackSound, &EnemyDamagedSound, &ActorDamagedSound, &DodgeSound,
                       &EnemyDefeatedSound, &ItemUsedSound})
    s->Reset();
  Transitions.fill(0);
  WindowTiled = 0;
  SecondFont = 0;
  Stored81 = 1;
  Stored82 = 1;
  BattleTestBackdrop.clear();
  BattleTestParty.Clear();
  SaveCount = 0;
  Stored94 = 1;
  Stored95 = Stored96 = 0;
  EquipByClass = 0;
  Stored98 = 0;
  FrameWholeScreen = 0;
  FrameName.clear();
  MirrorAnimations = 0;
}

void TLcfSystem::DescribeChunk(int field, TCatalogVarData& d, bool) {
  static const char* const kMusic[8] = {"TitleMusic", "BattleMusic", "VictoryMusic", "InnMusic",
                                        "BoatMusic",  "ShipMusic",   "AirshipMusic", "GameOverMusic"};
  static const char* const kSound[12] = {"CursorSound",      "DecisionSound",      "CancelSound",
                                         "BuzzerSound",      "BattleStartSound",   "EscapeSound",
                                         "EnemyAttackSound", "EnemyDamagedSound",  "ActorDamagedSound",
                                         "DodgeSound",       "EnemyDefeatedSound", "ItemUsedSound"};
  static const char* const kTransitions[6] = {"TeleportEraseTransition",    "TeleportShowTransition",
                                              "BattleStartEraseTransition", "BattleStartShowTransition",
                                              "BattleEndEraseTransition",   "BattleEndShowTransition"};
  TLcfMusic* music[8] = {&TitleMusic, &BattleMusic, &VictoryMusic, &InnMusic,
                         &BoatMusic,  &ShipMusic,   &AirshipMusic, &GameOverMusic};
  TLcfSound* sound[12] = {&CursorSound,       &DecisionSound, &CancelSound,        &BuzzerSound,
                          &BattleStartSound,  &EscapeSound,   &EnemyAttackSound,   &EnemyDamagedSound,
                          &ActorDamagedSound, &DodgeSound,    &EnemyDefeatedSound, &ItemUsedSound};
  if (field >= 31 && field <= 38) return DescribeRecord(d, music[field - 31], kMusic[field - 31]);
  if (field >= 41 && field <= 52) return DescribeRecord(d, sound[field - 41], kSound[field - 41]);
  if (field >= 61 && field <= 66)
    return DescribeFixed(d, &Transitions[field - 61], 1, kTransitions[field - 61]);
  switch (field) {
    case 10:
      DescribeInt(d, &Stored10, 2000, "Stored10");
      break;
    case 11:
      DescribeString(d, &BoatName, true, "BoatName");
      break;
    case 12:
      DescribeString(d, &ShipName, true, "ShipName");
      break;
    case 13:
      DescribeString(d, &AirshipName, true, "AirshipName");
      break;
    case 14:
      DescribeInt(d, &BoatIndex, 0, "BoatIndex");
      break;
    case 15:
      DescribeInt(d, &ShipIndex, 0, "ShipIndex");
      break;
    case 16:
      DescribeInt(d, &AirshipIndex, 0, "AirshipIndex");
      break;
    case 17:
      DescribeString(d, &TitleName, true, "TitleName");
      break;
    case 18:
      DescribeString(d, &GameOverName, true, "GameOverName");
      break;
    case 19:
      DescribeString(d, &SystemName, true, "SystemName");
      break;
    case 20:
      DescribeString(d, &System2Name, true, "System2Name");
      break;
    case 21:
      DescribeCount(d, &PartyCount, 1, "PartyCount", 22, 2);
      break;
    case 22:
      DescribeBlock(d, &PartyBytes, "Party", TChunkHint::Words16);
      break;
    case 26:
      DescribeCount(d, &MenuCommandCount, 1, "MenuCommandCount", 27, 2);
      break;
    case 27:
      DescribeBlock(d, &MenuCommandBytes, "MenuCommands", TChunkHint::Words16);
      break;
    case 71:
      DescribeInt(d, &WindowTiled, 0, "WindowTiled");
      break;
    case 72:
      DescribeInt(d, &SecondFont, 0, "SecondFont");
      break;
    case 81:
      DescribeInt(d, &Stored81, 1, "Stored81");
      break;
    case 82:
      DescribeFixed(d, &Stored82, 1, "Stored82");
      break;
    case 84:
      DescribeString(d, &BattleTestBackdrop, true, "BattleTestBackdrop");
      break;
    case 85:
      DescribeList(d, &BattleTestParty, "BattleTestParty");
      break;
    case 91:
      DescribeInt(d, &SaveCount, 0, "SaveCount");
      break;
    case 94:
      DescribeInt(d, &Stored94, 1, "Stored94");
      break;
    case 95:
      DescribeInt(d, &Stored95, 0, "Stored95");
      break;
    case 96:
      DescribeInt(d, &Stored96, 0, "Stored96");
      break;
    case 97:
      DescribeInt(d, &EquipByClass, 0, "EquipByClass");
      break;
    case 98:
      DescribeInt(d, &Stored98, 0, "Stored98");
      break;
    case 99:
      DescribeInt(d, &FrameWholeScreen, 0, "FrameWholeScreen");
      break;
    case 100:
      DescribeString(d, &FrameName, true, "FrameName");
      break;
    case 101:
      DescribeByte(d, &MirrorAnimations, 0, "MirrorAnimations");
      break;
  }
}

void TLcfSystem::AfterLoad() {
  // A count stored apart from its block may disagree with it: never reach past the block.
  PartyCount = std::clamp<int32_t>(PartyCount, 0, static_cast<int32_t>(PartyBytes.size() / 2));
  MenuCommandCount =
      std::clamp<int32_t>(MenuCommandCount, 0, static_cast<int32_t>(MenuCommandBytes.size() / 2));
}

void TLcfSystem::BeforeSave() {
  AfterLoad();
}

int32_t TLcfSystem::StartingParty(int index) const {
  return index >= 0 && index < PartyCount ? GetLE16(PartyBytes, static_cast<size_t>(index)) : 0;
}

int32_t TLcfSystem::MenuCommand(int index) const {
  return index >= 0 && index < MenuCommandCount ? GetLE16(MenuCommandBytes, static_cast<size_t>(index)) : 0;
}

void TLcfSystem::SetStartingParty(const std::vector<int32_t>& actors) {
  PartyBytes.clear();
  for (size_t i = 0; i < actors.size(); ++i) SetLE16(PartyBytes, i, static_cast<uint16_t>(actors[i]));
  PartyCount = static_cast<int32_t>(actors.size());
}

void TLcfSystem::SetMenuCommands(const std::vector<int32_t>& codes) {
  MenuCommandBytes.clear();
  for (size_t i = 0; i < codes.size(); ++i) SetLE16(MenuCommandBytes, i, static_cast<uint16_t>(codes[i]));
  MenuCommandCount = static_cast<int32_t>(codes.size());
}

// ---------------------------------------------------------------- vocabulary

namespace {

struct TTermNames {
  std::array<std::string, TLcfVocabulary::kLastChunk + 1> Names;

  TTermNames() {
    auto set = [this](int chunk, const char* name) { Names[chunk] = name; };
    set(2, "Initiative");
    set(4, "EscapeFailure");
    set(5, "Victory");
    set(6, "Defeat");
    set(7, "ExpReceived");
    set(8, "GoldReceivedBefore");
    set(9, "GoldReceivedAfter");
    set(10, "ItemFound");
    for (int c = 11; c <= 35; ++c) Names[c] = "Term" + std::to_string(c);
    set(36, "LevelUp");
    set(37, "SkillLearned");
    set(38, "BattleStart");
    set(39, "BattleMessage");
    static const char* const kShop[11] = {"Greeting",   "GreetingAgain", "Buy",       "Sell",
                                          "Leave",      "BuyPrompt",     "BuyAmount", "Bought",
                                          "SellPrompt", "SellAmount",    "Sold"};
    for (int set = 0; set < 3; ++set)
      for (int k = 0; k < 11; ++k) Names[41 + 13 * set + k] = "Shop" + std::to_string(set) + kShop[k];
    for (int set = 0; set < 2; ++set)
      for (int k = 0; k < 5; ++k)
        Names[80 + 5 * set + k] = "Inn" + std::to_string(set) + "Text" + std::to_string(k + 1);
    set(92, "Possessed");
    set(93, "Equipped");
    set(95, "Currency");
    set(101, "BattleFight");
    set(102, "BattleAuto");
    set(103, "BattleEscape");
    set(104, "Term104");
    set(105, "Term105");
    set(106, "MenuItem");
    set(107, "MenuSkill");
    set(108, "MenuEquipment");
    set(110, "MenuSave");
    set(112, "MenuQuit");
    set(114, "NewGame");
    set(115, "LoadGame");
    set(117, "ExitGame");
    set(118, "MenuStatus");
    set(119, "MenuRow");
    set(120, "MenuOrder");
    set(121, "BattleModeWait");
    set(122, "BattleModeActive");
    set(123, "LevelLong");
    set(124, "HpLong");
    set(125, "SpLong");
    set(126, "NormalStatus");
    set(127, "Exp");
    set(128, "LevelShort");
    set(129, "HpShort");
    set(130, "SpShort");
    set(131, "SpCost");
    set(132, "Attack");
    set(133, "Defense");
    set(134, "Spirit");
    set(135, "Agility");
    set(136, "Weapon");
    set(137, "Shield");
    set(138, "Armor");
    set(139, "Helmet");
    set(140, "Accessory");
    set(146, "SavePrompt");
    set(147, "LoadPrompt");
    set(148, "File");
    set(151, "QuitQuestion");
    set(152, "Yes");
    set(153, "No");
  }
};

const TTermNames& TermNames() {
  static const TTermNames names;
  return names;
}

}  // namespace

bool TLcfVocabulary::IsTerm(int chunk) {
  return chunk >= 0 && chunk <= kLastChunk && !TermNames().Names[chunk].empty();
}

const char* TLcfVocabulary::TermName(int chunk) {
  return IsTerm(chunk) ? TermNames().Names[chunk].c_str() : nullptr;
}

std::string* TLcfVocabulary::Slot(int chunk) {
  if (!IsTerm(chunk)) return nullptr;
  if (chunk >= 41 && chunk <= 77) {
    int set = (chunk - 41) / 13, k = (chunk - 41) % 13;
    return &Shops[set].Texts[k];
  }
  if (chunk >= 80 && chunk <= 89) return &Inns[(chunk - 80) / 5].Texts[(chunk - 80) % 5];
  return &Texts[chunk];
}

void TLcfVocabulary::Reset() {
  for (auto& text : Texts) text.clear();
  for (auto& shop : Shops)
    for (auto& text : shop.Texts) text.clear();
  for (auto& inn : Inns)
    for (auto& text : inn.Texts) text.clear();
}

void TLcfVocabulary::DescribeChunk(int field, TCatalogVarData& d, bool) {
  if (std::string* slot = Slot(field)) DescribeString(d, slot, false, TermName(field));
}

const std::string& TLcfVocabulary::Term(int chunk) const {
  static const std::string empty;
  const std::string* slot = const_cast<TLcfVocabulary*>(this)->Slot(chunk);
  return slot ? *slot : empty;
}

void TLcfVocabulary::SetTerm(int chunk, const std::string& text) {
  if (std::string* slot = Slot(chunk)) *slot = text;
}
