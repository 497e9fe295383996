#include "base/AssetLookup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "base/Files.h"
#include "base/TextHelpers.h"
#include "base/UserConfig.h"

namespace fs = std::filesystem;

namespace {

// A directory's entries by spelling and by case-folded key. Built once and rebuilt
// when the directory's modification time changes. A directory changed within the
// last seconds before indexing may change again within the same timestamp tick, so
// such an index is not trusted and is built anew at each use until it settles.
struct TDirIndex {
  timespec MTime{};
  dev_t Device = 0;
  ino_t Inode = 0;
  bool Racy = false;
  std::unordered_set<std::string> Names;
  std::unordered_multimap<std::string, std::string> ByKey;
};

constexpr size_t MaxIndexes = 4096;

}  // namespace

// What one lookup keeps: the game folder, the name converter, and the directory
// indexes, all behind one lock (loading threads may look up at the same time).
struct TAssetLookup::TState {
  std::mutex Lock;
  std::string GameFolder;
  TNameConverter Converter;
  std::unordered_map<std::string, TDirIndex> Indexes;

  bool ToUtf8(const std::string& bytes, std::string& utf8) const;
  std::string DiskKey(const std::string& name) const;
  const TDirIndex* IndexOf(const std::string& dir);
  std::optional<std::string> Resolve(const std::string& root, const std::vector<std::string>& parts,
                                     bool wantFolder, bool& exact);
};

bool TAssetLookup::TState::ToUtf8(const std::string& bytes, std::string& utf8) const {
  return Converter && Converter(bytes, utf8) && IsValidUtf8(utf8);
}

// The key a name on disk is found by: UTF-8 names (and raw names the converter
// turns into UTF-8) fold ASCII case; other raw names only match exactly. Folding
// is never done on code-page bytes, whose trail bytes may be ASCII letters.
std::string TAssetLookup::TState::DiskKey(const std::string& name) const {
  if (IsValidUtf8(name)) return FoldAsciiCase(name);
  std::string utf8;
  if (ToUtf8(name, utf8)) return FoldAsciiCase(utf8);
  return name;
}

namespace {

std::string QueryKey(const std::string& component) {
  return IsValidUtf8(component) ? FoldAsciiCase(component) : component;
}

bool StatOf(const std::string& path, struct stat& st) {
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

const TDirIndex* TAssetLookup::TState::IndexOf(const std::string& dir) {
  struct stat st;
  if (!StatOf(dir, st) || !S_ISDIR(st.st_mode)) return nullptr;
  auto found = Indexes.find(dir);
  if (found != Indexes.end()) {
    const TDirIndex& index = found->second;
    if (!index.Racy && index.Device == st.st_dev && index.Inode == st.st_ino &&
        index.MTime.tv_sec == st.st_mtim.tv_sec && index.MTime.tv_nsec == st.st_mtim.tv_nsec)
      return &index;
  }
  if (found == Indexes.end() && Indexes.size() >= MaxIndexes) Indexes.clear();
  TDirIndex& index = Indexes[dir];
  index = TDirIndex{};
  index.MTime = st.st_mtim;
  index.Device = st.st_dev;
  index.Inode = st.st_ino;
  index.Racy = std::time(nullptr) - st.st_mtim.tv_sec < 3;
  std::error_code error;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().native();
    index.Names.insert(name);
    index.ByKey.emplace(DiskKey(name), name);
  }
  return &index;
}

namespace {

// Splits a relative name at the separators, drops empty and "." components and
// applies "..". Nothing for absolute names, NUL bytes, or ".." above the root.
std::optional<std::vector<std::string>> Normalise(const std::string& name, const char* separators) {
  if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
  if (name[0] == '/' || name[0] == '\\') return std::nullopt;
  if (name.size() >= 2 && name[1] == ':') return std::nullopt;  // drive letter
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of(separators, start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}

bool IsWanted(const std::string& path, bool wantFolder) {
  struct stat st;
  return StatOf(path, st) && (wantFolder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
}

}  // namespace

std::optional<std::string> TAssetLookup::TState::Resolve(const std::string& root,
                                                         const std::vector<std::string>& parts,
                                                         bool wantFolder, bool& exact) {
  // The spelling as given first: no index needed when the case matches.
  std::string direct = root;
  for (size_t i = 0; i < parts.size(); ++i) direct += (i ? "/" : "") + parts[i];
  if (IsWanted(direct, wantFolder)) {
    exact = true;
    return direct;
  }
  std::lock_guard<std::mutex> guard(Lock);
  std::string dir = root.empty() ? "./" : root;
  std::string path;
  exact = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    const TDirIndex* index = IndexOf(dir);
    if (!index) return std::nullopt;
    std::vector<std::string> candidates;
    if (index->Names.count(parts[i])) candidates.push_back(parts[i]);
    auto range = index->ByKey.equal_range(QueryKey(parts[i]));
    std::vector<std::string> folded;
    for (auto it = range.first; it != range.second; ++it) folded.push_back(it->second);
    std::sort(folded.begin(), folded.end());  // the same choice every time
    candidates.insert(candidates.end(), folded.begin(), folded.end());
    std::optional<std::string> chosen;
    for (const std::string& candidate : candidates) {
      if (IsWanted(dir + candidate, last ? wantFolder : true)) {
        chosen = candidate;
        break;
      }
    }
    if (!chosen) return std::nullopt;
    if (*chosen != parts[i]) exact = false;
    path = dir + *chosen;
    dir = path + "/";
  }
  return path;
}

namespace {

// Base names become one harmless file name component for the path of a miss.
std::string Flatten(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c == '/' || c == '\\' || c == '\0') c = '_';
  return out;
}

}  // namespace

const std::vector<std::string>& AssetExtensions(TAssetKind kind) {
  // The original kinds first, so that a game's files are chosen as they always were;
  // then what games made with newer tools also ship.
  static const std::vector<std::string> picture = {"bmp", "png", "xyz"},
                                        music = {"mid", "wav", "mp3", "ogg", "opus"},
                                        sound = {"wav", "ogg", "opus"},
                                        movie = {"avi", "mpg", "wmv", "mp4", "ogv"};
  switch (kind) {
    case TAssetKind::Picture:
      return picture;
    case TAssetKind::Music:
      return music;
    case TAssetKind::Sound:
      return sound;
    case TAssetKind::Movie:
      break;
  }
  return movie;
}

const std::vector<TAssetFolder>& AssetFolders() {
  static const std::vector<TAssetFolder> folders = {
      {"Backdrop", TAssetKind::Picture},     {"Battle", TAssetKind::Picture},
      {"Battle2", TAssetKind::Picture},      {"BattleCharSet", TAssetKind::Picture},
      {"BattleWeapon", TAssetKind::Picture}, {"CharSet", TAssetKind::Picture},
      {"CharSet2", TAssetKind::Picture},     {"ChipSet", TAssetKind::Picture},
      {"FaceSet", TAssetKind::Picture},      {"Frame", TAssetKind::Picture},
      {"GameOver", TAssetKind::Picture},     {"Monster", TAssetKind::Picture},
      {"Panorama", TAssetKind::Picture},     {"Picture", TAssetKind::Picture},
      {"System", TAssetKind::Picture},       {"System2", TAssetKind::Picture},
      {"Title", TAssetKind::Picture},        {"Music", TAssetKind::Music},
      {"Sound", TAssetKind::Sound},          {"Movie", TAssetKind::Movie},
  };
  return folders;
}

TAssetLookup::TAssetLookup() : F(std::make_unique<TState>()) {}
TAssetLookup::TAssetLookup(const std::string& gameFolder) : TAssetLookup() {
  SetProgramFolder(gameFolder);
}
TAssetLookup::~TAssetLookup() = default;

void TAssetLookup::SetNameConverter(TNameConverter converter) {
  std::lock_guard<std::mutex> guard(F->Lock);
  F->Converter = std::move(converter);
  F->Indexes.clear();  // the keys depend on the converter
}

void TAssetLookup::SetProgramFolder(const std::string& folder) {
  std::error_code error;
  std::string absolute = folder.empty() ? folder : fs::absolute(folder, error).string();
  std::lock_guard<std::mutex> guard(F->Lock);
  F->GameFolder = absolute.empty() ? absolute : WithBackslash(absolute);
}

std::string TAssetLookup::ProgramFolder() const {
  std::lock_guard<std::mutex> guard(F->Lock);
  return F->GameFolder;
}

std::optional<std::string> TAssetLookup::ResolveInFolder(const std::string& root, const std::string& name,
                                                         bool wantFolder, bool* exactCase) const {
  std::vector<std::string> spellings;
  if (!IsAscii(name)) {
    std::string utf8;
    std::unique_lock<std::mutex> guard(F->Lock);
    bool converted = F->ToUtf8(name, utf8);
    guard.unlock();
    if (converted && utf8 != name) spellings.push_back(utf8);
  }
  spellings.push_back(name);
  std::string base = root.empty() ? root : WithBackslash(root);
  for (const std::string& spelling : spellings) {
    auto parts = Normalise(spelling, "/\\");
    if (!parts) continue;
    bool exact = true;
    if (auto path = F->Resolve(base, *parts, wantFolder, exact)) {
      if (exactCase) *exactCase = exact;
      return path;
    }
  }
  // In a double-byte code page '\' is also the second byte of some characters: a
  // file stored with such raw bytes is found with '/' as the only separator.
  if (!IsAscii(name) && name.find('\\') != std::string::npos) {
    bool exact = true;
    auto parts = Normalise(name, "/");
    if (auto path = parts ? F->Resolve(base, *parts, wantFolder, exact) : std::nullopt) {
      if (exactCase) *exactCase = exact;
      return path;
    }
  }
  return std::nullopt;
}

std::optional<TAssetMatch> TAssetLookup::Locate(const std::string& baseName, const std::string& folder,
                                                TAssetKind kind) const {
  if (baseName.empty()) return std::nullopt;
  const auto& extensions = AssetExtensions(kind);
  auto search = [&](const std::string& root, bool inPackage) -> std::optional<TAssetMatch> {
    for (const std::string& extension : extensions) {
      bool exact = true;
      if (auto path = ResolveInFolder(root, folder + "/" + baseName + "." + extension, false, &exact))
        return TAssetMatch{*path, exact, inPackage};
    }
    return std::nullopt;
  };
  if (auto match = search(ProgramFolder(), false)) return match;
  // Without a package folder there is nothing more to search (never the working folder).
  std::string package = PackageFolder();
  if (package.empty()) return std::nullopt;
  return search(package, true);
}

std::string TAssetLookup::Find(const std::string& baseName, const std::string& folder,
                               TAssetKind kind) const {
  if (baseName.empty()) return "";
  if (auto match = Locate(baseName, folder, kind)) return match->Path;
  return ProgramFolder() + folder + "/" + Flatten(baseName) + "." + AssetExtensions(kind).front();
}

std::string TAssetLookup::PackageFolder() const {
  std::string fromEnvironment = EnvironmentValue(PackagePathVariable);
  if (!fromEnvironment.empty() && FolderExists(fromEnvironment)) return WithBackslash(fromEnvironment);
  TUserConfig config;
  std::string setting = config.ReadString(PackagePathSetting);
  if (!setting.empty() && FolderExists(setting)) return WithBackslash(setting);
  std::string game = ProgramFolder();
  if (!game.empty()) {
    if (auto pakset = ResolveInFolder(game, "Pakset", true)) {
      config.WriteString(PackagePathSetting, *pakset);
      config.Save();  // a read-only configuration only costs this remembering
      return WithBackslash(*pakset);
    }
  }
  std::vector<std::string> shared = {DataFolder()};
  for (const std::string& folder : SystemDataFolders()) shared.push_back(folder);
  shared.push_back("/usr/local/share/tassel");
  shared.push_back("/usr/share/tassel");
  for (const std::string& folder : shared) {
    if (FolderExists(folder + "/Pakset")) return folder + "/Pakset/";
  }
  return "";
}

std::optional<std::string> ResolveInFolder(const std::string& root, const std::string& name, bool wantFolder,
                                           bool* exactCase) {
  return TAssetLookup().ResolveInFolder(root, name, wantFolder, exactCase);
}

bool IsRiffFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char head[4];
  return file && file.read(head, 4) && std::string(head, 4) == "RIFF";
}
