// The undo journal's files on this machine: lines are only ever added whole, a full file is
// rotated to the older one and never cut, reading takes a bounded tail, and two writers at once
// lose nothing.
#include "platform/JournalFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/RowName.h"
#include "support/TempDir.h"
#include "support/Watchdog.h"

namespace corvanta::platform {
namespace {

using namespace std::chrono_literals;

std::string NativeText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string AsText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class JournalFileTest : public ::testing::Test {
 protected:
  JournalPlace PlaceIn(const std::string& folder) const {
    JournalPlace place;
    place.Folder = NativeText(Dir.Native(folder));
    place.Name = "journal.txt";
    place.OlderName = "journal.old.txt";
    return place;
  }

  test::TempDir Dir;
};

TEST_F(JournalFileTest, CreatesItsFolderAndAddsWholeLines) {
  const auto journal = OpenJournalFile(PlaceIn("data\\Corvanta"));
  std::string error;
  ASSERT_TRUE(journal->Append("first entry", error)) << error;
  ASSERT_TRUE(journal->Append("second\tentry", error)) << error;

  EXPECT_EQ(AsText(Dir.ReadFile("data\\Corvanta\\journal.txt")), "first entry\nsecond\tentry\n");
  const JournalText text = journal->Read();
  EXPECT_EQ(text.Older, "");
  EXPECT_EQ(text.Current, "first entry\nsecond\tentry\n");
}

TEST_F(JournalFileTest, EndsACutLineBeforeItsOwnAndKeepsIt) {
  Dir.WriteFile("j\\journal.txt", std::string("one\ntw"));
  const auto journal = OpenJournalFile(PlaceIn("j"));
  std::string error;
  ASSERT_TRUE(journal->Append("three", error)) << error;
  EXPECT_EQ(AsText(Dir.ReadFile("j\\journal.txt")), "one\ntw\nthree\n");
}

TEST_F(JournalFileTest, RefusesALineBreakInsideTheLine) {
  const auto journal = OpenJournalFile(PlaceIn("j"));
  std::string error;
  EXPECT_FALSE(journal->Append("two\nlines", error));
  EXPECT_FALSE(error.empty());
}

TEST_F(JournalFileTest, RotatesAFullFileToTheOlderOneWithoutCuttingIt) {
  JournalPlace place = PlaceIn("j");
  place.RotateBytes = 64;
  const auto journal = OpenJournalFile(place);
  std::vector<std::string> lines;
  std::string last;  // what the two files held before the latest append
  for (int i = 0; i < 10; ++i) {
    lines.push_back("entry number " + std::to_string(100000 + i));  // 19 bytes and a break
    std::string error;
    ASSERT_TRUE(journal->Append(lines.back(), error)) << error;

    const JournalText text = journal->Read();
    // Three lines fit below 64 bytes; the fourth starts a new file.
    std::string expectOlder, expectCurrent;
    const int filled = (i / 3) * 3;
    for (int k = std::max(0, filled - 3); k < filled; ++k) expectOlder += lines[k] + "\n";
    for (int k = filled; k <= i; ++k) expectCurrent += lines[k] + "\n";
    EXPECT_EQ(text.Older, expectOlder) << "after entry " << i;
    EXPECT_EQ(text.Current, expectCurrent) << "after entry " << i;
  }
}

TEST_F(JournalFileTest, AFolderWhereTheOlderFileGoesOnlyStopsTheRotation) {
  JournalPlace place = PlaceIn("j");
  place.RotateBytes = 16;
  Dir.MakeFolder("j\\journal.old.txt");
  const auto journal = OpenJournalFile(place);
  std::string error;
  ASSERT_TRUE(journal->Append("a line of twenty one", error)) << error;
  ASSERT_TRUE(journal->Append("and one more", error)) << error;
  EXPECT_EQ(journal->Read().Current, "a line of twenty one\nand one more\n");
}

TEST_F(JournalFileTest, AFolderAtTheJournalsPlaceFailsWithAReasonAndReadsAsNothing) {
  Dir.MakeFolder("j\\journal.txt");
  Dir.WriteFile("j\\journal.old.txt", std::string("kept\n"));
  const auto journal = OpenJournalFile(PlaceIn("j"));
  test::Watchdog watchdog("the journal over a folder", std::chrono::seconds(30));
  std::string error;
  EXPECT_FALSE(journal->Append("line", error));
  EXPECT_FALSE(error.empty());
  const JournalText text = journal->Read();
  EXPECT_EQ(text.Older, "kept\n");
  EXPECT_EQ(text.Current, "");
}

TEST_F(JournalFileTest, AFileWhereTheFolderGoesFailsWithAReason) {
  Dir.WriteFile("data", std::string("not a folder"));
  const auto journal = OpenJournalFile(PlaceIn("data\\Corvanta"));
  std::string error;
  EXPECT_FALSE(journal->Append("line", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(journal->Read().Current, "");
  EXPECT_EQ(AsText(Dir.ReadFile("data")), "not a folder");
}

struct TailCase {
  const char* Name;
  std::uint64_t ReadBytes;
  std::string Expected;
  friend void PrintTo(const TailCase& c, std::ostream* os) { *os << c.Name; }
};

// Five lines of ten bytes: "line00000\n" to "line00004\n".
const TailCase kTailCases[] = {
    {"WholeFile", 50, "line00000\nline00001\nline00002\nline00003\nline00004\n"},
    {"WindowInsideTheFirstLine", 49, "line00001\nline00002\nline00003\nline00004\n"},
    {"WindowAtALineStart", 40, "line00001\nline00002\nline00003\nline00004\n"},
    {"WindowJustPastALineStart", 39, "line00002\nline00003\nline00004\n"},
    {"WindowInsideTheLastLine", 5, ""},
};

class Tails : public JournalFileTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(Tails, ReadOnlyWholeLinesFromTheEnd) {
  std::string lines;
  for (int i = 0; i < 5; ++i) lines += "line0000" + std::to_string(i) + "\n";
  Dir.WriteFile("j\\journal.txt", lines);
  Dir.WriteFile("j\\journal.old.txt", lines);
  JournalPlace place = PlaceIn("j");
  place.ReadBytes = GetParam().ReadBytes;
  const JournalText text = OpenJournalFile(place)->Read();
  EXPECT_EQ(text.Older, GetParam().Expected);
  EXPECT_EQ(text.Current, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Journal, Tails, ::testing::ValuesIn(kTailCases),
                         corvanta::test::RowName());

// Lines "writer W line N" from `writers` writers appending `count` lines each at once, each
// through its own journal object and so its own handles, each reporting every line written.
void AppendAtOnce(const JournalPlace& place, int writers, int count) {
  std::vector<std::thread> threads;
  std::vector<std::string> failures(static_cast<std::size_t>(writers));
  for (int w = 0; w < writers; ++w) {
    threads.emplace_back([&place, &failures, w, count] {
      const auto journal = OpenJournalFile(place);
      for (int n = 0; n < count; ++n) {
        std::string error;
        if (!journal->Append("writer " + std::to_string(w) + " line " + std::to_string(n), error)) {
          failures[static_cast<std::size_t>(w)] += error + "; ";
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
}

// Each writer's lines found in the files, in file order; fails on a line that is not whole.
std::map<int, std::vector<int>> LinesByWriter(const JournalText& text) {
  std::map<int, std::vector<int>> found;
  std::istringstream lines(text.Older + text.Current);
  std::string line;
  while (std::getline(lines, line)) {
    int writer = -1;
    int number = -1;
    char tail = 0;
    if (std::sscanf(line.c_str(), "writer %d line %d%c", &writer, &number, &tail) != 2) {
      ADD_FAILURE() << "a line that is not whole: '" << line << "'";
      continue;
    }
    found[writer].push_back(number);
  }
  return found;
}

TEST_F(JournalFileTest, TwoWritersAtOnceLoseAndMixNothing) {
  const JournalPlace place = PlaceIn("j");
  AppendAtOnce(place, 2, 150);
  const std::map<int, std::vector<int>> found = LinesByWriter(OpenJournalFile(place)->Read());
  for (int w = 0; w < 2; ++w) {
    std::vector<int> expected(150);
    for (int n = 0; n < 150; ++n) expected[static_cast<std::size_t>(n)] = n;
    EXPECT_EQ(found.count(w) ? found.at(w) : std::vector<int>{}, expected) << "writer " << w;
  }
}

TEST_F(JournalFileTest, TwoWritersRotatingAtOnceDropOnlyTheOldestFile) {
  JournalPlace place = PlaceIn("j");
  place.RotateBytes = 1024;
  // A rotation drops the older file as a whole, and only a full current file becomes the older
  // one. A second rotation by a writer that waited for the file another writer had just rotated
  // would drop that full file early and leave a small one, until the next rotation hides it:
  // a reader watching meanwhile sees it.
  std::atomic<bool> done = false;
  std::size_t smallestOlder = SIZE_MAX;
  std::thread reader([&] {
    const auto journal = OpenJournalFile(place);
    while (!done) {
      const std::size_t older = journal->Read().Older.size();
      if (older > 0) smallestOlder = std::min(smallestOlder, older);
    }
  });
  AppendAtOnce(place, 2, 150);
  done = true;
  reader.join();

  EXPECT_GT(smallestOlder + 32, place.RotateBytes);
  const JournalText text = OpenJournalFile(place)->Read();
  EXPECT_GT(text.Older.size() + 32, place.RotateBytes);
  // What is left of a writer is an unbroken run up to its last line.
  const std::map<int, std::vector<int>> found = LinesByWriter(text);
  EXPECT_FALSE(found.empty());
  for (const auto& [writer, numbers] : found) {
    EXPECT_EQ(numbers.back(), 149) << "writer " << writer;
    for (std::size_t k = 1; k < numbers.size(); ++k) {
      EXPECT_EQ(numbers[k], numbers[k - 1] + 1) << "writer " << writer << " at " << k;
    }
  }
}

}  // namespace
}  // namespace corvanta::platform
