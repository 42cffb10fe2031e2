// A savegame that changes on disk behind the program's back: removed, replaced by a shorter
// file without a record, or made read-only, between the scan and its selection or between the
// selection and Save.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/RowName.h"
#include "support/WindowFixture.h"

namespace corvanta::test {
namespace {

namespace fs = std::filesystem;

enum class Change { Removed, ShorterWithoutRecord, ReadOnly };
enum class When { BeforeSelection, BeforeSave };

struct ChangeCase {
  const char* Name;
  Change What;
  When At;
  const char* Shown;  // the limit labels after selecting the changed savegame
  const char* Says;   // a phrase of the warning after Save
};

const ChangeCase kChangeCases[] = {
    {"RemovedBeforeSelection", Change::Removed, When::BeforeSelection, "(unreadable)",
     "could not be opened"},
    {"RemovedBeforeSave", Change::Removed, When::BeforeSave, "(defined: 300)",
     "could not be opened"},
    {"ShorterBeforeSelection", Change::ShorterWithoutRecord, When::BeforeSelection, "(not found)",
     "holds no limits record"},
    {"ShorterBeforeSave", Change::ShorterWithoutRecord, When::BeforeSave, "(defined: 300)",
     "holds no limits record"},
    {"ReadOnlyBeforeSelection", Change::ReadOnly, When::BeforeSelection, "(defined: 300)",
     "could not be opened"},
    {"ReadOnlyBeforeSave", Change::ReadOnly, When::BeforeSave, "(defined: 300)",
     "could not be opened"},
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.Name;
}

class SaveGameChanged : public WindowTest, public ::testing::WithParamInterface<ChangeCase> {
 protected:
  void Apply(Change change) {
    const fs::path b = Dir.Native(InRoot("Anna", "b.sav"));
    switch (change) {
      case Change::Removed:
        ASSERT_TRUE(fs::remove(b));
        break;
      case Change::ShorterWithoutRecord: {
        // The same name in its header, but the file ends before any record.
        std::vector<std::uint8_t> shorter = SaveGameBytes("B", 0, 0, 1500, /*withRecord=*/false);
        shorter.resize(1030);
        Dir.WriteFile(InRoot("Anna", "b.sav"), shorter);
        break;
      }
      case Change::ReadOnly:
        fs::permissions(b,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        break;
    }
  }
};

TEST_P(SaveGameChanged, SaveIsRefusedWithAWarningAndNoFileIsWritten) {
  const ChangeCase& c = GetParam();
  AddProfile("Anna");
  AddSaveGame("Anna", "a.sav", SaveGameBytes("A", 100, 200));
  AddSaveGame("Anna", "b.sav", SaveGameBytes("B", 300, 400));
  ASSERT_TRUE(Start());
  const int b = IndexOf(ControlId::lstGames, "B");
  ASSERT_GE(b, 0);

  if (c.At == When::BeforeSelection) Apply(c.What);
  Click(ControlId::lstGames, b);
  if (c.At == When::BeforeSave) Apply(c.What);
  EXPECT_EQ(Text(ControlId::lblNumShips), c.Shown);
  const Snapshot changed = TakeSnapshot();

  Type("12", "34");
  const std::size_t boxes = View.Boxes.size();
  Form->btnSave_Click();

  ExpectWarning(boxes, "B", c.Says);
  ExpectFiles(changed, c.What == Change::ReadOnly
                           ? " (a read-only savegame was opened for writing: this happens when "
                             "the program runs as root, on Linux or under Wine, and the backend "
                             "leaves the refusal to the system)"
                           : "");
  EXPECT_EQ(Files.OpenFiles(), 0);
  ExpectShows("A", 100, 200);
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveGameChanged, ::testing::ValuesIn(kChangeCases),
                         corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::test
