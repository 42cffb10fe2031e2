// The limits record of a savegame: 14 bytes right behind the tag "LIMITS". Only the four
// bytes of the two limits are ever written; the file never changes length.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/FileSystem.h"

namespace corvanta::savegame {

inline constexpr std::array<std::uint8_t, 6> kLimitsTag = {'L', 'I', 'M', 'I', 'T', 'S'};
inline constexpr std::size_t kRecordSize = 14;
inline constexpr std::size_t kPrefixOffset = 0;
inline constexpr std::size_t kPrefixSize = 10;
inline constexpr std::size_t kShipsOffset = 10;
inline constexpr std::size_t kSoldiersOffset = 12;

struct LimitsRecord {
  std::array<std::uint8_t, kPrefixSize> Prefix{};  // not interpreted; written back as read
  std::int16_t Ships = 0;
  std::int16_t Soldiers = 0;

  // Assembles the record from exactly kRecordSize bytes, numbers little-endian and signed.
  static LimitsRecord FromBytes(std::span<const std::uint8_t, kRecordSize> bytes);
  std::array<std::uint8_t, kRecordSize> ToBytes() const;
  friend bool operator==(const LimitsRecord&, const LimitsRecord&) = default;
};

enum class ReadOutcome { Found, NoRecord, OpenFailed };
// InvalidValue: the caller passed a limit outside LimitsMin..LimitsMax; the file is not opened.
// WriteFailed: the disk refused the write, the flush or the close.
enum class SaveOutcome { Unchanged, Written, NoRecord, OpenFailed, WriteFailed, InvalidValue };

struct ReadResult {
  ReadOutcome Outcome = ReadOutcome::NoRecord;
  LimitsRecord Record;       // valid with Found
  std::uint64_t Offset = 0;  // 0-based file offset of the record, valid with Found
};

struct SaveResult {
  SaveOutcome Outcome = SaveOutcome::NoRecord;
  LimitsRecord Record;  // as read with Unchanged, as written with Written
  // The platform's message text for the failure with OpenFailed and WriteFailed ("Permission
  // denied", "The process cannot access the file..."); may be empty when it gave none.
  std::string Error;
};

// Bytes asked of the file per read: large enough that a big savegame is read near disk speed,
// small enough that memory does not grow with the file.
inline constexpr std::size_t kReadChunk = std::size_t{1} << 20;
// How much reading may pass before a long read lets its caller run again.
inline constexpr std::chrono::milliseconds kProgressInterval{100};

using Clock = std::function<std::chrono::steady_clock::time_point()>;

// What a caller hooks into the read of a savegame; every member may be left empty.
struct ReadOptions {
  // Runs once, when the bytes that decide the outcome have been read and before anything is
  // done with them (for a save: before the write); not when the file could not be opened or
  // read. The window lets pending events run here.
  std::function<void()> OnLoaded = {};
  // Runs between two reads whenever kProgressInterval of reading has passed since the read
  // began or since its last run; never for a file that one read takes whole.
  std::function<void()> OnProgress = {};
  Clock Now = {};  // times OnProgress; empty: std::chrono::steady_clock
  // Bytes per read after the first, which takes at least the 1024-byte header. Smaller sizes
  // put chunk boundaries where a fuzzer wants them; the program keeps the default.
  std::size_t ChunkSize = kReadChunk;
};

// Offset of the first byte that may begin the tag: behind the display name when the 1024-byte
// header holds "ALIASNAME" (right behind its NUL, or at the header's end when no NUL ends the
// name there), else 0. A name that happens to contain "LIMITS" must never be taken for the
// record.
std::size_t LimitsSearchStart(std::span<const std::uint8_t> bytes);

// 0-based offset of the record (first tag at or after LimitsSearchStart, plus 6), or none.
// Pure; does not check that 14 bytes follow.
std::optional<std::size_t> FindLimitsRecord(std::span<const std::uint8_t> bytes);

// Reads the savegame from its start and stops at the first tag. A file that shrinks, grows or
// vanishes meanwhile gives an outcome from the bytes that were read: the end of what could be
// read is the end of the file, a read that fails is OpenFailed.
ReadResult ReadLimits(platform::IFileSystem& fs, const std::string& path,
                      const ReadOptions& options = {});

// `ships` and `soldiers` satisfy IsValidLimit (else InvalidValue, and nothing is opened).
// Reads as ReadLimits does, then writes the 14 bytes through the same handle at the offset
// found, only when a limit differs. Written means flushed to disk.
SaveResult SaveLimits(platform::IFileSystem& fs, const std::string& path, std::int32_t ships,
                      std::int32_t soldiers, const ReadOptions& options = {});

}  // namespace corvanta::savegame
