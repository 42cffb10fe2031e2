// The limits record of a savegame: 14 bytes right behind the tag "LIMITS", and where in a
// savegame's bytes it stands. Pure: bytes in, values out; reading and writing a file is
// LimitsStream's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace corvanta::savegame {

// The six capitals every savegame of the game holds in front of its limits record; the first
// of them behind the display name marks it. Matched exactly: lower or mixed case is no tag.
inline constexpr std::array<std::uint8_t, 6> kLimitsTag = {'L', 'I', 'M', 'I', 'T', 'S'};
// The record starts right behind the tag's last letter and ends 14 bytes on; a savegame with
// fewer bytes behind its tag holds no record.
inline constexpr std::size_t kRecordSize = 14;

// Offsets inside the record.
// Ten bytes the game keeps ahead of the limits. What they mean is not known, so the program
// never interprets them and writes them back exactly as they were read.
inline constexpr std::size_t kPrefixOffset = 0;
inline constexpr std::size_t kPrefixSize = 10;
// The savegame's limit on ships, signed 16-bit, low byte first. A savegame may hold any such
// value, negative ones included; they are read as they are.
inline constexpr std::size_t kShipsOffset = 10;
// The savegame's limit on soldiers, stored like the ships limit right behind it.
inline constexpr std::size_t kSoldiersOffset = 12;

static_assert(kPrefixOffset + kPrefixSize == kShipsOffset);
static_assert(kSoldiersOffset + 2 == kRecordSize);

struct LimitsRecord {
  std::array<std::uint8_t, kPrefixSize> Prefix{};  // not interpreted; written back as read
  std::int16_t Ships = 0;
  std::int16_t Soldiers = 0;

  // Assembles the record from exactly kRecordSize bytes, numbers little-endian and signed.
  static LimitsRecord FromBytes(std::span<const std::uint8_t, kRecordSize> bytes);
  // The record's kRecordSize bytes as a savegame holds them.
  std::array<std::uint8_t, kRecordSize> ToBytes() const;
  friend bool operator==(const LimitsRecord&, const LimitsRecord&) = default;
};

// Position of the first tag in `bytes`, or bytes.size() when none lies wholly inside.
std::size_t FindLimitsTag(std::span<const std::uint8_t> bytes);

// Offset of the first byte that may begin the tag: behind the display name when the 1024-byte
// header holds "ALIASNAME" (right behind its NUL, or at the header's end when no NUL ends the
// name there), else 0. A name that happens to contain "LIMITS" must never be taken for the
// record.
std::size_t LimitsSearchStart(std::span<const std::uint8_t> bytes);

// 0-based offset of the record (first tag at or after LimitsSearchStart, plus 6), or none.
// Pure; does not check that 14 bytes follow.
std::optional<std::size_t> FindLimitsRecord(std::span<const std::uint8_t> bytes);

}  // namespace corvanta::savegame
