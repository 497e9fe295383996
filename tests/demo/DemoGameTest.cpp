// The bundled demo game: its data files load, every event script is well formed, and
// every asset its data names is found in the demo folder by the asset lookup and read
// by the player's own readers (pictures into sheets, songs by the sequencer's reader,
// sounds by the wave decoder), in the sizes the drawing code cuts them by.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>

#include "audio/MidiPlay.h"
#include "audio/WavePlayer.h"
#include "base/AssetLookup.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "graphics/GlintSheet.h"
#include "shell/MapSnapshot.h"

namespace fs = std::filesystem;

namespace {

fs::path DemoFolder() {
  return fs::path(TASSEL_BINARY_DIR) / "games" / "demo";
}

enum class TKind { Picture, Music, Sound };

struct TAssetUse {
  std::string Folder, Name, Where;
  TKind Kind;
  // The row of frames (BattleCharSet, BattleWeapon) or the highest animation cell number
  // (Battle, Battle2) that the data needs from the picture; -1 when it names none.
  int Needs = -1;
};

// Demo data files exist only where the data tool was built with the demo.
bool HaveDemoData() {
#ifdef TASSEL_DEMO_DATA
  return true;
#else
  return false;
#endif
}

template <class TList, class TFunction>
void ForEach(const TList& list, TFunction function) {
  for (size_t i = 0; i < list.Count(); ++i) function(*list.ItemAt(i));
}

void CheckScript(const TLcfEventScriptList& script, const std::string& where) {
  // Lines that open a block one level deeper.
  static const std::set<int32_t> kOpeners = {12010, 22010, 20140, 20141, 20710, 20711,
                                             20712, 20720, 20721, 20730, 20731, 12210};
  ASSERT_GT(script.Count(), 0u) << where;
  const auto& last = *script.LineAt(script.Count() - 1);
  EXPECT_EQ(last.Code, 0) << where << ": the script does not end with the end line";
  EXPECT_EQ(last.Indent, 0) << where;
  for (size_t i = 0; i < script.Count(); ++i) {
    const auto& line = *script.LineAt(i);
    ASSERT_GE(line.Indent, 0) << where << " line " << i;
    if (i == 0) {
      EXPECT_EQ(line.Indent, 0) << where;
      continue;
    }
    const auto& previous = *script.LineAt(i - 1);
    if (line.Indent > previous.Indent) {
      EXPECT_EQ(line.Indent, previous.Indent + 1) << where << " line " << i;
      EXPECT_TRUE(kOpeners.count(previous.Code))
          << where << " line " << i << ": code " << previous.Code << " opens no block";
    }
    if (previous.Code == 10) {
      EXPECT_EQ(line.Indent, previous.Indent - 1) << where << " line " << i;
    }
  }
}

void CollectScriptAssets(const TLcfEventScriptList& script, const std::string& where,
                         std::vector<TAssetUse>& uses) {
  for (const auto& line : script.Lines) {
    if (line.Code == 10130 && !line.Text.empty())
      uses.push_back({"FaceSet", line.Text, where, TKind::Picture});
    if (line.Code == 11510) uses.push_back({"Music", line.Text, where, TKind::Music});
    if (line.Code == 11550 && line.Text != "(OFF)") uses.push_back({"Sound", line.Text, where, TKind::Sound});
  }
}

// What the database, the map tree and the maps name, and the maps themselves.
struct TDemo {
  TLcfDataBase Database;
  TLcfMapTree Tree;
  std::map<int32_t, std::unique_ptr<TLcfMap>> Maps;
  std::vector<TAssetUse> Uses;
};

void LoadDemo(TDemo& demo) {
  fs::path folder = DemoFolder();
  demo.Database.LoadFromFile((folder / "Tassel.ldb").string());
  demo.Tree.LoadFromFile((folder / "Tassel.lmt").string());
  for (size_t i = 0; i < demo.Tree.Count(); ++i) {
    const auto* node = demo.Tree.ItemAt(i);
    if (node->NodeKind != TLcfMapTreeItem::nkMap) continue;
    auto map = std::make_unique<TLcfMap>();
    map->LoadMap(folder.string() + "/", node->ID);
    demo.Maps[node->ID] = std::move(map);
  }
}

void CollectAssets(TDemo& demo) {
  auto& uses = demo.Uses;
  const auto& system = demo.Database.System;
  for (auto [folder, name] : {std::pair{"Title", system.TitleName},
                              {"GameOver", system.GameOverName},
                              {"System", system.SystemName},
                              {"System2", system.System2Name},
                              {"CharSet", system.BoatName},
                              {"CharSet", system.ShipName},
                              {"CharSet", system.AirshipName},
                              {"Backdrop", system.BattleTestBackdrop}})
    uses.push_back({folder, name, "system", TKind::Picture});
  for (const TLcfMusic* music :
       {&system.TitleMusic, &system.BattleMusic, &system.VictoryMusic, &system.InnMusic, &system.BoatMusic,
        &system.ShipMusic, &system.AirshipMusic, &system.GameOverMusic})
    uses.push_back({"Music", music->Name, "system music", TKind::Music});
  for (const TLcfSound* sound :
       {&system.CursorSound, &system.DecisionSound, &system.CancelSound, &system.BuzzerSound,
        &system.BattleStartSound, &system.EscapeSound, &system.EnemyAttackSound, &system.EnemyDamagedSound,
        &system.ActorDamagedSound, &system.DodgeSound, &system.EnemyDefeatedSound, &system.ItemUsedSound})
    uses.push_back({"Sound", sound->Name, "system sound", TKind::Sound});
  for (size_t i = 0; i < demo.Database.CommonEvents.Count(); ++i)
    CollectScriptAssets(demo.Database.CommonEvents.ItemAt(i)->Script, "common event", uses);

  const auto& db = demo.Database;
  auto sound = [&](const TLcfSound& s, const std::string& where) {
    if (!s.Name.empty() && s.Name != "(OFF)") uses.push_back({"Sound", s.Name, where, TKind::Sound});
  };
  auto picture = [&](const char* folder, const std::string& name, const std::string& where, int needs = -1) {
    if (!name.empty()) uses.push_back({folder, name, where, TKind::Picture, needs});
  };
  EXPECT_GT(db.Actors.Count(), 0u);
  ForEach(db.Actors, [&](const TLcfPlayerItem& actor) {
    const std::string where = "actor " + std::to_string(actor.ID);
    picture("CharSet", actor.CharsetName, where);
    picture("FaceSet", actor.FaceName, where);
  });
  EXPECT_GT(db.Monsters.Count(), 0u);
  ForEach(db.Monsters, [&](const TLcfMonsterItem& monster) {
    picture("Monster", monster.FileName, "monster " + std::to_string(monster.ID));
  });
  ForEach(db.Terrains, [&](const TLcfGroundItem& terrain) {
    const std::string where = "terrain " + std::to_string(terrain.ID);
    picture("Backdrop", terrain.BackdropName, where);
    if (terrain.BackgroundType == 1) {
      picture("Frame", terrain.Frame1Name, where);
      if (terrain.Frame2Shown) picture("Frame", terrain.Frame2Name, where);
    }
    sound(terrain.FootstepSound, where);
  });
  ForEach(db.ChipSets, [&](const TLcfChipSetItem& chipSet) {
    picture("ChipSet", chipSet.GraphicName, "chipset " + std::to_string(chipSet.ID));
  });
  ForEach(db.Skills,
          [&](const TLcfSkillItem& skill) { sound(skill.Sound, "skill " + std::to_string(skill.ID)); });
  // Battler poses and weapons: a sheet and the row of frames each takes from it.
  ForEach(db.BattlerAnimations, [&](const TLcfAnimation2Item& battler) {
    const std::string where = "battler animation " + std::to_string(battler.ID);
    ForEach(battler.Poses, [&](const TLcfBattleMyCharacterItem& pose) {
      if (!pose.AsAnimation) picture("BattleCharSet", pose.FileName, where, pose.Row);
    });
    ForEach(battler.Weapons, [&](const TLcfCBAWeaponItem& weapon) {
      picture("BattleWeapon", weapon.FileName, where, weapon.Row);
    });
  });
  // Battle animations: a sheet of 96- or 128-pixel cells, and the sounds of their timings.
  EXPECT_GT(db.Animations.Count(), 0u);
  ForEach(db.Animations, [&](const TLcfAnimationItem& animation) {
    const std::string where = "animation " + std::to_string(animation.ID);
    int highestCell = 0;
    ForEach(animation.Frames, [&](const TLcfAnimationPatternItem& frame) {
      ForEach(frame.Cells,
              [&](const TLcfAnimationCellItem& cell) { highestCell = std::max(highestCell, cell.Cell); });
    });
    picture(animation.Large ? "Battle2" : "Battle", animation.FileName, where, highestCell);
    ForEach(animation.Timings, [&](const TLcfAnimationTimingItem& timing) { sound(timing.Sound, where); });
  });

  for (size_t i = 0; i < demo.Tree.Count(); ++i) {
    const auto* node = demo.Tree.ItemAt(i);
    if (node->MusicType == TLcfMapTreeItem::msOwn)
      uses.push_back({"Music", node->Music.Name, "map tree", TKind::Music});
    if (node->BackdropType == 2) uses.push_back({"Backdrop", node->BackdropName, "map tree", TKind::Picture});
  }
  for (const auto& [id, map] : demo.Maps) {
    std::string where = "map " + std::to_string(id);
    if (map->PanoramaUsed) uses.push_back({"Panorama", map->PanoramaName, where, TKind::Picture});
    for (size_t e = 0; e < map->Events.Count(); ++e) {
      const auto* event = map->Events.ItemAt(e);
      for (size_t p = 0; p < event->Pages.Count(); ++p) {
        const auto* page = event->Pages.ItemAt(p);
        std::string at = where + " event " + std::to_string(event->ID) + " page " + std::to_string(page->ID);
        if (!page->CharsetName.empty()) uses.push_back({"CharSet", page->CharsetName, at, TKind::Picture});
        CollectScriptAssets(page->Script, at, uses);
      }
    }
  }
}

// Does every cell of a grid hold some index 0, so that the sprite is cut out?
bool EveryCellHasTransparency(const TGlintSheet& sheet, int cellWidth, int cellHeight) {
  for (int y = 0; y + cellHeight <= sheet.Height; y += cellHeight)
    for (int x = 0; x + cellWidth <= sheet.Width; x += cellWidth)
      if (sheet.IsRectSolid(TRect{x, y, x + cellWidth, y + cellHeight})) return false;
  return true;
}

// The picture sizes the drawing code relies on, by asset folder.
void CheckPictureShape(const TAssetUse& use, const TGlintSheet& sheet) {
  static const std::map<std::string, std::pair<int, int>> kFixed = {
      {"ChipSet", {480, 256}},  {"CharSet", {288, 256}},  {"FaceSet", {192, 192}},
      {"System", {160, 80}},    {"System2", {80, 96}},    {"Title", {320, 240}},
      {"GameOver", {320, 240}}, {"Backdrop", {320, 240}}, {"Frame", {320, 240}}};
  const int w = sheet.Width, h = sheet.Height;
  if (auto it = kFixed.find(use.Folder); it != kFixed.end()) {
    EXPECT_EQ(w, it->second.first) << "width";
    EXPECT_EQ(h, it->second.second) << "height";
  }
  if (use.Folder == "CharSet") {
    EXPECT_TRUE(EveryCellHasTransparency(sheet, 24, 32)) << "a walking frame has no transparent pixel";
  } else if (use.Folder == "BattleCharSet") {
    EXPECT_EQ(w, 3 * 48) << "a pose is three 48-pixel frames side by side";
    EXPECT_EQ(h % 48, 0);
    EXPECT_GE(h, 48 * (use.Needs + 1)) << "no row " << use.Needs;
    EXPECT_TRUE(EveryCellHasTransparency(sheet, 48, 48)) << "a battler frame has no transparent pixel";
  } else if (use.Folder == "BattleWeapon") {
    EXPECT_EQ(w, 3 * 64) << "a weapon is three 64-pixel frames side by side";
    EXPECT_EQ(h % 64, 0);
    EXPECT_GE(h, 64 * (use.Needs + 1)) << "no row " << use.Needs;
  } else if (use.Folder == "Battle" || use.Folder == "Battle2") {
    const int cell = use.Folder == "Battle" ? 96 : 128;
    EXPECT_EQ(w, 5 * cell) << "five cells a row";
    EXPECT_EQ(h % cell, 0);
    EXPECT_GE(h, cell * (use.Needs / 5 + 1)) << "no cell " << use.Needs;
  } else if (use.Folder == "Monster") {
    EXPECT_GE(std::min(w, h), 16);
    EXPECT_LE(w, 320) << "wider than the screen";
    EXPECT_LE(h, 240) << "taller than the screen";
    EXPECT_FALSE(sheet.IsRectSolid(sheet.GetRect())) << "a monster with no transparent pixel";
  } else if (use.Folder == "Panorama") {
    // A panorama shows through the whole screen: one that does not repeat must cover it.
    EXPECT_GE(w, 320);
    EXPECT_GE(h, 240);
  } else if (use.Folder == "System") {
    // Text is drawn from the colour cells; a cell all of index 0 would draw nothing.
    for (int k = 0; k < 20; ++k) {
      const int x = 16 * (k % 10), y = 48 + 16 * (k / 10);
      EXPECT_FALSE(sheet.IsRectClear(TRect{x + 2, y + 4, x + 14, y + 16})) << "text colour " << k;
    }
  }
}

// The file of one asset use, found by the player's asset lookup and read by the
// player's own readers.
void CheckAsset(const TAssetLookup& lookup, const TAssetUse& use) {
  static const std::map<TKind, TAssetKind> kKind = {{TKind::Picture, TAssetKind::Picture},
                                                    {TKind::Music, TAssetKind::Music},
                                                    {TKind::Sound, TAssetKind::Sound}};
  SCOPED_TRACE(use.Where + ": " + use.Folder + "/" + use.Name);
  ASSERT_FALSE(use.Name.empty());
  auto match = lookup.Locate(use.Name, use.Folder, kKind.at(use.Kind));
  ASSERT_TRUE(match.has_value()) << "not found";
  EXPECT_FALSE(match->InPackage) << "the demo takes nothing from the shared package";
  EXPECT_TRUE(match->ExactCase) << match->Path;
  const std::string& path = match->Path;
  switch (use.Kind) {
    case TKind::Picture: {
      TGlintSheet sheet;
      sheet.AutoSize = true;
      ASSERT_NO_THROW(sheet.LoadFromFile(path, true)) << path;
      CheckPictureShape(use, sheet);
      break;
    }
    case TKind::Music: {
      std::unique_ptr<TMidiSong> song;
      ASSERT_NO_THROW({
        auto bytes = ReadMidiFileBytes(path);
        song = ParseMidiFile(bytes.data(), bytes.size());
      }) << path;
      EXPECT_TRUE(std::any_of(song->Events.begin(), song->Events.end(), [](const TMidiEvent& e) {
        return e.Kind == TMidiEvent::TKind::Short && (e.ShortMsg & 0xF0) == 0x90 && (e.ShortMsg >> 16) > 0;
      })) << "a song without notes";
      break;
    }
    case TKind::Sound: {
      std::shared_ptr<const TWaveData> wave;
      ASSERT_NO_THROW(wave = LoadWaveFile(path)) << path;
      EXPECT_GT(wave->Frames(), 0u);
      break;
    }
  }
}

// The cells of map `mapId` the party can walk to from where the village's exits put it
// there: the lower tile's passage, narrowed by a blocking upper tile (events aside).
std::set<std::pair<int32_t, int32_t>> WalkableFromTheVillage(TDemo& demo, int32_t mapId) {
  const TLcfMap& map = *demo.Maps.at(mapId);
  const auto* chipSet = demo.Database.ChipSets.Find(map.ChipSetID);
  if (!chipSet) return {};
  auto passage = [&](int32_t x, int32_t y) -> int {
    if (x < 0 || y < 0 || x >= map.Width || y >= map.Height) return 0;
    int flags = chipSet->LowerPassageOfTile(map.Lower.TileAt(x, y)) & 0x0F;
    const int32_t upper = map.Upper.TileAt(x, y);
    const int upperFlags = chipSet->UpperPassageOfTile(upper);
    if (upper != 10000 && !(upperFlags & 0x10)) flags &= upperFlags;
    return flags;
  };
  // Bits: 1 down, 2 left, 4 right, 8 up.
  struct TStep {
    int Dx, Dy, Out, In;
  };
  static const TStep kSteps[] = {{0, 1, 1, 8}, {-1, 0, 2, 4}, {1, 0, 4, 2}, {0, -1, 8, 1}};
  std::vector<std::pair<int32_t, int32_t>> queue;
  std::set<std::pair<int32_t, int32_t>> seen;
  for (size_t e = 0; e < demo.Maps.at(1)->Events.Count(); ++e)
    ForEach(demo.Maps.at(1)->Events.ItemAt(e)->Pages, [&](const TLcfEventPageItem& page) {
      for (const auto& line : page.Script.Lines)
        if (line.Code == 10810 && line.Param(0) == mapId &&
            seen.insert({line.Param(1), line.Param(2)}).second)
          queue.push_back({line.Param(1), line.Param(2)});
    });
  for (size_t i = 0; i < queue.size(); ++i) {
    auto [x, y] = queue[i];
    for (const TStep& step : kSteps) {
      const int32_t nx = x + step.Dx, ny = y + step.Dy;
      if ((passage(x, y) & step.Out) && (passage(nx, ny) & step.In) && seen.insert({nx, ny}).second)
        queue.push_back({nx, ny});
    }
  }
  return seen;
}

}  // namespace

TEST(DemoGame, DataFilesLoadAndScriptsAreWellFormed) {
  if (!HaveDemoData()) GTEST_SKIP() << "the demo's data files are built with tassel-lcf";
  TDemo demo;
  ASSERT_NO_THROW(LoadDemo(demo));
  EXPECT_GE(demo.Maps.size(), 3u);
  EXPECT_EQ(demo.Database.System.PartyCount, 4);
  // Start positions lie on maps of the tree, inside them.
  for (int vehicle = 0; vehicle < 4; ++vehicle) {
    SCOPED_TRACE(vehicle);
    int32_t mapId = demo.Tree.Origins.StartMap(vehicle);
    ASSERT_TRUE(demo.Maps.count(mapId));
    const auto& map = *demo.Maps[mapId];
    EXPECT_LT(demo.Tree.Origins.StartX(vehicle), map.Width);
    EXPECT_LT(demo.Tree.Origins.StartY(vehicle), map.Height);
  }
  for (size_t i = 0; i < demo.Database.CommonEvents.Count(); ++i)
    CheckScript(demo.Database.CommonEvents.ItemAt(i)->Script, "common event " + std::to_string(i + 1));
  for (const auto& [id, map] : demo.Maps) {
    EXPECT_EQ(map->Lower.Tiles.size(), static_cast<size_t>(map->Width) * map->Height);
    EXPECT_EQ(map->Upper.Tiles.size(), static_cast<size_t>(map->Width) * map->Height);
    EXPECT_GT(map->Events.Count(), 0u) << "map " << id;
    for (size_t e = 0; e < map->Events.Count(); ++e) {
      const auto* event = map->Events.ItemAt(e);
      EXPECT_LT(event->X, map->Width);
      EXPECT_LT(event->Y, map->Height);
      for (size_t p = 0; p < event->Pages.Count(); ++p) {
        const auto* page = event->Pages.ItemAt(p);
        CheckScript(page->Script, "map " + std::to_string(id) + " event " + std::to_string(event->ID));
        // Teleports go to maps of the tree, inside them.
        for (const auto& line : page->Script.Lines)
          if (line.Code == 10810) {
            ASSERT_TRUE(demo.Maps.count(line.Param(0))) << "teleport to map " << line.Param(0);
            const auto& target = *demo.Maps[line.Param(0)];
            EXPECT_LT(line.Param(1), target.Width);
            EXPECT_LT(line.Param(2), target.Height);
          }
      }
    }
  }
}

TEST(DemoGame, EveryNamedAssetExistsInItsKind) {
  if (!HaveDemoData()) GTEST_SKIP() << "the demo's data files are built with tassel-lcf";
  TDemo demo;
  ASSERT_NO_THROW(LoadDemo(demo));
  CollectAssets(demo);
  EXPECT_GT(demo.Uses.size(), 40u);
  // Each file is checked once, for the most any use needs of it.
  std::map<std::tuple<std::string, std::string, TKind>, TAssetUse> files;
  for (const auto& use : demo.Uses) {
    auto [it, added] = files.try_emplace({use.Folder, use.Name, use.Kind}, use);
    if (!added) it->second.Needs = std::max(it->second.Needs, use.Needs);
  }
  const TAssetLookup lookup(DemoFolder().string());
  for (const auto& [key, use] : files) CheckAsset(lookup, use);
}

// Every map drawn as the field draws it (panorama, both tile layers) finds all its
// pictures and shows a picture, not a blank or a flat fill.
TEST(DemoGame, EveryMapDrawsWithItsPictures) {
  if (!HaveDemoData()) GTEST_SKIP() << "the demo's data files are built with tassel-lcf";
  TDemo demo;
  ASSERT_NO_THROW(LoadDemo(demo));
  for (const auto& [id, map] : demo.Maps) {
    SCOPED_TRACE("map " + std::to_string(id));
    TMapSnapshotRequest request;
    request.MapId = id;
    request.X = map->Width / 2;
    request.Y = map->Height / 2;
    TGlintBoard board(320, 240);
    std::string warnings;
    ASSERT_NO_THROW(DrawMapSnapshot(TAssetLookup(DemoFolder().string()), request, board, warnings));
    EXPECT_EQ(warnings, "");
    std::unordered_set<uint16_t> colours;
    for (int y = 0; y < board.Height(); ++y)
      for (int x = 0; x < board.Width(); ++x) colours.insert(board.Pixel(x, y));
    EXPECT_GE(colours.size(), 24u) << "hardly anything drawn";
  }
}

namespace {

// The sides on which an auto-tile pattern (tile ID mod 50) draws its edge.
enum : int { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };
int EdgeSides(int pattern) {
  static const std::array<int, 47> kSides = [] {
    std::array<int, 47> sides{};
    auto fill = [&](int first, int count, int value) {
      for (int i = first; i < first + count; ++i) sides[i] = value;
    };
    fill(0, 16, 0);
    fill(16, 4, kLeft);
    fill(20, 4, kUp);
    fill(24, 4, kRight);
    fill(28, 4, kDown);
    fill(32, 1, kLeft | kRight);
    fill(33, 1, kUp | kDown);
    fill(34, 2, kUp | kLeft);
    fill(36, 2, kUp | kRight);
    fill(38, 2, kDown | kRight);
    fill(40, 2, kDown | kLeft);
    fill(42, 1, kUp | kLeft | kRight);
    fill(43, 1, kUp | kLeft | kDown);
    fill(44, 1, kLeft | kDown | kRight);
    fill(45, 1, kUp | kRight | kDown);
    fill(46, 1, kUp | kDown | kLeft | kRight);
    return sides;
  }();
  return pattern >= 0 && pattern < 47 ? kSides[pattern] : -1;
}

bool IsWaterTile(int32_t tile) {
  return tile >= 0 && tile < 3000;
}

}  // namespace

// Things set into a stretch of auto-tile (the well in the paved square, the cave mouth in
// the mountains) sit in it: no neighbouring auto-tile draws an edge towards them.
TEST(DemoGame, OpeningsSitInTheAutoTileAroundThem) {
  if (!HaveDemoData()) GTEST_SKIP() << "the demo's data files are built with tassel-lcf";
  TDemo demo;
  ASSERT_NO_THROW(LoadDemo(demo));
  struct TCase {
    int32_t MapId, X, Y;
    const char* What;
  };
  for (const TCase& c : {TCase{1, 14, 8, "the town's well"}, TCase{2, 16, 6, "the cave mouth"}}) {
    SCOPED_TRACE(c.What);
    ASSERT_TRUE(demo.Maps.count(c.MapId));
    const auto& lower = demo.Maps[c.MapId]->Lower;
    ASSERT_GE(lower.TileAt(c.X, c.Y), 5000) << "not a plain tile";
    int autoTiles = 0;
    for (auto [dx, dy, facing] : {std::tuple{0, -1, kDown}, {0, 1, kUp}, {-1, 0, kRight}, {1, 0, kLeft}}) {
      const int32_t tile = lower.TileAt(c.X + dx, c.Y + dy);
      if (tile < 4000 || tile >= 5000) continue;
      ++autoTiles;
      EXPECT_EQ(EdgeSides(tile % 50) & facing, 0) << "an edge at " << c.X + dx << "," << c.Y + dy;
    }
    EXPECT_GE(autoTiles, 3) << "not set into an auto-tile";
  }
}

// Water runs on under the bridges: no water beside a bridge draws a shore towards it.
TEST(DemoGame, WaterRunsUnderTheBridges) {
  if (!HaveDemoData()) GTEST_SKIP() << "the demo's data files are built with tassel-lcf";
  TDemo demo;
  ASSERT_NO_THROW(LoadDemo(demo));
  constexpr int32_t kBridgeAcross = 5011, kBridgeAlong = 5012;
  int bridgesOverWater = 0;
  for (const auto& [id, map] : demo.Maps) {
    const auto& lower = map->Lower;
    for (int32_t y = 0; y < map->Height; ++y)
      for (int32_t x = 0; x < map->Width; ++x) {
        const int32_t tile = lower.TileAt(x, y);
        if (tile != kBridgeAcross && tile != kBridgeAlong) continue;
        bool overWater = false;
        for (auto [dx, dy, facing] :
             {std::tuple{0, -1, kDown}, {0, 1, kUp}, {-1, 0, kRight}, {1, 0, kLeft}}) {
          const int32_t beside = lower.TileAt(x + dx, y + dy);
          if (!IsWaterTile(beside)) continue;
          overWater = true;
          EXPECT_EQ(EdgeSides(beside % 50) & facing, 0)
              << "map " << id << ": a shore at " << x + dx << "," << y + dy << " facing the bridge at " << x
              << "," << y;
        }
        bridgesOverWater += overWater;
      }
  }
  EXPECT_GE(bridgesOverWater, 2) << "the town canal has a bridge";
}

// The harbour: the ship waits at the end of a pier that stands out in the sea, and the
// party walks there from where it enters the fields from the town.
TEST(DemoGame, ThePierLeadsOutToTheShip) {
  if (!HaveDemoData()) GTEST_SKIP() << "the demo's data files are built with tassel-lcf";
  TDemo demo;
  ASSERT_NO_THROW(LoadDemo(demo));
  const auto& origins = demo.Tree.Origins;
  const int32_t mapId = origins.StartMap(TLcfMapStartPosition::vhShip);
  ASSERT_TRUE(demo.Maps.count(mapId));
  const TLcfMap& map = *demo.Maps[mapId];
  const auto* chipSet = demo.Database.ChipSets.Find(map.ChipSetID);
  ASSERT_NE(chipSet, nullptr);
  const int32_t shipX = origins.StartX(TLcfMapStartPosition::vhShip);
  const int32_t shipY = origins.StartY(TLcfMapStartPosition::vhShip);
  const auto* shipGround =
      demo.Database.Terrains.Find(chipSet->TerrainOfTile(map.Lower.TileAt(shipX, shipY)));
  ASSERT_NE(shipGround, nullptr);
  EXPECT_TRUE(shipGround->ShipPass) << "the ship does not start on water it sails";

  const std::set<std::pair<int32_t, int32_t>> seen = WalkableFromTheVillage(demo, mapId);
  ASSERT_GT(seen.size(), 1u) << "no way onto the ship's map";
  // The party boards from a pier cell beside the ship, with the sea on both its flanks.
  struct TStep {
    int Dx, Dy;
  };
  static const TStep kSteps[] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
  bool boarded = false;
  for (const TStep& step : kSteps) {
    const int32_t x = shipX - step.Dx, y = shipY - step.Dy;
    if (!seen.count({x, y})) continue;
    boarded = true;
    SCOPED_TRACE("boarding from " + std::to_string(x) + "," + std::to_string(y));
    EXPECT_TRUE(IsWaterTile(map.Lower.TileAt(x + step.Dy, y + step.Dx)));
    EXPECT_TRUE(IsWaterTile(map.Lower.TileAt(x - step.Dy, y - step.Dx)));
  }
  EXPECT_TRUE(boarded) << "no walkable cell from the town reaches the ship";
}

// The river lost its bridge: from the village the party walks to the lake's landing,
// where the boat waits on water it sails, but the cave mouth beyond is reached only by
// water.
TEST(DemoGame, TheCaveIsReachedByBoat) {
  if (!HaveDemoData()) GTEST_SKIP() << "the demo's data files are built with tassel-lcf";
  TDemo demo;
  ASSERT_NO_THROW(LoadDemo(demo));
  const auto& origins = demo.Tree.Origins;
  const int32_t mapId = origins.StartMap(TLcfMapStartPosition::vhBoat);
  ASSERT_TRUE(demo.Maps.count(mapId));
  const TLcfMap& map = *demo.Maps[mapId];
  const int32_t boatX = origins.StartX(TLcfMapStartPosition::vhBoat),
                boatY = origins.StartY(TLcfMapStartPosition::vhBoat);
  const auto* chipSet = demo.Database.ChipSets.Find(map.ChipSetID);
  ASSERT_NE(chipSet, nullptr);
  const auto* ground = demo.Database.Terrains.Find(chipSet->TerrainOfTile(map.Lower.TileAt(boatX, boatY)));
  ASSERT_NE(ground, nullptr);
  EXPECT_TRUE(ground->BoatPass) << "the boat does not start on water it sails";
  const auto walkable = WalkableFromTheVillage(demo, mapId);
  EXPECT_TRUE(walkable.count({boatX, boatY + 1}) || walkable.count({boatX, boatY - 1}) ||
              walkable.count({boatX - 1, boatY}) || walkable.count({boatX + 1, boatY}))
      << "the landing beside the boat cannot be walked to";
  // The cave mouth: where a teleport into the cave starts from.
  bool found = false;
  for (size_t e = 0; e < map.Events.Count(); ++e) {
    const auto* event = map.Events.ItemAt(e);
    ForEach(event->Pages, [&](const TLcfEventPageItem& page) {
      for (const auto& line : page.Script.Lines)
        if (line.Code == 10810 && line.Param(0) == 3) {
          found = true;
          EXPECT_FALSE(walkable.count({event->X, event->Y + 1})) << "the cave mouth can be walked to";
        }
    });
  }
  EXPECT_TRUE(found) << "no way into the cave";
}
