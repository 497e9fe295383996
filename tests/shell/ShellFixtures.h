#pragma once
// A scratch folder tree for shell tests, with the user folders (XDG variables) and
// the package variable pointed into it for the test's lifetime.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "database/LD_DataBase.h"
#include "database/LD_MapTree.h"

// The data files a game cannot start without: a database and a map tree as a new
// project has them (every list with one item).
inline void WriteNewGameData(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  TLcfDataBase database;
  database.SaveToFile((folder / "Tassel.ldb").string());
  TLcfMapTree tree;
  tree.SaveToFile((folder / "Tassel.lmt").string());
}

// A game folder of its own for one test process (tests run in parallel, each in its
// own process), with the new-game data written into it; removed again at the end.
struct TScratchGame {
  explicit TScratchGame(const std::string& tag)
      : Folder(std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(getpid()))) {
    std::filesystem::remove_all(Folder);
    WriteNewGameData(Folder);
  }
  ~TScratchGame() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }
  TScratchGame(const TScratchGame&) = delete;
  TScratchGame& operator=(const TScratchGame&) = delete;
  std::filesystem::path Folder;
};

class TScratchFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = std::filesystem::temp_directory_path() /
           ("tassel_shell_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root);
    SetVariable("XDG_CONFIG_HOME", (Root / "config").string());
    SetVariable("XDG_DATA_HOME", (Root / "data").string());
    SetVariable("XDG_DATA_DIRS", (Root / "system").string());
    SetVariable("TASSEL_PACKAGE_PATH", nullptr);
  }
  void TearDown() override {
    for (auto& [name, value] : Saved) {
      if (value.first)
        setenv(name.c_str(), value.second.c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::filesystem::remove_all(Root);
  }
  void SetVariable(const std::string& name, const char* value) {
    if (!Saved.count(name)) {
      const char* old = std::getenv(name.c_str());
      Saved[name] = {old != nullptr, old ? old : ""};
    }
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }
  void SetVariable(const std::string& name, const std::string& value) { SetVariable(name, value.c_str()); }
  // Creates a file (and its folders) under Root with the given contents.
  std::string Touch(const std::string& relative, const std::string& contents = "x") {
    std::filesystem::path path = Root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
  }
  std::string Path(const std::string& relative) const { return (Root / relative).string(); }

  std::filesystem::path Root;
  std::map<std::string, std::pair<bool, std::string>> Saved;
};
