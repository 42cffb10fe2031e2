// A savegame held open without sharing by another program. A second handle opened with share
// mode 0 blocks every other open the same way, whichever process holds it.
#include <windows.h>

#include <string>
#include <vector>

#include "support/WindowFixture.h"

namespace corvanta::test {
namespace {

class Locked : public WindowTest {
 protected:
  void SetUp() override {
    AddProfile("Anna");
    AddSaveGame("Anna", "a.sav", SaveGameBytes("A", 100, 200));
    AddSaveGame("Anna", "b.sav", SaveGameBytes("B", 300, 400));
  }
  void TearDown() override { Release(); }

  void Hold(const std::string& file) {
    Held_ = CreateFileW(Dir.Native(InRoot("Anna", file)).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(Held_, INVALID_HANDLE_VALUE) << GetLastError();
  }
  void Release() {
    if (Held_ != INVALID_HANDLE_VALUE) CloseHandle(Held_);
    Held_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE Held_ = INVALID_HANDLE_VALUE;
};

TEST_F(Locked, SaveIsRefusedWhileTheSavegameIsHeldAndWorksOnceItIsFree) {
  ASSERT_TRUE(Start());
  Click(ControlId::lstGames, IndexOf(ControlId::lstGames, "B"));
  Hold("b.sav");
  Type("12", "34");
  const std::size_t boxes = View.Boxes.size();
  Form->btnSave_Click();
  Release();

  ExpectWarning(boxes, "B", "could not be opened");
  EXPECT_EQ(Text(ControlId::lblNumShips), "(defined: 300)");
  EXPECT_EQ(Dir.ReadFile(InRoot("Anna", "b.sav")), SaveGameBytes("B", 300, 400));
  EXPECT_EQ(Dir.ReadFile(InRoot("Anna", "a.sav")), SaveGameBytes("A", 100, 200));
  EXPECT_EQ(Files.OpenFiles(), 0);

  ExpectShows("A", 100, 200);
  Click(ControlId::lstGames, IndexOf(ControlId::lstGames, "B"));
  Type("12", "34");
  Form->btnSave_Click();
  ASSERT_EQ(View.Boxes.size(), boxes + 2);
  EXPECT_EQ(View.Boxes.back().Icon, window::MessageIcon::Information);
  EXPECT_EQ(Dir.ReadFile(InRoot("Anna", "b.sav")), SaveGameBytes("B", 12, 34));
}

TEST_F(Locked, ASavegameHeldDuringTheScanIsListedUnderTheSystemsMessageAndShowsNoLimits) {
  ASSERT_TRUE(Start());
  const Snapshot before = TakeSnapshot();
  Hold("b.sav");
  Click(ControlId::lstProfiles, IndexOf(ControlId::lstProfiles, "Anna"));

  ASSERT_EQ(View.ListCount(ControlId::lstGames), 2);
  EXPECT_EQ(Text(ControlId::lblCnt), "2");
  const int a = IndexOf(ControlId::lstGames, "A");
  ASSERT_GE(a, 0);
  const int held = 1 - a;
  const std::string message = View.ListItem(ControlId::lstGames, held);
  EXPECT_FALSE(message.empty());
  EXPECT_NE(message, "B");
  Click(ControlId::lstGames, held);
  EXPECT_EQ(Text(ControlId::lblNumShips), "(unreadable)");
  EXPECT_TRUE(View.Boxes.empty());
  Release();

  ExpectFiles(before);
  ExpectShows("A", 100, 200);
}

}  // namespace
}  // namespace corvanta::test
