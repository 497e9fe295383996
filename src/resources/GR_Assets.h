#pragma once
// Loading the game's pictures, and finding its music, sounds and movies, by asset name.

#include <array>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "base/AssetLookup.h"
#include "resources/GR_StandIns.h"

class TGlintSheet;
class TGlintDraw;
struct TGlintBitmap;
struct TWaveData;

// Resolves `name` among the picture files of `folder` (game folder, then the shared
// package) and loads it into the sheet, its (originX, originY) at the sheet's corner;
// raises the loader's error when it fails.
void LoadPictureAsset(const TAssetLookup& lookup, TGlintSheet& sheet, const char* folder,
                      const std::string& name, int originX = 0, int originY = 0);

// What is shown in place of a picture that cannot be loaded when the game shows what is
// missing (ShowMissing), and for the folders without drawn stand-ins.
enum class TStandIn {
  Nothing,          // characters, faces, battlers: the sheet stays cleared
  Placeholder,      // chipsets, titles, panoramas, backdrops: a visible pattern, so that
                    // the screen does not go black where the picture would fill it
  WindowSkin,       // the system graphic: the built-in skin, so that text and windows show
  BattleInterface,  // the second system graphic: the built-in battle pictures
};

// The pattern of a missing picture: a checkerboard of two greys with no colour 0, so
// that it shows on transparent sheets too. A sheet without a size gets width x height.
void DrawPlaceholder(TGlintSheet& sheet, int width = 320, int height = 240);

// The running game's assets and the rule for those that cannot be found or read. By
// default the problem is a warning (once per name) and play goes on with a stand-in
// drawn from the game's data (GR_StandIns.h): missing sounds get synthesised ones,
// missing music stays silent. When the game needs the shared package and none is
// found, the first missing asset prints one notice instead of a warning per asset.
// Strict, a picture or movie that cannot be loaded raises its error, which ends the
// game.
class TGameAssets {
 public:
  // Names are looked up with `lookup`, which must outlive the object.
  TGameAssets(const TAssetLookup& lookup, std::ostream& warnings);
  ~TGameAssets();
  const TAssetLookup& Lookup() const { return FLookup; }

  bool Strict = false;
  // For game authors: a missing picture shows the plain TStandIn given by its caller
  // (a checkerboard, or nothing) and a missing sound is silent, instead of stand-ins.
  bool ShowMissing = false;
  // The game relies on the shared package, and none was found.
  bool PackageMissing = false;
  // The code page of the game's text, to show names in warnings (0: as they are).
  int CodePage = 0;
  // What stand-ins are drawn from (the database, the game's title).
  StandIns::TSource StandInSource;

  // Loads a picture. When it cannot: strict, the error is raised; else a warning, and
  // the sheet shows the stand-in. An empty name is no picture (the sheet is cleared)
  // except for the skins, which are then the built-in ones. True when it loaded.
  bool LoadPicture(TGlintSheet& sheet, const char* folder, const std::string& name, TStandIn standIn,
                   int originX = 0, int originY = 0);
  // The sound that stands in for a missing sound effect, made once per name; null
  // when the game shows what is missing.
  std::shared_ptr<const TWaveData> StandInSound(const std::string& name);
  // How many different stand-ins of a kind were made.
  int StandIns(StandIns::TKind kind) const { return FMade[static_cast<size_t>(kind)]; }
  // The file of a music, sound or movie; "" for an empty name, and "" after a warning
  // when the game folder and the package hold none.
  std::string FindFile(const std::string& name, const char* folder, TAssetKind kind);
  // Plays a movie of the "Movie" folder on the display (see TGlintDraw::PlayMovie).
  // When it cannot be found or played: strict, the error is raised; else a warning and
  // the game goes on. F12 and a close request still end the movie and go on as they
  // do. True when the movie played.
  bool PlayMovie(TGlintDraw& display, const std::string& name, int left, int top, int width, int height);
  // A warning about an asset, once per kind, folder and name (letter case aside);
  // `outcome` says what happens instead ("silence", "not shown").
  void Warn(const char* folder, const std::string& name, const std::string& problem,
            const std::string& outcome);
  // The warning for an asset neither the game folder nor the package holds: while the
  // package is missing, the one notice about the package instead.
  void WarnMissing(const char* folder, const std::string& name, const std::string& outcome);
  int Warnings() const { return int(FWarned.size()); }

 private:
  const TAssetLookup& FLookup;
  std::ostream& FOut;
  std::set<std::string> FWarned;
  bool FPackageNoticed = false;
  // Stand-ins by folder and name (letter case aside); null: the folder has none.
  std::map<std::string, std::shared_ptr<const TGlintBitmap>> FStandInPictures;
  std::map<std::string, std::shared_ptr<const TWaveData>> FStandInSounds;
  std::array<int, static_cast<size_t>(StandIns::TKind::Count)> FMade{};
  std::string Shown(const std::string& name) const;
  bool HasStandIn(const char* folder, TStandIn standIn) const;
  bool DrawStandIn(TGlintSheet& sheet, const char* folder, const std::string& name, int originX, int originY);
};

// The one line printed when a game that relies on the shared package runs without it.
extern const char* const PackageMissingNotice;
