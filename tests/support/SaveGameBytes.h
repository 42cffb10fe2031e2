// A small savegame for tests that go through the window: the display name behind "ALIASNAME"
// in the 1024-byte header and, unless `withRecord` is false, the limits record at kTagAt.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "savegame/LimitsRecord.h"

namespace corvanta::test {

// Where the limits tag stands, and where the two limits follow.
inline constexpr std::size_t kTagAt = 1100;
inline constexpr std::size_t kShipsAt = kTagAt + 6 + savegame::kShipsOffset;
inline constexpr std::size_t kSoldiersAt = kTagAt + 6 + savegame::kSoldiersOffset;

// A savegame: the display name behind "ALIASNAME" in the 1024-byte header, and (unless
// `withRecord` is false) the limits record behind "LIMITS" at kTagAt.
inline std::vector<std::uint8_t> SaveGameBytes(const std::string& name, std::int16_t ships,
                                               std::int16_t soldiers, std::size_t size = 1500,
                                               bool withRecord = true) {
  std::vector<std::uint8_t> bytes(size, 0xEE);
  std::fill(bytes.begin(), bytes.begin() + 1024, 0);
  const std::string header = std::string("ALIASNAME") + "\x01\x02\x03\x04\x05\x06\x07" + name;
  std::copy(header.begin(), header.end(), bytes.begin() + 16);
  if (withRecord) {
    const std::string tag = "LIMITS";
    std::copy(tag.begin(), tag.end(), bytes.begin() + kTagAt);
    for (std::size_t i = 0; i < savegame::kPrefixSize; ++i) {
      bytes[kTagAt + 6 + i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    const auto put16 = [&](std::size_t at, std::int16_t value) {
      const auto raw = static_cast<std::uint16_t>(value);
      bytes[at] = static_cast<std::uint8_t>(raw & 0xFF);
      bytes[at + 1] = static_cast<std::uint8_t>(raw >> 8);
    };
    put16(kShipsAt, ships);
    put16(kSoldiersAt, soldiers);
  }
  return bytes;
}

}  // namespace corvanta::test
