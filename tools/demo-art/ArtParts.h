#pragma once
// The demo game's picture generators, one per family of pictures. Each writes its
// files under `root` in the asset folders the runtime looks in.

#include <string>

#include "ArtCanvas.h"
#include "resources/GR_ArtBattle.h"
#include "resources/GR_ArtFigures.h"
#include "resources/GR_ArtTerrain.h"

void MakeChipSets(const std::string& root);
void MakeCharSets(const std::string& root);
void MakeFaces(const std::string& root);
void MakeBattlers(const std::string& root);   // side-view battler sheets
void MakeInterface(const std::string& root);  // window skin, battle interface, title, game over
void MakeBattleArt(const std::string& root);  // monsters, backdrops, animation sheet, battlers
void MakeScenery(const std::string& root);    // panoramas and pictures
