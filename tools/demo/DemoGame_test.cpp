// Reads the demo game with the program's own savegame readers, through the Wine prefix's drive
// mapping, and compares with the list of what the generator put in: every display name (in
// Windows-1252 on disk) and every pair of limits, or no record where there is none.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/PosixFileSystem.h"
#include "savegame/GameName.h"
#include "savegame/LimitsStream.h"

namespace {

using corvanta::savegame::ReadOutcome;

struct Entry {
  std::string Profile;
  std::string File;
  std::string Ships;  // "-" when the savegame holds no record
  std::string Soldiers;
  std::string Name;  // UTF-8
};

std::vector<Entry> ReadContents(const std::string& path) {
  std::vector<Entry> entries;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Entry e;
    std::getline(fields, e.Profile, '\t');
    std::getline(fields, e.File, '\t');
    std::getline(fields, e.Ships, '\t');
    std::getline(fields, e.Soldiers, '\t');
    std::getline(fields, e.Name);
    entries.push_back(e);
  }
  return entries;
}

TEST(DemoGame, EverySavegameReadsBackWithItsNameAndLimits) {
  const char* prefix = std::getenv("WINEPREFIX");
  ASSERT_NE(prefix, nullptr) << "the test runs with WINEPREFIX set to the demo game";
  const std::vector<Entry> entries = ReadContents(std::string(prefix) + "/demo-contents.txt");
  ASSERT_GE(entries.size(), 40u) << "the demo's list of contents is missing or short";

  corvanta::platform::posix::PosixFileSystem fs(prefix);
  int withoutRecord = 0;
  for (const Entry& e : entries) {
    const std::string path = "C:\\Games\\ANNO 1503\\SaveGame\\" + e.Profile + "\\" + e.File;
    SCOPED_TRACE(path);
    EXPECT_EQ(corvanta::savegame::GetGameName(fs, path), e.Name);
    const auto limits = corvanta::savegame::ReadLimits(fs, path);
    if (e.Ships == "-") {
      ++withoutRecord;
      EXPECT_EQ(limits.Outcome, ReadOutcome::NoRecord);
    } else {
      ASSERT_EQ(limits.Outcome, ReadOutcome::Found);
      EXPECT_EQ(std::to_string(limits.Record.Ships), e.Ships);
      EXPECT_EQ(std::to_string(limits.Record.Soldiers), e.Soldiers);
    }
  }
  EXPECT_EQ(withoutRecord, 1);
}

}  // namespace
