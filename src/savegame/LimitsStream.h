// Reading a savegame's limits record, and writing it back, through one open of the file. The
// savegame is read from its start in chunks through one buffer and only up to its first record,
// so memory does not grow with the file; a write goes in place through the same handle and
// touches the 14 bytes of the record only, so the file never changes length.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "savegame/LimitsRecord.h"

namespace corvanta::savegame {

// Bytes asked of the file per read: large enough that a big savegame is read near disk speed,
// small enough that memory does not grow with the file.
inline constexpr std::size_t kReadChunk = std::size_t{1} << 20;
// How much reading may pass before a long read lets its caller run again.
inline constexpr std::chrono::milliseconds kProgressInterval{100};

using Clock = std::function<std::chrono::steady_clock::time_point()>;

// How far a read has come. A file that grows while it is read takes Done past Total; one that
// shrinks ends the read short of it.
struct ReadProgress {
  std::uint64_t Done = 0;   // bytes read so far
  std::uint64_t Total = 0;  // the file's size when it was opened (IFile::Size); 0 when unknown
};

// What a caller hooks into the read of a savegame; every member may be left empty.
struct ReadOptions {
  // Runs once, when the bytes that decide the outcome have been read and before anything is
  // done with them (for a save: before the write); not when the file could not be opened or
  // read. False stops there: Cancelled, nothing written. The window lets pending events run
  // here.
  std::function<bool()> OnLoaded = {};
  // Runs between two reads whenever kProgressInterval of reading has passed since the read
  // began or since its last run; never for a file that one read takes whole. False stops the
  // read at once: Cancelled, nothing written.
  std::function<bool(const ReadProgress&)> OnProgress = {};
  Clock Now = {};  // times OnProgress; empty: std::chrono::steady_clock
  // Bytes per read after the first, which takes at least the 1024-byte header. Smaller sizes
  // put chunk boundaries where a fuzzer wants them; the program keeps the default.
  std::size_t ChunkSize = kReadChunk;
};

// Cancelled: a callback of ReadOptions stopped the operation. The caller's own doing, not a
// failure to report.
enum class ReadOutcome { Found, NoRecord, OpenFailed, Cancelled };
// InvalidValue: the caller asked for what the record may not take: a limit outside
// LimitsMin..LimitsMax (the file is not opened), or a record whose Prefix is not the file's
// (nothing is written). WriteFailed: the disk refused the write, the flush or the close.
// Refused: BeforeWrite said no, and nothing was written.
enum class SaveOutcome {
  Unchanged,
  Written,
  NoRecord,
  OpenFailed,
  WriteFailed,
  InvalidValue,
  Cancelled,
  Refused
};

struct ReadResult {
  ReadOutcome Outcome = ReadOutcome::NoRecord;
  LimitsRecord Record;       // valid with Found
  std::uint64_t Offset = 0;  // 0-based file offset of the record, valid with Found
};

struct SaveResult {
  SaveOutcome Outcome = SaveOutcome::NoRecord;
  // Where the record lies and what the file held there before any write; valid whenever the
  // record was read: with Written, Unchanged, WriteFailed, Refused and a record refused as
  // InvalidValue.
  std::uint64_t Offset = 0;
  LimitsRecord Before;
  // What the file holds there now, valid with the same outcomes: as written with Written, as
  // Before where nothing was written. With WriteFailed the record that was to be written, which
  // the file may hold in part or whole.
  LimitsRecord Record;
  // The platform's message text for the failure with OpenFailed and WriteFailed ("Permission
  // denied", "The process cannot access the file..."), may be empty when it gave none; with
  // Refused, the reason BeforeWrite gave.
  std::string Error;
};

// What a write is about to change, for a caller that must note it before it happens.
struct PendingWrite {
  std::uint64_t Offset = 0;    // of the record
  LimitsRecord Before;         // what the file holds there now
  LimitsRecord After;          // what is about to be written
  std::uint64_t FileSize = 0;  // the file's size now; 0 when it cannot be told
};
// False (with a reason for the user) refuses the write: Refused, with the reason in
// SaveResult::Error, and nothing is written. Runs only when the record is about to change.
using BeforeWrite = std::function<bool(const PendingWrite& write, std::string& reason)>;
// The record a caller wants written, given what the file holds now and where; none: leave the
// file as it is (Unchanged). Only the limits may differ from `current`: a different Prefix is
// InvalidValue, as the program never changes a byte beside the limits.
using RecordChange =
    std::function<std::optional<LimitsRecord>(const LimitsRecord& current, std::uint64_t offset)>;

// Reads the savegame from its start and stops at the first tag. A file that shrinks, grows or
// vanishes meanwhile gives an outcome from the bytes that were read: the end of what could be
// read is the end of the file, a read that fails is OpenFailed.
ReadResult ReadLimits(platform::IFileSystem& fs, const std::string& path,
                      const ReadOptions& options = {});

// Reads as ReadLimits does, then writes the 14 bytes that `change` asks for, in place, through
// the same handle, flushed; nothing when they equal what is there (Unchanged, and the file
// keeps its modification time). `change` sees what the file holds after OnLoaded ran, and
// BeforeWrite what is about to be written; once BeforeWrite agreed, the write and its flush
// run to their end with no callback between them. The one write path of the program.
SaveResult ChangeLimits(platform::IFileSystem& fs, const std::string& path,
                        const RecordChange& change, const ReadOptions& options = {},
                        const BeforeWrite& before = {});

// ChangeLimits with the two limits. `ships` and `soldiers` satisfy IsValidLimit (else
// InvalidValue, and nothing is opened). Written means flushed to disk.
SaveResult SaveLimits(platform::IFileSystem& fs, const std::string& path, std::int32_t ships,
                      std::int32_t soldiers, const ReadOptions& options = {},
                      const BeforeWrite& before = {});

}  // namespace corvanta::savegame
