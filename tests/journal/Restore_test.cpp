// Which bytes a restore puts back, and when it is refused: never past a save of the game, never
// when the file already holds them.
#include "journal/Restore.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "journal/EntryPrinter.h"
#include "support/RowName.h"

namespace corvanta::journal {
namespace {

// Records told apart by their ships limit; the same ten leading bytes in all.
RecordBytes Rec(std::uint8_t ships, std::uint8_t soldiers = 150) {
  return {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, ships, 0, soldiers, 0};
}

const RecordBytes kA = Rec(25);
const RecordBytes kB = Rec(100);
const RecordBytes kC = Rec(200);
const RecordBytes kD = Rec(44);
const RecordBytes kGame = Rec(25, 151);  // what a save of the game left

constexpr std::uint64_t kOffset = 4242;
constexpr std::uint64_t kSize = 65536;
const platform::LocalDateTime kMonday{2026, 3, 2, 9, 0, 0};
const platform::LocalDateTime kTuesday{2026, 3, 3, 9, 0, 0};
const platform::LocalDateTime kWednesday{2026, 3, 4, 9, 0, 0};

// An entry as a write notes it: the file's size and date as the write found them.
Entry Wrote(RecordBytes before, RecordBytes after,
            std::optional<platform::LocalDateTime> found = kMonday, std::uint64_t offset = kOffset,
            Action what = Action::Save) {
  Entry entry;
  entry.What = what;
  entry.SaveGame = {"", "C:\\a.sav"};
  entry.FileSize = kSize;
  entry.Modified = found;
  entry.Offset = offset;
  entry.Before = before;
  entry.After = after;
  return entry;
}

Entry Restored(RecordBytes before, RecordBytes after, platform::LocalDateTime found) {
  return Wrote(before, after, found, kOffset, Action::Restore);
}

FileRecord Holds(RecordBytes bytes, std::optional<platform::LocalDateTime> modified = kWednesday,
                 std::uint64_t offset = kOffset) {
  return {offset, bytes, kSize, modified};
}

struct PlanCase {
  const char* Name;
  std::vector<Entry> Entries;
  std::optional<FileRecord> Now;
  RestoreVerdict Verdict;
  RecordBytes Restores{};  // with Offered
  friend void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.Name; }
};

const PlanCase kPlanCases[] = {
    {"NeverChanged", {}, Holds(kA), RestoreVerdict::NeverChanged},
    {"NoRecordNow", {Wrote(kA, kB)}, std::nullopt, RestoreVerdict::NoRecord},
    {"OneSave", {Wrote(kA, kB)}, Holds(kB), RestoreVerdict::Offered, kA},
    {"TwoSavesGoBackToTheFirstBytes",
     {Wrote(kA, kB), Wrote(kB, kC, kTuesday)},
     Holds(kC),
     RestoreVerdict::Offered,
     kA},
    {"AfterARestoreNothingIsLeft",
     {Wrote(kA, kB), Wrote(kB, kC, kTuesday), Restored(kC, kA, kWednesday)},
     Holds(kA),
     RestoreVerdict::NothingToRestore},
    {"ASaveAfterARestoreGoesBackAgain",
     {Wrote(kA, kB), Restored(kB, kA, kTuesday), Wrote(kA, kD, kWednesday)},
     Holds(kD),
     RestoreVerdict::Offered,
     kA},
    {"GameSavedSince", {Wrote(kA, kB)}, Holds(kGame), RestoreVerdict::GameSavedSince},
    {"GameMovedTheRecord",
     {Wrote(kA, kB)},
     Holds(kB, kWednesday, kOffset + 16),
     RestoreVerdict::GameSavedSince},
    // The chain starts anew behind the game's save: only Corvanta's later write is undone.
    {"NeverPastASaveOfTheGame",
     {Wrote(kA, kB), Wrote(kGame, kC, kWednesday)},
     Holds(kC),
     RestoreVerdict::Offered,
     kGame},
    {"NeverPastASaveOfTheGameThatMovedTheRecord",
     {Wrote(kA, kB, kMonday, kOffset + 16), Wrote(kB, kC, kTuesday)},
     Holds(kC),
     RestoreVerdict::Offered,
     kB},
    // The savegame refused the write after its entry was in: the file is as the entry found it.
    {"WriteThatNeverReachedTheFile",
     {Wrote(kA, kB, kMonday)},
     Holds(kA, kMonday),
     RestoreVerdict::NothingToRestore},
    {"WriteThatNeverReachedTheFileAfterOneThatDid",
     {Wrote(kA, kB, kMonday), Wrote(kB, kC, kTuesday)},
     Holds(kB, kTuesday),
     RestoreVerdict::Offered,
     kA},
    {"WriteThatNeverReachedTheFileBetweenTwoThatDid",
     {Wrote(kA, kB, kMonday), Wrote(kB, kC, kTuesday), Wrote(kB, kD, kTuesday)},
     Holds(kD),
     RestoreVerdict::Offered,
     kA},
    // The same bytes with a newer date: the game saved them, and may have saved more.
    {"FoundBytesOnANewerFileAreTheGames",
     {Wrote(kA, kB, kMonday), Wrote(kB, kC, kTuesday)},
     Holds(kB, kWednesday),
     RestoreVerdict::GameSavedSince},
    {"FoundBytesWithoutADateAreTheGames",
     {Wrote(kA, kB, kMonday), Wrote(kB, kC, std::nullopt)},
     Holds(kB, std::nullopt),
     RestoreVerdict::GameSavedSince},
};

class Plans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plans, RestoreOnlyCorvantasOwnUnbrokenChanges) {
  const RestorePlan plan = PlanRestore(GetParam().Entries, GetParam().Now);
  EXPECT_EQ(plan.Verdict, GetParam().Verdict) << RestoreReason(plan.Verdict);
  EXPECT_EQ(RestoreReason(plan.Verdict).empty(), plan.Verdict == RestoreVerdict::Offered);
  if (GetParam().Verdict != RestoreVerdict::Offered) return;
  EXPECT_EQ(plan.Bytes, GetParam().Restores);
  EXPECT_EQ(plan.Offset, GetParam().Now->Offset);
  EXPECT_EQ(plan.Limits.Ships, GetParam().Restores[10]);
  EXPECT_EQ(plan.Limits.Soldiers, GetParam().Restores[12]);
}

INSTANTIATE_TEST_SUITE_P(Restore, Plans, ::testing::ValuesIn(kPlanCases),
                         corvanta::test::RowName());

TEST(RestoreReason, NamesTheGamesSave) {
  EXPECT_EQ(RestoreReason(RestoreVerdict::GameSavedSince),
            "the game has saved this savegame since");
}

}  // namespace
}  // namespace corvanta::journal
