#include "ExactFirstFiles.h"

#include <dirent.h>

#include <algorithm>
#include <ctime>

#include "platform/posix/PosixFile.h"
#include "platform/posix/WinePaths.h"

namespace corvanta::bench {
namespace {

// A Unix path written with backslashes, read as it stands; empty for drive paths, which need
// the prefix's drive links.
std::string Exact(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return {};
  std::string native = path;
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

}  // namespace

bool ExactFirstFiles::Stat(const std::string& path, struct stat& st) {
  if (path == LastPath_) {
    st = Last_;
    LastPath_.clear();  // one reuse only: the next query asks the file system again
    return true;
  }
  const std::string native = Exact(path);
  if (native.empty() || stat(native.c_str(), &st) != 0) return false;
  LastPath_ = path;
  Last_ = st;
  return true;
}

std::unique_ptr<platform::IFile> ExactFirstFiles::Open(const std::string& path,
                                                       platform::OpenMode mode,
                                                       std::string& error) {
  const std::string native = Exact(path);
  if (!native.empty()) {
    if (auto file = platform::posix::OpenNativeFile(native, mode, error)) return file;
  }
  return Inner_.Open(path, mode, error);
}

std::vector<std::string> ExactFirstFiles::List(const std::string& pattern,
                                               platform::ListFilter filter) {
  const auto slash = pattern.find_last_of('\\');
  const std::string folder = Exact(slash == std::string::npos ? "" : pattern.substr(0, slash + 1));
  if (folder.empty()) return Inner_.List(pattern, filter);
  const std::string wildcard = pattern.substr(slash + 1);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return Inner_.List(pattern, filter);
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!platform::posix::MatchesWildcard(wildcard, name)) continue;
    const std::string native = folder.back() == '/' ? folder + name : folder + "/" + name;
    unsigned char kind = entry->d_type;
    if (kind == DT_UNKNOWN || kind == DT_LNK) {
      struct stat st {};
      if (stat(native.c_str(), &st) != 0) continue;
      kind = S_ISDIR(st.st_mode) ? DT_DIR : (S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN);
    }
    const bool isFolder = kind == DT_DIR;
    if (isFolder ? filter == platform::ListFilter::FilesOnly : kind != DT_REG) continue;
    if (platform::posix::IsHiddenOrSystem(native, name)) continue;
    names.push_back(name);
  }
  closedir(dir);
  return names;
}

bool ExactFirstFiles::IsFolder(const std::string& path, bool& isFolder) {
  struct stat st {};
  if (!Stat(path, st)) return Inner_.IsFolder(path, isFolder);
  isFolder = S_ISDIR(st.st_mode);
  return true;
}

bool ExactFirstFiles::FileSize(const std::string& path, std::int64_t& size) {
  struct stat st {};
  if (!Stat(path, st) || !S_ISREG(st.st_mode)) return Inner_.FileSize(path, size);
  size = st.st_size;
  return true;
}

bool ExactFirstFiles::ModifiedTime(const std::string& path, platform::LocalDateTime& time) {
  struct stat st {};
  if (!Stat(path, st)) return Inner_.ModifiedTime(path, time);
  std::tm local{};
  const std::time_t t = st.st_mtime;
  if (localtime_r(&t, &local) == nullptr) return false;
  time = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
  return true;
}

}  // namespace corvanta::bench
