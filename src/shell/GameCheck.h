#pragma once
// tassel --check: a compatibility report on a game folder for players and authors.
// Each part of the game is checked by its own step, which writes a section and
// counts what it checked, what failed and what only works by ignoring case; the
// report ends with a one-line summary.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"

#include "base/AssetLookup.h"

class TGameCheck {
 public:
  TGameCheck(std::string gameFolder, std::ostream& out);

  // The shared package: found, or needed and missing (a failure).
  void CheckPackage();
  // The code page of the game's text and where it came from (commandLine: --encoding,
  // 0 for none). Asset names are then also looked up in that page.
  void CheckCodePage(int commandLineCodePage);
  // Every picture file under the picture folders loads into a sheet.
  void CheckPictures();
  // Every asset the game's data names (database, map tree, maps, event scripts) is in
  // the game folder or the package, and the music, sounds and package pictures among
  // them can be played or shown.
  void CheckNamedAssets();
  // The event commands of every script (common events, troops, maps) that Tassel does
  // not carry out yet, by code, with how often and where first each is used.
  void CheckCommands();

  // Writes the summary line; the exit status: 0 when nothing failed, else 1.
  int Finish();

  // Counters the steps add to.
  int Checked = 0;
  int Failed = 0;
  int CaseOnly = 0;

 private:
  // The game's data, read once for the steps that look into it.
  struct TGameData {
    bool Loaded = false;
    std::string Error;  // the database or the map tree cannot be read
    TLcfDataBase DataBase;
    TLcfMapTree MapTree;
    std::vector<std::pair<int32_t, std::unique_ptr<TLcfMap>>> Maps;  // by map ID, those that load
    std::vector<std::string> MapProblems;                            // "Map0002.lmu (map 2): no such file"
  };
  TGameData& GameData();

  void Section(const std::string& title);

  std::string FGameFolder;
  TAssetLookup FLookup;  // the game folder (a "Pakset" folder in it counts) and its code page
  std::ostream& FOut;
  int FCodePage = 0;  // of the game's text, once CheckCodePage has found it
  bool FFirstSection = true;
  std::unique_ptr<TGameData> FData;
};

// Runs every check on the game folder and returns the exit status.
int RunGameCheck(const std::string& gameFolder, std::ostream& out, int commandLineCodePage = 0);

// File names as the report shows them: UTF-8 as it is, other bytes as \xNN.
std::string PrintableName(const std::string& bytes);
