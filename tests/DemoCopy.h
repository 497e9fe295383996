#pragma once
// A fresh copy of the built demo game for tests that play it from the title or save into
// it: the saves a player left in the built folder (a run of the demo saves there) stay
// behind, so the title opens on New Game and slot 1 is free.

#include <cctype>
#include <filesystem>
#include <string>

inline void CopyFreshDemo(const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  fs::copy(fs::path(TASSEL_BINARY_DIR) / "games" / "demo", to, fs::copy_options::recursive);
  for (const fs::directory_entry& entry : fs::directory_iterator(to)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.size() == 10 && name.rfind("save", 0) == 0 && name.ends_with(".lsd")) fs::remove(entry.path());
  }
}
