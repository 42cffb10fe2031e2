// The journal on Linux: whatever stands at its place, nothing waits; a writer that holds the
// lock too long costs a bounded wait; two processes at once lose nothing; the data folder
// follows the XDG rules.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/JournalFile.h"
#include "platform/posix/PosixFile.h"
#include "support/RowName.h"
#include "support/ScopedEnv.h"
#include "support/SpecialFiles.h"
#include "support/TempDir.h"
#include "support/Watchdog.h"

namespace corvanta::platform {
namespace {

using namespace std::chrono_literals;

JournalPlace PlaceIn(const test::TempDir& dir) {
  JournalPlace place;
  place.Folder = dir.Native("j").string();
  place.Name = "journal.txt";
  place.OlderName = "journal.old.txt";
  return place;
}

struct StandingCase {
  const char* Name;
  test::Standing What;
  const char* Reason;  // null: whatever the system says, as long as it says something
  friend void PrintTo(const StandingCase& c, std::ostream* os) { *os << c.Name; }
};

const StandingCase kStandingCases[] = {
    {"Pipe", test::Standing::Pipe, posix::kNotARegularFile},
    {"Device", test::Standing::Endless, posix::kNotARegularFile},
    {"Folder", test::Standing::Folder, nullptr},
    {"FileThatCannotBeRead", test::Standing::Unreadable, nullptr},
};

class Standings : public ::testing::TestWithParam<StandingCase> {};

TEST_P(Standings, AtTheJournalsPlaceFailAndReadAsNothingAtOnce) {
  test::TempDir dir;
  const JournalPlace place = PlaceIn(dir);
  test::MakeStanding(dir.Native("j/journal.txt"), GetParam().What);
  test::MakeStanding(dir.Native("j/journal.old.txt"), GetParam().What);
  const auto journal = OpenJournalFile(place);

  test::Watchdog watchdog(std::string("the journal over ") + GetParam().Name, 30s);
  std::string error;
  EXPECT_FALSE(journal->Append("line", error));
  if (GetParam().Reason != nullptr) {
    EXPECT_EQ(error, GetParam().Reason);
  } else {
    EXPECT_FALSE(error.empty());
  }
  const JournalText text = journal->Read();
  EXPECT_EQ(text.Older, "");
  EXPECT_EQ(text.Current, "");
}

INSTANTIATE_TEST_SUITE_P(Journal, Standings, ::testing::ValuesIn(kStandingCases),
                         corvanta::test::RowName());

TEST(PosixJournalFile, AWriterHoldingTheLockCostsABoundedWait) {
  test::TempDir dir;
  JournalPlace place = PlaceIn(dir);
  place.LockWait = 200ms;
  const auto journal = OpenJournalFile(place);
  std::string error;
  ASSERT_TRUE(journal->Append("before", error)) << error;

  // Another Corvanta stuck in the middle of its append.
  const int other = open(dir.Native("j/journal.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  test::Watchdog watchdog("an append under a held lock", 30s);
  EXPECT_FALSE(journal->Append("blocked", error));
  EXPECT_EQ(error, kJournalInUse);
  EXPECT_EQ(journal->Read().Current, "before\n") << "reading goes on without the lock";
  close(other);

  ASSERT_TRUE(journal->Append("after", error)) << error;
  EXPECT_EQ(journal->Read().Current, "before\nafter\n");
}

TEST(PosixJournalFile, TwoProcessesAtOnceLoseAndMixNothing) {
  test::TempDir dir;
  JournalPlace place = PlaceIn(dir);
  place.RotateBytes = 1 << 20;
  constexpr int kLines = 150;
  std::vector<pid_t> children;
  for (int w = 0; w < 2; ++w) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const auto journal = OpenJournalFile(place);
      int failed = 0;
      for (int n = 0; n < kLines; ++n) {
        std::string error;
        failed +=
            journal->Append("process " + std::to_string(w) + " line " + std::to_string(n), error)
                ? 0
                : 1;
      }
      _exit(failed == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an append reported failure";
  }

  std::vector<int> next(2, 0);
  std::istringstream lines(OpenJournalFile(place)->Read().Current);
  std::string line;
  while (std::getline(lines, line)) {
    int w = -1;
    int n = -1;
    char tail = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "process %d line %d%c", &w, &n, &tail), 2) << line;
    ASSERT_TRUE(w == 0 || w == 1) << line;
    EXPECT_EQ(n, next[static_cast<std::size_t>(w)]++) << line;
  }
  EXPECT_EQ(next, std::vector<int>(2, kLines));
}

struct FolderCase {
  const char* Name;
  const char* XdgDataHome;  // null: unset
  const char* Expected;     // with $HOME at "/home/ann"
  friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.Name; }
};

const FolderCase kFolderCases[] = {
    {"XdgDataHome", "/data/ann", "/data/ann/Corvanta"},
    {"XdgDataHomeWithSlash", "/data/ann/", "/data/ann/Corvanta"},
    // The XDG rules ignore a relative path.
    {"RelativeXdgDataHome", "data", "/home/ann/.local/share/Corvanta"},
    {"EmptyXdgDataHome", "", "/home/ann/.local/share/Corvanta"},
    {"NoXdgDataHome", nullptr, "/home/ann/.local/share/Corvanta"},
};

class DataFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolders, FollowTheXdgRules) {
  test::ScopedEnv home("HOME", "/home/ann");
  test::ScopedEnv data("XDG_DATA_HOME", GetParam().XdgDataHome ? GetParam().XdgDataHome : "");
  if (GetParam().XdgDataHome == nullptr) unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DataFolder("Corvanta"), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Journal, DataFolders, ::testing::ValuesIn(kFolderCases),
                         corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::platform
