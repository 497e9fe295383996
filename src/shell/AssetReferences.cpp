/*
 * Collects every asset name the game's data refers to into List, each entry holding the folder,
 * the kind, the raw name and a readable location. AddDataBase walks the database tables and the
 * system record, AddMapTree the map tree nodes and AddMap one map's panorama and event pages. The
 * troops, the common events and the map pages all reach AddScript, which also decodes
 * set-move-route commands and hands them to AddMoveRoute. Every entry goes through Add, which
 * drops empty names and, for music and sound, the Off marker. Entries are appended in walk order,
 * and a name used in several places is listed once per place.
 */
#include "shell/AssetReferences.h"

#include <exception>

#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"

namespace {

// For music and sound, a name equal to this marker is skipped by Add rather than reported as an
// asset; picture names are never compared with it.
const char* const Off = "(OFF)";

std::string Id(const char* table, int32_t id) {
  return std::string(table) + " " + std::to_string(id);
}

// Event commands that name an asset in their text, and the folder it is in.
struct TNamingCommand {
  // Compared with the script line's Code; on a match, Folder and Kind go into the reference
  // unchanged and the line's Text is the name.
  int32_t Code;
  const char* Folder;
  TAssetKind Kind;
};
// The codes are all distinct, so this table adds at most one reference per script line; the battle
// command is handled apart because its text names a background only when a parameter says so.
constexpr TNamingCommand NamingCommands[] = {
    {10130, "FaceSet", TAssetKind::Picture},   // face of the message window
    {10630, "CharSet", TAssetKind::Picture},   // actor graphic
    {10640, "FaceSet", TAssetKind::Picture},   // actor face
    {10650, "CharSet", TAssetKind::Picture},   // vehicle graphic
    {10660, "Music", TAssetKind::Music},       // system music
    {10670, "Sound", TAssetKind::Sound},       // system sound
    {10680, "System", TAssetKind::Picture},    // system graphic
    {11110, "Picture", TAssetKind::Picture},   // show picture
    {11510, "Music", TAssetKind::Music},       // play music
    {11550, "Sound", TAssetKind::Sound},       // play sound
    {11560, "Movie", TAssetKind::Movie},       // play movie
    {11720, "Panorama", TAssetKind::Picture},  // change panorama
    {13210, "Backdrop", TAssetKind::Picture},  // battle background
};
// The move-route command carries its route in parameters rather than text, so it is decoded in
// AddScript instead of matched in the table.
constexpr int32_t BattleCommand = 10710, SetMoveRouteCommand = 11330;

}  // namespace

void TAssetReferences::Add(const char* folder, TAssetKind kind, const std::string& name,
                           const std::string& where) {
  // An empty name refers to no file, so nothing is listed for it, whatever the kind.
  if (name.empty()) return;
  if ((kind == TAssetKind::Music || kind == TAssetKind::Sound) && name == Off) return;
  List.push_back({folder, kind, name, where});
}

void TAssetReferences::AddMusic(const TLcfMusic& music, const std::string& where) {
  Add("Music", TAssetKind::Music, music.Name, where);
}

void TAssetReferences::AddSound(const TLcfSound& sound, const std::string& where) {
  Add("Sound", TAssetKind::Sound, sound.Name, where);
}

void TAssetReferences::AddMoveRoute(const std::vector<TLcfMoveRouteItem>& commands,
                                    const std::string& where) {
  // Only graphic changes (a CharSet picture) and sounds name assets; every other route command is
  // passed over, and all entries share the one location given.
  for (const TLcfMoveRouteItem& command : commands) {
    if (command.Code == TLcfMoveRouteItem::mcChangeGraphic) AddPicture("CharSet", command.GraphicName, where);
    if (command.Code == TLcfMoveRouteItem::mcPlaySound)
      Add("Sound", TAssetKind::Sound, command.SoundName, where);
  }
}

void TAssetReferences::AddScript(const TLcfEventScriptList& script, const std::string& where) {
  for (size_t i = 0; i < script.Count(); ++i) {
    const TLcfEventScriptLine& line = *script.LineAt(i);
    const std::string at = where + ", line " + std::to_string(i + 1);
    for (const TNamingCommand& command : NamingCommands)
      if (line.Code == command.Code) Add(command.Folder, command.Kind, line.Text, at);
    // A battle with a background of its own (p2 = 1) names it.
    if (line.Code == BattleCommand && line.Param(2) == 1) AddPicture("Backdrop", line.Text, at);
    if (line.Code == SetMoveRouteCommand) {
      // The route's command data are the parameters from p4 on, a byte each.
      std::string bytes;
      // Each parameter from index 4 on is narrowed to one char, so a line with 10 parameters gives
      // a 6-byte route and one with 4 or fewer an empty buffer.
      for (int p = 4; p < line.ParamCount(); ++p) bytes.push_back(static_cast<char>(line.Param(p)));
      TLcfMoveRoute route;
      // Decoding is guarded because SetData can fail by throwing; when it does, references this
      // line already added through the table stay, and only the route's entries are dropped.
      try {
        route.SetData(bytes.data(), bytes.size());
      } catch (const std::exception&) {
        continue;  // a route cut off names nothing that can be trusted
      }
      AddMoveRoute(route.Commands, at + " (move route)");
    }
  }
}

// Walks actors, skills, monsters, troops, terrains, animations, chipsets, battler animations and
// common events in that order, then the system record, so List follows that order.
void TAssetReferences::AddDataBase(const TLcfDataBase& db) {
  for (size_t i = 0; i < db.Actors.Count(); ++i) {
    const auto& actor = *db.Actors.ItemAt(i);
    AddPicture("CharSet", actor.CharsetName, Id("actor", actor.ID) + " (character set)");
    AddPicture("FaceSet", actor.FaceName, Id("actor", actor.ID) + " (face)");
  }
  for (size_t i = 0; i < db.Skills.Count(); ++i) {
    const auto& skill = *db.Skills.ItemAt(i);
    AddSound(skill.Sound, Id("skill", skill.ID) + " (sound)");
  }
  for (size_t i = 0; i < db.Monsters.Count(); ++i) {
    const auto& monster = *db.Monsters.ItemAt(i);
    AddPicture("Monster", monster.FileName, Id("monster", monster.ID));
  }
  for (size_t i = 0; i < db.Troops.Count(); ++i) {
    const auto& troop = *db.Troops.ItemAt(i);
    for (size_t p = 0; p < troop.Pages.Count(); ++p)
      AddScript(troop.Pages.ItemAt(p)->Script,
                Id("troop", troop.ID) + ", page " + std::to_string(troop.Pages.ItemAt(p)->ID));
  }
  for (size_t i = 0; i < db.Terrains.Count(); ++i) {
    const auto& terrain = *db.Terrains.ItemAt(i);
    const std::string where = Id("terrain", terrain.ID);
    // Type 1 scrolls two frame pictures; the others show the background picture.
    if (terrain.BackgroundType == 1) {
      // Frame2Name counts only when the second frame is shown; any background type other than 1
      // lists BackdropName instead of either frame.
      AddPicture("Frame", terrain.Frame1Name, where + " (first background frame)");
      if (terrain.Frame2Shown) AddPicture("Frame", terrain.Frame2Name, where + " (second background frame)");
    } else {
      AddPicture("Backdrop", terrain.BackdropName, where + " (battle background)");
    }
    AddSound(terrain.FootstepSound, where + " (footstep sound)");
  }
  for (size_t i = 0; i < db.Animations.Count(); ++i) {
    const auto& animation = *db.Animations.ItemAt(i);
    const std::string where = Id("animation", animation.ID);
    // Large animations take their sheet from Battle2, others from Battle; each timing's sound is
    // labelled with that timing's frame number.
    AddPicture(animation.Large ? "Battle2" : "Battle", animation.FileName, where);
    for (size_t t = 0; t < animation.Timings.Count(); ++t)
      AddSound(animation.Timings.ItemAt(t)->Sound,
               where + ", frame " + std::to_string(animation.Timings.ItemAt(t)->Frame) + " (sound)");
  }
  for (size_t i = 0; i < db.ChipSets.Count(); ++i) {
    const auto& chipset = *db.ChipSets.ItemAt(i);
    AddPicture("ChipSet", chipset.GraphicName, Id("chipset", chipset.ID));
  }
  for (size_t i = 0; i < db.BattlerAnimations.Count(); ++i) {
    const auto& battler = *db.BattlerAnimations.ItemAt(i);
    const std::string where = Id("battler animation", battler.ID);
    for (size_t p = 0; p < battler.Poses.Count(); ++p) {
      const auto& pose = *battler.Poses.ItemAt(p);
      // Poses drawn as an animation name no BattleCharSet file, so only the other poses add a
      // picture.
      if (!pose.AsAnimation)
        AddPicture("BattleCharSet", pose.FileName, where + ", pose " + std::to_string(pose.ID));
    }
    for (size_t w = 0; w < battler.Weapons.Count(); ++w) {
      const auto& weapon = *battler.Weapons.ItemAt(w);
      AddPicture("BattleWeapon", weapon.FileName, where + ", weapon " + std::to_string(weapon.ID));
    }
  }
  for (size_t i = 0; i < db.CommonEvents.Count(); ++i) {
    const auto& event = *db.CommonEvents.ItemAt(i);
    AddScript(event.Script, Id("common event", event.ID));
  }

  const TLcfSystem& s = db.System;
  AddPicture("CharSet", s.BoatName, "system (boat)");
  AddPicture("CharSet", s.ShipName, "system (ship)");
  AddPicture("CharSet", s.AirshipName, "system (airship)");
  AddPicture("Title", s.TitleName, "system (title)");
  AddPicture("GameOver", s.GameOverName, "system (game over)");
  AddPicture("System", s.SystemName, "system (window skin)");
  AddPicture("System2", s.System2Name, "system (battle interface)");
  // The screen frame picture counts only when FrameWholeScreen is set; the other system pictures
  // are listed whenever their names are non-empty.
  if (s.FrameWholeScreen) AddPicture("Frame", s.FrameName, "system (screen frame)");
  AddPicture("Backdrop", s.BattleTestBackdrop, "system (battle test background)");
  // Pairs of record and label keep the location text beside each field, e.g. TitleMusic is listed
  // at "system (title music)".
  const std::pair<const TLcfMusic*, const char*> music[] = {
      {&s.TitleMusic, "title"},     {&s.BattleMusic, "battle"},     {&s.VictoryMusic, "victory"},
      {&s.InnMusic, "inn"},         {&s.BoatMusic, "boat"},         {&s.ShipMusic, "ship"},
      {&s.AirshipMusic, "airship"}, {&s.GameOverMusic, "game over"}};
  for (const auto& [record, what] : music) AddMusic(*record, std::string("system (") + what + " music)");
  const std::pair<const TLcfSound*, const char*> sounds[] = {{&s.CursorSound, "cursor"},
                                                             {&s.DecisionSound, "decision"},
                                                             {&s.CancelSound, "cancel"},
                                                             {&s.BuzzerSound, "buzzer"},
                                                             {&s.BattleStartSound, "battle start"},
                                                             {&s.EscapeSound, "escape"},
                                                             {&s.EnemyAttackSound, "monster attack"},
                                                             {&s.EnemyDamagedSound, "monster damaged"},
                                                             {&s.ActorDamagedSound, "actor damaged"},
                                                             {&s.DodgeSound, "evasion"},
                                                             {&s.EnemyDefeatedSound, "monster defeated"},
                                                             {&s.ItemUsedSound, "item used"}};
  for (const auto& [record, what] : sounds) AddSound(*record, std::string("system (") + what + " sound)");
}

void TAssetReferences::AddMapTree(const TLcfMapTree& tree) {
  for (size_t i = 0; i < tree.Count(); ++i) {
    const auto& node = *tree.ItemAt(i);
    // Each node is labelled as an area or a map by its kind, e.g. "map tree, map 7 (music)".
    const std::string where =
        "map tree, " + Id(node.NodeKind == TLcfMapTreeItem::nkArea ? "area" : "map", node.ID);
    // A node's music is listed only when it plays music of its own, and its BackdropName only when
    // BackdropType is 2.
    if (node.MusicType == TLcfMapTreeItem::msOwn) AddMusic(node.Music, where + " (music)");
    if (node.BackdropType == 2) AddPicture("Backdrop", node.BackdropName, where + " (battle background)");
  }
}

void TAssetReferences::AddMap(int32_t mapId, const TLcfMap& map) {
  const std::string where = Id("map", mapId);
  if (map.PanoramaUsed) AddPicture("Panorama", map.PanoramaName, where + " (panorama)");
  for (size_t e = 0; e < map.Events.Count(); ++e) {
    const auto& event = *map.Events.ItemAt(e);
    for (size_t p = 0; p < event.Pages.Count(); ++p) {
      const auto& page = *event.Pages.ItemAt(p);
      // Each event page adds its graphic, its own move route and its script, all under a location
      // such as "map 12, event 4, page 1".
      const std::string at = where + ", " + Id("event", event.ID) + ", page " + std::to_string(page.ID);
      AddPicture("CharSet", page.CharsetName, at + " (graphic)");
      AddMoveRoute(page.MoveRoute.Commands, at + " (move route)");
      AddScript(page.Script, at);
    }
  }
}
