// An append-only text log in the program's own data folder: a current file and one older file
// that the current one is renamed to when it grows past its size. Nothing written through it
// ever shortens or rewrites what either file holds; whatever stands at a file's place, reading
// and appending give up at once instead of waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace corvanta::platform {

// The reason Append gives when another writer kept the log locked for the whole of LockWait.
inline constexpr const char* kJournalInUse = "The journal is in use by another program";

// Where a log lives and how large its files may grow.
struct JournalPlace {
  std::string Folder;     // native path; Append creates it, with its parents, when missing
  std::string Name;       // the current file, inside Folder
  std::string OlderName;  // the one older file, inside Folder
  std::uint64_t RotateBytes = std::uint64_t{16} << 20;  // a line that would pass this rotates
  std::uint64_t ReadBytes = std::uint64_t{16} << 20;    // read of each file at most, from its end
  // How long a call waits for another writer (another process, another handle) to finish.
  std::chrono::milliseconds LockWait{5000};
};

// The two files' texts as read; either is empty when its file is missing or is no readable
// regular file.
struct JournalText {
  std::string Older;
  std::string Current;
};

class IJournalFile {
 public:
  virtual ~IJournalFile() = default;
  // Appends `line` (which holds no line break) as one line of its own, in one write, and
  // flushes it to the storage device. True only when all of that succeeded; on false `error`
  // says why, and the line may or may not be in the file. Writers in other processes or
  // through other handles never interleave with it, and a line that one of them reported as
  // written is never lost by a rotation.
  virtual bool Append(std::string_view line, std::string& error) = 0;
  // Each file's text, at most ReadBytes from its end and then from the first line that begins
  // inside that window; a file that is not a readable regular file reads as empty at once.
  virtual JournalText Read() = 0;
};

// The log at `place` on this machine's file system.
std::unique_ptr<IJournalFile> OpenJournalFile(const JournalPlace& place);

// The per-user folder for `app`'s own data, created by nobody here. Linux: $XDG_DATA_HOME/app
// when that variable holds an absolute path, else $HOME/.local/share/app. Windows: app below
// the local application data folder. Empty when the system names no such folder.
std::string DataFolder(const std::string& app);

}  // namespace corvanta::platform
