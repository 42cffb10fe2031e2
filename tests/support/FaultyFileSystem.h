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
  // Paths (exactly as the program passes them) whose IsFolder, FileSize and ModifiedTime fail,
  // as for an entry removed between a listing and the query.
  std::set<std::string> Unqueryable;
  std::set<std::string> DateFails;  // paths whose ModifiedTime alone fails
  std::set<std::string> SizeFails;  // paths whose FileSize alone fails

  // Something done to the disk at a chosen moment: right after a listing was made (before the
  // program sees it), right before a date is asked for, and right before a read of an open
  // file at `offset` (it may set FailReadAt for this read and the ones after).
  std::function<void(const std::string& pattern)> AfterList;
  std::function<void(const std::string& path)> BeforeDate;
  std::function<void(std::uint64_t offset)> BeforeRead;

  // What reached this file system, failed calls included.
  std::vector<std::string> Listed;                                 // every List pattern
  std::vector<std::pair<std::string, platform::OpenMode>> Opened;  // every Open call
  // Listings of savegames ("*.sav"), that is savegame scans.
  int SaveGameScans() const;
  int OpensFor(platform::OpenMode mode) const;

  // Counts of calls made on files opened through this file system (failed ones included).
  int Opens = 0;                           // Open calls that returned a file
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
  std::vector<std::string> List(const std::string& pattern, platform::ListFilter filter) override;
  bool IsFolder(const std::string& path, bool& isFolder) override {
    return Unqueryable.count(path) == 0 && Inner_.IsFolder(path, isFolder);
  }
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
