// Reading and saving the limits record through one open of the savegame: what is read and what
// a save writes, where chunk boundaries cut the record, files that shrink, grow, vanish or stop
// being readable while they are read, what the caller hooks in, and the disk's failures. The
// file always shows that no byte beside the limits changed.
#include "savegame/LimitsStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "savegame/GameName.h"
#include "support/FaultyFileSystem.h"
#include "support/RowName.h"
#include "support/SaveGameBytes.h"
#include "support/TempDir.h"

namespace corvanta::savegame {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Filler that can never spell a tag: every byte has its high bit set.
Bytes Filler(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(0x80 | (i * 7 & 0x7F));
  return bytes;
}

void Put(Bytes& bytes, std::size_t at, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) bytes[at + i] = static_cast<std::uint8_t>(text[i]);
}

// Tag at `tagAt`, then a prefix of 0xA0..0xA9 and the two limits.
void PutRecord(Bytes& bytes, std::size_t tagAt, std::uint8_t ships0, std::uint8_t ships1,
               std::uint8_t soldiers0, std::uint8_t soldiers1) {
  Put(bytes, tagAt, "LIMITS");
  for (std::size_t i = 0; i < kPrefixSize; ++i)
    bytes[tagAt + 6 + i] = static_cast<std::uint8_t>(0xA0 + i);
  bytes[tagAt + 16] = ships0;
  bytes[tagAt + 17] = ships1;
  bytes[tagAt + 18] = soldiers0;
  bytes[tagAt + 19] = soldiers1;
}

// A savegame of 300 bytes whose record says 100 ships and 200 soldiers, tag at offset 100.
Bytes Example() {
  Bytes bytes = Filler(300);
  PutRecord(bytes, 100, 0x64, 0x00, 0xC8, 0x00);
  return bytes;
}

class LimitsFileTest : public ::testing::Test {
 protected:
  std::string Write(const Bytes& bytes, const std::string& name = "game.sav") {
    dir_.WriteFile(name, bytes);
    return dir_.Join(name);
  }

  test::TempDir dir_;
  platform::IFileSystem& native_ = platform::NativeFileSystem();
  test::FaultyFileSystem fs_{native_};
};

TEST_F(LimitsFileTest, ReadsTheRecordBehindTheTag) {
  const Bytes bytes = Example();
  const ReadResult read = ReadLimits(fs_, Write(bytes));
  ASSERT_EQ(read.Outcome, ReadOutcome::Found);
  EXPECT_EQ(read.Offset, 106u);
  EXPECT_EQ(read.Record.Ships, 100);
  EXPECT_EQ(read.Record.Soldiers, 200);
  EXPECT_TRUE(
      std::equal(read.Record.Prefix.begin(), read.Record.Prefix.end(), bytes.begin() + 106));
  EXPECT_EQ(fs_.OpenFiles(), 0);
  EXPECT_EQ(fs_.Writes, 0);
}

TEST_F(LimitsFileTest, ReadsNumbersAsSigned) {
  Bytes bytes = Filler(64);
  PutRecord(bytes, 10, 0xFF, 0xFF, 0x00, 0x80);
  const std::string path = Write(bytes);
  const ReadResult read = ReadLimits(fs_, path);
  ASSERT_EQ(read.Outcome, ReadOutcome::Found);
  EXPECT_EQ(read.Record.Ships, -1);
  EXPECT_EQ(read.Record.Soldiers, -32768);

  const SaveResult saved = SaveLimits(fs_, path, 0, 0);
  EXPECT_EQ(saved.Outcome, SaveOutcome::Written);
  Bytes expected = bytes;
  expected[26] = expected[27] = expected[28] = expected[29] = 0x00;
  EXPECT_EQ(dir_.ReadFile("game.sav"), expected);
}

TEST_F(LimitsFileTest, OnlyTheFirstTagCounts) {
  Bytes bytes = Filler(400);
  PutRecord(bytes, 100, 5, 0, 6, 0);
  PutRecord(bytes, 200, 7, 0, 8, 0);
  const std::string path = Write(bytes);

  const ReadResult read = ReadLimits(fs_, path);
  ASSERT_EQ(read.Outcome, ReadOutcome::Found);
  EXPECT_EQ(read.Offset, 106u);
  EXPECT_EQ(read.Record.Ships, 5);
  EXPECT_EQ(read.Record.Soldiers, 6);

  ASSERT_EQ(SaveLimits(fs_, path, 9, 10).Outcome, SaveOutcome::Written);
  Bytes expected = bytes;
  expected[116] = 9;
  expected[118] = 10;
  EXPECT_EQ(dir_.ReadFile("game.sav"), expected);  // the second record is untouched
}

struct NoRecordCase {
  const char* Name;
  Bytes Content;
};

class NoRecordTest : public LimitsFileTest, public ::testing::WithParamInterface<NoRecordCase> {};

TEST_P(NoRecordTest, NeitherReadsNorWrites) {
  const Bytes& bytes = GetParam().Content;
  const std::string path = Write(bytes);
  int loaded = 0;
  EXPECT_EQ(ReadLimits(fs_, path,
                       {.OnLoaded =
                            [&] {
                              ++loaded;
                              return true;
                            }})
                .Outcome,
            ReadOutcome::NoRecord);
  EXPECT_EQ(SaveLimits(fs_, path, 1, 2,
                       {.OnLoaded =
                            [&] {
                              ++loaded;
                              return true;
                            }})
                .Outcome,
            SaveOutcome::NoRecord);
  EXPECT_EQ(loaded, 2);  // the load happened; only the search came up empty
  EXPECT_EQ(fs_.Writes, 0);
  EXPECT_EQ(fs_.OpenFiles(), 0);
  EXPECT_EQ(dir_.ReadFile("game.sav"), bytes);
}

Bytes WithText(std::size_t size, std::size_t at, std::string_view text) {
  Bytes bytes = Filler(size);
  Put(bytes, at, text);
  return bytes;
}

Bytes TagNearEnd(std::size_t behindTag) {
  Bytes bytes = Filler(100 + 6 + behindTag);
  Put(bytes, 100, "LIMITS");
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(Files, NoRecordTest,
                         ::testing::Values(NoRecordCase{"NoTag", Filler(300)},
                                           NoRecordCase{"LowerCase", WithText(300, 100, "limits")},
                                           NoRecordCase{"MixedCase", WithText(300, 100, "Limits")},
                                           NoRecordCase{"ThirteenBytesBehindTag", TagNearEnd(13)},
                                           NoRecordCase{"TagAtEnd", TagNearEnd(0)},
                                           NoRecordCase{"TagCutShort", WithText(300, 296, "LIMI")},
                                           NoRecordCase{"EmptyFile", Bytes{}}),
                         corvanta::test::RowName());

TEST_F(LimitsFileTest, FourteenBytesBehindTheTagAreEnough) {
  const std::string path = Write(TagNearEnd(14));
  EXPECT_EQ(ReadLimits(fs_, path).Outcome, ReadOutcome::Found);
  EXPECT_EQ(SaveLimits(fs_, path, 1, 2).Outcome, SaveOutcome::Written);
  EXPECT_EQ(dir_.ReadFile("game.sav").size(), 120u);  // never grows
}

TEST_F(LimitsFileTest, SavingTheStoredValuesTouchesNothing) {
  const Bytes bytes = Example();
  const std::string path = Write(bytes);
  const auto aged = dir_.AgeFile("game.sav");

  const SaveResult saved = SaveLimits(fs_, path, 100, 200);
  EXPECT_EQ(saved.Outcome, SaveOutcome::Unchanged);
  EXPECT_EQ(saved.Record.Ships, 100);
  EXPECT_EQ(saved.Record.Soldiers, 200);
  EXPECT_EQ(fs_.Writes, 0);
  EXPECT_EQ(fs_.Flushes, 0);
  EXPECT_EQ(fs_.OpenFiles(), 0);
  EXPECT_EQ(dir_.ReadFile("game.sav"), bytes);
  EXPECT_EQ(dir_.ModifiedTime("game.sav"), aged);
}

struct ChangeCase {
  std::int32_t Ships;
  std::int32_t Soldiers;
  std::array<std::uint8_t, 4> Expected;  // bytes at record offsets 10..13 afterwards
};

class ChangedSaveTest : public LimitsFileTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedSaveTest, ChangesExactlyTheFourLimitBytes) {
  const ChangeCase& c = GetParam();
  const Bytes bytes = Example();  // 100 ships, 200 soldiers
  const std::string path = Write(bytes);
  const auto aged = dir_.AgeFile("game.sav");

  const SaveResult saved = SaveLimits(fs_, path, c.Ships, c.Soldiers);
  ASSERT_EQ(saved.Outcome, SaveOutcome::Written);
  EXPECT_EQ(saved.Record.Ships, c.Ships);
  EXPECT_EQ(saved.Record.Soldiers, c.Soldiers);
  EXPECT_TRUE(
      std::equal(saved.Record.Prefix.begin(), saved.Record.Prefix.end(), bytes.begin() + 106));

  Bytes expected = bytes;
  std::copy(c.Expected.begin(), c.Expected.end(), expected.begin() + 116);
  EXPECT_EQ(dir_.ReadFile("game.sav"), expected);
  EXPECT_NE(dir_.ModifiedTime("game.sav"), aged);
  // One write of the record in place, flushed before the file was closed.
  EXPECT_EQ(fs_.WriteOffsets, std::vector<std::uint64_t>{106});
  EXPECT_EQ(fs_.Flushes, 1);
  EXPECT_EQ(fs_.OpenFiles(), 0);

  const ReadResult reread = ReadLimits(fs_, path);
  EXPECT_EQ(reread.Record, saved.Record);
}

INSTANTIATE_TEST_SUITE_P(Values, ChangedSaveTest,
                         ::testing::Values(ChangeCase{1000, 0, {0xE8, 0x03, 0x00, 0x00}},
                                           ChangeCase{100, 201, {0x64, 0x00, 0xC9, 0x00}},
                                           ChangeCase{99, 200, {0x63, 0x00, 0xC8, 0x00}},
                                           ChangeCase{0, 1000, {0x00, 0x00, 0xE8, 0x03}}));

TEST_F(LimitsFileTest, ANameHoldingTheTagIsNotTheRecord) {
  Bytes bytes = Filler(3000);
  Put(bytes, 0, "ALIASNAME");
  Put(bytes, 9, std::string(7, '\0'));
  Put(bytes, 16, std::string("MY LIMITS GAME\0", 15));
  PutRecord(bytes, 2000, 10, 0, 20, 0);
  const std::string path = Write(bytes);

  const ReadResult read = ReadLimits(fs_, path);
  ASSERT_EQ(read.Outcome, ReadOutcome::Found);
  EXPECT_EQ(read.Offset, 2006u);
  EXPECT_EQ(read.Record.Ships, 10);

  ASSERT_EQ(SaveLimits(fs_, path, 11, 20).Outcome, SaveOutcome::Written);
  Bytes expected = bytes;
  expected[2016] = 11;
  EXPECT_EQ(dir_.ReadFile("game.sav"), expected);  // the name kept every byte
}

TEST_F(LimitsFileTest, ANameHoldingTheTagWithoutARecordBehindIsNoRecord) {
  Bytes bytes = Filler(3000);
  Put(bytes, 0, "ALIASNAME");
  Put(bytes, 16, std::string("LIMITS and then some bytes\0", 27));
  const std::string path = Write(bytes);
  EXPECT_EQ(ReadLimits(fs_, path).Outcome, ReadOutcome::NoRecord);
  EXPECT_EQ(SaveLimits(fs_, path, 1, 2).Outcome, SaveOutcome::NoRecord);
  EXPECT_EQ(dir_.ReadFile("game.sav"), bytes);
}

struct FaultCase {
  const char* Name;
  bool test::FaultyFileSystem::*Fault;
  SaveOutcome Expected;
  bool Loaded;                                  // whether onLoaded runs
  bool BytesChange;                             // whether the new limits reach the file
  std::string test::FaultyFileSystem::*Reason;  // the platform's text the result carries
};

class SaveFaultTest : public LimitsFileTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SaveFaultTest, ReportsTheFailureAndClosesTheFile) {
  const FaultCase& c = GetParam();
  const Bytes bytes = Example();
  const std::string path = Write(bytes);
  fs_.*c.Fault = true;
  int loaded = 0;
  const SaveResult saved = SaveLimits(fs_, path, 1, 2, {.OnLoaded = [&] {
                                        ++loaded;
                                        return true;
                                      }});
  EXPECT_EQ(saved.Outcome, c.Expected);
  EXPECT_EQ(saved.Error, fs_.*c.Reason);
  EXPECT_EQ(loaded, c.Loaded ? 1 : 0);
  EXPECT_EQ(fs_.OpenFiles(), 0);
  EXPECT_EQ(dir_.ReadFile("game.sav") != bytes, c.BytesChange);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFaultTest,
    ::testing::Values(
        FaultCase{"Open", &test::FaultyFileSystem::FailOpen, SaveOutcome::OpenFailed, false, false,
                  &test::FaultyFileSystem::OpenError},
        FaultCase{"Read", &test::FaultyFileSystem::FailReadAt, SaveOutcome::OpenFailed, false,
                  false, &test::FaultyFileSystem::FileError},
        FaultCase{"Write", &test::FaultyFileSystem::FailWriteAt, SaveOutcome::WriteFailed, true,
                  false, &test::FaultyFileSystem::FileError},
        FaultCase{"Flush", &test::FaultyFileSystem::FailFlush, SaveOutcome::WriteFailed, true, true,
                  &test::FaultyFileSystem::FileError},
        FaultCase{"Close", &test::FaultyFileSystem::FailClose, SaveOutcome::WriteFailed, true, true,
                  &test::FaultyFileSystem::FileError}),
    corvanta::test::RowName());

TEST_F(LimitsFileTest, AFailedWriteIsNotFlushed) {
  const std::string path = Write(Example());
  fs_.FailWriteAt = true;
  EXPECT_EQ(SaveLimits(fs_, path, 1, 2).Outcome, SaveOutcome::WriteFailed);
  EXPECT_EQ(fs_.Flushes, 0);
}

TEST_F(LimitsFileTest, AMissingFileIsNeitherLoadedNorCreated) {
  const std::string path = dir_.Join("missing.sav");
  int loaded = 0;
  EXPECT_EQ(ReadLimits(fs_, path,
                       {.OnLoaded =
                            [&] {
                              ++loaded;
                              return true;
                            }})
                .Outcome,
            ReadOutcome::OpenFailed);
  EXPECT_EQ(SaveLimits(fs_, path, 1, 2,
                       {.OnLoaded =
                            [&] {
                              ++loaded;
                              return true;
                            }})
                .Outcome,
            SaveOutcome::OpenFailed);
  EXPECT_EQ(loaded, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.Native("missing.sav")));
}

TEST_F(LimitsFileTest, AReadOnlySavegameIsReadButNotWritten) {
  const Bytes bytes = Example();
  const std::string path = Write(bytes);
  std::filesystem::permissions(dir_.Native("game.sav"), std::filesystem::perms::all,
                               std::filesystem::perm_options::remove);
  std::filesystem::permissions(
      dir_.Native("game.sav"),
      std::filesystem::perms::owner_read | std::filesystem::perms::group_read,
      std::filesystem::perm_options::add);
  EXPECT_EQ(ReadLimits(fs_, path).Outcome, ReadOutcome::Found);
  const SaveResult saved = SaveLimits(fs_, path, 1, 2);
  EXPECT_EQ(saved.Outcome, SaveOutcome::OpenFailed);
  EXPECT_EQ(dir_.ReadFile("game.sav"), bytes);
  // The reason is the platform's own, as its file system gives it for this file.
  std::string refused;
  EXPECT_EQ(native_.Open(path, platform::OpenMode::ReadWrite, refused), nullptr);
  ASSERT_FALSE(refused.empty());
  EXPECT_EQ(saved.Error, refused);
}

TEST_F(LimitsFileTest, AFileThatCannotBeReadIsOpenFailed) {
  const std::string path = Write(Example());
  int loaded = 0;
  fs_.FailReadAt = true;
  EXPECT_EQ(ReadLimits(fs_, path,
                       {.OnLoaded =
                            [&] {
                              ++loaded;
                              return true;
                            }})
                .Outcome,
            ReadOutcome::OpenFailed);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(fs_.OpenFiles(), 0);
}

TEST_F(LimitsFileTest, OnLoadedRunsOnceWithTheRecordReadAndBeforeTheWrite) {
  const Bytes bytes = Example();
  const std::string path = Write(bytes);
  int calls = 0;
  const ReadResult read = ReadLimits(fs_, path, {.OnLoaded = [&] {
                                       ++calls;
                                       EXPECT_EQ(fs_.OpenFiles(), 1);
                                       EXPECT_EQ(fs_.ReadOffsets.size(), 1u);
                                       return true;
                                     }});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(read.Outcome, ReadOutcome::Found);

  calls = 0;
  const SaveResult saved = SaveLimits(fs_, path, 7, 8, {.OnLoaded = [&] {
                                        ++calls;
                                        EXPECT_EQ(fs_.Writes, 0);
                                        EXPECT_EQ(dir_.ReadFile("game.sav"), bytes);
                                        return true;
                                      }});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(saved.Outcome, SaveOutcome::Written);
  EXPECT_EQ(fs_.Writes, 1);
}

TEST_F(LimitsFileTest, RefusesValuesOutsideTheRangeWithoutTouchingTheFile) {
  const Bytes bytes = Example();
  const std::string path = Write(bytes);
  EXPECT_EQ(SaveLimits(fs_, path, 40000, 200).Outcome, SaveOutcome::InvalidValue);
  EXPECT_EQ(SaveLimits(fs_, path, 100, -1).Outcome, SaveOutcome::InvalidValue);
  EXPECT_EQ(fs_.Opens, 0);
  EXPECT_EQ(dir_.ReadFile("game.sav"), bytes);
}

constexpr std::uint64_t C = kReadChunk;
// Where the display name begins in the builder's header; the name runs from here.
constexpr std::size_t kNameAt = 32;

// What happens to the file right before the program reads its second chunk.
enum class Change { None, Shorten, Grow, Remove, ReadsFail };

// What the save asks for. Limits: 7 ships and 8 soldiers through SaveLimits, as the window
// saves; every other one through ChangeLimits. Beyond: -5 ships and 2000 soldiers, which only
// the file's 16 bits bound. Same: the record as it is. Nothing: none. OtherPrefix: 7 and 8
// with the first prefix byte changed too.
enum class Ask { Limits, Beyond, Same, Nothing, OtherPrefix };

struct StreamCase {
  const char* Name;
  std::uint64_t Size;                  // the savegame as built (after growing, for Grow)
  std::optional<std::uint64_t> TagAt;  // where "LIMITS" stands in it; none: nowhere
  // Bytes put over the built savegame, e.g. a display name without its NUL.
  std::vector<std::pair<std::uint64_t, std::string>> Texts = {};
  Change What = Change::None;
  std::uint64_t Length = 0;  // Shorten: the length cut to; Grow: the length grown from
  // The outcome: the record's offset when found; none and !Fails: no record.
  std::optional<std::uint64_t> Record = {};
  bool Fails = false;     // a read fails: OpenFailed
  std::size_t Reads = 0;  // reads of the file, chunk after chunk from offset 0
  // The outcome when the system refuses the change: Windows keeps others from writing to a
  // file opened for saving, and from removing any open file.
  std::optional<std::uint64_t> RecordWhenRefused = {};

  // What the caller hooks in; every read takes kProgressInterval on the test's clock, so
  // OnProgress runs before every read but the first.
  std::optional<std::size_t> StopBeforeRead = {};  // OnProgress says stop with this many read
  bool StopOnLoaded = false;                       // OnLoaded says stop
  // The save's OnLoaded first saves 5 ships and 6 soldiers to the same file, as another
  // handler of the window may while pending events run there.
  bool SavedWhileLoading = false;
  Ask Save = Ask::Limits;
  const char* Refuse = nullptr;  // BeforeWrite refuses the write with this reason
  friend void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.Name; }
};

// A display name that fills the header up to its last byte: no NUL ends it there.
std::pair<std::uint64_t, std::string> UnendedName() {
  return {kNameAt, std::string(kHeaderSize - kNameAt, 'n')};
}

const StreamCase kStreamCases[] = {
    // Where a chunk boundary cuts the tag or the record.
    {.Name = "RecordEndsWithTheFirstChunk",
     .Size = 2 * C,
     .TagAt = C - 20,
     .Record = C - 14,
     .Reads = 1},
    {.Name = "SoldiersCutByTheBoundary",
     .Size = 2 * C,
     .TagAt = C - 19,
     .Record = C - 13,
     .Reads = 2},
    {.Name = "ShipsCutByTheBoundary", .Size = 2 * C, .TagAt = C - 17, .Record = C - 11, .Reads = 2},
    {.Name = "TagEndsWithTheFirstChunk", .Size = 2 * C, .TagAt = C - 6, .Record = C, .Reads = 2},
    {.Name = "TagSplitFiveToOne", .Size = 2 * C, .TagAt = C - 5, .Record = C + 1, .Reads = 2},
    {.Name = "TagSplitThreeToThree", .Size = 2 * C, .TagAt = C - 3, .Record = C + 3, .Reads = 2},
    {.Name = "TagSplitOneToFive", .Size = 2 * C, .TagAt = C - 1, .Record = C + 5, .Reads = 2},
    {.Name = "TagBeginsTheSecondChunk", .Size = 2 * C, .TagAt = C, .Record = C + 6, .Reads = 2},
    {.Name = "TagSplitAtTheSecondBoundary",
     .Size = 3 * C,
     .TagAt = 2 * C - 3,
     .Record = 2 * C + 3,
     .Reads = 3},
    // "LIMIT" closes the first chunk, and the next one does not go on with "S".
    {.Name = "NoTagAcrossTheBoundary",
     .Size = 2 * C,
     .TagAt = C + 100,
     .Texts = {{C - 5, "LIMIT"}},
     .Record = C + 106,
     .Reads = 2},
    {.Name = "FirstChunkOfManyIsTheOnlyOneRead",
     .Size = 4 * C,
     .TagAt = 5000,
     .Record = 5006,
     .Reads = 1},
    {.Name = "RecordCutAndEndingWithTheFile",
     .Size = C + 10,
     .TagAt = C - 10,
     .Record = C - 4,
     .Reads = 2},
    {.Name = "RecordCutShortByTheEndOfTheFile", .Size = C + 9, .TagAt = C - 10, .Reads = 2},
    {.Name = "FileEndsWithTheFirstChunk", .Size = C, .TagAt = std::nullopt, .Reads = 2},

    // A display name without its NUL runs to the header's end; the search starts there.
    {.Name = "UnendedName",
     .Size = 2000,
     .TagAt = 1100,
     .Texts = {UnendedName()},
     .Record = 1106,
     .Reads = 1},
    {.Name = "UnendedNameHoldingTheTag",
     .Size = 2000,
     .TagAt = 1100,
     .Texts = {UnendedName(), {200, "LIMITS"}},
     .Record = 1106,
     .Reads = 1},
    {.Name = "UnendedNameHoldingTheOnlyTag",
     .Size = 2000,
     .TagAt = std::nullopt,
     .Texts = {UnendedName(), {200, "LIMITS"}},
     .Reads = 1},
    {.Name = "TagCutByTheHeadersEnd",
     .Size = 2000,
     .TagAt = std::nullopt,
     .Texts = {UnendedName(), {kHeaderSize - 3, "LIMITS"}},
     .Reads = 1},
    {.Name = "TagRightBehindAnUnendedName",
     .Size = 2000,
     .TagAt = kHeaderSize,
     .Texts = {UnendedName()},
     .Record = kHeaderSize + 6,
     .Reads = 1},

    // The file changes between the first and the second chunk.
    {.Name = "ShortenedBetweenChunks",
     .Size = 3 * C,
     .TagAt = 2 * C + 100,
     .What = Change::Shorten,
     .Length = C + 500,
     .Reads = 2,
     .RecordWhenRefused = 2 * C + 106},
    {.Name = "ShortenedToTheFirstChunk",
     .Size = 3 * C,
     .TagAt = 2 * C + 100,
     .What = Change::Shorten,
     .Length = C,
     .Reads = 2,
     .RecordWhenRefused = 2 * C + 106},
    {.Name = "ShortenedIntoACutRecord",
     .Size = 2 * C,
     .TagAt = C - 8,
     .What = Change::Shorten,
     .Length = C + 5,
     .Reads = 2,
     .RecordWhenRefused = C - 2},
    {.Name = "GrownBetweenChunks",
     .Size = 2 * C,
     .TagAt = C + 1500,
     .What = Change::Grow,
     .Length = C + 1000,
     .Record = C + 1506,
     .Reads = 2},
    // The open handle keeps the file where the system lets it be removed (POSIX); Windows
    // refuses to remove a file that is open without delete sharing.
    {.Name = "RemovedBetweenChunks",
     .Size = 2 * C,
     .TagAt = C + 100,
     .What = Change::Remove,
     .Record = C + 106,
     .Reads = 2,
     .RecordWhenRefused = C + 106},
    {.Name = "UnreadableFromTheSecondChunk",
     .Size = 2 * C,
     .TagAt = C + 100,
     .What = Change::ReadsFail,
     .Fails = true,
     .Reads = 2},
    // Grown to three times its size at open: the progress passes the total it was given.
    {.Name = "GrownPastItsSizeAtOpen",
     .Size = 3 * C,
     .TagAt = 2 * C + 100,
     .What = Change::Grow,
     .Length = C + 10,
     .Record = 2 * C + 106,
     .Reads = 3},

    // The caller stops the read, or refuses or shapes the write.
    {.Name = "StoppedBeforeTheThirdRead",
     .Size = 4 * C,
     .TagAt = 3 * C + 100,
     .Record = 3 * C + 106,
     .Reads = 4,
     .StopBeforeRead = 2},
    {.Name = "StoppedBeforeTheReadThatHoldsTheRecord",
     .Size = 2 * C,
     .TagAt = C + 100,
     .Record = C + 106,
     .Reads = 2,
     .StopBeforeRead = 1},
    {.Name = "StoppedOnLoaded",
     .Size = 2 * C,
     .TagAt = C + 100,
     .Record = C + 106,
     .Reads = 2,
     .StopOnLoaded = true},
    {.Name = "StoppedOnLoadedWithoutRecord",
     .Size = 2000,
     .TagAt = std::nullopt,
     .Reads = 1,
     .StopOnLoaded = true},
    {.Name = "RefusedBeforeTheWrite",
     .Size = 2 * C,
     .TagAt = C + 100,
     .Record = C + 106,
     .Reads = 2,
     .Refuse = "The journal cannot be written."},
    {.Name = "SavedByAnotherHandlerWhileLoading",
     .Size = 2 * C,
     .TagAt = C + 100,
     .Record = C + 106,
     .Reads = 2,
     .SavedWhileLoading = true},
    {.Name = "LimitsBeyondTheRangeOfInput",
     .Size = 2000,
     .TagAt = 1100,
     .Record = 1106,
     .Reads = 1,
     .Save = Ask::Beyond},
    {.Name = "RecordAsItIs",
     .Size = 2000,
     .TagAt = 1100,
     .Record = 1106,
     .Reads = 1,
     .Save = Ask::Same},
    {.Name = "NoRecordAsked",
     .Size = 2000,
     .TagAt = 1100,
     .Record = 1106,
     .Reads = 1,
     .Save = Ask::Nothing},
    {.Name = "OtherPrefixAsked",
     .Size = 2000,
     .TagAt = 1100,
     .Record = 1106,
     .Reads = 1,
     .Save = Ask::OtherPrefix},
};

class LimitsStream : public ::testing::TestWithParam<StreamCase> {
 protected:
  // The savegame as the row builds it: 300 ships and 400 soldiers behind its tag, cut at the
  // row's size when the record does not fit.
  static Bytes Built(const StreamCase& c) {
    const std::uint64_t whole = c.TagAt ? std::max(c.Size, *c.TagAt + 20) : c.Size;
    Bytes bytes = test::SaveGameBytes({.Name = "Streamed",
                                       .Ships = 300,
                                       .Soldiers = 400,
                                       .Size = static_cast<std::size_t>(whole),
                                       .TagAt = c.TagAt});
    bytes.resize(c.Size);
    for (const auto& [at, text] : c.Texts) {
      std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return bytes;
  }
  static Bytes Prefix(const Bytes& bytes, std::uint64_t length) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)};
  }

  // Writes the file as it is before the read and arms the row's change for the read of the
  // second chunk; returns the bytes the file holds once the change is made.
  Bytes Prepare(const StreamCase& c) {
    const Bytes built = Built(c);
    Before_ = c.What == Change::Grow ? Prefix(built, c.Length) : built;
    Dir.WriteFile("game.sav", Before_);
    Files.ReadOffsets.clear();
    Files.FailReadAt = false;
    Changed_ = false;
    Refused_ = false;
    SavedMeanwhile_ = false;
    Progress_.clear();
    Files.BeforeRead = [this, c, built](std::uint64_t offset) {
      Now_ += kProgressInterval;
      if (offset != C || std::exchange(Changed_, true)) return;
      const std::filesystem::path native = Dir.Native("game.sav");
      std::error_code ec;
      switch (c.What) {
        case Change::None:
          break;
        case Change::Shorten:
          std::filesystem::resize_file(native, c.Length, ec);
          Refused_ = static_cast<bool>(ec);
          break;
        case Change::Grow: {
          std::ofstream out(native, std::ios::binary | std::ios::trunc);
          out.write(reinterpret_cast<const char*>(built.data()),
                    static_cast<std::streamsize>(built.size()));
          Refused_ = !out.good();
          break;
        }
        case Change::Remove:
          Refused_ = !std::filesystem::remove(native, ec);
          break;
        case Change::ReadsFail:
          Files.FailReadAt = true;
          break;
      }
    };
    if (c.What == Change::Shorten) return Prefix(built, c.Length);
    return c.What == Change::Grow ? built : Before_;
  }

  // The row's hooks, for a read or for a save.
  ReadOptions Options(const StreamCase& c, bool saving) {
    return {
        .OnLoaded =
            [this, &c, saving] {
              ++Loaded_;
              if (saving && c.SavedWhileLoading) {
                // A second open of its own, as another handler's save makes; Windows
                // refuses it while the file is open for saving.
                SavedMeanwhile_ =
                    SaveLimits(platform::NativeFileSystem(), Dir.Join("game.sav"), 5, 6).Outcome ==
                    SaveOutcome::Written;
              }
              return !c.StopOnLoaded;
            },
        .OnProgress =
            [this, &c](const ReadProgress& progress) {
              Progress_.push_back(progress);
              return !(c.StopBeforeRead && Files.ReadOffsets.size() == *c.StopBeforeRead);
            },
        .Now = [this] { return Now_; }};
  }

  // Each run of OnProgress, one before every read but the first, saw all read so far against
  // the size the file had when it was opened.
  void ExpectProgress(const StreamCase& c) {
    const std::size_t calls = c.StopBeforeRead.value_or(c.Reads - 1);
    std::vector<std::uint64_t> done;
    for (const ReadProgress& progress : Progress_) {
      done.push_back(progress.Done);
      EXPECT_EQ(progress.Total, Before_.size());
    }
    if (!Refused_) {
      std::vector<std::uint64_t> expected = ChunkOffsets(calls + 1);
      expected.erase(expected.begin());
      EXPECT_EQ(done, expected);
    }
    Progress_.clear();
  }

  // What the file holds after the operation, and where the record was found, given what the
  // system let the change do.
  Bytes Expected(const Bytes& changed) const { return Refused_ ? Before_ : changed; }
  std::optional<std::uint64_t> Record(const StreamCase& c) const {
    return Refused_ ? c.RecordWhenRefused : c.Record;
  }

  static std::vector<std::uint64_t> ChunkOffsets(std::size_t reads) {
    std::vector<std::uint64_t> offsets;
    for (std::size_t i = 0; i < reads; ++i) offsets.push_back(i * C);
    return offsets;
  }

  test::TempDir Dir;
  test::FaultyFileSystem Files{platform::NativeFileSystem()};
  Bytes Before_;
  bool Changed_ = false;
  bool Refused_ = false;
  bool SavedMeanwhile_ = false;  // the save of SavedWhileLoading reached the file
  int Loaded_ = 0;
  std::vector<ReadProgress> Progress_;
  std::chrono::steady_clock::time_point Now_{};
};

// The record the row's save asks for, given what the file holds.
std::optional<LimitsRecord> Wanted(Ask ask, const LimitsRecord& current) {
  LimitsRecord wanted = current;
  switch (ask) {
    case Ask::Limits:
      wanted.Ships = 7;
      wanted.Soldiers = 8;
      break;
    case Ask::Beyond:
      wanted.Ships = -5;
      wanted.Soldiers = 2000;
      break;
    case Ask::Same:
      break;
    case Ask::Nothing:
      return std::nullopt;
    case Ask::OtherPrefix:
      wanted.Ships = 7;
      wanted.Soldiers = 8;
      wanted.Prefix[0] ^= 0xFF;
      break;
  }
  return wanted;
}

TEST_P(LimitsStream, ReadsTheFirstRecordFromWhatWasReadAndWritesOnlyItsLimits) {
  const StreamCase& c = GetParam();
  const std::string path = Dir.Join("game.sav");
  const bool stopped = c.StopBeforeRead || c.StopOnLoaded;
  const std::size_t reads = c.StopBeforeRead.value_or(c.Reads);

  Prepare(c);
  const ReadResult read = ReadLimits(Files, path, Options(c, false));
  std::optional<std::uint64_t> record = Record(c);
  EXPECT_EQ(read.Outcome, c.Fails   ? ReadOutcome::OpenFailed
                          : stopped ? ReadOutcome::Cancelled
                          : record  ? ReadOutcome::Found
                                    : ReadOutcome::NoRecord);
  if (record && read.Outcome == ReadOutcome::Found) {
    EXPECT_EQ(read.Offset, *record);
    EXPECT_EQ(read.Record.Ships, 300);
    EXPECT_EQ(read.Record.Soldiers, 400);
    EXPECT_EQ(read.Record.Prefix[0], 0xA0);
  }
  if (!Refused_) {
    EXPECT_EQ(Files.ReadOffsets, ChunkOffsets(reads));
  }
  ExpectProgress(c);
  EXPECT_EQ(Loaded_, c.Fails || c.StopBeforeRead ? 0 : 1);
  EXPECT_EQ(Files.Writes, 0);
  EXPECT_EQ(Files.OpenFiles(), 0);

  const Bytes changed = Prepare(c);
  const std::size_t opens = Files.Opened.size();
  std::vector<PendingWrite> noted;
  const BeforeWrite before = [&](const PendingWrite& write, std::string& reason) {
    noted.push_back(write);
    EXPECT_EQ(Files.Writes, 0);
    if (c.Refuse == nullptr) return true;
    reason = c.Refuse;
    return false;
  };
  const auto change = [&](const LimitsRecord& current, std::uint64_t offset) {
    EXPECT_EQ(std::optional(offset), Record(c));
    return Wanted(c.Save, current);
  };
  const SaveResult saved = c.Save == Ask::Limits
                               ? SaveLimits(Files, path, 7, 8, Options(c, true), before)
                               : ChangeLimits(Files, path, change, Options(c, true), before);
  record = Record(c);
  const bool reached = record && !stopped && !c.Fails;  // the save came to the record
  const SaveOutcome expected = c.Fails   ? SaveOutcome::OpenFailed
                               : stopped ? SaveOutcome::Cancelled
                               : !record ? SaveOutcome::NoRecord
                               : c.Save == Ask::Same || c.Save == Ask::Nothing
                                   ? SaveOutcome::Unchanged
                               : c.Save == Ask::OtherPrefix ? SaveOutcome::InvalidValue
                               : c.Refuse != nullptr        ? SaveOutcome::Refused
                                                            : SaveOutcome::Written;
  EXPECT_EQ(saved.Outcome, expected);
  if (!Refused_) {
    // The chunks, then the record once more: OnLoaded may have let another save change it.
    std::vector<std::uint64_t> offsets = ChunkOffsets(reads);
    if (reached) offsets.push_back(*record);
    EXPECT_EQ(Files.ReadOffsets, offsets);
  }
  ExpectProgress(c);
  EXPECT_EQ(Loaded_, c.Fails || c.StopBeforeRead ? 0 : 2);
  EXPECT_EQ(Files.Opened.size(), opens + 1);  // read and written through one handle
  EXPECT_EQ(Files.OpenFiles(), 0);

  Bytes after = Expected(changed);
  if (reached) {
    if (SavedMeanwhile_) {
      const std::array<std::uint8_t, 4> limits = {5, 0, 6, 0};
      std::copy(limits.begin(), limits.end(),
                after.begin() + static_cast<std::ptrdiff_t>(*record + kShipsOffset));
    }
    // What the file held at the record when the save came to it.
    const LimitsRecord held = LimitsRecord::FromBytes(
        std::span<const std::uint8_t, kRecordSize>(after.data() + *record, kRecordSize));
    EXPECT_EQ(held.Ships, SavedMeanwhile_ ? 5 : 300);
    const std::optional<LimitsRecord> wanted = Wanted(c.Save, held);
    const bool written = expected == SaveOutcome::Written;
    EXPECT_EQ(saved.Offset, *record);
    EXPECT_EQ(saved.Before, held);
    EXPECT_EQ(saved.Record, written ? *wanted : held);
    if (written || expected == SaveOutcome::Refused) {
      ASSERT_EQ(noted.size(), 1u);
      EXPECT_EQ(noted[0].Offset, *record);
      EXPECT_EQ(noted[0].Before, held);
      EXPECT_EQ(noted[0].After, *wanted);
      EXPECT_EQ(noted[0].FileSize, after.size());
    } else {
      EXPECT_TRUE(noted.empty());
    }
    if (expected == SaveOutcome::Refused) {
      EXPECT_EQ(saved.Error, c.Refuse);
    }
    if (written) {
      // The whole record in place, once, and flushed.
      EXPECT_EQ(Files.WriteOffsets, std::vector<std::uint64_t>{*record});
      EXPECT_EQ(Files.WriteSizes, std::vector<std::size_t>{kRecordSize});
      EXPECT_EQ(Files.Flushes, 1);
      const std::array<std::uint8_t, kRecordSize> bytes = wanted->ToBytes();
      std::copy(bytes.begin(), bytes.end(), after.begin() + static_cast<std::ptrdiff_t>(*record));
    } else {
      EXPECT_EQ(Files.Writes, 0);
    }
  } else {
    EXPECT_TRUE(noted.empty());
    EXPECT_EQ(Files.Writes, 0);
  }
  if (c.What == Change::Remove && !Refused_) {
    // Written into the file that was removed; nothing was created in its place.
    EXPECT_FALSE(std::filesystem::exists(Dir.Native("game.sav")));
  } else {
    EXPECT_EQ(Dir.ReadFile("game.sav"), after);
  }
}

INSTANTIATE_TEST_SUITE_P(Chunks, LimitsStream, ::testing::ValuesIn(kStreamCases),
                         corvanta::test::RowName());

// A long read lets its caller run every kProgressInterval of reading, and only between reads.
struct ProgressCase {
  const char* Name;
  std::uint64_t Size;
  std::chrono::milliseconds PerRead;     // what each read takes on the test's clock
  std::chrono::milliseconds InCallback;  // what the caller takes when it runs
  std::vector<std::size_t> CalledAfter;  // reads done at each call
  friend void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.Name; }
};

using namespace std::chrono_literals;

const ProgressCase kProgressCases[] = {
    {"SmallFileNeverCalls", 1500, 1000ms, 0ms, {}},
    {"EveryHundredMillisecondsOfReading", 6 * C + 100, 40ms, 0ms, {3, 6}},
    {"TimeInTheCallbackIsNotReading", 6 * C + 100, 40ms, 500ms, {3, 6}},
    {"SlowReadsCallBetweenEveryTwo", 3 * C + 100, 150ms, 0ms, {1, 2, 3}},
};

class Progress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, RunsBetweenReadsEveryIntervalOfReading) {
  const ProgressCase& c = GetParam();
  test::TempDir dir;
  dir.WriteFile("game.sav", test::SaveGameBytes(
                                {.Size = static_cast<std::size_t>(c.Size), .TagAt = std::nullopt}));
  test::FaultyFileSystem files(platform::NativeFileSystem());
  std::chrono::steady_clock::time_point now{};
  files.BeforeRead = [&](std::uint64_t) { now += c.PerRead; };
  std::vector<std::size_t> calledAfter;
  const ReadOptions options{.OnProgress =
                                [&](const ReadProgress&) {
                                  calledAfter.push_back(files.ReadOffsets.size());
                                  now += c.InCallback;
                                  return true;
                                },
                            .Now = [&] { return now; }};

  EXPECT_EQ(ReadLimits(files, dir.Join("game.sav"), options).Outcome, ReadOutcome::NoRecord);
  EXPECT_EQ(calledAfter, c.CalledAfter);
}

INSTANTIATE_TEST_SUITE_P(Reads, Progress, ::testing::ValuesIn(kProgressCases),
                         corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::savegame
