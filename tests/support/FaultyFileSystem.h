// A file system that passes every call to another one, except the failures a test asks for, and
// records what reaches the files. Typical use: wrap platform::NativeFileSystem() over a TempDir,
// set FailFlush, save, and expect WriteFailed with Writes == 1.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"

namespace corvanta::test {

class FaultyFileSystem final : public platform::IFileSystem {
 public:
  explicit FaultyFileSystem(platform::IFileSystem& inner) : Inner_(inner) {}

  // Failures on demand. A failing Open or ReadAt reports failure without reaching the file; a
  // failing WriteAt or Flush passes nothing on; a failing Close still closes the real file.
  bool FailOpen = false;
  std::string OpenError = "Access is denied.";  // the message a failing Open gives
  bool FailReadAt = false;
  bool FailWriteAt = false;
  bool FailFlush = false;
  bool FailClose = false;
  // What LastError says of a file after one of the failures above that are not Open's.
  std::string FileError = "The request could not be performed because of an I/O device error.";
  // Paths (exactly as the program builds them: the listing's folder and the listed name) whose
  // FileSize and ModifiedTime fail and whose size and date ListFiles does not tell, as for an
  // entry removed between a listing and the query.
  std::set<std::string> Unqueryable;
  std::set<std::string> DateFails;  // paths whose date alone cannot be had
  std::set<std::string> SizeFails;  // paths whose size alone cannot be had

  // Something done to the disk at a chosen moment: right after List made its listing (before
  // the program sees it), right before a listing starts, right after the program has seen a
  // file of ListFiles, and right before a read of an open file at `offset` (it may set
  // FailReadAt for this read and the ones after).
  std::function<void(const std::string& pattern)> AfterList;
  std::function<void(const std::string& pattern)> BeforeList;
  std::function<void(const std::string& path)> AfterFile;
  std::function<void(std::uint64_t offset)> BeforeRead;

  // What reached this file system, failed calls included. A file that ListFiles read counts as
  // opened for reading.
  std::vector<std::string> Listed;                                 // every List and ListFiles
  std::vector<std::pair<std::string, platform::OpenMode>> Opened;  // every Open, every file read
  // Listings of savegames ("*.sav"), that is savegame scans.
  int SaveGameScans() const;
  int OpensFor(platform::OpenMode mode) const;

  // Counts of calls made on files opened through this file system (failed ones included).
  int Opens = 0;  // Open calls that returned a file, and files ListFiles read
  std::vector<std::uint64_t> ReadOffsets;  // offset of every ReadAt call, in order
  int Writes = 0;                          // WriteAt calls
  int Flushes = 0;
  int Closes = 0;                           // explicit Close calls
  std::vector<std::uint64_t> WriteOffsets;  // offset of every WriteAt call, in order
  std::vector<std::size_t> WriteSizes;      // and its byte count
  // Files opened and not yet closed (explicitly or by destruction).
  int OpenFiles() const { return *Live_; }

  std::unique_ptr<platform::IFile> Open(const std::string& path, platform::OpenMode mode,
                                        std::string& error) override;
  std::vector<platform::FolderEntry> List(const std::string& pattern,
                                          platform::ListFilter filter) override;
  // A failing Open (FailOpen) makes each file unopened, with OpenError as its reason.
  void ListFiles(const std::string& pattern, std::size_t headBytes,
                 const std::function<bool(const platform::ListedFile&)>& visit) override;
  bool FileSize(const std::string& path, std::int64_t& size) override {
    return Unqueryable.count(path) == 0 && SizeFails.count(path) == 0 &&
           Inner_.FileSize(path, size);
  }
  bool ModifiedTime(const std::string& path, platform::LocalDateTime& time) override;

 private:
  friend class FaultyFile;
  platform::IFileSystem& Inner_;
  std::shared_ptr<int> Live_ = std::make_shared<int>(0);
};

}  // namespace corvanta::test
