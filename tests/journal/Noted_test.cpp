// Save and Restore through the journal on real files: every change can be taken back to the
// very bytes the savegame held, a change that cannot be noted is not made, a fault at any step
// leaves a state Restore handles, and a save of the game is never undone.
#include "journal/Noted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "i18n/Tr.h"
#include "journal/EntryPrinter.h"
#include "support/FaultyFileSystem.h"
#include "support/MemoryJournal.h"
#include "support/RowName.h"
#include "support/SaveGameBytes.h"
#include "support/TempDir.h"

namespace corvanta::journal {
namespace {

constexpr const char* kPrefix = "/home/ann/.wine";
constexpr std::uint64_t kRecordAt = test::kTagAt + savegame::kLimitsTag.size();

std::vector<std::uint8_t> Original() {
  return test::SaveGameBytes(test::SaveGameShape{
      .Name = "Sunny isles", .Ships = 25, .Soldiers = 150, .Size = 65536, .RandomFiller = 7});
}

std::string NativeText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class NotedTest : public ::testing::Test {
 protected:
  void SetUp() override { Dir.WriteFile("Game\\a.sav", Original()); }

  // The journal's files in the test's own data folder, opened anew as by a new program run.
  std::unique_ptr<platform::IJournalFile> JournalOnDisk() const {
    return platform::OpenJournalFile(ProgramPlace(NativeText(Dir.Native("data\\Corvanta"))));
  }
  std::vector<std::uint8_t> SaveGame() const { return Dir.ReadFile("Game\\a.sav"); }
  // What the game does when it saves over the file: the whole record written anew.
  void GameSavesOver(std::int16_t ships, std::int16_t soldiers) const {
    std::vector<std::uint8_t> bytes = SaveGame();
    savegame::LimitsRecord record;
    record.Prefix.fill(0x42);
    record.Ships = ships;
    record.Soldiers = soldiers;
    const auto recordBytes = record.ToBytes();
    std::copy(recordBytes.begin(), recordBytes.end(), bytes.begin() + kRecordAt);
    Dir.WriteFile("Game\\a.sav", bytes);
  }

  test::TempDir Dir;
  test::FaultyFileSystem Files{platform::NativeFileSystem()};
  const std::string Path = Dir.Join("Game\\a.sav");
};

TEST_F(NotedTest, ChangedTwiceAndRestoredAfterARestartIsByteForByteAsBefore) {
  platform::LocalDateTime found;
  ASSERT_TRUE(Files.ModifiedTime(Path, found));
  {
    const auto file = JournalOnDisk();
    Journal journal(*file, kPrefix);
    ASSERT_EQ(SaveNoted(journal, Files, Path, 100, 200).Outcome, savegame::SaveOutcome::Written);
    ASSERT_EQ(SaveNoted(journal, Files, Path, 300, 400).Outcome, savegame::SaveOutcome::Written);

    const auto entries = journal.Index().EntriesOf({kPrefix, Path});
    ASSERT_EQ(entries.size(), 2u);
    const Entry& first = entries[0];
    EXPECT_EQ(first.What, Action::Save);
    EXPECT_EQ(first.FileSize, 65536u);
    EXPECT_EQ(first.Modified, found);
    EXPECT_EQ(first.Offset, kRecordAt);
    const std::vector<std::uint8_t> original = Original();
    EXPECT_TRUE(std::equal(first.Before.begin(), first.Before.end(), original.begin() + kRecordAt));
    EXPECT_EQ(savegame::LimitsRecord::FromBytes(first.After).Ships, 100);
    EXPECT_EQ(entries[1].Before, first.After);
  }

  const auto file = JournalOnDisk();
  Journal journal(*file, kPrefix);
  const RestorePlan offer = OfferRestore(journal, Files, Path);
  ASSERT_EQ(offer.Verdict, RestoreVerdict::Offered) << RestoreReason(offer.Verdict);
  EXPECT_EQ(offer.Limits.Ships, 25);
  EXPECT_EQ(offer.Limits.Soldiers, 150);

  const RestoreResult restored = RestoreNoted(journal, Files, Path);
  EXPECT_EQ(restored.Plan.Verdict, RestoreVerdict::Offered);
  ASSERT_EQ(restored.Save.Outcome, savegame::SaveOutcome::Written) << restored.Save.Error;
  EXPECT_EQ(restored.Save.Record.Ships, 25);
  EXPECT_EQ(restored.Save.Record.Soldiers, 150);
  EXPECT_EQ(SaveGame(), Original());
  EXPECT_EQ(Files.WriteSizes.back(), savegame::kRecordSize);

  // Done once: a second restore, in this run or the next, has nothing left to do.
  const int writes = Files.Writes;
  EXPECT_EQ(RestoreNoted(journal, Files, Path).Plan.Verdict, RestoreVerdict::NothingToRestore);
  const auto again = JournalOnDisk();
  Journal next(*again, kPrefix);
  EXPECT_EQ(OfferRestore(next, Files, Path).Verdict, RestoreVerdict::NothingToRestore);
  EXPECT_EQ(next.Index().EntriesOf({kPrefix, Path}).back().What, Action::Restore);
  EXPECT_EQ(Files.Writes, writes);
  EXPECT_EQ(SaveGame(), Original());
}

TEST_F(NotedTest, AfterTheGameSavedOverItRestoreIsRefusedWithItsReason) {
  test::MemoryJournal file;
  Journal journal(file, kPrefix);
  ASSERT_EQ(SaveNoted(journal, Files, Path, 100, 200).Outcome, savegame::SaveOutcome::Written);
  GameSavesOver(100, 201);
  const std::vector<std::uint8_t> games = SaveGame();

  const RestorePlan offer = OfferRestore(journal, Files, Path);
  EXPECT_EQ(offer.Verdict, RestoreVerdict::GameSavedSince);
  EXPECT_EQ(RestoreReason(offer.Verdict), "the game has saved this savegame since");
  const int writes = Files.Writes;
  const RestoreResult restored = RestoreNoted(journal, Files, Path);
  EXPECT_EQ(restored.Plan.Verdict, RestoreVerdict::GameSavedSince);
  EXPECT_EQ(restored.Save.Outcome, savegame::SaveOutcome::Unchanged);
  EXPECT_EQ(Files.Writes, writes);
  EXPECT_EQ(SaveGame(), games);
}

// The reason beside a save the journal refused is in the player's language where it is the
// program's own; the system's own reasons come as the system gives them.
TEST_F(NotedTest, AJournalInUseIsReportedInGerman) {
  const i18n::ScopedLanguage german(i18n::Language::German);
  test::MemoryJournal file;
  file.Failing = test::MemoryJournal::Fault::Refused;
  file.Error = platform::kJournalInUse;
  Journal journal(file, kPrefix);

  const savegame::SaveResult inUse = SaveNoted(journal, Files, Path, 100, 200);
  EXPECT_EQ(inUse.Outcome, savegame::SaveOutcome::Refused);
  EXPECT_EQ(inUse.Error, "Das Journal wird von einem anderen Programm benutzt");
  file.Error = "No space left on device";
  EXPECT_EQ(SaveNoted(journal, Files, Path, 100, 200).Error, "No space left on device");
  EXPECT_EQ(SaveGame(), Original());
}

TEST_F(NotedTest, AnUnchangedSaveWritesNeitherFileNorEntry) {
  test::MemoryJournal file;
  Journal journal(file, kPrefix);
  EXPECT_EQ(SaveNoted(journal, Files, Path, 25, 150).Outcome, savegame::SaveOutcome::Unchanged);
  EXPECT_EQ(file.Appends, 0);
  EXPECT_EQ(Files.Writes, 0);
  EXPECT_EQ(OfferRestore(journal, Files, Path).Verdict, RestoreVerdict::NeverChanged);
}

enum class Step { JournalRefuses, JournalFlushFails, SaveGameWriteFails, SaveGameFlushFails };

struct FaultCase {
  const char* Name;
  Step Failing;
  savegame::SaveOutcome Outcome;
  bool EntryKept;               // the journal holds the entry afterwards
  RestoreVerdict AfterFailure;  // what Restore makes of the state the fault left
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.Name; }
};

const FaultCase kFaultCases[] = {
    {"JournalRefuses", Step::JournalRefuses, savegame::SaveOutcome::Refused, false,
     RestoreVerdict::NeverChanged},
    // The line may be in the file, not known to be on the disk: no write on that.
    {"JournalFlushFails", Step::JournalFlushFails, savegame::SaveOutcome::Refused, true,
     RestoreVerdict::NothingToRestore},
    {"SaveGameWriteFails", Step::SaveGameWriteFails, savegame::SaveOutcome::WriteFailed, true,
     RestoreVerdict::NothingToRestore},
    // The bytes went to the file; whether they reached the disk is not known. Either way the
    // entry lets them be taken back.
    {"SaveGameFlushFails", Step::SaveGameFlushFails, savegame::SaveOutcome::WriteFailed, true,
     RestoreVerdict::Offered},
};

class Faults : public NotedTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, LeaveTheSaveGameAsRestoreCanTakeItBack) {
  const FaultCase& c = GetParam();
  test::MemoryJournal file;
  file.Failing = c.Failing == Step::JournalRefuses      ? test::MemoryJournal::Fault::Refused
                 : c.Failing == Step::JournalFlushFails ? test::MemoryJournal::Fault::FlushFails
                                                        : test::MemoryJournal::Fault::None;
  Files.FailWriteAt = c.Failing == Step::SaveGameWriteFails;
  Files.FailFlush = c.Failing == Step::SaveGameFlushFails;
  Journal journal(file, kPrefix);

  const savegame::SaveResult saved = SaveNoted(journal, Files, Path, 100, 200);
  EXPECT_EQ(saved.Outcome, c.Outcome);
  if (c.Outcome == savegame::SaveOutcome::Refused) {
    EXPECT_EQ(saved.Error, "No space left on device");
    EXPECT_EQ(Files.Writes, 0);
    EXPECT_EQ(SaveGame(), Original());
  }
  EXPECT_EQ(file.Text.Current.empty(), !c.EntryKept);

  file.Failing = test::MemoryJournal::Fault::None;
  Files.FailWriteAt = false;
  Files.FailFlush = false;
  Journal nextRun(file, kPrefix);
  EXPECT_EQ(OfferRestore(nextRun, Files, Path).Verdict, c.AfterFailure);
  const RestoreResult restored = RestoreNoted(nextRun, Files, Path);
  EXPECT_EQ(restored.Plan.Verdict, c.AfterFailure);
  EXPECT_EQ(restored.Save.Outcome, c.AfterFailure == RestoreVerdict::Offered
                                       ? savegame::SaveOutcome::Written
                                       : savegame::SaveOutcome::Unchanged);
  EXPECT_EQ(SaveGame(), Original());
}

INSTANTIATE_TEST_SUITE_P(Save, Faults, ::testing::ValuesIn(kFaultCases), corvanta::test::RowName());

enum class JournalState { Missing, Garbled, FolderInItsPlace };

struct JournalStateCase {
  const char* Name;
  JournalState State;
  savegame::SaveOutcome Outcome;
  friend void PrintTo(const JournalStateCase& c, std::ostream* os) { *os << c.Name; }
};

const JournalStateCase kJournalStateCases[] = {
    {"Missing", JournalState::Missing, savegame::SaveOutcome::Written},
    {"Garbled", JournalState::Garbled, savegame::SaveOutcome::Written},
    {"FolderInItsPlace", JournalState::FolderInItsPlace, savegame::SaveOutcome::Refused},
};

class JournalStates : public NotedTest, public ::testing::WithParamInterface<JournalStateCase> {};

TEST_P(JournalStates, NeverStopASaveThatCanBeNoted) {
  const JournalStateCase& c = GetParam();
  if (c.State == JournalState::Garbled) {
    Dir.WriteFile("data\\Corvanta\\journal.txt",
                  std::string(1, '\0') + "\xff garbage\ncorvanta-journal\t1\tsave\tcut sh");
    Dir.WriteFile("data\\Corvanta\\journal.old.txt", std::string(5000, '\xee'));
  } else if (c.State == JournalState::FolderInItsPlace) {
    Dir.MakeFolder("data\\Corvanta\\journal.txt");
  }
  const auto file = JournalOnDisk();
  Journal journal(*file, kPrefix);
  EXPECT_EQ(OfferRestore(journal, Files, Path).Verdict, RestoreVerdict::NeverChanged);

  const savegame::SaveResult saved = SaveNoted(journal, Files, Path, 100, 200);
  ASSERT_EQ(saved.Outcome, c.Outcome);
  if (saved.Outcome == savegame::SaveOutcome::Refused) {
    EXPECT_FALSE(saved.Error.empty());
    EXPECT_EQ(SaveGame(), Original());
    return;
  }
  const auto next = JournalOnDisk();
  Journal nextRun(*next, kPrefix);
  ASSERT_EQ(RestoreNoted(nextRun, Files, Path).Save.Outcome, savegame::SaveOutcome::Written);
  EXPECT_EQ(SaveGame(), Original());
}

INSTANTIATE_TEST_SUITE_P(Journal, JournalStates, ::testing::ValuesIn(kJournalStateCases),
                         corvanta::test::RowName());

TEST_F(NotedTest, RestoringManySaveGamesReadsTheJournalOnce) {
  test::MemoryJournal file;
  std::vector<std::string> paths;
  {
    Journal journal(file, kPrefix);
    for (const char* name : {"b.sav", "c.sav", "d.sav"}) {
      Dir.WriteFile(std::string("Game\\") + name, Original());
      paths.push_back(Dir.Join(std::string("Game\\") + name));
      ASSERT_EQ(SaveNoted(journal, Files, paths.back(), 1, 2).Outcome,
                savegame::SaveOutcome::Written);
    }
  }
  file.Reads = 0;
  Journal journal(file, kPrefix);
  for (const std::string& path : paths) {
    EXPECT_EQ(RestoreNoted(journal, Files, path).Save.Outcome, savegame::SaveOutcome::Written);
  }
  EXPECT_EQ(file.Reads, 1);
}

}  // namespace
}  // namespace corvanta::journal
