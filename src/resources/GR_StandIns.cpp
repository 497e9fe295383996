#include "resources/GR_StandIns.h"

#include <cstring>
#include <vector>

#include "audio/SoundSynth.h"
#include "base/TextHelpers.h"
#include "database/LD_DataBase.h"
#include "graphics/GlintBitmap.h"
#include "resources/GR_StandInParts.h"

namespace StandIns {

namespace {

// Folds ASCII case and turns backslashes into slashes, so that "Chara\Hero" and "chara/hero" fold
// alike.
std::string FoldedName(const std::string& name) {
  std::string folded = FoldAsciiCase(name);
  for (char& c : folded)
    if (c == '\\') c = '/';
  return folded;
}

// The part a sound plays in the game, when the system record names it for one.
bool SystemFamily(const TLcfDataBase& db, const std::string& name, Synth::TFamily& family) {
  using Synth::TFamily;
  const TLcfSystem& s = db.System;
  const std::pair<const TLcfSound*, TFamily> roles[] = {
      {&s.CursorSound, TFamily::Cursor},
      {&s.DecisionSound, TFamily::Decision},
      {&s.CancelSound, TFamily::Cancel},
      {&s.BuzzerSound, TFamily::Buzzer},
      {&s.BattleStartSound, TFamily::BattleStart},
      {&s.EscapeSound, TFamily::Escape},
      {&s.EnemyAttackSound, TFamily::EnemyAttack},
      {&s.EnemyDamagedSound, TFamily::EnemyDamaged},
      {&s.ActorDamagedSound, TFamily::ActorDamaged},
      {&s.DodgeSound, TFamily::Evade},
      {&s.EnemyDefeatedSound, TFamily::EnemyDefeated},
      {&s.ItemUsedSound, TFamily::ItemUsed},
  };
  for (const auto& [sound, role] : roles)
    if (SameName(sound->Name, name)) {
      family = role;
      return true;
    }
  return false;
}

// The first family with any matching word wins, so the order settles names with several words. For
// example, "FireIce" is Fire and "ThunderBomb" is Thunder. A name with none of the words is
// Neutral.
Synth::TFamily FamilyOfWords(const std::string& name) {
  using Synth::TFamily;
  // Battle sounds first: "cursor" or "item" rarely hide in their names, "hit" often does.
  // Vectors, not initializer lists: the lists' arrays would not outlive this statement.
  static const std::vector<std::pair<std::vector<const char*>, TFamily>> families = {
      {{"thunder", "bolt", "spark", "elec", "lightning"}, TFamily::Thunder},
      {{"fire", "flame", "burn", "blaze", "explo", "bomb"}, TFamily::Fire},
      {{"ice", "frost", "freez", "cold", "blizzard"}, TFamily::Ice},
      {{"water", "aqua", "splash", "wave", "bubble", "rain"}, TFamily::Water},
      {{"wind", "gust", "storm", "tornado", "air"}, TFamily::Wind},
      {{"earth", "quake", "rock", "stone", "ground"}, TFamily::Earth},
      {{"heal", "cure", "recover", "life", "revive", "holy"}, TFamily::Heal},
      {{"evil", "dark", "curse", "poison", "death", "demon", "shadow"}, TFamily::Evil},
      {{"slash", "sword", "blade", "cut", "claw", "knife", "axe"}, TFamily::Slash},
      {{"magic", "spell", "skill", "chant", "mana", "power"}, TFamily::Magic},
      {{"blow", "hit", "punch", "kick", "attack", "bash", "strike", "impact"}, TFamily::Blow},
      {{"damage", "hurt", "ouch"}, TFamily::ActorDamaged},
      {{"dodge", "evade", "miss"}, TFamily::Evade},
      {{"defeat", "collapse", "die", "dead", "vanish"}, TFamily::EnemyDefeated},
      {{"escape", "flee", "run"}, TFamily::Escape},
      {{"battle", "encounter"}, TFamily::BattleStart},
      {{"cursor", "select", "move"}, TFamily::Cursor},
      {{"decision", "decide", "confirm", "enter", "ok"}, TFamily::Decision},
      {{"cancel", "back", "close"}, TFamily::Cancel},
      {{"buzz", "error", "wrong", "beep"}, TFamily::Buzzer},
      {{"item", "potion", "chime", "jingle"}, TFamily::ItemUsed},
  };
  for (const auto& [words, family] : families)
    if (HasAnyWord(name, words)) return family;
  return TFamily::Neutral;
}

}  // namespace

bool SameName(const std::string& a, const std::string& b) {
  // Names of different lengths never match, without being folded at all.
  return a.size() == b.size() && FoldedName(a) == FoldedName(b);
}

// The core is 32-bit FNV-1a over the folded name, so "Hero" and "HERO" seed alike. The salt times
// the golden-ratio constant is mixed into the offset basis, and a final xor-shift-multiply spreads
// the bits. LookOf reads fields from different bit ranges of the result.
uint32_t NameSeed(const std::string& name, uint32_t salt) {
  uint32_t h = 2166136261u ^ (salt * 0x9E3779B1u);
  for (char c : FoldedName(name)) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

bool HasWord(const std::string& name, std::initializer_list<const char*> words) {
  return HasAnyWord(name, std::vector<const char*>(words));
}

bool HasAnyWord(const std::string& name, const std::vector<const char*>& words) {
  // A word starts the name, follows something other than a letter, or starts with a
  // capital ("IceBlast", "big_fire", "FireIce"), so that "Dice" holds no "ice"; a word of
  // three letters or less must end before a small letter too.
  const auto small = [&](size_t i) { return i < name.size() && name[i] >= 'a' && name[i] <= 'z'; };
  const auto letter = [&](size_t i) { return small(i) || (name[i] >= 'A' && name[i] <= 'Z'); };
  // The search runs on the folded name, but the letter tests read the original one, so its
  // capitals can still mark where a word starts.
  const std::string folded = FoldAsciiCase(name);
  for (const char* word : words) {
    const size_t length = std::strlen(word);
    // Every occurrence is tried. For example, in "Dice" the "ice" at 1 follows the letter 'D' and
    // begins with a small 'i', so it fails. In "icebox" the three-letter "ice" is followed by the
    // small 'b', so it fails too.
    for (size_t at = folded.find(word); at != std::string::npos; at = folded.find(word, at + 1)) {
      const bool starts = at == 0 || !letter(at - 1) || (letter(at) && !small(at));
      const bool ends = length > 3 || !small(at + length);
      if (starts && ends) return true;
    }
  }
  return false;
}

// The folder name is compared case-folded. Any folder not listed is None.
TKind KindOf(const std::string& folder) {
  const std::string f = FoldAsciiCase(folder);
  if (f == "chipset") return TKind::ChipSet;
  if (f == "charset" || f == "charset2") return TKind::CharSet;
  if (f == "faceset") return TKind::Face;
  if (f == "battlecharset") return TKind::Battler;
  if (f == "monster") return TKind::Monster;
  if (f == "battle" || f == "battle2") return TKind::Animation;
  if (f == "backdrop" || f == "frame") return TKind::Backdrop;
  if (f == "panorama") return TKind::Panorama;
  if (f == "title" || f == "gameover") return TKind::Title;
  if (f == "sound") return TKind::Sound;
  return TKind::None;
}

// Anything not listed, None included, is "other pictures".
const char* KindName(TKind kind) {
  switch (kind) {
    case TKind::ChipSet:
      return "tile sets";
    case TKind::CharSet:
      return "character sheets";
    case TKind::Face:
      return "face sets";
    case TKind::Battler:
      return "battle characters";
    case TKind::Monster:
      return "monsters";
    case TKind::Animation:
      return "battle animations";
    case TKind::Backdrop:
      return "battle backgrounds";
    case TKind::Panorama:
      return "panoramas";
    case TKind::Title:
      return "title and game-over pictures";
    case TKind::Sound:
      return "sounds";
    default:
      return "other pictures";
  }
}

bool DrawPicture(const TSource& source, const std::string& folder, const std::string& name,
                 TGlintBitmap& bitmap) {
  // Sound and None folders return false and leave the bitmap untouched; sounds go through
  // MakeSound instead.
  switch (KindOf(folder)) {
    case TKind::ChipSet:
      DrawChipSet(source, name, bitmap);
      return true;
    case TKind::CharSet:
      DrawCharSet(source, name, bitmap);
      return true;
    case TKind::Face:
      DrawFaceSet(source, name, bitmap);
      return true;
    case TKind::Battler:
      DrawBattler(source, name, bitmap);
      return true;
    case TKind::Monster:
      DrawMonster(source, name, bitmap);
      return true;
    case TKind::Animation:
      // The cell passed is 128 for "battle2" and 96 for "battle".
      DrawAnimationSheet(source, name, FoldAsciiCase(folder) == "battle2" ? 128 : 96, bitmap);
      return true;
    case TKind::Backdrop:
      DrawBackdrop(name, bitmap);
      return true;
    case TKind::Panorama:
      DrawPanorama(name, bitmap);
      return true;
    case TKind::Title:
      DrawTitle(source, name, FoldAsciiCase(folder) == "gameover", bitmap);
      return true;
    default:
      return false;
  }
}

std::shared_ptr<const TWaveData> MakeSound(const TSource& source, const std::string& name) {
  Synth::TFamily family;
  // A role given by the system record takes precedence over the words of the name, which are used
  // only when there is no database or no role matches.
  if (!source.DataBase || !SystemFamily(*source.DataBase, name, family)) family = FamilyOfWords(name);
  return Synth::FamilySound(family).Wave();
}

}  // namespace StandIns
