// What the native file system's listings give, as sorted names, for tests of its backends.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace corvanta::test {

// The names of List's entries, sorted, each folder's with "/" behind it.
inline std::vector<std::string> Names(const std::vector<platform::FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.Name + (entry.IsFolder ? "/" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

// The names that ListFiles gives for `pattern`, sorted.
inline std::vector<std::string> FileNames(
    const std::string& pattern, platform::IFileSystem& files = platform::NativeFileSystem()) {
  std::vector<std::string> names;
  files.ListFiles(pattern, 16, [&](const platform::ListedFile& file) {
    names.push_back(file.Name);
    return true;
  });
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace corvanta::test
