#include "savegame/LimitsRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "support/FaultyFileSystem.h"
#include "support/RowName.h"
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
  EXPECT_EQ(ReadLimits(fs_, path, {.OnLoaded = [&] { ++loaded; }}).Outcome, ReadOutcome::NoRecord);
  EXPECT_EQ(SaveLimits(fs_, path, 1, 2, {.OnLoaded = [&] { ++loaded; }}).Outcome,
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
  const SaveResult saved = SaveLimits(fs_, path, 1, 2, {.OnLoaded = [&] { ++loaded; }});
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
  EXPECT_EQ(ReadLimits(fs_, path, {.OnLoaded = [&] { ++loaded; }}).Outcome,
            ReadOutcome::OpenFailed);
  EXPECT_EQ(SaveLimits(fs_, path, 1, 2, {.OnLoaded = [&] { ++loaded; }}).Outcome,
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
  EXPECT_EQ(ReadLimits(fs_, path, {.OnLoaded = [&] { ++loaded; }}).Outcome,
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
                                     }});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(read.Outcome, ReadOutcome::Found);

  calls = 0;
  const SaveResult saved = SaveLimits(fs_, path, 7, 8, {.OnLoaded = [&] {
                                        ++calls;
                                        EXPECT_EQ(fs_.Writes, 0);
                                        EXPECT_EQ(dir_.ReadFile("game.sav"), bytes);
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

TEST(LimitsRecordBytesTest, RoundTripsLittleEndianSigned) {
  const std::array<std::uint8_t, kRecordSize> bytes = {1, 2, 3,  4,    5,    6,    7,
                                                       8, 9, 10, 0xE8, 0x03, 0xFE, 0xFF};
  const LimitsRecord record = LimitsRecord::FromBytes(bytes);
  EXPECT_EQ(record.Ships, 1000);
  EXPECT_EQ(record.Soldiers, -2);
  EXPECT_EQ(record.Prefix[0], 1);
  EXPECT_EQ(record.Prefix[9], 10);
  EXPECT_EQ(record.ToBytes(), bytes);
}

}  // namespace
}  // namespace corvanta::savegame
