#pragma once
// A folder of its own for a test's files, named after the process and the test, removed
// at the end.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

struct TTempFolder {
  std::filesystem::path Path;
  TTempFolder() {
    Path = std::filesystem::temp_directory_path() /
           ("tassel-state-" + std::to_string(getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(Path);
  }
  ~TTempFolder() { std::filesystem::remove_all(Path); }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
};
