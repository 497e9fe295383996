/*
 * Defines the field tables of the system records and the helpers that keep their packed data
 * consistent. Each Fields method builds a function-local static table once, listing a chunk
 * number, a member and its reset value for every field, and returns that one shared table for
 * every instance. TLcfSystem stores the starting party and the menu commands as 16-bit entries in
 * byte blocks with separate counts, which are clamped after loading and before saving. The
 * vocabulary maps chunk numbers to string slots: shop and inn chunks go to grouped arrays and all
 * others to a flat array. Its field table is generated from a name table in which an empty name
 * marks a chunk that holds no term.
 */
#include "database/LD_System.h"

#include <algorithm>

// ---------------------------------------------------------------- music and sound

const TCatalogFields* TLcfMusic::Fields() const {
  using Self = TLcfMusic;
  // Name resets to "(OFF)" instead of an empty string; the other fields reset to the same values
  // the header gives the members.
  static const TCatalogFields fields{
      Lcf::ResetTo(LCF_STRING_ALWAYS(1, Name), "(OFF)"),
      LCF_INT(2, FadeTime, 0),
      LCF_INT(3, Volume, 100),
      LCF_INT(4, Tempo, 100),
      LCF_INT(5, Balance, 50),
  };
  return &fields;
}

// Compares all five stored fields, so two pieces of music that differ only in fade time are not
// the same.
bool TLcfMusic::SameAs(const TLcfMusic& other) const {
  return Name == other.Name && FadeTime == other.FadeTime && Volume == other.Volume && Tempo == other.Tempo &&
         Balance == other.Balance;
}

const TCatalogFields* TLcfSound::Fields() const {
  using Self = TLcfSound;
  // Sound has no chunk 2 and no fade time; the remaining chunk numbers match those of music for
  // the same fields.
  static const TCatalogFields fields{
      Lcf::ResetTo(LCF_STRING_ALWAYS(1, Name), "(OFF)"),
      LCF_INT(3, Volume, 100),
      LCF_INT(4, Tempo, 100),
      LCF_INT(5, Balance, 50),
  };
  return &fields;
}

bool TLcfSound::SameAs(const TLcfSound& other) const {
  return Name == other.Name && Volume == other.Volume && Tempo == other.Tempo && Balance == other.Balance;
}

// ---------------------------------------------------------------- small lists

const TCatalogFields* TLcfTestPlayerItem::Fields() const {
  using Self = TLcfTestPlayerItem;
  // Chunks 11 to 15 each map to one element of Equipment, indices 0 to 4, and every element resets
  // to 0.
  static const TCatalogFields fields{
      LCF_INT(1, ActorID, 1),
      LCF_INT(2, Level, 1),
      LCF_ELEMENT(Int, 11, Equipment, 0, 0, "Weapon"),
      LCF_ELEMENT(Int, 12, Equipment, 1, 0, "Shield"),
      LCF_ELEMENT(Int, 13, Equipment, 2, 0, "Armor"),
      LCF_ELEMENT(Int, 14, Equipment, 3, 0, "Helmet"),
      LCF_ELEMENT(Int, 15, Equipment, 4, 0, "Accessory"),
  };
  return &fields;
}

const TCatalogFields* TLcfSwitchItem::Fields() const {
  using Self = TLcfSwitchItem;
  static const TCatalogFields fields{LCF_STRING(1, Name)};
  return &fields;
}

const TCatalogFields* TLcfVariableItem::Fields() const {
  using Self = TLcfVariableItem;
  static const TCatalogFields fields{LCF_STRING(1, Name)};
  return &fields;
}

// ---------------------------------------------------------------- system

const TCatalogFields* TLcfSystem::Fields() const {
  using Self = TLcfSystem;
  // The counts in chunks 21 and 26 pair with the blocks in chunks 22 and 27. Each block resets to
  // two bytes, which is one 16-bit entry and matches its count's reset value of 1.
  static const TCatalogFields fields{
      LCF_INT(10, Stored10, 2000),
      LCF_STRING(11, BoatName),
      LCF_STRING(12, ShipName),
      LCF_STRING(13, AirshipName),
      LCF_INT(14, BoatIndex, 0),
      LCF_INT(15, ShipIndex, 0),
      LCF_INT(16, AirshipIndex, 0),
      LCF_STRING(17, TitleName),
      LCF_STRING(18, GameOverName),
      LCF_STRING(19, SystemName),
      LCF_STRING(20, System2Name),
      LCF_COUNT(21, PartyCount, 1, 22, 2),
      Lcf::Named(Lcf::ResetTo(LCF_BLOCK(22, PartyBytes, TChunkHint::Words16), {"\x01\x00", 2}), "Party"),
      LCF_COUNT(26, MenuCommandCount, 1, 27, 2),
      Lcf::Named(Lcf::ResetTo(LCF_BLOCK(27, MenuCommandBytes, TChunkHint::Words16), {"\0\0", 2}),
                 "MenuCommands"),
      LCF_RECORD(31, TitleMusic),
      LCF_RECORD(32, BattleMusic),
      LCF_RECORD(33, VictoryMusic),
      LCF_RECORD(34, InnMusic),
      LCF_RECORD(35, BoatMusic),
      LCF_RECORD(36, ShipMusic),
      LCF_RECORD(37, AirshipMusic),
      LCF_RECORD(38, GameOverMusic),
      LCF_RECORD(41, CursorSound),
      LCF_RECORD(42, DecisionSound),
      LCF_RECORD(43, CancelSound),
      LCF_RECORD(44, BuzzerSound),
      LCF_RECORD(45, BattleStartSound),
      LCF_RECORD(46, EscapeSound),
      LCF_RECORD(47, EnemyAttackSound),
      LCF_RECORD(48, EnemyDamagedSound),
      LCF_RECORD(49, ActorDamagedSound),
      LCF_RECORD(50, DodgeSound),
      LCF_RECORD(51, EnemyDefeatedSound),
      LCF_RECORD(52, ItemUsedSound),
      LCF_ELEMENT(Fixed, 61, Transitions, 0, 0, "TeleportEraseTransition"),
      LCF_ELEMENT(Fixed, 62, Transitions, 1, 0, "TeleportShowTransition"),
      LCF_ELEMENT(Fixed, 63, Transitions, 2, 0, "BattleStartEraseTransition"),
      LCF_ELEMENT(Fixed, 64, Transitions, 3, 0, "BattleStartShowTransition"),
      LCF_ELEMENT(Fixed, 65, Transitions, 4, 0, "BattleEndEraseTransition"),
      LCF_ELEMENT(Fixed, 66, Transitions, 5, 0, "BattleEndShowTransition"),
      LCF_INT(71, WindowTiled, 0),
      LCF_INT(72, SecondFont, 0),
      LCF_INT(81, Stored81, 1),
      LCF_FIXED(82, Stored82, 1),
      LCF_STRING(84, BattleTestBackdrop),
      LCF_LIST(85, BattleTestParty),
      LCF_INT(91, SaveCount, 0),
      LCF_INT(94, Stored94, 1),
      LCF_INT(95, Stored95, 0),
      LCF_INT(96, Stored96, 0),
      LCF_INT(97, EquipByClass, 0),
      LCF_INT(98, Stored98, 0),
      LCF_INT(99, FrameWholeScreen, 0),
      LCF_STRING(100, FrameName),
      LCF_BYTE(101, MirrorAnimations, 0),
  };
  return &fields;
}

void TLcfSystem::AfterLoad() {
  // A count stored apart from its block may disagree with it: never reach past the block.
  PartyCount = std::clamp<int32_t>(PartyCount, 0, static_cast<int32_t>(PartyBytes.size() / 2));
  MenuCommandCount =
      std::clamp<int32_t>(MenuCommandCount, 0, static_cast<int32_t>(MenuCommandBytes.size() / 2));
}

void TLcfSystem::BeforeSave() {
  // Runs the same clamp before writing, so a count changed directly on the record still never
  // claims more entries than its block holds.
  AfterLoad();
}

int32_t TLcfSystem::StartingParty(int index) const {
  // Any index outside 0 to count−1 gives 0 instead of reading the block; the index counts 16-bit
  // entries, not bytes.
  return index >= 0 && index < PartyCount ? GetLE16(PartyBytes, static_cast<size_t>(index)) : 0;
}

int32_t TLcfSystem::MenuCommand(int index) const {
  return index >= 0 && index < MenuCommandCount ? GetLE16(MenuCommandBytes, static_cast<size_t>(index)) : 0;
}

// The block is rebuilt from scratch and the count follows the vector size, so both always agree.
// An empty vector leaves an empty block and a count of 0.
void TLcfSystem::SetStartingParty(const std::vector<int32_t>& actors) {
  PartyBytes.clear();
  // The cast keeps the low 16 bits, so an actor ID of 70000 is stored as 4464.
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

// Gives the field name of every term chunk from 0 to kLastChunk. Chunks left with an empty name
// hold no term, and IsTerm, Slot and the vocabulary field table all rely on that.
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
    // Chunks 11 to 35 get generic names such as "Term11".
    for (int c = 11; c <= 35; ++c) Names[c] = "Term" + std::to_string(c);
    set(36, "LevelUp");
    set(37, "SkillLearned");
    set(38, "BattleStart");
    set(39, "BattleMessage");
    static const char* const kShop[11] = {"Greeting",   "GreetingAgain", "Buy",       "Sell",
                                          "Leave",      "BuyPrompt",     "BuyAmount", "Bought",
                                          "SellPrompt", "SellAmount",    "Sold"};
    // Text k of shop set s sits at chunk 41 + 13·s + k. For example, set 1's "Buy" (k = 2) is
    // chunk 56, named "Shop1Buy". The two chunks after each set's eleventh text, such as 52 and
    // 53, stay unnamed and so hold no term.
    for (int set = 0; set < 3; ++set)
      for (int k = 0; k < 11; ++k) Names[41 + 13 * set + k] = "Shop" + std::to_string(set) + kShop[k];
    // Inn text k of set s sits at chunk 80 + 5·s + k with a 1-based name: chunk 87 gives set 1, k
    // = 2, "Inn1Text3".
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

// Built on first use and shared afterwards.
const TTermNames& TermNames() {
  static const TTermNames names;
  return names;
}

}  // namespace

bool TLcfVocabulary::IsTerm(int chunk) {
  // True only for chunks in range that have a name. Chunk 40, for example, was never named and is
  // not a term.
  return chunk >= 0 && chunk <= kLastChunk && !TermNames().Names[chunk].empty();
}

const char* TLcfVocabulary::TermName(int chunk) {
  return IsTerm(chunk) ? TermNames().Names[chunk].c_str() : nullptr;
}

std::string* TLcfVocabulary::Slot(int chunk) {
  // Rejecting unnamed chunks first is what keeps the shop index k in the range 0 to 10 below, even
  // though chunk − 41 modulo 13 can reach 12.
  if (!IsTerm(chunk)) return nullptr;
  if (chunk >= 41 && chunk <= 77) {
    // Chunk 56 gives set (56 − 41) / 13 = 1 and k = 15 % 13 = 2, which is Shops[1].Texts[2]; the
    // last shop chunk, 77, gives set 2 and k = 10.
    int set = (chunk - 41) / 13, k = (chunk - 41) % 13;
    return &Shops[set].Texts[k];
  }
  // Chunk 87 gives Inns[1].Texts[2].
  if (chunk >= 80 && chunk <= 89) return &Inns[(chunk - 80) / 5].Texts[(chunk - 80) % 5];
  // All other terms use the flat array indexed by the chunk itself; the entries for shop and inn
  // chunks in that array stay unused.
  return &Texts[chunk];
}

// Catalog callback that turns a field entry into the address of its string. The entry's Field is
// taken as the chunk number, and the record is cast to TLcfVocabulary, so this fits only
// vocabulary tables.
void* TLcfVocabulary::SlotOf(TCatalogBaseItem& record, const TCatalogField& entry) {
  return static_cast<TLcfVocabulary&>(record).Slot(entry.Field);
}

const TCatalogFields* TLcfVocabulary::Fields() const {
  // Every term is a string chunk, always written; the table is made from the names.
  static const TCatalogFields fields([] {
    std::vector<TCatalogField> entries;
    // Chunk 0 is never a table entry; entries follow in chunk order, one per named chunk.
    for (int chunk = 1; chunk <= kLastChunk; ++chunk)
      if (IsTerm(chunk)) entries.push_back(Lcf::Entry(chunk, ckString, &SlotOf, TermName(chunk)));
    return entries;
  }());
  return &fields;
}

const std::string& TLcfVocabulary::Term(int chunk) const {
  static const std::string empty;
  // Slot only looks up an address and changes nothing, so casting away const here does not modify
  // the record.
  const std::string* slot = const_cast<TLcfVocabulary*>(this)->Slot(chunk);
  // A chunk that is not a term returns the shared static empty string, not a member.
  return slot ? *slot : empty;
}

void TLcfVocabulary::SetTerm(int chunk, const std::string& text) {
  // Chunks that are not terms are ignored silently.
  if (std::string* slot = Slot(chunk)) *slot = text;
}
