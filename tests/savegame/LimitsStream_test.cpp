// Savegames read chunk by chunk: the record where chunk boundaries cut it, display names that
// run to the header's end, and files that shrink, grow, vanish or stop being readable while
// they are read. Each row says what is read, what a save then writes, and the file shows that
// no other byte changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "savegame/GameName.h"
#include "savegame/LimitsRecord.h"
#include "support/FaultyFileSystem.h"
#include "support/RowName.h"
#include "support/SaveGameBytes.h"
#include "support/TempDir.h"

namespace corvanta::savegame {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint64_t C = kReadChunk;
// Where the display name begins in the builder's header; the name runs from here.
constexpr std::size_t kNameAt = 32;

// What happens to the file right before the program reads its second chunk.
enum class Change { None, Shorten, Grow, Remove, ReadsFail };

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
    Files.BeforeRead = [this, c, built](std::uint64_t offset) {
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
};

TEST_P(LimitsStream, ReadsTheFirstRecordFromWhatWasReadAndWritesOnlyItsLimits) {
  const StreamCase& c = GetParam();
  const std::string path = Dir.Join("game.sav");
  int loaded = 0;
  const ReadOptions options{.OnLoaded = [&] { ++loaded; }};

  Prepare(c);
  const ReadResult read = ReadLimits(Files, path, options);
  std::optional<std::uint64_t> record = Record(c);
  EXPECT_EQ(read.Outcome, c.Fails  ? ReadOutcome::OpenFailed
                          : record ? ReadOutcome::Found
                                   : ReadOutcome::NoRecord);
  if (record && read.Outcome == ReadOutcome::Found) {
    EXPECT_EQ(read.Offset, *record);
    EXPECT_EQ(read.Record.Ships, 300);
    EXPECT_EQ(read.Record.Soldiers, 400);
    EXPECT_EQ(read.Record.Prefix[0], 0xA0);
  }
  if (!Refused_) {
    EXPECT_EQ(Files.ReadOffsets, ChunkOffsets(c.Reads));
  }
  EXPECT_EQ(loaded, c.Fails ? 0 : 1);
  EXPECT_EQ(Files.Writes, 0);
  EXPECT_EQ(Files.OpenFiles(), 0);

  const Bytes changed = Prepare(c);
  const std::size_t opens = Files.Opened.size();
  const SaveResult saved = SaveLimits(Files, path, 7, 8, options);
  record = Record(c);
  Bytes after = Expected(changed);
  EXPECT_EQ(saved.Outcome, c.Fails  ? SaveOutcome::OpenFailed
                           : record ? SaveOutcome::Written
                                    : SaveOutcome::NoRecord);
  if (!Refused_) {
    EXPECT_EQ(Files.ReadOffsets, ChunkOffsets(c.Reads));
  }
  EXPECT_EQ(loaded, c.Fails ? 0 : 2);
  EXPECT_EQ(Files.Opened.size(), opens + 1);  // read and written through one handle
  EXPECT_EQ(Files.OpenFiles(), 0);
  if (record) {
    EXPECT_EQ(Files.WriteOffsets, std::vector<std::uint64_t>{*record});
    after[*record + kShipsOffset] = 7;
    after[*record + kShipsOffset + 1] = 0;
    after[*record + kSoldiersOffset] = 8;
    after[*record + kSoldiersOffset + 1] = 0;
  } else {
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
                                [&] {
                                  calledAfter.push_back(files.ReadOffsets.size());
                                  now += c.InCallback;
                                },
                            .Now = [&] { return now; }};

  EXPECT_EQ(ReadLimits(files, dir.Join("game.sav"), options).Outcome, ReadOutcome::NoRecord);
  EXPECT_EQ(calledAfter, c.CalledAfter);
}

INSTANTIATE_TEST_SUITE_P(Reads, Progress, ::testing::ValuesIn(kProgressCases),
                         corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::savegame
