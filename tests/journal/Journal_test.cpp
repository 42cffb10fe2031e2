// The journal of a program run: an entry is known as written only once the file took it.
#include "journal/Journal.h"

#include <gtest/gtest.h>

#include "journal/EntryPrinter.h"
#include "support/MemoryJournal.h"

namespace corvanta::journal {
namespace {

using namespace std::chrono_literals;

const auto kNoon = std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + 12h;

Entry SaveOf(const std::string& path) {
  Entry entry;
  entry.SaveGame = {"/home/ann/.wine", path};
  entry.Before[10] = 25;
  entry.After[10] = 100;
  return entry;
}

TEST(Journal, NotesEntriesStampedByItsClock) {
  test::MemoryJournal file;
  Journal journal(file, "/home/ann/.wine", [] { return kNoon + 1500ms; });
  ASSERT_TRUE(journal.Index().EntriesOf(journal.IdOf("C:\\a.sav")).empty());

  std::string error;
  ASSERT_TRUE(journal.Note(SaveOf("C:\\a.sav"), error)) << error;

  Entry expected = SaveOf("C:\\a.sav");
  expected.When = std::chrono::sys_seconds{kNoon + 1s};  // whole seconds, never ahead
  EXPECT_EQ(file.Text.Current, FormatEntry(expected) + "\n");
  const auto entries = journal.Index().EntriesOf(journal.IdOf("C:\\a.sav"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0], expected);
  EXPECT_EQ(file.Reads, 1) << "the index is kept, not read again for every question";
}

TEST(Journal, AnEntryTheFileDidNotTakeIsNotKnown) {
  for (const auto fault :
       {test::MemoryJournal::Fault::Refused, test::MemoryJournal::Fault::FlushFails}) {
    test::MemoryJournal file;
    file.Failing = fault;
    Journal journal(file, "");
    journal.Index();

    std::string error;
    EXPECT_FALSE(journal.Note(SaveOf("C:\\a.sav"), error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_TRUE(journal.Index().EntriesOf(journal.IdOf("C:\\a.sav")).empty());
  }
}

TEST(Journal, APrefixWithATrailingSlashIsTheSameSaveGame) {
  test::MemoryJournal file;
  Journal first(file, "/home/ann/.wine/");
  Entry entry = SaveOf("C:\\a.sav");
  entry.SaveGame = first.IdOf("C:\\a.sav");
  std::string error;
  ASSERT_TRUE(first.Note(entry, error)) << error;
  Journal later(file, "/home/ann/.wine");
  EXPECT_EQ(later.Index().EntriesOf(later.IdOf("C:\\a.sav")).size(), 1u);
}

TEST(Journal, ReloadFindsWhatAnotherRunWrote) {
  test::MemoryJournal file;
  Journal journal(file, "/home/ann/.wine");
  journal.Index();
  file.Text.Older = FormatEntry(SaveOf("C:\\a.sav")) + "\n";

  journal.Reload();
  EXPECT_EQ(journal.Index().EntriesOf(journal.IdOf("C:\\a.sav")).size(), 1u);
}

}  // namespace
}  // namespace corvanta::journal
