/*
 * Puts a journal entry in front of every savegame write made here and works out restores from
 * those entries. SaveNoted and RestoreNoted both pass the savegame code a callback from NoteFirst,
 * which builds the entry from the pending write and returns whether the journal took it.
 * OfferRestore only asks PlanRestore for a verdict, while RestoreNoted asks again during the
 * write, on the record as it is then.
 */
#include "journal/Noted.h"

#include <optional>
#include <vector>

namespace corvanta::journal {
namespace {

std::optional<platform::LocalDateTime> ModifiedOf(platform::IFileSystem& fs,
                                                  const std::string& path) {
  platform::LocalDateTime modified;
  if (!fs.ModifiedTime(path, modified)) return std::nullopt;
  return modified;
}

// Notes the write about to happen; the write goes ahead only when the entry is on the disk.
savegame::BeforeWrite NoteFirst(Journal& journal, platform::IFileSystem& fs,
                                const std::string& path, Action what) {
  // The journal, the file system and the path are captured by reference, so the callback must not
  // outlive the call it is passed to; the action is copied because the parameter is gone once
  // NoteFirst returns.
  return [&journal, &fs, &path, what](const savegame::PendingWrite& write, std::string& reason) {
    Entry entry;
    entry.What = what;
    entry.SaveGame = journal.IdOf(path);
    entry.FileSize = write.FileSize;
    // Taken before the write, so that PlanRestore can later recognise a file that this write never
    // reached by its unchanged date.
    entry.Modified = ModifiedOf(fs, path);
    entry.Offset = write.Offset;
    entry.Before = write.Before.ToBytes();
    entry.After = write.After.ToBytes();
    return journal.Note(std::move(entry), reason);
  };
}

FileRecord RecordNow(platform::IFileSystem& fs, const std::string& path,
                     const savegame::LimitsRecord& record, std::uint64_t offset) {
  FileRecord now;
  now.Offset = offset;
  now.Bytes = record.ToBytes();
  std::int64_t size = 0;
  // A size that cannot be had stays 0, which keeps PlanRestore from taking the file for untouched
  // unless the entry noted 0 bytes too.
  if (fs.FileSize(path, size) && size >= 0) now.FileSize = static_cast<std::uint64_t>(size);
  now.Modified = ModifiedOf(fs, path);
  return now;
}

}  // namespace

savegame::SaveResult SaveNoted(Journal& journal, platform::IFileSystem& fs, const std::string& path,
                               std::int32_t ships, std::int32_t soldiers,
                               const savegame::ReadOptions& options) {
  return savegame::SaveLimits(fs, path, ships, soldiers, options,
                              NoteFirst(journal, fs, path, Action::Save));
}

RestorePlan OfferRestore(Journal& journal, platform::IFileSystem& fs, const std::string& path,
                         const savegame::ReadOptions& options) {
  const std::span<const Entry> entries = journal.Index().EntriesOf(journal.IdOf(path));
  // PlanRestore looks at the entries before the record, so this gives NeverChanged; the same call
  // after a failed read gives NoRecord.
  if (entries.empty()) return PlanRestore(entries, std::nullopt);
  const savegame::ReadResult read = savegame::ReadLimits(fs, path, options);
  if (read.Outcome != savegame::ReadOutcome::Found) return PlanRestore(entries, std::nullopt);
  return PlanRestore(entries, RecordNow(fs, path, read.Record, read.Offset));
}

RestoreResult RestoreNoted(Journal& journal, platform::IFileSystem& fs, const std::string& path,
                           const savegame::ReadOptions& options) {
  // A copy: noting the restore adds to the very list the plan is made from.
  const std::span<const Entry> noted = journal.Index().EntriesOf(journal.IdOf(path));
  const std::vector<Entry> entries(noted.begin(), noted.end());
  RestoreResult result;
  // Stays so unless the savegame is read to its record.
  result.Plan = PlanRestore(entries, std::nullopt);
  // Without entries the savegame is not even opened, so the outcome is set here by hand.
  if (entries.empty()) {
    result.Save.Outcome = savegame::SaveOutcome::Unchanged;
    return result;
  }
  // Runs inside ChangeLimits with the record and offset found there, and replaces the NoRecord
  // plan set above. Returning no record declines the write, and the verdict left in the result
  // tells why.
  const savegame::RecordChange change =
      [&](const savegame::LimitsRecord& current,
          std::uint64_t offset) -> std::optional<savegame::LimitsRecord> {
    result.Plan = PlanRestore(entries, RecordNow(fs, path, current, offset));
    if (result.Plan.Verdict != RestoreVerdict::Offered) return std::nullopt;
    return result.Plan.Limits;
  };
  result.Save = savegame::ChangeLimits(fs, path, change, options,
                                       NoteFirst(journal, fs, path, Action::Restore));
  return result;
}

}  // namespace corvanta::journal
