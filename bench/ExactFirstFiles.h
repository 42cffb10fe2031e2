// The POSIX backend with three changes that cut the system calls of a savegame scan, kept here
// only to measure what they would give: a path that exists exactly as written is used without
// the case-insensitive lookup (one lstat fewer per call), a listing takes an entry's kind from
// readdir instead of a stat, and a size asked right after a date of the same path reuses that
// date's stat. Every miss falls back to the real backend, so results stay the same.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace corvanta::bench {

class ExactFirstFiles final : public platform::IFileSystem {
 public:
  explicit ExactFirstFiles(platform::IFileSystem& inner) : Inner_(inner) {}

  std::unique_ptr<platform::IFile> Open(const std::string& path, platform::OpenMode mode,
                                        std::string& error) override;
  std::vector<std::string> List(const std::string& pattern, platform::ListFilter filter) override;
  bool IsFolder(const std::string& path, bool& isFolder) override;
  bool FileSize(const std::string& path, std::int64_t& size) override;
  bool ModifiedTime(const std::string& path, platform::LocalDateTime& time) override;

 private:
  bool Stat(const std::string& path, struct stat& st);

  platform::IFileSystem& Inner_;
  std::string LastPath_;  // the path of the last successful stat, and its result
  struct stat Last_ {};
};

}  // namespace corvanta::bench
