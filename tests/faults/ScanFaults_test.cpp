// Scans that meet a changing disk: a profile folder that disappears while it is scanned, and
// savegames whose date or size cannot be read.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/RowName.h"
#include "support/WindowFixture.h"

namespace corvanta::test {
namespace {

namespace fs = std::filesystem;

class ScanFaults : public WindowTest {
 protected:
  // Anna holds A, B and C; Bert holds X.
  void MakeProfiles() {
    AddProfile("Anna");
    AddSaveGame("Anna", "a.sav", SaveGameBytes("A", 100, 200));
    AddSaveGame("Anna", "b.sav", SaveGameBytes("B", 300, 400));
    AddSaveGame("Anna", "c.sav", SaveGameBytes("C", 500, 600));
    AddProfile("Bert");
    AddSaveGame("Bert", "x.sav", SaveGameBytes("X", 7, 8));
  }
  // Anna's savegames go, and her folder where the system lets it go: Windows keeps a folder
  // while it is being listed.
  void RemoveAnna() {
    const fs::path anna = Dir.Native(InRoot("Anna"));
    for (const auto& entry : fs::directory_iterator(anna)) {
      std::error_code ec;
      fs::remove(entry.path(), ec);
      ASSERT_FALSE(ec) << entry.path() << ": " << ec.message();
    }
    std::error_code ignored;
    fs::remove(anna, ignored);
  }
  static Snapshot WithoutAnna(Snapshot files) {
    std::erase_if(files,
                  [](const auto& file) { return file.first.find("/Anna/") != file.first.npos; });
    return files;
  }
};

enum class Gone { WhenItsListingStarts, AfterFirstSavegame };

struct GoneCase {
  const char* Name;
  Gone At;
  int Rows;  // savegames that keep their row
};

const GoneCase kGoneCases[] = {
    {"WhenItsListingStarts", Gone::WhenItsListingStarts, 0},
    {"MidScan", Gone::AfterFirstSavegame, 1},
};

void PrintTo(const GoneCase& c, std::ostream* os) {
  *os << c.Name;
}

class ProfileGone : public ScanFaults, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(ProfileGone, DuringItsSavegameScanListsWhatWasReadAndGoesOn) {
  const GoneCase& c = GetParam();
  MakeProfiles();
  ASSERT_TRUE(Start());
  Click(ControlId::lstProfiles, IndexOf(ControlId::lstProfiles, "Bert"));
  const Snapshot before = TakeSnapshot();

  const std::string anna = ProgramPath("Anna") + "\\";
  int files = 0;
  if (c.At == Gone::WhenItsListingStarts) {
    Files.BeforeList = [&](const std::string& pattern) {
      if (pattern.rfind(anna, 0) == 0) RemoveAnna();
    };
  } else {
    Files.AfterFile = [&](const std::string& path) {
      if (path.rfind(anna, 0) == 0 && ++files == 1) RemoveAnna();
    };
  }
  Click(ControlId::lstProfiles, IndexOf(ControlId::lstProfiles, "Anna"));
  Files.BeforeList = nullptr;
  Files.AfterFile = nullptr;

  // The player sees the savegames read before the folder went, and no message.
  EXPECT_EQ(View.ListCount(ControlId::lstGames), c.Rows);
  EXPECT_EQ(Text(ControlId::lblCnt), c.Rows == 0 ? "" : std::to_string(c.Rows));
  EXPECT_TRUE(View.Boxes.empty());
  if (c.Rows > 0) {
    // The first one is selected; its file is gone, so it has no limits to show.
    EXPECT_EQ(View.ListSelected(ControlId::lstGames), 0);
    EXPECT_EQ(Text(ControlId::lblNumShips), "(unreadable)");
    Type("12", "34");
    Form->btnSave_Click();
    ASSERT_EQ(View.Boxes.size(), 1u);
    EXPECT_EQ(View.Boxes[0].Icon, window::MessageIcon::Exclamation);
  }
  ExpectFiles(WithoutAnna(before));

  Click(ControlId::lstProfiles, IndexOf(ControlId::lstProfiles, "Bert"));
  ExpectShows("X", 7, 8);
}

INSTANTIATE_TEST_SUITE_P(Faults, ProfileGone, ::testing::ValuesIn(kGoneCases),
                         corvanta::test::RowName());

TEST_F(ScanFaults, AProfileGoneWhileTheProfilesAreListedIsLeftOut) {
  MakeProfiles();
  const Snapshot before = TakeSnapshot();
  Files.AfterList = [&](const std::string& pattern) {
    if (pattern.size() >= 3 && pattern.compare(pattern.size() - 3, 3, "*.*") == 0) RemoveAnna();
  };
  ASSERT_TRUE(Start());
  Files.AfterList = nullptr;

  EXPECT_EQ(View.Lists[ControlId::lstProfiles], std::vector<std::string>{"Bert"});
  EXPECT_TRUE(View.Boxes.empty());
  EXPECT_EQ(Text(ControlId::lblNumShips), "(defined: 7)");
  ExpectFiles(WithoutAnna(before));
}

enum class Unreadable { Date, Size, Both };

struct UnreadableCase {
  const char* Name;
  Unreadable What;
};

const UnreadableCase kUnreadableCases[] = {
    {"Date", Unreadable::Date},
    {"Size", Unreadable::Size},
    {"DateAndSize", Unreadable::Both},
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
  *os << c.Name;
}

class UnqueryableSaveGame : public ScanFaults,
                            public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnqueryableSaveGame, IsLeftOutOfTheListAndTheOthersStayUsable) {
  const UnreadableCase& c = GetParam();
  MakeProfiles();
  const std::string b = ProgramPath("Anna", "b.sav");
  if (c.What != Unreadable::Size) Files.DateFails.insert(b);
  if (c.What != Unreadable::Date) Files.SizeFails.insert(b);
  const Snapshot before = TakeSnapshot();
  ASSERT_TRUE(Start());
  Click(ControlId::lstProfiles, IndexOf(ControlId::lstProfiles, "Anna"));

  EXPECT_EQ(View.Lists[ControlId::lstGames], (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Text(ControlId::lblCnt), "2");
  EXPECT_TRUE(View.Boxes.empty());
  ExpectShows("C", 500, 600);
  ExpectShows("A", 100, 200);
  ExpectFiles(before);

  // Saving the savegame shown writes that one only.
  Type("1", "2");
  Form->btnSave_Click();
  ASSERT_EQ(View.Boxes.size(), 1u);
  EXPECT_EQ(View.Boxes[0].Icon, window::MessageIcon::Information);
  Snapshot expected = before;
  expected["Game/SaveGame/Anna/a.sav"] = SaveGameBytes("A", 1, 2);
  ExpectFiles(expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, UnqueryableSaveGame, ::testing::ValuesIn(kUnreadableCases),
                         corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::test
