#pragma once
// The demo game's picture generators, one per family of pictures. Each writes its
// files under `root` in the asset folders the runtime looks in.

#include <string>

#include "ArtCanvas.h"

void MakeChipSets(const std::string& root);
void MakeCharSets(const std::string& root);
void MakeFaces(const std::string& root);
void MakeBattlers(const std::string& root);   // side-view battler sheets
void MakeInterface(const std::string& root);  // window skin, battle interface, title, game over
void MakeBattleArt(const std::string& root);  // monsters, backdrops, animation sheet, battlers
void MakeScenery(const std::string& root);    // panoramas and pictures

// Colours shared by the tiles and the battle backgrounds.
namespace Colours {
constexpr TRgb Grass = Rgb(92, 168, 72), GrassDark = Rgb(64, 132, 56), GrassLight = Rgb(136, 200, 92);
constexpr TRgb Soil = Rgb(164, 122, 78), SoilDark = Rgb(122, 88, 56), SoilLight = Rgb(196, 160, 108);
constexpr TRgb Sand = Rgb(232, 212, 152), SandDark = Rgb(198, 174, 116);
constexpr TRgb Water = Rgb(56, 128, 216), WaterLight = Rgb(140, 196, 248), WaterDark = Rgb(40, 96, 180);
constexpr TRgb Deep = Rgb(30, 64, 150), DeepLight = Rgb(72, 120, 200);
constexpr TRgb Stone = Rgb(150, 150, 160), StoneDark = Rgb(96, 96, 110), StoneLight = Rgb(196, 196, 204);
constexpr TRgb Rock = Rgb(108, 92, 84), RockDark = Rgb(70, 58, 54), RockLight = Rgb(148, 128, 112);
constexpr TRgb Wood = Rgb(168, 112, 60), WoodDark = Rgb(118, 74, 38), WoodLight = Rgb(204, 150, 92);
constexpr TRgb Leaf = Rgb(48, 120, 56), LeafDark = Rgb(28, 80, 40), LeafLight = Rgb(88, 160, 72);
constexpr TRgb Ink = Rgb(24, 20, 28);
constexpr TRgb Sky = Rgb(120, 176, 240), SkyLight = Rgb(200, 228, 252);
}  // namespace Colours
