// Stand-ins for pictures and sounds a game names but does not have, drawn from the
// game's own data.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "audio/SoundSynth.h"
#include "audio/WavePlayer.h"
#include "base/AssetLookup.h"
#include "database/LD_DataBase.h"
#include "graphics/GlintBitmap.h"
#include "graphics/GlintSheet.h"
#include "resources/GR_Assets.h"
#include "resources/GR_ChipSet.h"
#include "resources/GR_StandIns.h"

namespace {

struct TMean {
  double R = 0, G = 0, B = 0;
  double Distance(const TMean& o) const { return std::abs(R - o.R) + std::abs(G - o.G) + std::abs(B - o.B); }
};

// The mean colour of a rectangle of a picture (index 0 counts as black).
TMean MeanColour(const TGlintBitmap& b, int x, int y, int w, int h) {
  TMean m;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      const TGlintPaletteEntry& e = b.Palette[b.Row(j)[i]];
      m.R += e.Red, m.G += e.Green, m.B += e.Blue;
    }
  const double n = double(w) * h;
  return {m.R / n, m.G / n, m.B / n};
}

bool SameArea(const TGlintBitmap& a, int ax, int ay, const TGlintBitmap& b, int bx, int by, int w, int h) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (!(a.Palette[a.Row(ay + j)[ax + i]] == b.Palette[b.Row(by + j)[bx + i]])) return false;
  return true;
}

int InkPixels(const TGlintBitmap& b, int x, int y, int w, int h) {
  int ink = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) ink += b.Row(j)[i] != 0;
  return ink;
}

TGlintBitmap Draw(const StandIns::TSource& source, const char* folder, const std::string& name) {
  TGlintBitmap bitmap;
  EXPECT_TRUE(StandIns::DrawPicture(source, folder, name, bitmap)) << folder << "/" << name;
  return bitmap;
}

// Lower tile t's 16 x 16 corner in a tile set.
std::pair<int, int> Lower(int t) {
  int x, y;
  TLcfChipSetGraphic::LowerTilePosition(t, x, y);
  return {x, y};
}

// A small database: terrain 2 the boat crosses (water), terrain 3 with bush depth.
void AddTerrains(TLcfDataBase& db) {
  for (int id = 1; id <= 3; ++id) db.Terrains.GetOrCreate(id);
  db.Terrains.Get(1).Name = "Plain";
  db.Terrains.Get(2).BoatPass = 1;
  db.Terrains.Get(3).BushDepth = 1;
}

}  // namespace

// Tiles are painted from the chipset record: water apart from floor, walls apart from
// floor, bushes apart from bare floor, and the water's animation frames apart.
TEST(StandIn, ChipSetFromTerrainAndPassage) {
  TLcfDataBase db;
  AddTerrains(db);
  for (bool terrainTable : {true, false}) {
    SCOPED_TRACE(terrainTable ? "with a terrain table" : "terrain 1 everywhere");
    TLcfChipSetItem& chips = *db.ChipSets.GetOrCreate(1);
    chips.GraphicName = "Field";
    chips.Terrain.fill(1);
    chips.LowerPassageTable.fill(15);
    const int floor = 0, wall = 1, bush = 2, water = 3;
    chips.LowerPassageTable[TLcfChipSetGraphic::FirstLowerRecord + wall] = 0;
    chips.LowerPassageTable[6 + 1] = 0;  // auto-tile 1 blocks, auto-tile 0 does not
    if (terrainTable) {
      chips.Terrain[TLcfChipSetGraphic::FirstLowerRecord + bush] = 3;
      chips.Terrain[TLcfChipSetGraphic::FirstLowerRecord + water] = 2;
    }
    const TGlintBitmap sheet = Draw({&db, "", 1252}, "ChipSet", "field");  // names match in any case
    ASSERT_EQ(sheet.Width, TLcfChipSetGraphic::SheetWidth);
    ASSERT_EQ(sheet.Height, TLcfChipSetGraphic::SheetHeight);
    auto mean = [&](int t) { return MeanColour(sheet, Lower(t).first, Lower(t).second, 16, 16); };
    // Plain water (water A, pattern 0) is blue and differs from the floor.
    const TMean pool = MeanColour(sheet, 0, 64, 16, 16);
    EXPECT_GT(pool.B, pool.R + 40);
    EXPECT_GT(pool.Distance(mean(floor)), 60);
    EXPECT_GT(mean(wall).Distance(mean(floor)), 40) << "a wall reads as a wall";
    if (terrainTable) {
      EXPECT_GT(mean(water).Distance(mean(floor)), 60) << "a tile of water terrain is water";
      EXPECT_GT(mean(water).B, mean(water).R + 40);
      EXPECT_FALSE(SameArea(sheet, Lower(bush).first, Lower(bush).second, sheet, Lower(floor).first,
                            Lower(floor).second, 16, 16));
    }
    // The centres of a walkable and a blocked auto-tile (pattern 0: quarters (2,4)-(3,5)).
    int x0, y0, x1, y1;
    TLcfChipSetGraphic::AutotileBlock(0, x0, y0);
    TLcfChipSetGraphic::AutotileBlock(1, x1, y1);
    EXPECT_GT(MeanColour(sheet, 8 * x1 + 16, 8 * y1 + 32, 16, 16)
                  .Distance(MeanColour(sheet, 8 * x0 + 16, 8 * y0 + 32, 16, 16)),
              40);
    // The three animation columns of the water differ.
    EXPECT_FALSE(SameArea(sheet, 0, 64, sheet, 16, 64, 16, 16));
    EXPECT_FALSE(SameArea(sheet, 16, 64, sheet, 32, 64, 16, 16));
    // Every lower tile is opaque (the panorama does not show through stand-in ground).
    for (int t = 0; t < 144; ++t)
      ASSERT_EQ(InkPixels(sheet, Lower(t).first, Lower(t).second, 16, 16), 256) << t;
  }
}

// Character sheets have the sheet's geometry, with a figure in every frame; two sheets
// differ, the eight people of one sheet differ, and the walking frames and directions
// differ as a walk needs.
TEST(StandIn, CharacterSheets) {
  const StandIns::TSource source;
  const TGlintBitmap a = Draw(source, "CharSet", "Hero1"), b = Draw(source, "CharSet", "People2");
  ASSERT_EQ(a.Width, 288);
  ASSERT_EQ(a.Height, 256);
  for (int c = 0; c < 8; ++c)
    for (int d = 0; d < 4; ++d)
      for (int f = 0; f < 3; ++f) {
        const int x = 72 * (c % 4) + 24 * f, y = 128 * (c / 4) + 32 * d;
        ASSERT_GT(InkPixels(a, x, y, 24, 32), 150) << c << " " << d << " " << f;
        ASSERT_LT(InkPixels(a, x, y, 24, 32), 24 * 32) << "a figure, not a block";
      }
  EXPECT_FALSE(SameArea(a, 0, 64, b, 0, 64, 24, 32)) << "two sheets, two figures";
  std::set<std::tuple<int, int, int>> colours;
  for (int c = 0; c < 8; ++c) {
    const TMean m = MeanColour(a, 72 * (c % 4) + 24, 128 * (c / 4) + 64, 24, 32);
    colours.insert({int(m.R), int(m.G), int(m.B)});
  }
  EXPECT_EQ(colours.size(), 8u) << "the people of one sheet can be told apart";
  EXPECT_FALSE(SameArea(a, 0, 64, a, 24, 64, 24, 32)) << "walking frames differ";
  EXPECT_FALSE(SameArea(a, 24, 0, a, 24, 64, 24, 32)) << "up and down differ";

  // Faces and battlers: the face size, and the 48 x 48 battler cells.
  const TGlintBitmap faces = Draw(source, "FaceSet", "Faces"),
                     battler = Draw(source, "BattleCharSet", "Hero1");
  EXPECT_EQ(faces.Width, 192);
  EXPECT_EQ(faces.Height, 192);
  EXPECT_GT(InkPixels(faces, 48, 48, 48, 48), 48 * 48 / 2);
  EXPECT_EQ(battler.Width, 144);
  EXPECT_EQ(battler.Height % 48, 0);
  EXPECT_GT(InkPixels(battler, 0, 0, 48, 48), 150);
}

// An actor's face and battler wear the colours of the actor's walking figure; the rows
// of a battler sheet show the poses its battler animation gives them.
TEST(StandIn, ActorsKeepTheirColours) {
  TLcfDataBase db;
  TLcfPlayerItem& actor = *db.Actors.GetOrCreate(1);
  actor.CharsetName = "Hero";
  actor.CharsetIndex = 2;
  actor.FaceName = "HeroFace";
  actor.FaceIndex = 5;
  actor.BattlerAnimation = 1;
  TLcfAnimation2Item& animation = *db.BattlerAnimations.GetOrCreate(1);
  for (int p = 0; p < 12; ++p) {
    animation.Poses.ItemAt(size_t(p))->FileName = "HeroBattle";
    animation.Poses.ItemAt(size_t(p))->Row = 11 - p;  // the rows upside down
  }
  const StandIns::TSource source{&db, "", 1252}, bare;
  const TGlintBitmap withActor = Draw(source, "FaceSet", "HeroFace"),
                     alone = Draw(bare, "FaceSet", "HeroFace");
  EXPECT_FALSE(SameArea(withActor, 48, 48, alone, 48, 48, 48, 48));
  EXPECT_TRUE(SameArea(withActor, 0, 0, alone, 0, 0, 48, 48)) << "faces no actor uses keep their own look";
  const TGlintBitmap battler = Draw(source, "BattleCharSet", "HeroBattle");
  // Row 6 holds pose 5 (hurt), row 5 pose 6 (fallen): a figure lying down is wider than high.
  auto inkRows = [&](int row) {
    int top = 48, bottom = -1;
    for (int y = 0; y < 48; ++y)
      if (InkPixels(battler, 0, 48 * row + y, 48, 1)) top = std::min(top, y), bottom = y;
    return bottom - top + 1;
  };
  EXPECT_LT(inkRows(5), 26);
  EXPECT_GT(inkRows(6), inkRows(5) + 4);
}

// Monsters differ by name in shape or colour; every one is a figure on a clear ground
// of a monster picture's size.
TEST(StandIn, MonstersDifferByName) {
  const StandIns::TSource source;
  std::vector<TGlintBitmap> monsters;
  for (const char* name : {"Slime", "Bat", "Wolf", "Goblin", "Ghost", "Dragon", "Xyzzy", "Plugh"}) {
    monsters.push_back(Draw(source, "Monster", name));
    const TGlintBitmap& m = monsters.back();
    EXPECT_GE(m.Width, 48) << name;
    EXPECT_LE(m.Width, 160) << name;
    EXPECT_LE(m.Height, 160) << name;
    EXPECT_EQ(m.Row(0)[0], 0) << name << ": a clear corner";
    EXPECT_GT(InkPixels(m, 0, 0, m.Width, m.Height), m.Width * m.Height / 5) << name;
  }
  for (size_t i = 0; i < monsters.size(); ++i)
    for (size_t j = i + 1; j < monsters.size(); ++j) {
      const TGlintBitmap &a = monsters[i], &b = monsters[j];
      const bool same =
          a.Width == b.Width && a.Height == b.Height && SameArea(a, 0, 0, b, 0, 0, a.Width, a.Height);
      EXPECT_FALSE(same) << i << " and " << j;
    }
}

// Backgrounds, panoramas, animation sheets and the title fill their size; the title
// shows the game's title.
TEST(StandIn, ScenesFillTheirSize) {
  const StandIns::TSource source{nullptr, "Moon Quest", 1252};
  for (const char* folder : {"Backdrop", "Panorama", "Title", "GameOver"}) {
    const TGlintBitmap picture = Draw(source, folder, "Grassland");
    EXPECT_EQ(picture.Width, 320) << folder;
    EXPECT_EQ(picture.Height, 240) << folder;
    EXPECT_EQ(InkPixels(picture, 0, 0, 320, 240), 320 * 240) << folder << ": no hole";
  }
  const TMean sea = MeanColour(Draw(source, "Backdrop", "Sea"), 0, 200, 320, 40),
              cave = MeanColour(Draw(source, "Backdrop", "Cave"), 0, 200, 320, 40);
  EXPECT_GT(sea.B, sea.R + 40);
  EXPECT_GT(sea.Distance(cave), 100);
  // The title's text: another title, another picture where the text stands.
  const TGlintBitmap a = Draw(source, "Title", "Title"),
                     b = Draw({nullptr, "Sun Quest", 1252}, "Title", "Title");
  EXPECT_FALSE(SameArea(a, 40, 60, b, 40, 60, 240, 40));
  for (const auto& [folder, cell] : {std::pair{"Battle", 96}, {"Battle2", 128}}) {
    const TGlintBitmap sheet = Draw(source, folder, "Fire1");
    EXPECT_EQ(sheet.Width, 5 * cell) << folder;
    EXPECT_GT(InkPixels(sheet, 2 * cell, 0, cell, cell), 200) << folder;
    EXPECT_FALSE(SameArea(sheet, 0, 0, sheet, cell, 0, cell, cell)) << folder << ": the burst moves";
  }
  TGlintBitmap none;
  EXPECT_FALSE(StandIns::DrawPicture(source, "Picture", "Moon", none));
  EXPECT_FALSE(StandIns::DrawPicture(source, "System", "Skin", none));
}

// Sounds by the words of their name, or by their part in the system record: never
// silent, never more than a second.
TEST(StandIn, SoundsByFamily) {
  TLcfDataBase db;
  db.System.CursorSound.Name = "Bleep";
  const StandIns::TSource source{&db, "", 1252};
  for (const char* name : {"Cursor1", "Bleep", "Fire2", "IceBlast", "Thunder", "Heal", "Sword", "evil-laugh",
                           "Whatever", "Wind", "Earthquake", "Water"}) {
    const auto wave = StandIns::MakeSound(source, name);
    ASSERT_TRUE(wave) << name;
    ASSERT_GT(wave->SampleRate, 0);
    EXPECT_LE(wave->Frames(), size_t(wave->SampleRate)) << name;
    int peak = 0;
    for (int16_t s : wave->Samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 3000) << name;
  }
  // The system record's cursor sound is the cursor tick, whatever its name.
  EXPECT_EQ(StandIns::MakeSound(source, "BLEEP")->Samples,
            Synth::FamilySound(Synth::TFamily::Cursor).Render());
  EXPECT_EQ(StandIns::MakeSound(source, "Fire2")->Samples, Synth::FamilySound(Synth::TFamily::Fire).Render());
  EXPECT_EQ(StandIns::MakeSound(source, "Dice")->Samples,
            Synth::FamilySound(Synth::TFamily::Neutral).Render())
      << "no ice in a dice";
}

// The running game's assets: a missing picture gets its stand-in (made once per folder
// and name) and a warning; a game without its package gets one notice for all; with
// ShowMissing the plain checkerboard and silence come back.
TEST(StandIn, GameAssetsDrawStandInsOnce) {
  TAssetLookup lookup("/nonexistent-game-folder/");
  std::ostringstream out;
  TGameAssets assets(lookup, out);
  TGlintSheet sheet;
  sheet.AutoSize = true;
  EXPECT_FALSE(assets.LoadPicture(sheet, "Monster", "Slime", TStandIn::Nothing));
  EXPECT_GT(sheet.Width, 0);
  const std::vector<uint8_t> first = sheet.Pixels;
  EXPECT_FALSE(assets.LoadPicture(sheet, "MONSTER", "slime", TStandIn::Nothing));
  EXPECT_EQ(sheet.Pixels, first);
  EXPECT_EQ(assets.StandIns(StandIns::TKind::Monster), 1);
  EXPECT_TRUE(assets.StandInSound("Cursor"));
  EXPECT_EQ(
      out.str(),
      "tassel: warning: Monster/Slime: not found in the game folder or the shared package; a stand-in is "
      "drawn\n");

  out.str("");
  assets.PackageMissing = true;
  assets.LoadPicture(sheet, "CharSet", "Hero", TStandIn::Nothing);
  assets.FindFile("Fire", "Sound", TAssetKind::Sound);
  EXPECT_EQ(out.str(), PackageMissingNotice);

  assets.ShowMissing = true;
  sheet.FreePixels();
  assets.LoadPicture(sheet, "ChipSet", "Town", TStandIn::Placeholder);
  ASSERT_EQ(sheet.Width, 320);
  EXPECT_NE(sheet.ScanLine(0)[0], sheet.ScanLine(0)[8]) << "the checkerboard";
  sheet.FreePixels();
  assets.LoadPicture(sheet, "Monster", "Bat", TStandIn::Nothing);
  EXPECT_EQ(sheet.Width, 0);
  EXPECT_FALSE(assets.StandInSound("Fire"));
}
