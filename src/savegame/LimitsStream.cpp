#include "savegame/LimitsStream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>

#include "savegame/GameName.h"
#include "savegame/TextToLimit.h"

namespace corvanta::savegame {
namespace {

constexpr std::size_t kTagAndRecord = kLimitsTag.size() + kRecordSize;

enum class Located { Found, NoRecord, ReadFailed, Cancelled };

struct Location {
  Located What = Located::NoRecord;
  std::uint64_t Offset = 0;  // of the record, with Found
  LimitsRecord Record;       // with Found
};

// The read buffer, kept for the thread's next read: a fresh megabyte per savegame is handed out
// by Windows' heap as new pages, whose first touch costs a fault each, and reading many
// savegames in a row spent most of its time there. A read that runs while another one holds
// the buffer (a handler of the window, called back from a read) gets one of its own.
class ReadBuffer {
 public:
  explicit ReadBuffer(std::size_t capacity) {
    if (Spare_ != nullptr && SpareSize_ >= capacity) {
      Own_ = std::move(Spare_);
    } else {
      Own_ = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
      OwnSize_ = capacity;
      return;
    }
    OwnSize_ = SpareSize_;
  }
  ~ReadBuffer() {
    if (Spare_ == nullptr || SpareSize_ < OwnSize_) {
      Spare_ = std::move(Own_);
      SpareSize_ = OwnSize_;
    }
  }
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;
  std::uint8_t* get() const { return Own_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> Own_;
  std::size_t OwnSize_ = 0;
  static thread_local std::unique_ptr<std::uint8_t[]> Spare_;
  static thread_local std::size_t SpareSize_;
};

thread_local std::unique_ptr<std::uint8_t[]> ReadBuffer::Spare_;
thread_local std::size_t ReadBuffer::SpareSize_ = 0;

// Reads the file chunk by chunk through one buffer until the first tag and the 14 bytes behind
// it are in, or the reads reach the end. Between chunks the buffer keeps what the next chunk
// may complete: the last five bytes (a tag split by the boundary), or a tag whose record is
// still cut short.
Location Search(platform::IFile& file, const ReadOptions& options) {
  const std::size_t chunk = std::max<std::size_t>(options.ChunkSize, 1);
  const std::size_t firstRead = std::max(chunk, kHeaderSize);
  const std::size_t capacity = kTagAndRecord - 1 + firstRead;
  // Not zeroed: only bytes the file supplied are ever looked at.
  const ReadBuffer buffer(capacity);
  const Clock now = options.Now ? options.Now : Clock(&std::chrono::steady_clock::now);
  ReadProgress progress;
  auto lastProgress = std::chrono::steady_clock::time_point{};
  if (options.OnProgress) {
    // Asked once, at the start: a file that changes while it is read keeps the total it had.
    if (!file.Size(progress.Total)) progress.Total = 0;
    lastProgress = now();
  }

  std::uint64_t base = 0;  // file offset of buffer[0]
  std::size_t have = 0;    // bytes in the buffer
  std::size_t from = 0;    // first buffer index a tag may begin at
  for (bool first = true;; first = false) {
    if (!first && options.OnProgress && now() - lastProgress >= kProgressInterval) {
      // Every byte before base + have has been read, and nothing behind it.
      progress.Done = base + have;
      if (!options.OnProgress(progress)) return {Located::Cancelled, 0, {}};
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

    const std::size_t tag = from + FindLimitsTag({buffer.get() + from, have - from});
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
  Location location = Search(file, options);
  const bool decided = location.What == Located::Found || location.What == Located::NoRecord;
  if (decided && options.OnLoaded && !options.OnLoaded()) location = {Located::Cancelled, 0, {}};
  return location;
}

}  // namespace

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
    case Located::Cancelled:
      result.Outcome = ReadOutcome::Cancelled;
      break;
  }
  return result;
}

SaveResult ChangeLimits(platform::IFileSystem& fs, const std::string& path,
                        const RecordChange& change, const ReadOptions& options,
                        const BeforeWrite& before) {
  SaveResult result;
  const std::unique_ptr<platform::IFile> file =
      fs.Open(path, platform::OpenMode::ReadWrite, result.Error);
  if (file == nullptr) {
    result.Outcome = SaveOutcome::OpenFailed;
    return result;
  }
  // Every way out before the write: close, and nothing was written.
  const auto leave = [&](SaveOutcome outcome) {
    file->Close();
    result.Outcome = outcome;
    return result;
  };
  const Location location = Locate(*file, options);
  switch (location.What) {
    case Located::Found:
      break;
    case Located::NoRecord:
      // Nothing is written on a guess: without the whole record read there is no offset.
      return leave(SaveOutcome::NoRecord);
    case Located::ReadFailed:
      result.Error = file->LastError();
      return leave(SaveOutcome::OpenFailed);
    case Located::Cancelled:
      return leave(SaveOutcome::Cancelled);
  }

  LimitsRecord current = location.Record;
  if (options.OnLoaded) {
    // OnLoaded may have let other handlers save this very record meanwhile: the change starts
    // from what the file holds now, and the caller notes that as what was there before.
    std::array<std::uint8_t, kRecordSize> bytes{};
    std::size_t got = 0;
    if (!file->ReadAt(location.Offset, bytes, got)) {
      result.Error = file->LastError();
      return leave(SaveOutcome::OpenFailed);
    }
    // Cut short meanwhile: writing now would make the file longer.
    if (got < kRecordSize) return leave(SaveOutcome::NoRecord);
    current = LimitsRecord::FromBytes(bytes);
  }
  result.Offset = location.Offset;
  result.Before = current;
  result.Record = current;

  const std::optional<LimitsRecord> wanted =
      change ? change(current, location.Offset) : std::nullopt;
  if (!wanted) return leave(SaveOutcome::Unchanged);
  // The ten bytes ahead of the limits are the game's: they go back exactly as read.
  if (wanted->Prefix != current.Prefix) return leave(SaveOutcome::InvalidValue);
  if (*wanted == current) return leave(SaveOutcome::Unchanged);
  if (before) {
    PendingWrite pending{.Offset = location.Offset, .Before = current, .After = *wanted};
    if (!file->Size(pending.FileSize)) pending.FileSize = 0;
    std::string reason;
    if (!before(pending, reason)) {
      result.Error = reason;
      return leave(SaveOutcome::Refused);
    }
  }

  const std::array<std::uint8_t, kRecordSize> bytes = wanted->ToBytes();
  const bool stored = file->WriteAt(location.Offset, bytes) && file->Flush();
  // Taken before Close, which may replace the reason of a failed write with its own.
  if (!stored) result.Error = file->LastError();
  const bool closed = file->Close();
  if (stored && !closed) result.Error = file->LastError();
  result.Outcome = stored && closed ? SaveOutcome::Written : SaveOutcome::WriteFailed;
  result.Record = *wanted;
  return result;
}

SaveResult SaveLimits(platform::IFileSystem& fs, const std::string& path, std::int32_t ships,
                      std::int32_t soldiers, const ReadOptions& options,
                      const BeforeWrite& before) {
  if (!IsValidLimit(ships) || !IsValidLimit(soldiers)) {
    // Outside 0..1000 a value may not even fit the 16 bits of its field: write nothing.
    SaveResult result;
    result.Outcome = SaveOutcome::InvalidValue;
    return result;
  }
  const RecordChange limits = [&](const LimitsRecord& current, std::uint64_t) {
    LimitsRecord changed = current;
    changed.Ships = static_cast<std::int16_t>(ships);
    changed.Soldiers = static_cast<std::int16_t>(soldiers);
    return std::optional(changed);
  };
  return ChangeLimits(fs, path, limits, options, before);
}

}  // namespace corvanta::savegame
