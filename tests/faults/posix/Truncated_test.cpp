// A large savegame cut short by another thread while the program reads it, as a game or a sync
// tool rewriting it would do. The read must end in an outcome the window shows, never in a
// signal (a mapped file cut short ends the process with SIGBUS).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "savegame/LimitsStream.h"
#include "support/RowName.h"
#include "support/WindowFixture.h"

namespace corvanta::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kChunk = savegame::kReadChunk;
constexpr std::uint64_t kHugeSize = 256 * kChunk;   // sparse: takes no room on the disk
constexpr std::uint64_t kTagAt = kHugeSize - 1000;  // the record lies in the last chunk
constexpr std::uint64_t kCutTo = 4 * kChunk;

enum class Busy { Selecting, Saving };

struct TruncatedCase {
  const char* Name;
  Busy What;
  friend void PrintTo(const TruncatedCase& c, std::ostream* os) { *os << c.Name; }
};

const TruncatedCase kTruncatedCases[] = {
    {"WhileSelecting", Busy::Selecting},
    {"WhileSaving", Busy::Saving},
};

class Truncated : public WindowTest, public ::testing::WithParamInterface<TruncatedCase> {
 protected:
  // "Huge" with 100 ships and 200 soldiers near the end of a sparse file.
  void AddHugeSaveGame() {
    AddSaveGame("Anna", "huge.sav", SaveGameBytes("Huge", 0, 0, 1500, /*withRecord=*/false));
    const auto record = SaveGameBytes({.Ships = 100, .Soldiers = 200, .Size = 1200, .TagAt = 1100});
    fs::resize_file(Huge(), kHugeSize);
    std::fstream file(Huge(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(kTagAt));
    file.write(reinterpret_cast<const char*>(record.data()) + 1100, 20);
    ASSERT_TRUE(file.good());
  }
  fs::path Huge() const { return Dir.Native(InRoot("Anna", "huge.sav")); }
};

TEST_P(Truncated, WhileReadEndsInAnOutcomeAndWritesNothing) {
  AddProfile("Anna");
  AddSaveGame("Anna", "a.sav", SaveGameBytes("A", 5, 6));
  AddHugeSaveGame();
  ASSERT_TRUE(Start());
  const int huge = IndexOf(ControlId::lstGames, "Huge");
  if (GetParam().What == Busy::Saving) {
    Click(ControlId::lstGames, huge);
    ASSERT_EQ(Text(ControlId::lblNumShips), "(defined: 100)");
    Type("12", "34");
  }

  // Another thread cuts the file while the program is between two of its reads.
  bool cut = false;
  Files.BeforeRead = [&](std::uint64_t offset) {
    if (offset != 8 * kChunk || cut) return;
    std::thread other([this] { fs::resize_file(Huge(), kCutTo); });
    other.join();
    cut = true;
  };
  const std::size_t boxes = View.Boxes.size();
  if (GetParam().What == Busy::Selecting) {
    Click(ControlId::lstGames, huge);
  } else {
    Form->btnSave_Click();
  }
  Files.BeforeRead = nullptr;

  ASSERT_TRUE(cut);
  EXPECT_EQ(fs::file_size(Huge()), kCutTo);
  if (GetParam().What == Busy::Selecting) {
    EXPECT_EQ(Text(ControlId::lblNumShips), "(not found)");
    EXPECT_EQ(Text(ControlId::txtNumShips), "");
    EXPECT_EQ(View.Pointers.back(), window::Pointer::Default);
  } else {
    ExpectWarning(boxes, "Huge", "holds no limits record");
  }
  EXPECT_EQ(Files.Writes, 0);
  EXPECT_EQ(Files.OpenFiles(), 0);
  // What is left of the file is as it was: the header, then the file's hole.
  std::vector<std::uint8_t> expected = SaveGameBytes("Huge", 0, 0, 1500, /*withRecord=*/false);
  expected.resize(kCutTo, 0);
  EXPECT_EQ(Bytes("Anna", "huge.sav"), expected);
  ExpectShows("A", 5, 6);
}

INSTANTIATE_TEST_SUITE_P(Faults, Truncated, ::testing::ValuesIn(kTruncatedCases),
                         corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::test
