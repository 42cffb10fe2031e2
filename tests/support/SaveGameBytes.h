// Savegames built byte by byte, for every test and benchmark that needs one: the display name
// behind "ALIASNAME" in the 1024-byte header, filler, and (unless left out) the limits record
// behind "LIMITS".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "savegame/LimitsRecord.h"

namespace corvanta::test {

// Where the limits tag stands unless a shape says otherwise, and where the two limits follow.
inline constexpr std::size_t kTagAt = 1100;
inline constexpr std::size_t kShipsAt = kTagAt + 6 + savegame::kShipsOffset;
inline constexpr std::size_t kSoldiersAt = kTagAt + 6 + savegame::kSoldiersOffset;

// What a savegame looks like; every field left out is what most tests want.
struct SaveGameShape {
  std::string Name = {};  // the display name, stored as these bytes and ended by a NUL
  std::int16_t Ships = 0;
  std::int16_t Soldiers = 0;
  std::size_t Size = 1500;                    // the file's length
  std::optional<std::size_t> TagAt = kTagAt;  // where "LIMITS" stands; none: no record at all
  // A seed: the filler behind the header is pseudo-random bytes, the same for the same seed,
  // with no "LIMITS" left in it. None: every filler byte is 0xEE.
  std::optional<std::uint64_t> RandomFiller = std::nullopt;
};

// The file's bytes. Throws std::out_of_range when the name or the record does not fit in.
std::vector<std::uint8_t> SaveGameBytes(const SaveGameShape& shape);

// The common case: a 1500-byte savegame with its record at kTagAt, or none.
inline std::vector<std::uint8_t> SaveGameBytes(const std::string& name, std::int16_t ships,
                                               std::int16_t soldiers, std::size_t size = 1500,
                                               bool withRecord = true) {
  return SaveGameBytes(SaveGameShape{.Name = name,
                                     .Ships = ships,
                                     .Soldiers = soldiers,
                                     .Size = size,
                                     .TagAt = withRecord ? std::optional(kTagAt) : std::nullopt});
}

}  // namespace corvanta::test
