/*
 * Finds the per-user, system and temporary folders from XDG, HOME and TMPDIR, and offers file
 * helpers: folder checks and creation, and replacing a file by writing a synced temporary beside
 * it and renaming it over the original.
 */
#include "base/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// An absolute path from the environment, or the fallback.
std::string AbsoluteFromEnvironment(const char* name, const std::string& fallback) {
  const std::string value = EnvironmentValue(name);
  // Only an absolute value is taken; an unset, empty or relative one, such as "cfg", gives the
  // fallback.
  return !value.empty() && value[0] == '/' ? value : fallback;
}

std::string Home() {
  const std::string home = EnvironmentValue("HOME");
  // An unset or empty HOME gives "/tmp".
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
    // Empty and relative entries are skipped: "/opt/share::rel" gives only "/opt/share/tassel".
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
  // Appends '/' unless the path already ends in one; "" becomes "/".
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
  // Creation errors are ignored: success means the folder exists afterwards, so one that already
  // exists counts too.
  return FolderExists(path);
}

bool IsWritableFolder(const std::string& path) {
  return ::access(path.c_str(), W_OK) == 0;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
  // The process id keeps two programs saving the same file from sharing a temporary.
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return false;
  bool written = true;
  for (size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = ::write(file, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried; a zero-byte write counts as failure, which keeps the loop
    // from spinning forever.
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  // On the disk before it takes the old file's place: a crash then leaves one or the other.
  written = written && ::fsync(file) == 0;
  // Close runs even after a failed write, so the descriptor is not left open.
  written = ::close(file) == 0 && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    // On any failure the temporary is removed and the file at path is left as it was.
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
