#include "shell/GameCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "graphics/GlintImage.h"
#include "graphics/GlintSheet.h"
#include "base/TextEncoding.h"
#include "base/AssetLookup.h"
#include "shell/GameMain.h"
#include "base/IniFile.h"
#include "base/UserConfig.h"

namespace fs = std::filesystem;

namespace {

bool IsPictureExtension(const std::string& extension) {
  const auto& known = AssetExtensions(TAssetKind::Picture);
  return std::find(known.begin(), known.end(), FoldAsciiCase(extension)) != known.end();
}

// Loads a picture as the game does, into a sheet. Answers the error, or "" with a
// note on how a picture of more colours than a palette holds was converted.
std::string LoadProblem(const std::string& path, std::string& conversion) {
  try {
    TGlintBitmap bitmap;
    LoadImageFile(bitmap, path);
    TGlintSheet sheet;
    sheet.AutoSize = true;
    sheet.LoadFromBitmap(bitmap);
    const TGlintConversion& c = bitmap.Conversion;
    if (c.Converted()) {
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

std::string PrintableName(const std::string& bytes) {
  std::string utf8;
  bool valid = true;
  for (size_t i = 0; i < bytes.size() && valid;) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    size_t more = c < 0x80                 ? 0
                  : c >= 0xC2 && c <= 0xDF ? 1
                  : c >= 0xE0 && c <= 0xEF ? 2
                  : c >= 0xF0 && c <= 0xF4 ? 3
                                           : 9;
    if (more == 9 || bytes.size() - i - 1 < more) valid = false;
    for (size_t k = 1; valid && k <= more; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) valid = false;
    i += more + 1;
  }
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

TGameCheck::TGameCheck(std::string gameFolder, std::ostream& out)
    : FGameFolder(WithBackslash(gameFolder)), FOut(out) {
  FOut << "Tassel compatibility report\n";
  FOut << "Game folder: " << PrintableName(FGameFolder) << "\n";
}

void TGameCheck::Section(const std::string& title) {
  FOut << "\n" << title << "\n";
}

void TGameCheck::CheckPackage() {
  Section("Shared asset package");
  TIniFile ini(FindFileNoCase(FGameFolder, "Tassel.ini"));
  bool full = ini.ReadInteger("Tassel", "FullPackageFlag", 0) != 0;
  std::string package = PackageFolder();
  if (!package.empty()) {
    FOut << "  found: " << PrintableName(package) << "\n";
  } else if (full) {
    FOut << "  none found; not needed (Tassel.ini sets FullPackageFlag)\n";
  } else {
    ++Failed;
    FOut << "  FAILED  none found, and the game needs one (Tassel.ini does not set FullPackageFlag).\n"
            "          Name its folder in the environment variable "
         << PackagePathVariable << " or as\n          " << PackagePathSetting << " in "
         << PrintableName(TUserConfig::DefaultFileName()) << "\n";
  }
}

void TGameCheck::CheckCodePage(int commandLineCodePage) {
  using namespace TextEncoding;
  Section("Text");
  const TCodePageChoice choice = UseGameFolder(FGameFolder, commandLineCodePage);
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
    default:
      FOut << "the default: no database to detect it from\n";
      break;
  }
  // A value Tassel does not know is passed over at start; say so, since the author meant something.
  const TIniFile ini(FindFileNoCase(FGameFolder, "Tassel.ini"));
  const std::string value = ini.ReadString("Tassel", "Encoding", "");
  if (!value.empty() && ParseCodePage(value) == 0 && choice.Origin != TCodePageOrigin::CommandLine)
    FOut << "  note: Encoding=" << PrintableName(value)
         << " in Tassel.ini names no code page Tassel knows; it is ignored\n";
}

void TGameCheck::CheckPictures() {
  Section("Pictures");
  std::vector<std::string> caseNotes;
  for (const TAssetFolder& folder : AssetFolders()) {
    if (folder.Kind != TAssetKind::Picture) continue;
    char label[32];
    std::snprintf(label, sizeof label, "  %-14s", folder.Name);
    bool exact = true;
    auto path = ResolveInFolder(FGameFolder, folder.Name, true, &exact);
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
      std::string problem = LoadProblem(*path + "/" + name, conversion);
      if (problem.empty())
        ++loaded;
      else
        failures.push_back("    FAILED  " + PrintableName(name) + ": " + problem);
      if (!conversion.empty())
        conversions.push_back("    converted  " + PrintableName(name) + ": " + conversion);
      std::string extension = fs::path(name).extension().native();
      if (extension != FoldAsciiCase(extension)) {
        ++CaseOnly;
        caseNotes.push_back(PrintableName(shownFolder + "/" + name) + ": the extension is looked up as \"" +
                            FoldAsciiCase(extension) + "\"");
      }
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

int TGameCheck::Finish() {
  FOut << "\nSummary: " << Checked << " checked, " << Failed << " failed, " << CaseOnly
       << " match only with another case\n";
  return Failed == 0 ? 0 : 1;
}

int RunGameCheck(const std::string& gameFolder, std::ostream& out, int commandLineCodePage) {
  SetProgramFolder(gameFolder);  // a "Pakset" folder in the game counts
  TGameCheck check(gameFolder, out);
  check.CheckPackage();
  check.CheckCodePage(commandLineCodePage);
  check.CheckPictures();
  return check.Finish();
}
