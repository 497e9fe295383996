#pragma once
// Asset lookup: (folder, base name, kind) -> a file of the game folder or, failing
// that, of the shared asset package. Names come from game data: they are bytes in
// the game's code page, may use '\' as a separator and rarely match the case of the
// files on disk. Lookup is case-insensitive, tries the name as stored and in UTF-8,
// and never resolves to anything outside the folder it searches.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Files.h"

enum class TAssetKind { Picture, Music, Sound, Movie };

// Extensions of a kind in the order they are tried (lower case, without the dot).
const std::vector<std::string>& AssetExtensions(TAssetKind kind);

struct TAssetFolder {
  const char* Name;
  TAssetKind Kind;
};
// The asset folders of a game (and of the package) and what each holds.
const std::vector<TAssetFolder>& AssetFolders();

// Converts a name from the game's code page to UTF-8; false when it cannot. Without
// one, names are tried as stored only.
using TNameConverter = std::function<bool(const std::string& bytes, std::string& utf8)>;

struct TAssetMatch {
  std::string Path;
  bool ExactCase = true;   // every component matched the disk's spelling exactly
  bool InPackage = false;  // found in the package folder, not the game's
};

// The asset lookup of one game folder. The running game owns one (TGameMain), set to
// its folder and code page at start, and hands it to whatever loads assets; tools and
// tests make their own. It keeps an index of every folder it has searched, rebuilt when
// the folder changes; lookups may come from several threads.
class TAssetLookup {
 public:
  TAssetLookup();
  explicit TAssetLookup(const std::string& gameFolder);
  ~TAssetLookup();
  TAssetLookup(const TAssetLookup&) = delete;
  TAssetLookup& operator=(const TAssetLookup&) = delete;

  // The game folder, with a trailing '/' (made absolute); "" for none.
  void SetProgramFolder(const std::string& folder);
  std::string ProgramFolder() const;
  void SetNameConverter(TNameConverter converter);

  // The file for an asset, or nothing: every extension in the game folder first, then
  // every extension in the package folder.
  std::optional<TAssetMatch> Locate(const std::string& baseName, const std::string& folder,
                                    TAssetKind kind) const;
  // As Locate, but never fails: an empty name gives "", a miss gives a path in the
  // game's asset folder that does not exist, so that the caller's load fails as for a
  // missing file (and opens nothing outside the game folder).
  std::string Find(const std::string& baseName, const std::string& folder, TAssetKind kind) const;

  // Finds a relative name ('/' or '\' separated) under root, matching each component
  // case-insensitively when no exact match exists, and trying the name converted to
  // UTF-8 first. Nothing when the name is absolute or its ".." components would leave
  // root. wantFolder selects folders instead of files.
  std::optional<std::string> ResolveInFolder(const std::string& root, const std::string& name,
                                             bool wantFolder = false, bool* exactCase = nullptr) const;

  // The shared package folder with a trailing '/', or "". Looked for, in order: the
  // environment variable TASSEL_PACKAGE_PATH, the user setting RuntimePackagePath
  // (tassel.ini), a "Pakset" folder in the game folder (then stored as the setting),
  // and "Pakset" in the user's and the system's data folders. A named folder that
  // does not exist is passed over.
  std::string PackageFolder() const;

 private:
  struct TState;
  std::unique_ptr<TState> F;
};

// ResolveInFolder for a name of plain ASCII (a lookup of its own, without a converter).
std::optional<std::string> ResolveInFolder(const std::string& root, const std::string& name,
                                           bool wantFolder = false, bool* exactCase = nullptr);

constexpr const char* PackagePathSetting = "RuntimePackagePath";
constexpr const char* PackagePathVariable = "TASSEL_PACKAGE_PATH";

// The file starts with "RIFF"; false on any error.
bool IsRiffFile(const std::string& path);
