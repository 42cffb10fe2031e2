#include <dirent.h>
#include <sys/stat.h>

#include <ctime>

#include "platform/FileSystem.h"
#include "platform/posix/PosixFile.h"
#include "platform/posix/WinePaths.h"

namespace corvanta::platform {
namespace {

bool StatPath(const std::string& windowsPath, struct stat& st) {
  return stat(posix::WindowsToNativePath(windowsPath).c_str(), &st) == 0;
}

class PosixFileSystem final : public IFileSystem {
 public:
  std::unique_ptr<IFile> Open(const std::string& path, OpenMode mode, std::string& error) override {
    return posix::OpenNativeFile(posix::WindowsToNativePath(path), mode, error);
  }

  std::vector<std::string> List(const std::string& pattern, ListFilter filter) override {
    std::vector<std::string> names;
    const auto slash = pattern.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    const std::string wildcard = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    const std::string nativeFolder = folder.empty() ? "." : posix::WindowsToNativePath(folder);
    DIR* dir = opendir(nativeFolder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (!posix::MatchesWildcard(wildcard, name)) continue;
      const std::string native =
          nativeFolder.back() == '/' ? nativeFolder + name : nativeFolder + "/" + name;
      struct stat st {};
      if (stat(native.c_str(), &st) != 0) continue;  // gone, or a link to nothing
      const bool isFolder = S_ISDIR(st.st_mode);
      if (isFolder ? filter == ListFilter::FilesOnly : !S_ISREG(st.st_mode)) continue;
      if (posix::IsHiddenOrSystem(native, name)) continue;
      names.push_back(name);
    }
    closedir(dir);
    return names;
  }

  bool IsFolder(const std::string& path, bool& isFolder) override {
    struct stat st {};
    if (!StatPath(path, st)) return false;
    isFolder = S_ISDIR(st.st_mode);
    return true;
  }

  bool FileSize(const std::string& path, std::int64_t& size) override {
    struct stat st {};
    if (!StatPath(path, st) || !S_ISREG(st.st_mode)) return false;
    size = st.st_size;
    return true;
  }

  bool ModifiedTime(const std::string& path, LocalDateTime& time) override {
    struct stat st {};
    if (!StatPath(path, st)) return false;
    std::tm local{};
    const std::time_t t = st.st_mtime;
    if (localtime_r(&t, &local) == nullptr) return false;
    time = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
    return true;
  }
};

}  // namespace

IFileSystem& NativeFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace corvanta::platform
