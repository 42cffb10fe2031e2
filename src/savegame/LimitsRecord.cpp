#include "savegame/LimitsRecord.h"

#include <algorithm>
#include <cstring>

#include "savegame/GameName.h"

namespace corvanta::savegame {
namespace {

std::int16_t ReadInt16Le(std::span<const std::uint8_t, kRecordSize> bytes, std::size_t offset) {
  const auto low = static_cast<std::uint16_t>(bytes[offset]);
  const auto high = static_cast<std::uint16_t>(bytes[offset + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

void WriteInt16Le(std::span<std::uint8_t, kRecordSize> bytes, std::size_t offset,
                  std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

}  // namespace

LimitsRecord LimitsRecord::FromBytes(std::span<const std::uint8_t, kRecordSize> bytes) {
  LimitsRecord record;
  std::copy_n(bytes.begin() + kPrefixOffset, kPrefixSize, record.Prefix.begin());
  record.Ships = ReadInt16Le(bytes, kShipsOffset);
  record.Soldiers = ReadInt16Le(bytes, kSoldiersOffset);
  return record;
}

std::array<std::uint8_t, kRecordSize> LimitsRecord::ToBytes() const {
  std::array<std::uint8_t, kRecordSize> bytes{};
  std::copy(Prefix.begin(), Prefix.end(), bytes.begin() + kPrefixOffset);
  WriteInt16Le(bytes, kShipsOffset, Ships);
  WriteInt16Le(bytes, kSoldiersOffset, Soldiers);
  return bytes;
}

std::size_t FindLimitsTag(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t at = 0;
  // memchr for the first letter keeps the scan of a large savegame near memory speed.
  while (size - at >= kLimitsTag.size()) {
    const void* hit = std::memchr(data + at, kLimitsTag[0], size - at - (kLimitsTag.size() - 1));
    if (hit == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
    if (std::memcmp(data + at, kLimitsTag.data(), kLimitsTag.size()) == 0) return at;
    ++at;
  }
  return size;
}

std::size_t LimitsSearchStart(std::span<const std::uint8_t> bytes) {
  const DisplayNameSpan name = LocateDisplayName(bytes);
  if (!name.Found) return 0;
  // A name without its NUL runs to the end of the header.
  return name.Terminated ? name.End + 1 : name.End;
}

std::optional<std::size_t> FindLimitsRecord(std::span<const std::uint8_t> bytes) {
  const std::size_t from = LimitsSearchStart(bytes);
  const std::size_t tag = from + FindLimitsTag(bytes.subspan(from));
  if (tag == bytes.size()) return std::nullopt;
  return tag + kLimitsTag.size();
}

}  // namespace corvanta::savegame
