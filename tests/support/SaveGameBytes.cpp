#include "support/SaveGameBytes.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "savegame/GameName.h"

namespace corvanta::test {
namespace {

constexpr std::size_t kAliasAt = 16;
constexpr std::string_view kAliasSkipped = "\x01\x02\x03\x04\x05\x06\x07";
static_assert(kAliasSkipped.size() == savegame::kAliasSkip);
constexpr std::string_view kTag = "LIMITS";
// Filler neither NUL nor a letter of a tag, so a stray write or a wrong offset shows.
constexpr std::uint8_t kFiller = 0xEE;
// The ten bytes in front of the limits: 0xA0, 0xA1, ... so a record moved or rewritten whole
// shows as well.
constexpr std::uint8_t kPrefixFirst = 0xA0;

void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::string_view text) {
  if (at > bytes.size() || text.size() > bytes.size() - at) {
    throw std::out_of_range("savegame of " + std::to_string(bytes.size()) +
                            " bytes too short for " + std::to_string(text.size()) + " bytes at " +
                            std::to_string(at));
  }
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

void PutInt16(std::vector<std::uint8_t>& bytes, std::size_t at, std::int16_t value) {
  const auto raw = static_cast<std::uint16_t>(value);
  const char le[2] = {static_cast<char>(raw & 0xFF), static_cast<char>(raw >> 8)};
  Put(bytes, at, std::string_view(le, 2));
}

// splitmix64: fast and the same on every machine, so a seed always gives the same bytes.
std::uint64_t NextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Every byte value equally likely, so the tag's first letter turns up every 256 bytes on
// average; a whole tag that chance put in is broken, so the record stays the first one.
void FillRandomly(std::vector<std::uint8_t>& bytes, std::size_t from, std::uint64_t seed) {
  for (std::size_t i = from; i < bytes.size(); i += 8) {
    const std::uint64_t word = NextRandom(seed);
    for (std::size_t b = 0; b < 8 && i + b < bytes.size(); ++b) {
      bytes[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
    }
  }
  const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(from);
  for (auto hit = std::search(begin, bytes.end(), kTag.begin(), kTag.end()); hit != bytes.end();
       hit = std::search(hit, bytes.end(), kTag.begin(), kTag.end())) {
    *hit = 'l';
  }
}

}  // namespace

std::vector<std::uint8_t> SaveGameBytes(const SaveGameShape& shape) {
  std::vector<std::uint8_t> bytes(shape.Size, 0);
  const std::size_t header = std::min(shape.Size, savegame::kHeaderSize);
  if (shape.RandomFiller) {
    FillRandomly(bytes, header, *shape.RandomFiller);
  } else {
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end(), kFiller);
  }
  const std::size_t nameAt = kAliasAt + savegame::kAliasTag.size() + kAliasSkipped.size();
  Put(bytes, kAliasAt, savegame::kAliasTag);
  Put(bytes, kAliasAt + savegame::kAliasTag.size(), kAliasSkipped);
  Put(bytes, nameAt, shape.Name);
  Put(bytes, nameAt + shape.Name.size(), std::string_view("\0", 1));
  if (shape.TagAt) {
    const std::size_t recordAt = *shape.TagAt + kTag.size();
    Put(bytes, *shape.TagAt, kTag);
    for (std::size_t i = 0; i < savegame::kPrefixSize; ++i) {
      const char prefix = static_cast<char>(kPrefixFirst + i);
      Put(bytes, recordAt + savegame::kPrefixOffset + i, std::string_view(&prefix, 1));
    }
    PutInt16(bytes, recordAt + savegame::kShipsOffset, shape.Ships);
    PutInt16(bytes, recordAt + savegame::kSoldiersOffset, shape.Soldiers);
  }
  return bytes;
}

}  // namespace corvanta::test
