// What may stand where the program reads a small file of its own (a registry file, the
// settings file, a launcher's list) or opens a savegame, against the two readers of the POSIX
// backend: only a regular file is read or opened, nothing waits for a pipe's writer or reads a
// device without end, and a small file is read up to its limit and no further. Each caller
// keeps a start-to-end case of its own in its tests; the savegame's is here, below the table.
#include "platform/posix/RegularFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/posix/PosixFile.h"
#include "platform/posix/PosixFileSystem.h"
#include "savegame/LimitsStream.h"
#include "support/RowName.h"
#include "support/SpecialFiles.h"
#include "support/TempDir.h"
#include "support/Watchdog.h"
#include "support/WinePrefix.h"

namespace corvanta::platform::posix {
namespace {

namespace fs = std::filesystem;
using test::Standing;

// The limit of the small-file reader in this table, in bytes.
constexpr std::size_t kLimit = 8;

struct StandingRow {
  const char* Name;
  Standing What;
  std::string Content;                     // of the file, for Content and Oversized
  std::optional<std::string> Read;         // what ReadRegularFile gives; none: nothing
  const char* Refused;                     // why opening it fails; nullptr: it opens
  std::optional<std::string> ReadThrough;  // the bytes read through it when it opens; none: fail
  friend void PrintTo(const StandingRow& row, std::ostream* os) { *os << row.Name; }
};

const std::string kNotRegular = kNotARegularFile;

const StandingRow kStandingRows[] = {
    {"RegularFile", Standing::Content, "abcd", "abcd", nullptr, "abcd"},
    {"EmptyFile", Standing::Content, "", "", nullptr, ""},
    {"AsLongAsTheLimit", Standing::Content, "12345678", "12345678", nullptr, "12345678"},
    // A savegame has no limit of its own.
    {"LongerThanTheLimit", Standing::Oversized, "12345678", std::nullopt, nullptr,
     std::string("12345678\0", 9)},
    {"Folder", Standing::Folder, "", std::nullopt, std::strerror(EISDIR), std::nullopt},
    {"Pipe", Standing::Pipe, "", std::nullopt, kNotARegularFile, std::nullopt},
    // Reads of /dev/zero never reach an end, so a search in it would never stop.
    {"Device", Standing::Endless, "", std::nullopt, kNotARegularFile, std::nullopt},
    {"DanglingLink", Standing::DanglingLink, "", std::nullopt, std::strerror(ENOENT), std::nullopt},
    // A file of /proc that opens as a regular one: its reads fail, and so does the savegame.
    {"Unreadable", Standing::Unreadable, "", std::nullopt, nullptr, std::nullopt},
    {"Nothing", Standing::Nothing, "", std::nullopt, std::strerror(ENOENT), std::nullopt},
};

class WhatStandsAtThePath : public ::testing::TestWithParam<StandingRow> {};

TEST_P(WhatStandsAtThePath, IsReadOnlyWhenARegularFileAndNeverWaitedFor) {
  const StandingRow& row = GetParam();
  const test::Watchdog watchdog(std::string("reading a ") + row.Name, std::chrono::seconds(20));
  const test::TempDir dir;
  const fs::path path = dir.Native("place");
  test::MakeStanding(path, row.What, row.Content, kLimit);

  EXPECT_EQ(ReadRegularFile(path.string(), kLimit), row.Read);

  for (const OpenMode mode : {OpenMode::Read, OpenMode::ReadWrite}) {
    SCOPED_TRACE(mode == OpenMode::Read ? "for reading" : "for reading and writing");
    std::string error;
    const auto file = OpenNativeFile(path.string(), mode, error);
    if (row.Refused != nullptr) {
      EXPECT_EQ(file, nullptr);
      EXPECT_EQ(error, row.Refused);
      continue;
    }
    ASSERT_NE(file, nullptr) << error;
    std::vector<std::uint8_t> bytes(16);
    std::size_t got = 0;
    const bool read = file->ReadAt(0, bytes, got);
    EXPECT_EQ(read ? std::optional(std::string(bytes.begin(), bytes.begin() + got)) : std::nullopt,
              row.ReadThrough);
  }
}

INSTANTIATE_TEST_SUITE_P(RegularFile, WhatStandsAtThePath, ::testing::ValuesIn(kStandingRows),
                         test::RowName());

// One string serves file after file in the prefix search: each read leaves exactly that
// file's text, whatever the string held before, a failed read included.
TEST(RegularFile, AReusedStringHoldsOnlyTheLastFilesText) {
  const test::TempDir dir;
  const std::string large(200000, 'L');
  dir.WriteFile("large", large);
  dir.WriteFile("small", std::string("abc"));
  dir.WriteFile("other", std::string("defgh"));
  const auto path = [&](const char* name) { return dir.Native(name).string(); };

  std::string text;
  ASSERT_TRUE(ReadRegularFile(path("large"), 1 << 20, text));
  EXPECT_EQ(text, large);
  ASSERT_TRUE(ReadRegularFile(path("small"), 1 << 20, text));
  EXPECT_EQ(text, "abc");
  EXPECT_FALSE(ReadRegularFile(path("large"), 1000, text));
  ASSERT_TRUE(ReadRegularFile(path("other"), 1 << 20, text));
  EXPECT_EQ(text, "defgh");
  ASSERT_TRUE(ReadRegularFile(path("large"), large.size(), text));
  EXPECT_EQ(text, large);
  // No further than the limit, however much room the string has.
  EXPECT_FALSE(ReadRegularFile(path("small"), 2, text));
  dir.WriteFile("empty", std::string());
  ASSERT_TRUE(ReadRegularFile(path("empty"), 0, text));
  EXPECT_EQ(text, "");
}

// The size a file reports is not taken for its length: /proc says 0 and holds more.
TEST(RegularFile, TheSizeAFileReportsIsOnlyAHint) {
  const auto status = ReadRegularFile("/proc/self/status", 1 << 20);
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(status->find("Name:"), std::string::npos);
  EXPECT_GT(status->size(), 200u);
  EXPECT_EQ(ReadRegularFile("/proc/self/status", 4), std::nullopt);
}

// The savegame's case: a pipe put where a savegame was, after the list was filled, is refused
// at once through the prefix's drive, and its limits cannot be read.
TEST(RegularFile, APipeInASavegamesPlaceIsUnreadableAtOnce) {
  const test::Watchdog watchdog("reading a pipe as a savegame", std::chrono::seconds(20));
  const test::TempDir dir;
  const test::WinePrefix prefix(dir);
  test::MakeStanding(prefix.DriveC("Game\\SaveGame\\Anna\\a.sav"), Standing::Pipe);
  PosixFileSystem files(prefix.Root().string());

  std::string error;
  EXPECT_EQ(files.Open("C:\\Game\\SaveGame\\Anna\\a.sav", OpenMode::Read, error), nullptr);
  EXPECT_EQ(error, kNotARegularFile);
  EXPECT_EQ(savegame::ReadLimits(files, "C:\\Game\\SaveGame\\Anna\\a.sav").Outcome,
            savegame::ReadOutcome::OpenFailed);
}

}  // namespace
}  // namespace corvanta::platform::posix
