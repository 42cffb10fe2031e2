// The real Win32 window with the real window logic, on savegame files in a temporary folder,
// driven by the window messages a user's actions produce.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "gui/win32/Win32Window.h"
#include "gui/win32/Win32WindowResources.h"
#include "gui/win32/Win32WindowTestSupport.h"
#include "i18n/Tr.h"
#include "journal/Journal.h"
#include "platform/FileSystem.h"
#include "platform/win32/Win32Text.h"
#include "support/MemoryJournal.h"
#include "support/MemoryServices.h"
#include "support/RowName.h"
#include "support/SaveGameBytes.h"
#include "support/TempDir.h"
#include "window/Layout.h"
#include "window/frmCorvanta.h"

namespace corvanta::gui::win32 {
namespace {

using platform::RegRoot;
using platform::win32::Narrow;
using platform::win32::Wide;
using test::SaveGameBytes;
using window::ControlId;

// The logic's handlers, counting on their way the list clicks that the window reports.
class CountedClicks final : public window::IWindowEvents {
 public:
  explicit CountedClicks(window::IWindowEvents& logic) : Logic_(logic) {}

  window::LoadOutcome Form_Load() override { return Logic_.Form_Load(); }
  void Form_Resize() override { Logic_.Form_Resize(); }
  void Form_Shown() override { Logic_.Form_Shown(); }
  void lstProfiles_Click() override {
    ++ProfileClicks;
    Logic_.lstProfiles_Click();
  }
  void lstGames_Click() override {
    ++GameClicks;
    Logic_.lstGames_Click();
  }
  void lstGames_ContextMenu() override { Logic_.lstGames_ContextMenu(); }
  void btnSave_Click() override { Logic_.btnSave_Click(); }
  void btnDone_Click() override { Logic_.btnDone_Click(); }
  void lblCR_Click() override { Logic_.lblCR_Click(); }
  void Form_Unload() override { Logic_.Form_Unload(); }

  int ProfileClicks = 0;
  int GameClicks = 0;

 private:
  window::IWindowEvents& Logic_;
};

const std::string kGame = "ANNO 1503";
const std::string kRoot = kGame + "\\SaveGame\\";

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir.WriteFile(kRoot + "Anna\\user.dat", "");
    Dir.WriteFile(kRoot + "Anna\\a1.sav", SaveGameBytes("Bay of Pearls", 25, 300));
    Dir.WriteFile(kRoot + "Bert\\user.dat", "");
    Dir.WriteFile(kRoot + "Bert\\b1.sav", SaveGameBytes("Cape \xDCtopia", 100, 200));

    const std::string key = window::kGameKey;
    Registry.SetText(RegRoot::LocalMachine, key, "GAMEPATH", Dir.Join(kGame));
    Registry.SetText(RegRoot::LocalMachine, key, "VERSION", "1.04");
    Registry.SetText(RegRoot::LocalMachine, key, "LANGUAGE", "Deutsch");
    Registry.SetText(RegRoot::CurrentUser, key, "AKTPLAYER", "Bert");
  }

  void TearDown() override {
    Clicks.reset();
    Form.reset();
    View.reset();
    // The closed window's quit request would end the next test's message boxes at once.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  // Creates the window (with the artwork of `resources`, asking for the font `face`, the
  // layout's when empty) and runs its start-up.
  bool Start(HINSTANCE resources = GetModuleHandleW(nullptr), std::wstring face = {}) {
    View = std::make_unique<Win32Window>(resources, std::move(face));
    if (!View->Create()) {
      ADD_FAILURE() << "the window could not be created";
      return false;
    }
    Form = std::make_unique<window::frmCorvanta>(
        *View, window::Services{platform::NativeFileSystem(), Registry, Settings, Picker, Shell,
                                UndoJournal, ",", "https://corvanta.example.org/"});
    Clicks = std::make_unique<CountedClicks>(*Form);
    return View->Start(*Clicks);
  }

  HWND Main() const { return View->Handle(); }
  HWND Item(ControlId id) const { return View->Control(id); }
  std::string TextOf(ControlId id) const { return WindowText(Item(id)); }

  std::vector<std::string> Items(ControlId list) const {
    std::vector<std::string> items;
    const int count = (int)SendMessageW(Item(list), LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      std::wstring text((std::size_t)SendMessageW(Item(list), LB_GETTEXTLEN, i, 0) + 1, L'\0');
      text.resize((std::size_t)SendMessageW(Item(list), LB_GETTEXT, i, (LPARAM)text.data()));
      items.push_back(Narrow(text));
    }
    return items;
  }

  int Selected(ControlId list) const { return (int)SendMessageW(Item(list), LB_GETCURSEL, 0, 0); }

  std::string SelectedItem(ControlId list) const {
    const int index = Selected(list);
    return index < 0 ? std::string() : Items(list).at((std::size_t)index);
  }

  // A user's click on an item: the list selects it and notifies its parent.
  void UserSelects(ControlId list, int index) {
    SendMessageW(Item(list), LB_SETCURSEL, (WPARAM)index, 0);
    SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(DialogItemId(list), LBN_SELCHANGE),
                 (LPARAM)Item(list));
  }
  void UserSelects(ControlId list, const std::string& text) {
    const std::vector<std::string> items = Items(list);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i] == text) return UserSelects(list, (int)i);
    }
    ADD_FAILURE() << "no item " << text;
  }

  // A key pressed with the focus where it is; the window's message handling takes it.
  void Key(WPARAM key) {
    HWND target = GetFocus();
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, (LPARAM)0xC0000001);
    View->ProcessPendingEvents();
  }

  test::TempDir Dir;
  test::MemoryRegistry Registry;
  test::MemorySettings Settings;
  test::ScriptedPicker Picker;
  test::RecordingShell Shell;
  test::MemoryJournal JournalFile;
  journal::Journal UndoJournal{JournalFile, {}};
  std::unique_ptr<Win32Window> View;
  std::unique_ptr<window::frmCorvanta> Form;
  std::unique_ptr<CountedClicks> Clicks;
};

TEST_F(Win32WindowTest, StartUpShowsTheCurrentPlayersFirstSavegameInACentredWindow) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(IsWindowVisible(Main()));
  EXPECT_EQ(WindowText(Main()), "Corvanta v1.00");
  EXPECT_FALSE(IsIconic(Main()) || IsZoomed(Main()));
  const LONG style = GetWindowLongW(Main(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);

  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  RECT client{};
  GetClientRect(Main(), &client);
  EXPECT_EQ(client.right, MulDiv(window::Window().ClientWidth, dpi, 96));
  EXPECT_EQ(client.bottom, MulDiv(window::Window().ClientHeight, dpi, 96));
  RECT frame{};
  GetWindowRect(Main(), &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(Main(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  EXPECT_NEAR(frame.left + frame.right, monitor.rcWork.left + monitor.rcWork.right, 1);
  EXPECT_NEAR(frame.top + frame.bottom, monitor.rcWork.top + monitor.rcWork.bottom, 1);

  EXPECT_EQ(GetFocus(), Item(ControlId::btnDone));
  EXPECT_EQ(TextOf(ControlId::lblANNOPath), Dir.Join(kGame) + "\\");
  EXPECT_EQ(TextOf(ControlId::lblGAMESPath), Dir.Join(kRoot));
  EXPECT_EQ(TextOf(ControlId::lblANNOVers), "1.04/Deutsch");
  EXPECT_EQ(SelectedItem(ControlId::lstProfiles), "Bert");
  EXPECT_EQ(Items(ControlId::lstGames), std::vector<std::string>{"Cape \xC3\x9Ctopia"});
  EXPECT_EQ(Selected(ControlId::lstGames), 0);
  EXPECT_EQ(TextOf(ControlId::lblGameInfo).rfind("Cape \xC3\x9Ctopia, b1.sav\r\n", 0), 0u)
      << TextOf(ControlId::lblGameInfo);
  EXPECT_EQ(TextOf(ControlId::lblNumShips), "(defined: 100)");
  EXPECT_EQ(TextOf(ControlId::lblNumSoldiers), "(defined: 200)");
  EXPECT_EQ(TextOf(ControlId::txtNumShips), "100");
  EXPECT_EQ(TextOf(ControlId::txtNumSoldiers), "200");
  EXPECT_EQ(TextOf(ControlId::Label3), "Number of ships:");
  EXPECT_EQ(TextOf(ControlId::btnDone), "Done");
  // The logic selected by program and ran the handlers itself; the window reported nothing.
  EXPECT_EQ(Clicks->ProfileClicks, 0);
  EXPECT_EQ(Clicks->GameClicks, 0);
}

TEST_F(Win32WindowTest, EveryControlHasTheLayoutsFont) {
  ASSERT_TRUE(Start());
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const window::WindowSpec& layout = window::Window();
  // The layout's face where the system has it, else the system's dialog font.
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(query.lfFaceName, Wide(layout.FontFace).c_str(), LF_FACESIZE - 1);
  bool installed = false;
  screen = GetDC(nullptr);
  EnumFontFamiliesExW(
      screen, &query,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
        *reinterpret_cast<bool*>(found) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&installed), 0);
  ReleaseDC(nullptr, screen);
  LOGFONTW dialog{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof dialog, &dialog);
  const std::string face = installed ? std::string(layout.FontFace) : Narrow(dialog.lfFaceName);

  for (const window::ControlSpec& shape : window::Controls()) {
    SCOPED_TRACE(std::string(shape.Name));
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(Item(shape.Id), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW shown{};
    ASSERT_NE(GetObjectW(font, sizeof shown, &shown), 0);
    EXPECT_EQ(Narrow(shown.lfFaceName), face);
    EXPECT_EQ(shown.lfHeight, -MulDiv(825, dpi, 7200));  // 8.25 pt: 11 px at 96 dpi
    const bool bold = shape.Font != window::FontStyle::Window;
    EXPECT_EQ(shown.lfWeight, bold ? layout.BoldWeight : layout.FontWeight);
    EXPECT_EQ(shown.lfUnderline != 0, shape.Font == window::FontStyle::BoldUnderlined);
    EXPECT_FALSE(shown.lfItalic || shown.lfStrikeOut);
  }
}

// What Enter presses is the contract's; here the button shown as the one Enter presses.
TEST_F(Win32WindowTest, TabWalksTheLayoutsOrderAndTheButtonEnterPressesIsShownAsDefault) {
  ASSERT_TRUE(Start());
  ASSERT_EQ(GetFocus(), Item(ControlId::btnDone));
  const std::vector<ControlId> order = {ControlId::lstProfiles,    ControlId::lstGames,
                                        ControlId::btnSave,        ControlId::txtNumShips,
                                        ControlId::txtNumSoldiers, ControlId::btnDone};
  for (ControlId next : order) {
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), Item(next)) << window::Control(next).Name;
  }

  Key(VK_ESCAPE);
  EXPECT_NE(View->Handle(), nullptr);

  // On the focused Save button and in either limits field Save is the default button;
  // anywhere else Done is.
  struct Case {
    ControlId Focus, Default;
  };
  for (const Case& c : std::vector<Case>{{ControlId::btnSave, ControlId::btnSave},
                                         {ControlId::txtNumShips, ControlId::btnSave},
                                         {ControlId::lstGames, ControlId::btnDone},
                                         {ControlId::txtNumSoldiers, ControlId::btnSave},
                                         {ControlId::btnDone, ControlId::btnDone}}) {
    SCOPED_TRACE(std::string(window::Control(c.Focus).Name));
    SetFocus(Item(c.Focus));
    for (const ControlId button : {ControlId::btnSave, ControlId::btnDone}) {
      const LONG style = GetWindowLongW(Item(button), GWL_STYLE);
      EXPECT_EQ(style & BS_TYPEMASK, button == c.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)
          << window::Control(button).Name;
    }
  }
}

// A profile as full as the table: every row in the list, the first one selected, in view and
// shown with its limits, and the list drawn again once filled.
TEST_F(Win32WindowTest, AFullProfileFillsTheListAndShowsItsFirstRow) {
  Dir.WriteFile(kRoot + "Full\\user.dat", "");
  for (int i = 0; i < 1025; ++i) {
    const std::string number = std::to_string(10000 + i).substr(1);
    Dir.WriteFile(kRoot + "Full\\g" + number + ".sav",
                  SaveGameBytes("Game " + number, static_cast<std::int16_t>(i + 1), 9));
  }
  ASSERT_TRUE(Start());
  UserSelects(ControlId::lstProfiles, "Full");

  const HWND list = Item(ControlId::lstGames);
  const std::vector<std::string> items = Items(ControlId::lstGames);
  ASSERT_EQ(items.size(), 1025u);
  EXPECT_EQ(items.front(), "Game 0000");
  EXPECT_EQ(items.back(), "Game 1024");
  EXPECT_EQ(TextOf(ControlId::lblCnt), "1,025");
  EXPECT_EQ(Selected(ControlId::lstGames), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  // Drawing suspended for the fill hides a window's style bit; it must be back.
  EXPECT_TRUE(IsWindowVisible(list));
  SCROLLINFO scroll{};
  scroll.cbSize = sizeof scroll;
  scroll.fMask = SIF_RANGE | SIF_POS;
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &scroll));
  EXPECT_EQ(scroll.nMax, 1024);
  EXPECT_EQ(scroll.nPos, 0);
  EXPECT_EQ(TextOf(ControlId::lblGameInfo).rfind("Game 0000, g0000.sav\r\n", 0), 0u);
  EXPECT_EQ(TextOf(ControlId::lblNumShips), "(defined: 1)");
  EXPECT_EQ(TextOf(ControlId::txtNumSoldiers), "9");
}

struct FaceCase {
  const char* Name;
  std::wstring Face;  // asked for instead of the layout's; empty: the layout's own
  bool Installed;     // else the system's dialog face stands in
  friend void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.Name; }
};

const FaceCase kFaceCases[] = {
    {"LayoutFace", L"", true},
    {"AWiderFace", L"DejaVu Sans", true},
    {"AMissingFace", L"Corvanta Missing Face", false},
};

class EnglishTexts : public Win32WindowTest, public ::testing::WithParamInterface<FaceCase> {};

// Every label keeps all of its text on its one line: the widest values the window logic puts
// into the limits labels in every face, the layout's own included, and in another face the
// fixed texts too (in the layout's, these keep the size the layout drew them in).
TEST_P(EnglishTexts, StayInsideTheirBoxes) {
  const FaceCase& c = GetParam();
  LOGFONTW dialog{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof dialog, &dialog);
  const std::wstring expectedFace = c.Installed ? c.Face : dialog.lfFaceName;
  ASSERT_TRUE(Start(GetModuleHandleW(nullptr), c.Face));

  const auto expectFits = [&](const window::ControlSpec& shape) {
    SCOPED_TRACE(std::string(shape.Name) + ": " + TextOf(shape.Id));
    const HWND label = Item(shape.Id);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW used{};
    ASSERT_NE(GetObjectW(font, sizeof used, &used), 0);
    if (!c.Face.empty()) EXPECT_EQ(std::wstring(used.lfFaceName), expectedFace);
    EXPECT_EQ(used.lfWeight != FW_NORMAL, shape.Font != window::FontStyle::Window);

    RECT box{};
    GetClientRect(label, &box);
    HDC dc = GetDC(label);
    const HGDIOBJ old = SelectObject(dc, font);
    const std::wstring text = Wide(TextOf(shape.Id));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    EXPECT_LE(extent.cx, box.right) << "text " << extent.cx << " px wide";
    EXPECT_LE(metrics.tmHeight, box.bottom) << "line " << metrics.tmHeight << " px high";
  };
  for (const window::ControlSpec& shape : window::Controls()) {
    if (!c.Face.empty() && shape.Kind == window::ControlKind::Label && !shape.DesignText.empty()) {
      expectFits(shape);
    }
  }
  const std::pair<ControlId, const char*> values[] = {
      {ControlId::lblNumShips, "(defined: 1,000)"},
      {ControlId::lblNumSoldiers, "(defined: 1,000)"},
      {ControlId::lblNumShips, "(defined: -32,768)"},
      {ControlId::lblNumSoldiers, "(unreadable)"},
      {ControlId::lblNumShips, "(reading \u2026)"},
      {ControlId::lblNumShips, "(99% read)"},
      {ControlId::lblNumShips, "(defined: 7)"},
  };
  for (const auto& [id, text] : values) {
    View->SetText(id, text);
    expectFits(window::Control(id));
  }
}

INSTANTIATE_TEST_SUITE_P(Win32Window, EnglishTexts, ::testing::ValuesIn(kFaceCases),
                         test::RowName());

class GermanTexts : public Win32WindowTest, public ::testing::WithParamInterface<FaceCase> {};

// German texts are longer than the English the boxes were drawn for: in the layout's face and
// without it, each label and button shows its whole text, the longest limits included.
TEST_P(GermanTexts, AreNotCut) {
  const i18n::ScopedLanguage german(i18n::Language::German);
  ASSERT_TRUE(Start(GetModuleHandleW(nullptr), GetParam().Face));
  EXPECT_EQ(TextOf(ControlId::Label2), "Spielst\u00E4nde:");
  EXPECT_EQ(TextOf(ControlId::btnDone), "Schlie\u00DFen");
  EXPECT_EQ(TextOf(ControlId::lblNumShips), "(aktuell: 100)");  // Bert's Cape \u00DCtopia

  const auto expectWhole = [&](ControlId id) {
    SCOPED_TRACE(std::string(window::Control(id).Name) + ": " + TextOf(id));
    const HWND control = Item(id);
    const bool button = window::Control(id).Kind == window::ControlKind::PushButton;
    RECT box{};
    GetClientRect(control, &box);
    HDC dc = GetDC(control);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const std::wstring text = Wide(TextOf(id));
    int lines = 0;
    for (std::size_t start = 0; start <= text.size(); ++lines) {
      std::size_t end = text.find(L'\n', start);
      if (end == std::wstring::npos) end = text.size();
      const std::size_t length = end - start - (end > start && text[end - 1] == L'\r' ? 1 : 0);
      SIZE extent{};
      GetTextExtentPoint32W(dc, text.c_str() + start, static_cast<int>(length), &extent);
      EXPECT_LE(extent.cx, box.right - (button ? kButtonPadding : 0));
      start = end + 1;
    }
    EXPECT_LE(metrics.tmHeight * lines, box.bottom);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
  };
  const auto expectAllWhole = [&] {
    for (const window::ControlSpec& shape : window::Controls()) {
      const bool text =
          shape.Kind == window::ControlKind::Label || shape.Kind == window::ControlKind::PushButton;
      // The folders' paths are data of any length: a long one is cut in any language.
      const bool path = shape.Id == ControlId::lblGAMESPath || shape.Id == ControlId::lblANNOPath;
      if (text && !path && !TextOf(shape.Id).empty()) expectWhole(shape.Id);
    }
  };
  expectAllWhole();
  View->SetText(ControlId::lblNumShips, i18n::TrFormat("(defined: %s)", {"1,000"}));
  View->SetText(ControlId::lblNumSoldiers, std::string(i18n::Tr("(not found)")));
  expectAllWhole();
  View->SetText(ControlId::lblNumSoldiers, std::string(i18n::Tr("(unreadable)")));
  expectWhole(ControlId::lblNumSoldiers);
  View->SetText(ControlId::lblNumShips, std::string(i18n::Tr("(reading \u2026)")));
  expectWhole(ControlId::lblNumShips);
  View->SetText(ControlId::lblNumShips, i18n::TrFormat("(%s%% read)", {"99"}));
  expectWhole(ControlId::lblNumShips);
}

const FaceCase kGermanFaceCases[] = {
    {"LayoutFace", L"", true},
    {"AWiderFace", L"DejaVu Sans", true},
};

INSTANTIATE_TEST_SUITE_P(Win32Window, GermanTexts, ::testing::ValuesIn(kGermanFaceCases),
                         test::RowName());

TEST_F(Win32WindowTest, TheCaptionFollowsTheWindowState) {
  ASSERT_TRUE(Start());
  ShowWindow(Main(), SW_MINIMIZE);
  EXPECT_EQ(View->WindowStateFlag(), 1);
  EXPECT_EQ(WindowText(Main()), "1503 Corvanta");
  ShowWindow(Main(), SW_RESTORE);
  EXPECT_EQ(View->WindowStateFlag(), 0);
  EXPECT_EQ(WindowText(Main()), "Corvanta v1.00");
}

TEST_F(Win32WindowTest, AClickOnTheCreditLineOpensTheMakersPage) {
  ASSERT_TRUE(Start());
  const HWND credit = Item(ControlId::lblCR);
  SendMessageW(credit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(credit, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  ASSERT_EQ(Shell.Requests.size(), 1u);
  EXPECT_EQ(Shell.Requests[0].File, "https://corvanta.example.org/");
  EXPECT_EQ(PointerOver(credit), LoadCursorW(nullptr, IDC_HAND));
  EXPECT_EQ(PointerOver(Item(ControlId::lstGames)), LoadCursorW(nullptr, IDC_ARROW));
}

// corvanta.exe beside this test program's build, for its resources.
std::filesystem::path ProgramPath() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return std::filesystem::path(self).parent_path().parent_path() / "src" / "app" / "corvanta.exe";
}

class ProgramResources : public Win32WindowTest {
 protected:
  void SetUp() override {
    Win32WindowTest::SetUp();
    Module = LoadLibraryExW(ProgramPath().c_str(), nullptr,
                            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (Module == nullptr) GTEST_SKIP() << "corvanta.exe is not built: " << ProgramPath();
  }
  void TearDown() override {
    Win32WindowTest::TearDown();
    if (Module != nullptr) FreeLibrary(Module);
  }
  HMODULE Module = nullptr;
};

TEST_F(ProgramResources, HoldTheArtworkInItsSizesAndColourDepths) {
  struct Case {
    int Id, Width, Height, Bits;
  };
  for (const Case& c : std::vector<Case>{{IDB_CORVANTA_BACKGROUND, 640, 524, 8},
                                         {IDB_CORVANTA_SHIP, 50, 50, 24},
                                         {IDB_CORVANTA_SOLDIER, 50, 50, 24}}) {
    SCOPED_TRACE(c.Id);
    HANDLE bitmap =
        LoadImageW(Module, MAKEINTRESOURCEW(c.Id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION dib{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof dib, &dib), (int)sizeof dib);
    EXPECT_EQ(dib.dsBmih.biWidth, c.Width);
    EXPECT_EQ(std::abs(dib.dsBmih.biHeight), c.Height);
    EXPECT_EQ(dib.dsBmih.biBitCount, c.Bits);
    DeleteObject(bitmap);
  }

  // The icon group: a 6-byte header, then 14 bytes per image, width and height first.
  constexpr std::size_t kCountAt = 4, kEntriesAt = 6, kEntrySize = 14;
  HRSRC group = FindResourceW(Module, MAKEINTRESOURCEW(IDI_CORVANTA_ANCHOR), RT_GROUP_ICON);
  ASSERT_NE(group, nullptr);
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(Module, group)));
  const std::size_t size = SizeofResource(Module, group);
  ASSERT_GE(size, kEntriesAt);
  const std::size_t count = bytes[kCountAt] | (bytes[kCountAt + 1] << 8);
  ASSERT_GE(size, kEntriesAt + count * kEntrySize);
  std::set<int> sizes;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = bytes + kEntriesAt + i * kEntrySize;
    EXPECT_EQ(entry[0], entry[1]);
    sizes.insert(entry[0]);
  }
  EXPECT_EQ(sizes, (std::set<int>{32, 48}));

  HRSRC manifest = FindResourceW(Module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  ASSERT_NE(manifest, nullptr);
  const std::string text(static_cast<const char*>(LockResource(LoadResource(Module, manifest))),
                         SizeofResource(Module, manifest));
  EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
}

// The window's pixels as the screen shows them, and the background picture's own.
COLORREF ScreenPixel(HWND hwnd, int x, int y) {
  HDC dc = GetDC(hwnd);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return colour;
}

TEST_F(ProgramResources, TheBackgroundLiesAtItsNaturalSizeBehindTransparentLabels) {
  ASSERT_TRUE(Start(Module));
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (dpi != 96) GTEST_SKIP() << "pixels are compared at 96 dpi, the screen has " << dpi;

  HBITMAP background = static_cast<HBITMAP>(LoadImageW(
      Module, MAKEINTRESOURCEW(IDB_CORVANTA_BACKGROUND), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(background, nullptr);
  HDC picture = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(picture, background);

  // Enlarged beyond the picture: its pixels stay where they were, one colour lies beyond.
  RECT frame{0, 0, 700, 600};
  AdjustWindowRectEx(&frame, GetWindowLongW(Main(), GWL_STYLE), FALSE, 0);
  SetWindowPos(Main(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);
  RECT placed{};
  GetWindowRect(Main(), &placed);
  if (placed.right > GetSystemMetrics(SM_CXSCREEN) ||
      placed.bottom > GetSystemMetrics(SM_CYSCREEN)) {
    // Pixels beyond the screen's edge cannot be read back.
    GTEST_SKIP() << "the enlarged window does not fit on a screen of "
                 << GetSystemMetrics(SM_CXSCREEN) << "x" << GetSystemMetrics(SM_CYSCREEN);
  }
  RedrawWindow(Main(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  struct Point {
    int X, Y;
  };
  for (const Point p : std::vector<Point>{{0, 0}, {5, 200}, {639, 523}, {620, 100}, {300, 450}}) {
    EXPECT_EQ(ScreenPixel(Main(), p.X, p.Y), GetPixel(picture, p.X, p.Y)) << p.X << "," << p.Y;
  }
  const window::Rgb layout = window::Window().BeyondBackground;
  const COLORREF beyond = ScreenPixel(Main(), 650, 10);
  EXPECT_EQ(beyond, RGB(layout.R, layout.G, layout.B));
  EXPECT_EQ(ScreenPixel(Main(), 699, 599), beyond);
  EXPECT_EQ(ScreenPixel(Main(), 10, 560), beyond);

  // A label's box shows the picture wherever its text is not, also where an earlier text was.
  const window::ControlSpec& info = window::Control(ControlId::lblGameInfo);
  View->SetText(ControlId::lblGameInfo, std::string(200, '#'));
  View->SetText(ControlId::lblGameInfo, "");
  int differing = 0;
  for (int y = info.Top; y < info.Top + info.Height; y += 3) {
    for (int x = info.Left; x < info.Left + info.Width; ++x) {
      differing += ScreenPixel(Main(), x, y) != GetPixel(picture, x, y);
    }
  }
  EXPECT_EQ(differing, 0);
  SelectObject(picture, old);
  DeleteDC(picture);
  DeleteObject(background);
}

}  // namespace
}  // namespace corvanta::gui::win32
