// The file system as a program in a Wine prefix sees it.
#pragma once

#include <string>

#include "platform/FileSystem.h"

namespace corvanta::platform::posix {

// Drive paths ("C:\...") lead through the dosdevices of the prefix in the folder `prefix`,
// other paths are Unix paths (see WindowsToNativePath). Without a prefix (empty text) a drive
// path names nothing: NativeFileSystem() is this for native paths alone.
class PosixFileSystem final : public IFileSystem {
 public:
  explicit PosixFileSystem(std::string prefix);

  std::unique_ptr<IFile> Open(const std::string& path, OpenMode mode, std::string& error) override;
  std::vector<FolderEntry> List(const std::string& pattern, ListFilter filter) override;
  void ListFiles(const std::string& pattern, std::size_t headBytes,
                 const std::function<bool(const ListedFile&)>& visit) override;
  bool FileSize(const std::string& path, std::int64_t& size) override;
  bool ModifiedTime(const std::string& path, LocalDateTime& time) override;

 private:
  std::string Native(const std::string& path) const;

  std::string Prefix_;
};

}  // namespace corvanta::platform::posix
