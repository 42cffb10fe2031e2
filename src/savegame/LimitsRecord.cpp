#include "savegame/LimitsRecord.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "savegame/GameName.h"
#include "savegame/TextToLimit.h"

namespace corvanta::savegame {
namespace {

std::int16_t ReadInt16Le(std::span<const std::uint8_t> bytes, std::size_t offset) {
  const auto low = static_cast<std::uint16_t>(bytes[offset]);
  const auto high = static_cast<std::uint16_t>(bytes[offset + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

void WriteInt16Le(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

// The file opened and mapped whole, with the record located in it.
struct LoadedRecord {
  std::unique_ptr<platform::IFile> File;
  bool Opened = false;
  std::string Error;  // the platform's text when the file could not be opened or loaded
  std::optional<std::uint64_t> Offset;  // set only when all 14 bytes lie inside the file
  LimitsRecord Record;
};

LoadedRecord LoadAndLocate(platform::IFileSystem& fs, const std::string& path,
                           platform::OpenMode mode, const OnLoaded& onLoaded) {
  LoadedRecord loaded;
  loaded.File = fs.Open(path, mode, loaded.Error);
  if (loaded.File == nullptr) return loaded;
  std::span<const std::uint8_t> bytes;
  if (!loaded.File->Map(bytes)) {
    // A file that cannot be loaded is as good as one that cannot be opened.
    loaded.Error = loaded.File->LastError();
    loaded.File->Close();
    loaded.File.reset();
    return loaded;
  }
  loaded.Opened = true;
  if (onLoaded) onLoaded();
  const std::optional<std::size_t> offset = FindLimitsRecord(bytes);
  if (!offset || *offset > bytes.size() || bytes.size() - *offset < kRecordSize) return loaded;
  loaded.Record = LimitsRecord::FromBytes(bytes.subspan(*offset).first<kRecordSize>());
  loaded.Offset = *offset;
  return loaded;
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

std::size_t LimitsSearchStart(std::span<const std::uint8_t> bytes) {
  const DisplayNameSpan name = LocateDisplayName(bytes);
  return name.Found && name.Terminated ? name.End + 1 : 0;
}

std::optional<std::size_t> FindLimitsRecord(std::span<const std::uint8_t> bytes) {
  std::size_t at = LimitsSearchStart(bytes);
  // memchr for the first letter keeps the scan of a large savegame near memory speed.
  while (at + kLimitsTag.size() <= bytes.size()) {
    const void* hit = std::memchr(bytes.data() + at, kLimitsTag[0], bytes.size() - at);
    if (hit == nullptr) return std::nullopt;
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - bytes.data());
    if (at + kLimitsTag.size() > bytes.size()) return std::nullopt;
    if (std::memcmp(bytes.data() + at, kLimitsTag.data(), kLimitsTag.size()) == 0) {
      return at + kLimitsTag.size();
    }
    ++at;
  }
  return std::nullopt;
}

ReadResult ReadLimits(platform::IFileSystem& fs, const std::string& path,
                      const OnLoaded& onLoaded) {
  LoadedRecord loaded = LoadAndLocate(fs, path, platform::OpenMode::Read, onLoaded);
  ReadResult result;
  if (!loaded.Opened) {
    result.Outcome = ReadOutcome::OpenFailed;
    return result;
  }
  // Nothing was written, so a failing close changes nothing for the reader.
  loaded.File->Close();
  if (!loaded.Offset) {
    result.Outcome = ReadOutcome::NoRecord;
    return result;
  }
  result.Outcome = ReadOutcome::Found;
  result.Record = loaded.Record;
  result.Offset = *loaded.Offset;
  return result;
}

SaveResult SaveLimits(platform::IFileSystem& fs, const std::string& path, std::int32_t ships,
                      std::int32_t soldiers, const OnLoaded& onLoaded) {
  SaveResult result;
  if (!IsValidLimit(ships) || !IsValidLimit(soldiers)) {
    // Outside 0..1000 a value may not even fit the 16 bits of its field: write nothing.
    result.Outcome = SaveOutcome::InvalidValue;
    return result;
  }
  LoadedRecord loaded = LoadAndLocate(fs, path, platform::OpenMode::ReadWrite, onLoaded);
  if (!loaded.Opened) {
    result.Outcome = SaveOutcome::OpenFailed;
    result.Error = std::move(loaded.Error);
    return result;
  }
  if (!loaded.Offset) {
    loaded.File->Close();
    result.Outcome = SaveOutcome::NoRecord;
    return result;
  }
  if (ships == loaded.Record.Ships && soldiers == loaded.Record.Soldiers) {
    loaded.File->Close();
    result.Outcome = SaveOutcome::Unchanged;
    result.Record = loaded.Record;
    return result;
  }
  LimitsRecord changed = loaded.Record;
  changed.Ships = static_cast<std::int16_t>(ships);
  changed.Soldiers = static_cast<std::int16_t>(soldiers);
  const std::array<std::uint8_t, kRecordSize> bytes = changed.ToBytes();
  // The mapping may show the new bytes once they are written; it is not read again.
  const bool stored = loaded.File->WriteAt(*loaded.Offset, bytes) && loaded.File->Flush();
  // Taken before Close, which may replace the reason of a failed write with its own.
  if (!stored) result.Error = loaded.File->LastError();
  const bool closed = loaded.File->Close();
  if (stored && !closed) result.Error = loaded.File->LastError();
  result.Outcome = stored && closed ? SaveOutcome::Written : SaveOutcome::WriteFailed;
  result.Record = changed;
  return result;
}

}  // namespace corvanta::savegame
