// The limits record of a savegame: 14 bytes right behind the tag "LIMITS". Only the four
// bytes of the two limits are ever written; the file never changes length.
#pragma once

#include <array>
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

// Called once after the whole savegame is in memory, before the search: the window uses it to
// process pending events while a large file is handled.
using OnLoaded = std::function<void()>;

// Offset of the first byte that may begin the tag: right behind the NUL that ends the display
// name when the 1024-byte header holds "ALIASNAME" and that NUL, else 0. A name that happens to
// contain "LIMITS" must never be mistaken for the record.
std::size_t LimitsSearchStart(std::span<const std::uint8_t> bytes);

// 0-based offset of the record (first tag at or after LimitsSearchStart, plus 6), or none.
// Pure; does not check that 14 bytes follow.
std::optional<std::size_t> FindLimitsRecord(std::span<const std::uint8_t> bytes);

ReadResult ReadLimits(platform::IFileSystem& fs, const std::string& path,
                      const OnLoaded& onLoaded = {});

// `ships` and `soldiers` satisfy IsValidLimit (else InvalidValue, and nothing is opened).
// Written means flushed to disk.
SaveResult SaveLimits(platform::IFileSystem& fs, const std::string& path, std::int32_t ships,
                      std::int32_t soldiers, const OnLoaded& onLoaded = {});

}  // namespace corvanta::savegame
