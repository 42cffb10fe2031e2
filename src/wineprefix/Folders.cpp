/*
 * Small POSIX helpers that build, test, list and resolve paths, reporting failure through their
 * results.
 */
#include "wineprefix/Folders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace corvanta::wineprefix {

std::string Join(const std::string& folder, const std::string& name) {
  // An empty folder yields the bare name, and "/" with "a" gives "/a", not "//a".
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Follows symbolic links, so a link to a folder counts as a folder; a failed stat is false.
bool StatIs(const std::string& path, mode_t type) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  // A folder that can't be opened looks like an empty one.
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  // readdir promises no order; sorting makes results repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  // Fails when the path doesn't exist.
  if (realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  return std::string(resolved);
}

}  // namespace corvanta::wineprefix
