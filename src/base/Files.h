#pragma once
// What the core asks of the file system beyond the standard library: the user's
// folders, the environment, permissions, and the one safe way to replace a file.
// Everything above the platform layer calls these instead of the operating system.

#include <string>
#include <string_view>
#include <vector>

// The value of an environment variable, or "" when it is not set.
std::string EnvironmentValue(const char* name);

// User folders following the XDG base-directory conventions (created on demand by callers).
std::string ConfigFolder();                    // $XDG_CONFIG_HOME/tassel or ~/.config/tassel
std::string DataFolder();                      // $XDG_DATA_HOME/tassel or ~/.local/share/tassel
std::vector<std::string> SystemDataFolders();  // $XDG_DATA_DIRS entries + "/tassel"
std::string DocumentsFolder();                 // the user's data folder, with trailing '/'
std::string TempFolder();                      // $TMPDIR or /tmp, with trailing '/'

std::string WithBackslash(const std::string& path);  // appends the path delimiter '/' unless present
bool FolderExists(const std::string& path);
bool ForceFolders(const std::string& path);  // creates the folder and its parents; false on failure
// The process may create and replace files in the folder.
bool IsWritableFolder(const std::string& path);

// Replaces the file at `path` with `bytes` so that it is never left half written: the
// bytes go to a new file beside it, which is then renamed over it. False (and the old
// file untouched, the new one removed) when any step fails.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);
