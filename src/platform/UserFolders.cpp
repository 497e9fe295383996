/*
 * Resolves the per-user configuration and data folders, and the system data folders, from the XDG
 * variables with fallbacks, each with "/tassel" appended.
 */
#include <cstdlib>
#include <sstream>

#include "platform/Platform.h"

namespace Platform {
namespace {
// Only an absolute value is taken; an unset, empty or relative one gives the fallback.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? std::string(value) : fallback;
}
std::string Home() {
  const char* home = std::getenv("HOME");
  // An unset or empty HOME gives "/tmp".
  return home && *home ? home : "/tmp";
}
}  // namespace

std::string ConfigFolder() { return EnvOr("XDG_CONFIG_HOME", Home() + "/.config") + "/tassel"; }

std::string DataFolder() { return EnvOr("XDG_DATA_HOME", Home() + "/.local/share") + "/tassel"; }

std::vector<std::string> SystemDataFolders() {
  std::string dirs = EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  const char* raw = std::getenv("XDG_DATA_DIRS");
  // A non-empty XDG_DATA_DIRS replaces the fallback even when it is relative; relative entries are
  // then dropped, so the list may be empty.
  if (raw && *raw) dirs = raw;
  std::vector<std::string> result;
  std::stringstream stream(dirs);
  std::string item;
  while (std::getline(stream, item, ':')) {
    if (!item.empty() && item[0] == '/') result.push_back(item + "/tassel");
  }
  return result;
}

}  // namespace Platform
