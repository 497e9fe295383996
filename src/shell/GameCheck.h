#pragma once
// tassel --check: a compatibility report on a game folder for players and authors.
// Each part of the game is checked by its own step, which writes a section and
// counts what it checked, what failed and what only works by ignoring case; the
// report ends with a one-line summary.

#include <ostream>
#include <string>

class TGameCheck {
 public:
  TGameCheck(std::string gameFolder, std::ostream& out);

  // The shared package: found, or needed and missing (a failure).
  void CheckPackage();
  // The code page of the game's text and where it came from (commandLine: --encoding,
  // 0 for none). Makes the folder the one asset lookup searches.
  void CheckCodePage(int commandLineCodePage);
  // Every picture file under the picture folders loads into a sheet.
  void CheckPictures();
  // Every asset the game's data names (database, map tree, maps, event scripts) is in
  // the game folder or the package, and the music, sounds and package pictures among
  // them can be played or shown.
  void CheckNamedAssets();

  // Writes the summary line; the exit status: 0 when nothing failed, else 1.
  int Finish();

  // Counters the steps add to.
  int Checked = 0;
  int Failed = 0;
  int CaseOnly = 0;

 private:
  void Section(const std::string& title);

  std::string FGameFolder;
  std::ostream& FOut;
  int FCodePage = 0;  // of the game's text, once CheckCodePage has found it
  bool FFirstSection = true;
};

// Runs every check on the game folder and returns the exit status.
int RunGameCheck(const std::string& gameFolder, std::ostream& out, int commandLineCodePage = 0);

// File names as the report shows them: UTF-8 as it is, other bytes as \xNN.
std::string PrintableName(const std::string& bytes);
