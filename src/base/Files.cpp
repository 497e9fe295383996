#include "base/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// An absolute path from the environment, or the fallback.
std::string AbsoluteFromEnvironment(const char* name, const std::string& fallback) {
  const std::string value = EnvironmentValue(name);
  return !value.empty() && value[0] == '/' ? value : fallback;
}

std::string Home() {
  const std::string home = EnvironmentValue("HOME");
  return home.empty() ? "/tmp" : home;
}

}  // namespace

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string ConfigFolder() {
  return AbsoluteFromEnvironment("XDG_CONFIG_HOME", Home() + "/.config") + "/tassel";
}

std::string DataFolder() {
  return AbsoluteFromEnvironment("XDG_DATA_HOME", Home() + "/.local/share") + "/tassel";
}

std::vector<std::string> SystemDataFolders() {
  std::string dirs = EnvironmentValue("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  std::vector<std::string> result;
  std::stringstream stream(dirs);
  std::string item;
  while (std::getline(stream, item, ':')) {
    if (!item.empty() && item[0] == '/') result.push_back(item + "/tassel");
  }
  return result;
}

std::string DocumentsFolder() {
  return WithBackslash(DataFolder());
}

std::string TempFolder() {
  std::string dir = EnvironmentValue("TMPDIR");
  if (dir.empty() || dir[0] != '/') dir = "/tmp";
  return WithBackslash(dir);
}

std::string WithBackslash(const std::string& path) {
  if (!path.empty() && path.back() == '/') return path;
  return path + "/";
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceFolders(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return FolderExists(path);
}

bool IsWritableFolder(const std::string& path) {
  return ::access(path.c_str(), W_OK) == 0;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
  // The process id keeps two programs saving the same file from sharing a temporary.
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    if (!file) {
      file.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
