// The file-system operations the program needs, behind one interface so the core runs on any
// platform and tests can inject failures. Paths are the program's own: Windows paths in UTF-8,
// the backslash their only separator. A backend maps them to what its OS understands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvanta::platform {

enum class OpenMode { Read, ReadWrite };

// Local wall-clock time, to the second.
struct LocalDateTime {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

enum class ListFilter {
  FilesOnly,        // normal files (read-only and archived included)
  FilesAndFolders,  // files and folders, "." and ".." among them
};

// An entry of a folder as a listing gives it.
struct FolderEntry {
  std::string Name;  // exactly as the file system gave it: the only key back to the entry
  bool IsFolder = false;
};

// A normal file met by IFileSystem::ListFiles, with what its listing and one open of it told.
struct ListedFile {
  std::string Name;  // exactly as the file system gave it
  // None when neither the listing nor the open file could tell (the file went, or is locked).
  std::optional<std::int64_t> Size;
  std::optional<LocalDateTime> Modified;
  // Whether the file could be opened for reading; when not, the platform's message text.
  bool Opened = false;
  std::string OpenError;
  // The first bytes read through that open: fewer at the end of the file, none after a failed
  // read. Valid only during the visit.
  std::span<const std::uint8_t> Head;
};

// An open, existing file. Every operation reports failure as false; nothing throws.
class IFile {
 public:
  virtual ~IFile() = default;
  // Length of the file in bytes.
  virtual bool Size(std::uint64_t& size) = 0;
  // Reads up to out.size() bytes at offset; `got` is how many arrived (fewer only where the
  // file ends at the time of the read, none at or beyond it).
  virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::size_t& got) = 0;
  // Writes all of data at offset, in place; true only when every byte was accepted.
  virtual bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) = 0;
  // Pushes written bytes to the storage device (fsync / FlushFileBuffers).
  virtual bool Flush() = 0;
  // Releases the handle. Later calls return true and do nothing.
  virtual bool Close() = 0;
  // The platform's message text for the last operation on this file that failed; empty while
  // none has.
  virtual std::string LastError() const = 0;
};

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  // Opens an existing regular file without waiting for anyone (a pipe or a device in its place
  // is refused at once); never creates or truncates one. On failure returns null and puts the
  // platform's message text for the failure into `error`.
  virtual std::unique_ptr<IFile> Open(const std::string& path, OpenMode mode,
                                      std::string& error) = 0;
  // The entries matching the wildcard after the last backslash of `pattern`
  // ("C:\Games\SaveGame\*.*"), in the platform's order, matched without regard to letter
  // case, without hidden or system entries and without names no Windows name can be. A missing
  // folder gives an empty list.
  virtual std::vector<FolderEntry> List(const std::string& pattern, ListFilter filter) = 0;
  // The normal files that List(pattern, FilesOnly) gives, each opened once for reading its
  // first `headBytes` bytes, its size and its modification time; `visit` sees them in listing
  // order until it returns false, and the listing stops there. The folder is looked up once
  // for the whole listing, not once per file.
  virtual void ListFiles(const std::string& pattern, std::size_t headBytes,
                         const std::function<bool(const ListedFile&)>& visit) = 0;
  // Size in bytes of a file; false when it cannot be queried.
  virtual bool FileSize(const std::string& path, std::int64_t& size) = 0;
  // Last modification time of a file as local time; false when it cannot be queried.
  virtual bool ModifiedTime(const std::string& path, LocalDateTime& time) = 0;
};

// The file system of the machine the program runs on: Win32; or POSIX, where a path without a
// drive letter is a Unix path and a drive path names nothing (the Linux program maps drive
// paths through its Wine prefix with a posix::PosixFileSystem of its own).
IFileSystem& NativeFileSystem();

}  // namespace corvanta::platform
