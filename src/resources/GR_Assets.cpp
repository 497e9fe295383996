#include "resources/GR_Assets.h"

#include <exception>
#include <ostream>

#include "audio/WavePlayer.h"
#include "base/Errors.h"
#include "base/TextEncoding.h"
#include "base/TextHelpers.h"
#include "graphics/GlintBitmap.h"
#include "graphics/GlintDraw.h"
#include "graphics/GlintSheet.h"
#include "resources/GR_BuiltinSkin.h"

void LoadPictureAsset(const TAssetLookup& lookup, TGlintSheet& sheet, const char* folder,
                      const std::string& name, int originX, int originY) {
  // An empty name is no picture: the sheet is cleared. A name that is not found
  // resolves to a path that does not exist, so the reader reports the missing file.
  sheet.LoadFromFile(lookup.Find(name, folder, TAssetKind::Picture), originX, originY, true);
}

void DrawPlaceholder(TGlintSheet& sheet, int width, int height) {
  // The given size only applies to a sheet without one; a sized sheet keeps its size and is
  // painted over in full.
  if (sheet.Width <= 0 || sheet.Height <= 0) sheet.SetSize(width, height);
  sheet.Clear();
  sheet.SetPaletteEntry(1, 72, 72, 80);
  sheet.SetPaletteEntry(2, 120, 120, 128);
  for (int y = 0; y < sheet.Height; ++y) {
    uint8_t* row = sheet.ScanLine(y);
    // Alternates 8 x 8 squares between palette entries 1 and 2: x = 8, y = 0 gives 1 + 1 = 2, x =
    // 8, y = 8 gives 1 + 0 = 1, so entry 0 is never written.
    for (int x = 0; x < sheet.Width; ++x) row[x] = uint8_t(1 + ((x / 8 + y / 8) & 1));
  }
  sheet.UpdateColorTable();
}

namespace {

const char* OutcomeOf(TStandIn standIn) {
  switch (standIn) {
    case TStandIn::Placeholder:
      return "a placeholder is shown";
    case TStandIn::WindowSkin:
      return "the built-in window skin is used";
    case TStandIn::BattleInterface:
      return "the built-in battle pictures are used";
    default:
      return "not shown";
  }
}

}  // namespace

const char* const PackageMissingNotice =
    "tassel: this game uses the shared asset package, which was not found: Tassel draws stand-ins for its "
    "pictures and sounds (to use a package, give its folder in TASSEL_PACKAGE_PATH or as RuntimePackagePath "
    "in tassel.ini)\n";

TGameAssets::TGameAssets(const TAssetLookup& lookup, std::ostream& warnings)
    : FLookup(lookup), FOut(warnings) {}

TGameAssets::~TGameAssets() = default;

std::string TGameAssets::Shown(const std::string& name) const {
  // The code page only affects how names read in warnings; lookups use the name as given.
  if (CodePage == 0) return name;
  return TextEncoding::ToUtf8(CodePage, name);
}

void TGameAssets::Warn(const char* folder, const std::string& name, const std::string& problem,
                       const std::string& outcome) {
  // insert reports false for a key already present, so "Music/Foo" and "music/FOO" warn once
  // between them.
  if (!FWarned.insert(FoldAsciiCase(std::string(folder) + "/" + name)).second) return;
  FOut << "tassel: warning: " << folder << "/" << Shown(name) << ": " << problem << "; " << outcome << "\n";
}

void TGameAssets::WarnMissing(const char* folder, const std::string& name, const std::string& outcome) {
  // The name still goes into FWarned, so Warnings() counts it and a later Warn for it stays
  // silent.
  if (PackageMissing && !ShowMissing) {
    // The assets of a game without its package are mostly the package's: one notice
    // says it all (tassel --check lists them).
    FWarned.insert(FoldAsciiCase(std::string(folder) + "/" + name));
    if (!FPackageNoticed) FOut << PackageMissingNotice;
    FPackageNoticed = true;
    return;
  }
  Warn(folder, name, "not found in the game folder or the shared package", outcome);
}

bool TGameAssets::HasStandIn(const char* folder, TStandIn standIn) const {
  if (ShowMissing) return false;
  // "Frame" holds both the battle's scrolling backgrounds, which fill the screen, and
  // the frame drawn over the whole screen, which must not hide it.
  if (FoldAsciiCase(folder) == "frame" && standIn != TStandIn::Placeholder) return false;
  return StandIns::KindOf(folder) != StandIns::TKind::None;
}

bool TGameAssets::DrawStandIn(TGlintSheet& sheet, const char* folder, const std::string& name, int originX,
                              int originY) {
  const std::string key = FoldAsciiCase(std::string(folder) + "/" + name);
  auto found = FStandInPictures.find(key);
  if (found == FStandInPictures.end()) {
    auto bitmap = std::make_shared<TGlintBitmap>();
    const bool drawn = StandIns::DrawPicture(StandInSource, folder, name, *bitmap);
    if (drawn) ++FMade[static_cast<size_t>(StandIns::KindOf(folder))];
    found = FStandInPictures.emplace(key, drawn ? std::move(bitmap) : nullptr).first;
  }
  if (!found->second) return false;
  sheet.LoadFromBitmap(*found->second, originX, originY);
  return true;
}

std::shared_ptr<const TWaveData> TGameAssets::StandInSound(const std::string& name) {
  if (ShowMissing || name.empty()) return nullptr;
  // operator[] makes an empty entry on the first request, which is then filled, so each folded
  // name is synthesised once.
  auto& sound = FStandInSounds[FoldAsciiCase(name)];
  if (!sound) {
    sound = StandIns::MakeSound(StandInSource, name);
    ++FMade[static_cast<size_t>(StandIns::TKind::Sound)];
  }
  return sound;
}

bool TGameAssets::LoadPicture(TGlintSheet& sheet, const char* folder, const std::string& name,
                              TStandIn standIn, int originX, int originY) {
  const bool skin = standIn == TStandIn::WindowSkin || standIn == TStandIn::BattleInterface;
  try {
    if (name.empty() && skin && !Strict) throw EGameError("");
    LoadPictureAsset(FLookup, sheet, folder, name, originX, originY);
    // Other empty names leave the sheet cleared by the loader and report false.
    return !name.empty();
  } catch (const std::exception& error) {
    if (Strict) throw;
    if (!name.empty()) {
      const bool drawn = HasStandIn(folder, standIn);
      const std::string outcome = drawn ? "a stand-in is drawn" : OutcomeOf(standIn);
      // A file that exists but failed to load gets the loader's message; an absent one goes
      // through WarnMissing and may become the package notice.
      if (FLookup.Locate(name, folder, TAssetKind::Picture))
        Warn(folder, name, error.what(), outcome);
      else
        WarnMissing(folder, name, outcome);
    }
  }
  // Clearing first keeps whatever a failed load left behind out of the fallback.
  sheet.Clear();
  if (!name.empty() && HasStandIn(folder, standIn) && DrawStandIn(sheet, folder, name, originX, originY))
    return false;
  TGlintBitmap builtIn;
  switch (standIn) {
    case TStandIn::Placeholder:
      DrawPlaceholder(sheet);
      break;
    case TStandIn::WindowSkin:
      BuiltinSkin::BuildSystem(builtIn);
      sheet.LoadFromBitmap(builtIn, originX, originY);
      break;
    case TStandIn::BattleInterface:
      BuiltinSkin::BuildSystem2(builtIn);
      sheet.LoadFromBitmap(builtIn, originX, originY);
      break;
    default:
      break;
  }
  return false;
}

std::string TGameAssets::FindFile(const std::string& name, const char* folder, TAssetKind kind) {
  if (name.empty()) return "";
  // Only a missing non-empty name warns; its outcome depends on the kind, and for sounds on
  // ShowMissing.
  if (auto match = FLookup.Locate(name, folder, kind)) return match->Path;
  WarnMissing(folder, name,
              kind == TAssetKind::Music   ? "silence"
              : kind == TAssetKind::Sound ? (ShowMissing ? "not played" : "a stand-in is played")
                                          : "not shown");
  return "";
}

bool TGameAssets::PlayMovie(TGlintDraw& display, const std::string& name, int left, int top, int width,
                            int height) {
  const std::string file = FindFile(name, "Movie", TAssetKind::Movie);
  if (file.empty()) {
    // Strict, an absent movie raises an error naming the path Find resolves to.
    if (Strict && !name.empty())
      throw EGameError("Cannot open file \"" + FLookup.Find(name, "Movie", TAssetKind::Movie) + "\"");
    return false;
  }
  try {
    display.PlayMovie(file, left, top, width, height);
    return true;
  } catch (const EGlintDrawReset&) {
    throw;
  } catch (const EGlintDrawAbort&) {
    throw;
  } catch (const std::exception& error) {
    if (Strict) throw;
    Warn("Movie", name, error.what(), "not shown");
    return false;
  }
}
