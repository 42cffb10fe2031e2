// The undo journal: every write Corvanta makes to a savegame's limits record, noted before the
// write, read back as entries by savegame.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "journal/Entry.h"
#include "platform/JournalFile.h"

namespace corvanta::journal {

// The journal's files in `dataFolder` (platform::DataFolder("Corvanta") in the program): the
// program's own, never one of the game's, where the game or a cloud sync would meet them.
platform::JournalPlace ProgramPlace(const std::string& dataFolder);

// Every good entry of the two files, by savegame, in the order they were written.
class JournalIndex {
 public:
  // Reads the older text, then the current one. Lines that hold no good entry are skipped,
  // and so is a last line without its line break: its write was cut short.
  static JournalIndex FromText(const platform::JournalText& text);

  // The savegame's entries, oldest first; empty when the journal holds none.
  std::span<const Entry> EntriesOf(const SaveGameId& saveGame) const;
  // Takes an entry written after the text was read.
  void Add(Entry entry);
  // Lines skipped as no good entry (blank lines aside).
  std::size_t Skipped() const { return Skipped_; }

 private:
  void AddText(std::string_view text);

  std::map<SaveGameId, std::vector<Entry>> BySaveGame_;
  std::size_t Skipped_ = 0;
};

using WallClock = std::function<std::chrono::system_clock::time_point()>;

// The journal of this program run: its file, the Wine prefix its paths are seen through, and
// the entries read from it.
class Journal {
 public:
  // `file` outlives the journal. `winePrefix` is the Wine prefix the program's paths are mapped
  // through (Linux), empty on Windows. `now` stamps the entries; empty: the system clock.
  Journal(platform::IJournalFile& file, std::string winePrefix, WallClock now = {});

  SaveGameId IdOf(const std::string& path) const { return {WinePrefix_, path}; }
  // The entries, read from the files on first use and after Reload.
  const JournalIndex& Index();
  // Reads the files again, for entries another running Corvanta may have added.
  void Reload();
  // Stamps the entry with the time and appends it; true only when it is flushed to disk, and
  // only then is it in Index too. On false, `error` says why.
  bool Note(Entry entry, std::string& error);

 private:
  platform::IJournalFile& File_;
  std::string WinePrefix_;
  WallClock Now_;
  JournalIndex Index_;
  bool Read_ = false;
};

}  // namespace corvanta::journal
