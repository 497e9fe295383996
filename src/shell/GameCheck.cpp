/*
 * Builds the --check report on a game folder: RunGameCheck runs the package, code page, pictures,
 * named assets and event command steps in that order, then Finish, each step writing its section
 * to the stream and adding to the Checked, Failed and CaseOnly counters. CheckCodePage has to run
 * before CheckNamedAssets, because it installs the lookup's name converter and sets the code page
 * used to show asset names. The database, map tree and maps are read once by GameData and shared
 * by the asset and command steps. Loaders report problems by throwing, and each step turns the
 * exception message into a report line.
 */
#include "shell/GameCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "audio/AudioCheck.h"
#include "base/AssetLookup.h"
#include "base/IniFile.h"
#include "base/TextEncoding.h"
#include "base/TextHelpers.h"
#include "base/UserConfig.h"
#include "database/LD_DataBase.h"
#include "database/LD_Map.h"
#include "database/LD_MapTree.h"
#include "graphics/GlintImage.h"
#include "graphics/GlintMovie.h"
#include "graphics/GlintSheet.h"
#include "interpreter/LGD_Scripter.h"
#include "resources/GR_StandIns.h"
#include "shell/AssetReferences.h"
#include "shell/GameMain.h"

namespace fs = std::filesystem;

namespace {

// The extension comes without its dot and is case-folded before the search, so an upper-case
// extension still counts as a picture.
bool IsPictureExtension(const std::string& extension) {
  const auto& known = AssetExtensions(TAssetKind::Picture);
  return std::find(known.begin(), known.end(), FoldAsciiCase(extension)) != known.end();
}

// Loads a picture as the game does, into a sheet. Answers the error, or "" with a
// note on how a picture of more colours than a palette holds was converted.
std::string LoadProblem(const std::string& path, std::string& conversion) {
  // Any std::exception from the image loader or the sheet becomes the answer; conversion is
  // written only when the bitmap reports a conversion, so callers pass an empty string.
  try {
    TGlintBitmap bitmap;
    LoadImageFile(bitmap, path);
    TGlintSheet sheet;
    sheet.AutoSize = true;
    sheet.LoadFromBitmap(bitmap);
    const TGlintConversion& c = bitmap.Conversion;
    if (c.Converted()) {
      // Example: a quantised true-colour picture with transparency and 300 colours gives "true
      // colour with transparency (300 colours), reduced to 255 colours and dithered".
      conversion = std::string(c.Alpha ? "true colour with transparency" : "true colour") + " (" +
                   std::to_string(c.Colours) + (c.Colours == 1 ? " colour)" : " colours)") +
                   (c.Quantised ? ", reduced to 255 colours and dithered" : ", given an exact palette");
    }
    return "";
  } catch (const std::exception& error) {
    return error.what();
  }
}

}  // namespace

// The string is checked as a whole: when it is valid UTF-8, only control bytes and DEL are
// escaped; otherwise every byte of 0x80 and up is escaped too. Example: the bytes 'A', 0xE9 are
// not valid UTF-8 and come out as A\xE9.
std::string PrintableName(const std::string& bytes) {
  const bool valid = IsValidUtf8(bytes);
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x20 || c == 0x7F || (!valid && c >= 0x80)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// FGameFolder is declared before FLookup, so it is already normalised when the lookup is built
// from it; the report heading is written here, before any step runs.
TGameCheck::TGameCheck(std::string gameFolder, std::ostream& out)
    : FGameFolder(WithBackslash(gameFolder)), FLookup(FGameFolder), FOut(out) {
  FOut << "Tassel compatibility report\n";
  FOut << "Game folder: " << PrintableName(FGameFolder) << "\n";
}

void TGameCheck::Section(const std::string& title) {
  FOut << "\n" << title << "\n";
}

// A package that is found is reported even when the flag makes it unnecessary; only a missing
// package without the flag counts as a failure.
void TGameCheck::CheckPackage() {
  Section("Shared asset package");
  TIniFile ini(FindFileNoCase(FGameFolder, "Tassel.ini"));
  bool full = ini.ReadInteger("Tassel", "FullPackageFlag", 0) != 0;
  std::string package = FLookup.PackageFolder();
  if (!package.empty()) {
    FOut << "  found: " << PrintableName(package) << "\n";
  } else if (full) {
    FOut << "  none found; not needed (Tassel.ini sets FullPackageFlag)\n";
  } else {
    ++Failed;
    FOut << "  FAILED  none found, and the game needs one (Tassel.ini does not set FullPackageFlag);\n"
            "          it plays with stand-ins drawn by Tassel for the package's pictures and sounds.\n"
            "          Name its folder in the environment variable "
         << PackagePathVariable << " or as\n          " << PackagePathSetting << " in "
         << PrintableName(TUserConfig::DefaultFileName()) << "\n";
  }
}

void TGameCheck::CheckCodePage(int commandLineCodePage) {
  using namespace TextEncoding;
  Section("Text");
  // Besides choosing the page, UseGameFolder sets the lookup's program folder and name converter,
  // so the later steps resolve asset names in this page.
  const TCodePageChoice choice = UseGameFolder(FLookup, FGameFolder, commandLineCodePage);
  FCodePage = choice.CodePage;
  FOut << "  code page " << CodePageName(choice.CodePage) << ", ";
  switch (choice.Origin) {
    case TCodePageOrigin::CommandLine:
      FOut << "given by --encoding\n";
      break;
    case TCodePageOrigin::IniFile:
      FOut << "given by Encoding in Tassel.ini\n";
      break;
    case TCodePageOrigin::Detected:
      if (choice.HighBytes > 0)
        FOut << "detected from the database's text\n";
      else
        FOut << "the default: the database's text is plain ASCII\n";
      break;
    // Any origin other than the three above is reported as having no database to detect from.
    default:
      FOut << "the default: no database to detect it from\n";
      break;
  }
  // A value Tassel does not know is passed over at start; say so, since the author meant something.
  const TIniFile ini(FindFileNoCase(FGameFolder, "Tassel.ini"));
  const std::string value = ini.ReadString("Tassel", "Encoding", "");
  // ParseCodePage answering 0 means the value names no known page; the note is skipped when
  // --encoding chose the page, since the ini value then plays no part.
  if (!value.empty() && ParseCodePage(value) == 0 && choice.Origin != TCodePageOrigin::CommandLine)
    FOut << "  note: Encoding=" << PrintableName(value)
         << " in Tassel.ini names no code page Tassel knows; it is ignored\n";
}

void TGameCheck::CheckPictures() {
  Section("Pictures");
  std::vector<std::string> caseNotes;
  // Only picture folders are checked; the label is padded to 14 columns so the counts line up.
  for (const TAssetFolder& folder : AssetFolders()) {
    if (folder.Kind != TAssetKind::Picture) continue;
    char label[32];
    std::snprintf(label, sizeof label, "  %-14s", folder.Name);
    bool exact = true;
    // The folder is found in any letter case; exact turns false when only another spelling
    // matched, which adds to CaseOnly and gets a letter-case note.
    auto path = FLookup.ResolveInFolder(FGameFolder, folder.Name, true, &exact);
    if (!path) {
      FOut << label << "no folder\n";
      continue;
    }
    std::string shownFolder = fs::path(*path).filename().native();
    if (!exact) {
      ++CaseOnly;
      caseNotes.push_back("folder \"" + PrintableName(shownFolder) + "\" is looked up as \"" + folder.Name +
                          "\"");
    }

    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms keep an unreadable folder or entry from throwing; the loop stops at the
    // first error. Names are sorted so the report lists them in a fixed order.
    for (fs::directory_iterator it(*path, error), end; !error && it != end; it.increment(error)) {
      std::string extension = it->path().extension().native();
      if (it->is_regular_file(error) && extension.size() > 1 && IsPictureExtension(extension.substr(1)))
        names.push_back(it->path().filename().native());
    }
    std::sort(names.begin(), names.end());

    int loaded = 0;
    std::vector<std::string> failures, conversions;
    std::map<std::string, std::vector<std::string>> byFoldedName;
    for (const std::string& name : names) {
      ++Checked;
      std::string conversion;
      // Each file is loaded as the game would load it, so a failure here is a picture the game
      // could not show.
      std::string problem = LoadProblem(*path + "/" + name, conversion);
      if (problem.empty())
        ++loaded;
      else
        failures.push_back("    FAILED  " + PrintableName(name) + ": " + problem);
      if (!conversion.empty())
        conversions.push_back("    converted  " + PrintableName(name) + ": " + conversion);
      std::string extension = fs::path(name).extension().native();
      // An extension that changes under folding is looked up in its folded form, so it only
      // matches by ignoring case.
      if (extension != FoldAsciiCase(extension)) {
        ++CaseOnly;
        caseNotes.push_back(PrintableName(shownFolder + "/" + name) + ": the extension is looked up as \"" +
                            FoldAsciiCase(extension) + "\"");
      }
      // Grouping by folded name finds files such as "Hero.png" and "hero.png"; each group of two
      // or more gets one note listing every spelling.
      byFoldedName[FoldAsciiCase(name)].push_back(name);
    }
    for (const auto& [folded, spellings] : byFoldedName) {
      if (spellings.size() < 2) continue;
      std::string list;
      for (const std::string& s : spellings) list += (list.empty() ? "" : ", ") + PrintableName(s);
      caseNotes.push_back(
          PrintableName(shownFolder) + ": " + list +
          " differ only in case; a name from the game picks its exact spelling or else the first");
    }
    // Each failed load counts once; conversions are listed but never count as failures.
    Failed += int(failures.size());
    FOut << label << loaded << " loaded";
    if (!conversions.empty()) FOut << " (" << conversions.size() << " converted to 256 colours)";
    if (!failures.empty()) FOut << ", " << failures.size() << " failed";
    FOut << "\n";
    for (const std::string& line : failures) FOut << line << "\n";
    for (const std::string& line : conversions) FOut << line << "\n";
  }
  if (!caseNotes.empty()) {
    Section("Letter case");
    for (const std::string& note : caseNotes) FOut << "  " << note << "\n";
  }
}

namespace {

// Any kind other than music, sound or movie is labelled a picture.
const char* KindName(TAssetKind kind) {
  switch (kind) {
    case TAssetKind::Music:
      return "music";
    case TAssetKind::Sound:
      return "sound";
    case TAssetKind::Movie:
      return "movie";
    default:
      return "picture";
  }
}

// Why a file that was found cannot be used, or "". Pictures of the game folder are
// left to the pictures section, which loads every one of them.
std::string FoundFileProblem(const TAssetReference& reference, const TAssetMatch& match) {
  // Pictures in the game folder answer "" because CheckPictures already loads every one of them;
  // only package pictures are loaded here, and their conversion note is dropped. A movie is
  // checked by opening it and catching what the constructor throws.
  switch (reference.Kind) {
    case TAssetKind::Music:
      return MusicFileProblem(match.Path);
    case TAssetKind::Sound:
      return SoundFileProblem(match.Path);
    case TAssetKind::Picture: {
      if (!match.InPackage) return "";
      std::string conversion;
      return LoadProblem(match.Path, conversion);
    }
    case TAssetKind::Movie:
      try {
        TGlintMovie movie(match.Path, 0);
        return "";
      } catch (const std::exception& error) {
        return error.what();
      }
  }
  return "";
}

}  // namespace

// Reads on the first call and keeps the result in FData, a failed one included: Error is set,
// Loaded stays false, and later calls return it without retrying. When both files are missing, the
// message names Tassel.ldb.
TGameCheck::TGameData& TGameCheck::GameData() {
  if (FData) return *FData;
  FData = std::make_unique<TGameData>();
  TGameData& data = *FData;
  const std::string database = FindFileNoCase(FGameFolder, "Tassel.ldb");
  const std::string mapTree = FindFileNoCase(FGameFolder, "Tassel.lmt");
  if (database.empty() || mapTree.empty()) {
    data.Error =
        std::string("no ") + (database.empty() ? "Tassel.ldb" : "Tassel.lmt") + " in the game folder";
    return data;
  }
  try {
    data.DataBase.LoadFromFile(database);
    data.MapTree.LoadFromFile(mapTree);
  } catch (const std::exception& error) {
    data.Error = std::string("the game's data cannot be read: ") + error.what();
    return data;
  }
  data.Loaded = true;
  // Only map nodes are loaded; a missing file is thrown as an EGameError so it shares the catch
  // with load errors, and one bad map does not stop the others.
  for (size_t i = 0; i < data.MapTree.Count(); ++i) {
    const TLcfMapTreeItem& node = *data.MapTree.ItemAt(i);
    if (node.NodeKind != TLcfMapTreeItem::nkMap) continue;
    const std::string name = TLcfBaseMapUnit::MapFileName(node.ID);
    const std::string file = FindFileNoCase(FGameFolder, name);
    try {
      if (file.empty()) throw EGameError("no such file");
      auto map = std::make_unique<TLcfMap>();
      map->LoadFromFile(file);
      data.Maps.emplace_back(node.ID, std::move(map));
    } catch (const std::exception& error) {
      data.MapProblems.push_back(name + " (map " + std::to_string(node.ID) + "): " + error.what());
    }
  }
  return data;
}

void TGameCheck::CheckNamedAssets() {
  Section("Assets the game names");
  TGameData& data = GameData();
  // Without the database and map tree nothing can be listed, so the step counts one failure and
  // stops.
  if (!data.Loaded) {
    ++Failed;
    FOut << "  FAILED  " << data.Error << "\n";
    return;
  }
  TAssetReferences references;
  references.AddDataBase(data.DataBase);
  references.AddMapTree(data.MapTree);
  for (const auto& [id, map] : data.Maps) references.AddMap(id, *map);
  std::vector<std::string> dataProblems;
  for (const std::string& problem : data.MapProblems) dataProblems.push_back("    FAILED  " + problem);

  // One entry per asset (names match in any letter case), with every place that names it.
  struct TNamed {
    const TAssetReference* First;
    std::vector<std::string> Places;
  };
  std::vector<TNamed> named;
  std::map<std::string, size_t> index;
  for (const TAssetReference& reference : references.List) {
    // Only the name is case-folded, not the folder, so "Music/Battle" and "Music/BATTLE" make one
    // entry; First keeps the earliest reference, whose spelling and kind are used for the lookup.
    const std::string key = reference.Folder + "/" + FoldAsciiCase(reference.Name);
    auto [it, added] = index.emplace(key, named.size());
    if (added) named.push_back({&reference, {}});
    named[it->second].Places.push_back(reference.Where);
  }
  // Shows at most three places: a list of five gives the first three joined by "; " followed by ";
  // and 2 more".
  auto places = [](const std::vector<std::string>& list) {
    constexpr size_t Shown = 3;
    std::string text;
    for (size_t i = 0; i < list.size() && i < Shown; ++i) text += (i ? "; " : "") + list[i];
    if (list.size() > Shown) text += "; and " + std::to_string(list.size() - Shown) + " more";
    return text;
  };
  std::vector<std::string> missing, failing;
  std::map<StandIns::TKind, int> standIns;
  int silentMusic = 0, notShown = 0;
  for (const TNamed& entry : named) {
    const TAssetReference& r = *entry.First;
    const std::string shown = PrintableName(r.Folder + "/" + TextEncoding::ToUtf8(FCodePage, r.Name));
    const auto match = FLookup.Locate(r.Name, r.Folder, r.Kind);
    if (!match) {
      const StandIns::TKind kind = StandIns::KindOf(r.Folder);
      if (kind != StandIns::TKind::None)
        ++standIns[kind];
      else if (r.Kind == TAssetKind::Music)
        ++silentMusic;
      else
        ++notShown;
      missing.push_back("    MISSING  " + std::string(KindName(r.Kind)) + " " + shown + ", named by " +
                        places(entry.Places));
      continue;
    }
    // The asset was found, but it may still fail to play, load or open.
    const std::string problem = FoundFileProblem(r, *match);
    if (!problem.empty())
      failing.push_back("    FAILED   " + std::string(KindName(r.Kind)) + " " + shown + ": " + problem +
                        "; named by " + places(entry.Places));
  }
  // Checked grows by distinct assets, not by references; map load problems are counted in Failed
  // here, not in GameData.
  Checked += int(named.size());
  Failed += int(missing.size() + failing.size() + dataProblems.size());
  // The found count is named minus missing minus failing, so an asset that was found but cannot be
  // used is not counted as found.
  FOut << "  " << named.size() << " named: " << named.size() - missing.size() - failing.size() << " found";
  if (!missing.empty()) FOut << ", " << missing.size() << " missing";
  if (!failing.empty()) FOut << ", " << failing.size() << " failing";
  FOut << "\n";
  for (const auto* list : {&dataProblems, &missing, &failing})
    for (const std::string& line : *list) FOut << line << "\n";
  if (missing.empty()) return;
  // What playing the game puts in place of the missing assets.
  std::string drawn;
  // Kinds come out in the std::map's key order, each with its count.
  for (const auto& [kind, count] : standIns)
    drawn +=
        (drawn.empty() ? "" : ", ") + std::string(StandIns::KindName(kind)) + " " + std::to_string(count);
  FOut << "  stand-ins drawn or played for them: " << (drawn.empty() ? "none" : drawn);
  if (silentMusic) FOut << "; music left silent " << silentMusic;
  if (notShown) FOut << "; not shown " << notShown;
  FOut << "\n";
}

void TGameCheck::CheckCommands() {
  Section("Event commands");
  TGameData& data = GameData();
  // The failure is reported but not counted again; under RunGameCheck, CheckNamedAssets has
  // already counted it.
  if (!data.Loaded) {
    FOut << "  none checked: " << data.Error << "\n";
    return;
  }
  // Every script is added with its origin (common event, troop page, or map event page of each map
  // that loaded), so the first use of an unknown command can be named.
  TCommandCensus census;
  for (size_t i = 0; i < data.DataBase.CommonEvents.Count(); ++i) {
    const TLcfCommonEventItem& event = *data.DataBase.CommonEvents.ItemAt(i);
    census.AddScript(event.Script, TScriptOrigin::OfCommonEvent(event.ID));
  }
  for (size_t i = 0; i < data.DataBase.Troops.Count(); ++i) {
    const TLcfMonGroupItem& troop = *data.DataBase.Troops.ItemAt(i);
    for (size_t p = 0; p < troop.Pages.Count(); ++p) {
      const TLcfBattleEventPageItem& page = *troop.Pages.ItemAt(p);
      census.AddScript(page.Script, TScriptOrigin::OfTroopPage(troop.ID, page.ID));
    }
  }
  for (const auto& [id, map] : data.Maps)
    for (size_t e = 0; e < map->Events.Count(); ++e) {
      const TLcfEventItem& event = *map->Events.ItemAt(e);
      for (size_t p = 0; p < event.Pages.Count(); ++p) {
        const TLcfEventPageItem& page = *event.Pages.ItemAt(p);
        census.AddScript(page.Script, TScriptOrigin::OfMapEvent(id, event.ID, page.ID));
      }
    }
  FOut << "  " << census.Scripts << " scripts, " << census.Lines << " command lines\n";
  const auto unknown = census.Unknown();
  if (unknown.empty()) FOut << "  every command is carried out\n";
  // Commands still to come are the program's shortcoming, not the game's: no failure.
  for (const TCommandCensus::TUnknown& u : unknown)
    FOut << "  unknown command " << u.Code << ": " << u.Uses << (u.Uses == 1 ? " use" : " uses")
         << " (first: " << u.First << ")\n";
}

// The status depends only on Failed; case-only matches and unknown commands never raise it to 1.
int TGameCheck::Finish() {
  FOut << "\nSummary: " << Checked << " checked, " << Failed << " failed, " << CaseOnly
       << " match only with another case\n";
  return Failed == 0 ? 0 : 1;
}

int RunGameCheck(const std::string& gameFolder, std::ostream& out, int commandLineCodePage) {
  TGameCheck check(gameFolder, out);
  check.CheckPackage();
  check.CheckCodePage(commandLineCodePage);
  check.CheckPictures();
  check.CheckNamedAssets();
  check.CheckCommands();
  return check.Finish();
}
