/*
 * Finds the current player's profile, builds the paths its savegames are listed and opened by, and
 * fills the savegame table in display order. Both listings scan the folder first and then sort the
 * filled rows by GameName. The variant with limits also judges the head bytes of each file during
 * the scan, and matches the results to the rows only after the sort has moved them.
 */
#include "discovery/SaveGameList.h"

#include "discovery/Scan.h"
#include "discovery/modBasis.h"

#include <map>

namespace corvanta::discovery {

std::optional<std::size_t> CurrentProfile(const std::vector<std::string>& profiles,
                                          const std::optional<std::string>& player) {
  if (!player) return std::nullopt;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    if (profiles[i] == *player) return i;
  }
  return std::nullopt;
}

std::string ProfileFolder(const std::string& root, const std::string& profile) {
  // Nothing is put between the two names, so `root` has to bring its own backslash: "C:\S\" and
  // "Max" give "C:\S\Max\". SaveGamePath adds a missing one. The trailing backslash is needed
  // because ScanSaveGames appends its "*.sav" pattern directly.
  return root + profile + "\\";
}

std::string SaveGamePath(const std::string& root, const std::string& profile,
                         const std::string& fileName) {
  return AddBackslash(root) + profile + "\\" + fileName;
}

std::int16_t ListSaveGames(platform::IFileSystem& fs, const std::string& folder,
                           savegame::SaveGameTableType& table) {
  const std::int16_t count = ScanSaveGames(fs, folder, table);
  // The last index is inclusive. An empty folder gives 0 to -1, which QuickSort leaves alone.
  QuickSort(table, 0, static_cast<std::int16_t>(count - 1), savegame::Column::GameName);
  return count;
}

namespace {

std::optional<savegame::ReadResult> LimitsInHead(const platform::ListedFile& file) {
  if (!file.Opened) return std::nullopt;  // ReadLimits says what it makes of that
  const std::span<const std::uint8_t> head = file.Head;
  // Without a known size the head never counts as the whole file, so a missing record stays
  // undecided.
  const bool whole = file.Size && head.size() >= static_cast<std::uint64_t>(*file.Size);
  const std::optional<std::size_t> at = savegame::FindLimitsRecord(head);
  // A tag near the end of the head may have its record cut off; only a record that lies completely
  // inside the head is taken.
  if (at && *at + savegame::kRecordSize <= head.size()) {
    savegame::ReadResult result;
    result.Outcome = savegame::ReadOutcome::Found;
    result.Offset = *at;
    result.Record =
        savegame::LimitsRecord::FromBytes(std::span<const std::uint8_t, savegame::kRecordSize>(
            head.data() + *at, savegame::kRecordSize));
    return result;
  }
  // The whole file was read: a first tag with fewer than 14 bytes behind it holds no record.
  if (whole) return savegame::ReadResult{};  // its Outcome is NoRecord
  return std::nullopt;
}

}  // namespace

std::int16_t ListSaveGamesWithLimits(platform::IFileSystem& fs, const std::string& folder,
                                     savegame::SaveGameTableType& table, ListedLimits& limits) {
  // By file name, as the sort moves the rows: one folder holds each name once.
  std::map<std::string, std::optional<savegame::ReadResult>> byName;
  const std::int16_t count =
      ScanSaveGames(fs, folder, table, savegame::kReadChunk,
                    [&byName](std::int16_t, const platform::ListedFile& file) {
                      // The head is valid only during this call, so it is judged here and not
                      // after the sort.
                      byName[file.Name] = LimitsInHead(file);
                    });
  QuickSort(table, 0, static_cast<std::int16_t>(count - 1), savegame::Column::GameName);
  limits.assign(static_cast<std::size_t>(count), std::nullopt);
  for (std::size_t row = 0; row < limits.size(); ++row) {
    // Each filled row was reported to the callback under this same name, so the lookup finds its
    // entry. If "b.sav" was scanned first but sorts to row 1, its limits land in limits[1].
    limits[row] = byName[table[row].FileName];
  }
  return count;
}

}  // namespace corvanta::discovery
