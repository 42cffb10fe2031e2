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

// Position of the first tag in bytes[0, size), or size when there is none.
std::size_t FindTag(const std::uint8_t* bytes, std::size_t size) {
  std::size_t at = 0;
  // memchr for the first letter keeps the scan of a large savegame near memory speed.
  while (size - at >= kLimitsTag.size()) {
    const void* hit = std::memchr(bytes + at, kLimitsTag[0], size - at - (kLimitsTag.size() - 1));
    if (hit == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - bytes);
    if (std::memcmp(bytes + at, kLimitsTag.data(), kLimitsTag.size()) == 0) return at;
    ++at;
  }
  return size;
}

constexpr std::size_t kTagAndRecord = kLimitsTag.size() + kRecordSize;

enum class Located { Found, NoRecord, ReadFailed };

struct Location {
  Located What = Located::NoRecord;
  std::uint64_t Offset = 0;  // of the record, with Found
  LimitsRecord Record;       // with Found
};

// Reads the file chunk by chunk through one buffer until the first tag and the 14 bytes behind
// it are in, or the reads reach the end. Between chunks the buffer keeps what the next chunk
// may complete: the last five bytes (a tag split by the boundary), or a tag whose record is
// still cut short.
Location Search(platform::IFile& file, const ReadOptions& options) {
  const std::size_t chunk = std::max<std::size_t>(options.ChunkSize, 1);
  const std::size_t firstRead = std::max(chunk, kHeaderSize);
  const std::size_t capacity = kTagAndRecord - 1 + firstRead;
  // Not zeroed: only bytes the file supplied are ever looked at.
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
  const Clock now = options.Now ? options.Now : Clock(&std::chrono::steady_clock::now);
  auto lastProgress = options.OnProgress ? now() : std::chrono::steady_clock::time_point{};

  std::uint64_t base = 0;  // file offset of buffer[0]
  std::size_t have = 0;    // bytes in the buffer
  std::size_t from = 0;    // first buffer index a tag may begin at
  for (bool first = true;; first = false) {
    if (!first && options.OnProgress && now() - lastProgress >= kProgressInterval) {
      options.OnProgress();
      lastProgress = now();  // the time the caller took is not reading time
    }
    const std::size_t want = first ? firstRead : chunk;
    std::size_t got = 0;
    if (!file.ReadAt(base + have, {buffer.get() + have, want}, got)) {
      return {Located::ReadFailed, 0, {}};
    }
    // ReadAt stops short only where the file ends, whatever it has become since the last read.
    const bool end = got < want;
    have += got;
    if (first) from = LimitsSearchStart({buffer.get(), have});

    const std::size_t tag = from + FindTag(buffer.get() + from, have - from);
    // Where the bytes carried into the next chunk begin.
    std::size_t keepFrom = have - std::min<std::size_t>(have - from, kLimitsTag.size() - 1);
    if (tag < have) {
      if (have - tag >= kTagAndRecord) {
        const std::size_t record = tag + kLimitsTag.size();
        return {Located::Found, base + record,
                LimitsRecord::FromBytes(std::span<const std::uint8_t, kRecordSize>(
                    buffer.get() + record, kRecordSize))};
      }
      keepFrom = tag;  // the record's end lies in the next chunk
    }
    if (end) return {Located::NoRecord, 0, {}};
    std::memmove(buffer.get(), buffer.get() + keepFrom, have - keepFrom);
    base += keepFrom;
    have -= keepFrom;
    from = 0;
  }
}

// The search, then OnLoaded once its outcome is known.
Location Locate(platform::IFile& file, const ReadOptions& options) {
  const Location location = Search(file, options);
  if (location.What != Located::ReadFailed && options.OnLoaded) options.OnLoaded();
  return location;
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
  if (!name.Found) return 0;
  // A name without its NUL runs to the end of the header.
  return name.Terminated ? name.End + 1 : name.End;
}

std::optional<std::size_t> FindLimitsRecord(std::span<const std::uint8_t> bytes) {
  const std::size_t from = LimitsSearchStart(bytes);
  const std::size_t tag = from + FindTag(bytes.data() + from, bytes.size() - from);
  if (tag == bytes.size()) return std::nullopt;
  return tag + kLimitsTag.size();
}

ReadResult ReadLimits(platform::IFileSystem& fs, const std::string& path,
                      const ReadOptions& options) {
  ReadResult result;
  std::string error;
  const std::unique_ptr<platform::IFile> file = fs.Open(path, platform::OpenMode::Read, error);
  if (file == nullptr) {
    result.Outcome = ReadOutcome::OpenFailed;
    return result;
  }
  const Location location = Locate(*file, options);
  // Nothing was written, so a failing close changes nothing for the reader.
  file->Close();
  switch (location.What) {
    case Located::Found:
      result.Outcome = ReadOutcome::Found;
      result.Record = location.Record;
      result.Offset = location.Offset;
      break;
    case Located::NoRecord:
      result.Outcome = ReadOutcome::NoRecord;
      break;
    case Located::ReadFailed:
      // A file that cannot be read is as good as one that cannot be opened.
      result.Outcome = ReadOutcome::OpenFailed;
      break;
  }
  return result;
}

SaveResult SaveLimits(platform::IFileSystem& fs, const std::string& path, std::int32_t ships,
                      std::int32_t soldiers, const ReadOptions& options) {
  SaveResult result;
  if (!IsValidLimit(ships) || !IsValidLimit(soldiers)) {
    // Outside 0..1000 a value may not even fit the 16 bits of its field: write nothing.
    result.Outcome = SaveOutcome::InvalidValue;
    return result;
  }
  const std::unique_ptr<platform::IFile> file =
      fs.Open(path, platform::OpenMode::ReadWrite, result.Error);
  if (file == nullptr) {
    result.Outcome = SaveOutcome::OpenFailed;
    return result;
  }
  const Location location = Locate(*file, options);
  if (location.What != Located::Found) {
    // Nothing is written on a guess: without the whole record read there is no offset.
    if (location.What == Located::ReadFailed) result.Error = file->LastError();
    file->Close();
    result.Outcome =
        location.What == Located::ReadFailed ? SaveOutcome::OpenFailed : SaveOutcome::NoRecord;
    return result;
  }
  if (ships == location.Record.Ships && soldiers == location.Record.Soldiers) {
    file->Close();
    result.Outcome = SaveOutcome::Unchanged;
    result.Record = location.Record;
    return result;
  }
  LimitsRecord changed = location.Record;
  changed.Ships = static_cast<std::int16_t>(ships);
  changed.Soldiers = static_cast<std::int16_t>(soldiers);
  const std::array<std::uint8_t, kRecordSize> bytes = changed.ToBytes();
  const bool stored = file->WriteAt(location.Offset, bytes) && file->Flush();
  // Taken before Close, which may replace the reason of a failed write with its own.
  if (!stored) result.Error = file->LastError();
  const bool closed = file->Close();
  if (stored && !closed) result.Error = file->LastError();
  result.Outcome = stored && closed ? SaveOutcome::Written : SaveOutcome::WriteFailed;
  result.Record = changed;
  return result;
}

}  // namespace corvanta::savegame
