#pragma once
// Stand-ins: pictures and sounds made by our own code for assets a game names but
// neither its folder nor a shared package holds, so that such a game still looks and
// sounds like a plain game. Everything is drawn from what the game's own data says: a
// tile set from its chipset record's terrain and passage tables, people in colours
// taken from their sheet's name, monsters shaped and coloured by their name, battle
// backgrounds from the words of their terrain, the title from the game's title, and
// sounds by the part they play (the system sounds) or the words of their name. The same
// data and name always give the same stand-in.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

struct TGlintBitmap;
struct TWaveData;
class TLcfDataBase;

namespace StandIns {

// The kinds of stand-in, for counting them (tassel --check) and for the warnings.
enum class TKind {
  None,  // no stand-in: the folder's pictures are not shown when missing
  ChipSet,
  CharSet,
  Face,
  Battler,
  Monster,
  Animation,
  Backdrop,
  Panorama,
  Title,
  Sound,
  Count
};
// What stands in for a missing picture of an asset folder (or "Sound").
TKind KindOf(const std::string& folder);
// "tile sets", "character sheets" ...
const char* KindName(TKind kind);

// What the stand-ins are drawn from.
struct TSource {
  const TLcfDataBase* DataBase = nullptr;  // without one, names alone decide
  std::string GameTitle;                   // bytes in the game's code page
  int CodePage = 1252;
};

// Draws the stand-in of picture `name` of `folder` into an 8-bit bitmap of the size
// the folder's pictures have; false (and the bitmap left as it was) for a folder
// without stand-ins.
bool DrawPicture(const TSource& source, const std::string& folder, const std::string& name,
                 TGlintBitmap& bitmap);
// A short sound (at most a second) for a missing sound effect.
std::shared_ptr<const TWaveData> MakeSound(const TSource& source, const std::string& name);

// A seed from a name (letter case aside) and a salt: the same name, the same stand-in.
uint32_t NameSeed(const std::string& name, uint32_t salt = 0);
// The name holds one of the words (plain ASCII, lower case), letter case aside.
bool HasWord(const std::string& name, std::initializer_list<const char*> words);
bool HasAnyWord(const std::string& name, const std::vector<const char*>& words);

}  // namespace StandIns
