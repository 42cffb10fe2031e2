// A write, flush or close that fails during Save, injected through the file layer over real
// files.
#include <ostream>
#include <string>
#include <vector>

#include "support/RowName.h"
#include "support/WindowFixture.h"

namespace corvanta::test {
namespace {

enum class Fault { Write, Flush, Close };

struct WriteFaultCase {
  const char* Name;
  Fault Kind;
};

const WriteFaultCase kWriteFaultCases[] = {
    {"WriteFails", Fault::Write},
    {"FlushFails", Fault::Flush},
    {"CloseFails", Fault::Close},
};

void PrintTo(const WriteFaultCase& c, std::ostream* os) {
  *os << c.Name;
}

class WriteFaults : public WindowTest, public ::testing::WithParamInterface<WriteFaultCase> {
 protected:
  void Arm(Fault fault, bool on) {
    Files.FailWriteAt = on && fault == Fault::Write;
    Files.FailFlush = on && fault == Fault::Flush;
    Files.FailClose = on && fault == Fault::Close;
  }
};

TEST_P(WriteFaults, AreReportedAsFailedAndTouchNothingButTheFourLimitBytes) {
  const WriteFaultCase& c = GetParam();
  AddProfile("Anna");
  AddSaveGame("Anna", "a.sav", SaveGameBytes("A", 100, 200));
  AddSaveGame("Anna", "b.sav", SaveGameBytes("B", 300, 400));
  ASSERT_TRUE(Start());
  Click(ControlId::lstGames, IndexOf(ControlId::lstGames, "A"));
  Snapshot expected = TakeSnapshot();

  Type("12", "34");
  Arm(c.Kind, true);
  const std::size_t boxes = View.Boxes.size();
  Form->btnSave_Click();
  Arm(c.Kind, false);

  ExpectWarning(boxes, "A", "failed");
  // Not shown as saved: the labels keep what was read.
  EXPECT_EQ(Text(ControlId::lblNumShips), "(defined: 100)");
  EXPECT_EQ(Text(ControlId::lblNumSoldiers), "(defined: 200)");
  EXPECT_EQ(Files.OpenFiles(), 0);
  // What reached the file before the failure may stay there; nothing else may change.
  const Snapshot after = TakeSnapshot();
  const std::string a = "Game/SaveGame/Anna/a.sav";
  const auto old = SaveGameBytes("A", 100, 200);
  const auto tweaked = SaveGameBytes("A", 12, 34);
  EXPECT_TRUE(after.at(a) == old || after.at(a) == tweaked);
  if (c.Kind == Fault::Write) {
    EXPECT_EQ(after.at(a), old);
  }
  expected.erase(a);
  Snapshot others = after;
  others.erase(a);
  EXPECT_EQ(others, expected);

  // The program goes on: a new selection shows what the file holds, a new save writes it.
  const bool kept = after.at(a) == old;
  ExpectShows("A", kept ? 100 : 12, kept ? 200 : 34);
  Type("55", "66");
  Form->btnSave_Click();
  ASSERT_EQ(View.Boxes.size(), boxes + 2);
  EXPECT_EQ(View.Boxes.back().Icon, window::MessageIcon::Information);
  EXPECT_EQ(Dir.ReadFile(InRoot("Anna", "a.sav")), SaveGameBytes("A", 55, 66));
  EXPECT_EQ(Dir.ReadFile(InRoot("Anna", "b.sav")), SaveGameBytes("B", 300, 400));
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFaults, ::testing::ValuesIn(kWriteFaultCases),
                         corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::test
