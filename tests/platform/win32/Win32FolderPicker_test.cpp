// The shell's folder dialog: paths of item-id lists, the callback's answers, and the dialog
// itself, closed by a helper thread as a user would.
#include "platform/win32/Win32FolderPicker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cwctype>
#include <string>
#include <thread>

#include "platform/win32/Win32Text.h"
#include "support/TempDir.h"

namespace corvanta::platform::win32 {
namespace {

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

TEST(Win32FolderPicker, PathFromIDList) {
  PIDLIST_ABSOLUTE folder = nullptr;
  ASSERT_EQ(SHParseDisplayName(L"C:\\windows", nullptr, &folder, 0, nullptr), S_OK);
  EXPECT_EQ(Lower(Wide(PathFromIDList(folder))), L"c:\\windows");
  CoTaskMemFree(folder);

  PIDLIST_ABSOLUTE computer = nullptr;  // a virtual item: no file-system path
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
  EXPECT_EQ(PathFromIDList(computer), "");
  CoTaskMemFree(computer);

  EXPECT_EQ(PathFromIDList(nullptr), "");
}

TEST(Win32FolderPicker, AFailedValidationKeepsTheDialogOpen) {
  EXPECT_EQ(BrowseCallbackProc(nullptr, BFFM_VALIDATEFAILEDW, 0, 0), 1);
  EXPECT_EQ(BrowseCallbackProc(nullptr, BFFM_VALIDATEFAILEDA, 0, 0), 1);
  EXPECT_EQ(BrowseCallbackProc(nullptr, BFFM_IUNKNOWN, 0, 0), 0);
}

// Polls of 50 ms for the dialog and for its text: up to ten seconds each.
constexpr int kPolls = 200;

// Waits for the dialog of `thread`, notes what its controls say once one of them shows
// `awaited` (the tree fills at its own pace, slowest in a new prefix), then presses `button`.
class DialogCloser {
 public:
  DialogCloser(DWORD thread, int button, std::wstring awaited = {})
      : Thread_([this, thread, button, awaited] {
          for (int i = 0; i < kPolls && !Found; ++i) {
            EnumThreadWindows(thread, &DialogCloser::FindDialog, reinterpret_cast<LPARAM>(this));
            if (!Found) Sleep(50);
          }
          if (!Found) return;
          for (int i = 0; i < kPolls; ++i) {
            Sleep(50);
            Texts.clear();
            EnumChildWindows(Dialog_, &DialogCloser::CollectTexts, reinterpret_cast<LPARAM>(this));
            if (Lower(Texts).find(awaited) != std::wstring::npos) break;
          }
          PostMessageW(Dialog_, WM_COMMAND, button, 0);
        }) {}
  ~DialogCloser() { Thread_.join(); }

  std::atomic<bool> Found = false;
  std::wstring Texts;  // every control's text, one a line; read after the dialog closed

 private:
  static BOOL CALLBACK FindDialog(HWND window, LPARAM self) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    auto* closer = reinterpret_cast<DialogCloser*>(self);
    closer->Dialog_ = window;
    closer->Found = true;
    return FALSE;
  }
  static BOOL CALLBACK CollectTexts(HWND window, LPARAM self) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    reinterpret_cast<DialogCloser*>(self)->Texts += std::wstring(text) + L"\n";
    return TRUE;
  }

  HWND Dialog_ = nullptr;
  std::thread Thread_;
};

class Win32FolderDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) {
      GTEST_SKIP() << "no display for the dialog";
    }
  }
  test::TempDir Dir;
};

TEST_F(Win32FolderDialog, OkReturnsThePreselectedStartFolder) {
  std::string chosen;
  DialogCloser closer(GetCurrentThreadId(), IDOK, Lower(Wide(Dir.Path())) + L"\n");
  chosen = BrowseForFolder("Wo ist ANNO 1503?", Dir.Path());
  ASSERT_TRUE(closer.Found);
  EXPECT_EQ(Lower(Wide(chosen)), Lower(Wide(Dir.Path())));
  EXPECT_EQ(chosen.find('\0'), std::string::npos);
  // The title above the tree, and the selected folder's path on the status line.
  EXPECT_NE(closer.Texts.find(L"Wo ist ANNO 1503?"), std::wstring::npos);
  EXPECT_NE(Lower(closer.Texts).find(Lower(Wide(Dir.Path())) + L"\n"), std::wstring::npos)
      << Narrow(closer.Texts);
}

TEST_F(Win32FolderDialog, CancelReturnsEmptyText) {
  DialogCloser closer(GetCurrentThreadId(), IDCANCEL);
  EXPECT_EQ(BrowseForFolder("Wo ist ANNO 1503?", Dir.Path()), "");
  EXPECT_TRUE(closer.Found);
}

}  // namespace
}  // namespace corvanta::platform::win32
