// Stand-ins of people: character sheets, faces and side-view battlers. Each person's
// colours and hair come from its sheet's name and its place on the sheet, so that the
// party, the townspeople and the guards can be told apart; an actor's face and battler
// take the colours of the actor's character sheet, found through the database.
#include <algorithm>
#include <vector>

#include "database/LD_Battle.h"
#include "database/LD_DataBase.h"
#include "database/LD_Player.h"
#include "graphics/GlintBitmap.h"
#include "resources/GR_StandInParts.h"

namespace StandIns {

using namespace Art;

namespace {

constexpr TRgb kClothes[12] = {Rgb(56, 96, 200),  Rgb(200, 56, 48),  Rgb(64, 136, 64),   Rgb(112, 64, 168),
                               Rgb(232, 140, 48), Rgb(40, 150, 160), Rgb(184, 40, 112),  Rgb(176, 180, 196),
                               Rgb(200, 176, 48), Rgb(96, 72, 48),   Rgb(240, 240, 232), Rgb(64, 64, 96)};
constexpr TRgb kHair[8] = {Rgb(132, 76, 36),   Rgb(40, 32, 32), Rgb(248, 216, 104), Rgb(200, 72, 48),
                           Rgb(220, 220, 220), Rgb(96, 60, 32), Rgb(60, 60, 140),   Rgb(232, 120, 168)};
constexpr TRgb kSkins[3] = {kSkin, kSkinTan, kSkinDark};

}  // namespace

TLook LookOf(const std::string& sheet, int index) {
  const uint32_t base = NameSeed(sheet);
  const uint32_t h = NameSeed(sheet, static_cast<uint32_t>(index) + 1);
  TLook look{};
  // Step 5 through 12 colours: the eight people of one sheet wear eight different ones.
  look.Main = kClothes[(base + static_cast<uint32_t>(index) * 5) % 12];
  look.Trim = kClothes[(base + static_cast<uint32_t>(index) * 5 + 6) % 12];
  look.Legs = Scale(kClothes[(h >> 3) % 12], 0.6);
  look.Skin = kSkins[(h >> 7) % 3];
  look.Hair = kHair[(h >> 9) % 8];
  look.Style = static_cast<THair>((base / 7 + static_cast<uint32_t>(index) * 3 + (h >> 12)) % 9);
  look.Robe = (h >> 16) % 3 == 0;
  look.Beard = (h >> 18) % 6 == 0;
  look.HatColour = kClothes[(h >> 20) % 12];
  look.Eyes = Rgb(40, 32, 48);
  return look;
}

void DrawCharSet(const TSource&, const std::string& name, TGlintBitmap& bitmap) {
  TArtCanvas c(288, 256);
  for (int i = 0; i < 8; ++i) DrawCharacter(c, i, LookOf(name, i));
  c.ToBitmap(bitmap);
}

void DrawFaceSet(const TSource& source, const std::string& name, TGlintBitmap& bitmap) {
  TArtCanvas c(192, 192);
  for (int i = 0; i < 16; ++i) {
    TLook look = LookOf(name, i);
    // An actor's portrait wears the colours of the actor's walking figure.
    if (source.DataBase)
      for (size_t a = 0; a < source.DataBase->Actors.Count(); ++a) {
        const TLcfPlayerItem& actor = *source.DataBase->Actors.ItemAt(a);
        if (actor.FaceIndex == i && SameName(actor.FaceName, name) && !actor.CharsetName.empty()) {
          look = LookOf(actor.CharsetName, actor.CharsetIndex);
          break;
        }
      }
    TArtCanvas face(48, 48);
    DrawFace(face, 0, 0, look);
    c.Copy(face, 0, 0, 48, 48, 48 * (i % 4), 48 * (i / 4));
  }
  c.ToBitmap(bitmap);
}

void DrawBattler(const TSource& source, const std::string& name, TGlintBitmap& bitmap) {
  TLook look = LookOf(name, 0);
  // Which pose each row of the file shows, from the battler animations that name it.
  std::vector<int> rowPose(BattlerPoses);
  for (int r = 0; r < BattlerPoses; ++r) rowPose[static_cast<size_t>(r)] = r;
  bool lookFound = false;
  if (source.DataBase) {
    const TLcfDataBase& db = *source.DataBase;
    std::vector<bool> taken(64, false);
    for (size_t a = 0; a < db.BattlerAnimations.Count(); ++a) {
      const TLcfAnimation2Item& animation = *db.BattlerAnimations.ItemAt(a);
      bool uses = false;
      for (size_t p = 0; p < animation.Poses.Count(); ++p) {
        const TLcfBattleMyCharacterItem& pose = *animation.Poses.ItemAt(p);
        if (pose.AsAnimation || !SameName(pose.FileName, name) || pose.Row < 0 || pose.Row >= 64) continue;
        uses = true;
        const size_t row = static_cast<size_t>(pose.Row);
        if (row >= rowPose.size()) rowPose.resize(row + 1, 0);
        if (!taken[row]) rowPose[row] = p < BattlerPoses ? static_cast<int>(p) : 0, taken[row] = true;
      }
      for (size_t i = 0; uses && !lookFound && i < db.Actors.Count(); ++i) {
        const TLcfPlayerItem& actor = *db.Actors.ItemAt(i);
        if (actor.BattlerAnimation == animation.ID && !actor.CharsetName.empty()) {
          look = LookOf(actor.CharsetName, actor.CharsetIndex);
          lookFound = true;
        }
      }
    }
  }
  const int rows = static_cast<int>(rowPose.size());
  TArtCanvas c(144, rows * 48);
  for (int r = 0; r < rows; ++r)
    for (int f = 0; f < 3; ++f) DrawBattlerCell(c, 48 * f, 48 * r, look, rowPose[static_cast<size_t>(r)], f);
  c.ToBitmap(bitmap);
}

}  // namespace StandIns
