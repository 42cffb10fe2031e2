// The real Qt window, started on a Wine prefix in which the game is installed.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/qt/QtFonts.h"
#include "gui/qt/QtWindow.h"
#include "gui/qt/QtWindowTestSupport.h"
#include "i18n/Tr.h"
#include "journal/Journal.h"
#include "platform/FileSystem.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/WineRegistry.h"
#include "platform/qt/QtSettingsStore.h"
#include "support/FaultyFileSystem.h"
#include "support/MemoryJournal.h"
#include "support/MemoryServices.h"
#include "support/RowName.h"
#include "support/SaveGameBytes.h"
#include "support/TempDir.h"
#include "window/Layout.h"
#include "window/frmCorvanta.h"
#include "wineprefix/GameRegistry.h"

namespace corvanta::test::qt {
namespace {

namespace fs = std::filesystem;
using gui::qt::QtWindow;
using platform::qt::QtSettingsStore;
using window::ControlId;

constexpr const char* kGamePath = "C:\\Games\\ANNO 1503";
constexpr const char* kSaveGameRoot = "Games\\ANNO 1503\\SaveGame\\";
constexpr const char* kMakerURL = "https://corvanta.example.org/";

constexpr std::size_t kSaveGameSize = 2100;  // "3 Kb"

struct ProfileGame {
  std::string Profile;
  std::string File;
  std::string Name;
  std::int16_t Ships, Soldiers;
};

// Marta's games in listing order differ from their order by name; Anton has one of his own.
const std::vector<ProfileGame> kGames = {
    {"Marta", "a.sav", "Zeeland", 1, 2},           {"Marta", "b.sav", "Amsterdam", 12, 1200},
    {"Marta", "c.sav", "Moluccas", 12345, 700},    {"Anton", "anton1.sav", "Bremen", 5, 6},
    {"Loose", "stray.sav", "Not a profile", 1, 1},  // no user.dat
};

class QtWindowTest : public ::testing::Test {
 protected:
  void InstallGame(const std::string& player = "Marta") {
    Prefix.WriteRegistry({{"GAMEPATH", kGamePath}, {"VERSION", "1.04"}, {"LANGUAGE", "Deutsch"}},
                         {{"AKTPLAYER", player}});
    for (const char* profile : {"Marta", "Anton"}) {
      Dir.WriteFile(PrefixPath(profile) + "\\user.dat", std::string("profile"));
    }
    for (const auto& game : kGames) {
      Dir.WriteFile(PrefixPath(game.Profile) + "\\" + game.File,
                    SaveGameBytes(game.Name, game.Ships, game.Soldiers, kSaveGameSize));
    }
    SetLocalModifiedTime(SaveGame("Marta", "b.sav"), 2004, 1, 5, 9, 7);
  }

  // TempDir name of a folder below the savegame root.
  static std::string PrefixPath(const std::string& below) {
    return "prefix\\drive_c\\" + std::string(kSaveGameRoot) + below;
  }
  fs::path SaveGame(const std::string& profile, const std::string& file) const {
    return Dir.Native(PrefixPath(profile) + "\\" + file);
  }

  // Makes the window and the logic over it, and starts them as the program does; false when
  // loading ended the program.
  bool Start() {
    Registry_ = wineprefix::ReadGameRegistry(Prefix.Root().string());
    Window = std::make_unique<QtWindow>(nullptr, WineFontsDir);
    Form = std::make_unique<window::frmCorvanta>(
        *Window,
        window::Services{Files, *Registry_, Settings, Picker, Shell, UndoJournal, ",", kMakerURL});
    if (!Window->Start(*Form)) return false;
    QApplication::processEvents();
    return true;
  }

  template <typename T>
  T* Get(ControlId id) const {
    return qobject_cast<T*>(Window->Widget(id));
  }
  std::string Text(ControlId id) const { return Window->Text(id); }
  std::vector<std::string> Items(ControlId list) const {
    std::vector<std::string> items;
    for (int i = 0; i < Window->ListCount(list); ++i) items.push_back(Window->ListItem(list, i));
    return items;
  }
  std::string SelectedItem(ControlId list) const {
    const int index = Window->ListSelected(list);
    return index < 0 ? std::string() : Window->ListItem(list, index);
  }

  // The settings file as another program would read it.
  std::optional<QString> StoredSetting(const char* key) const {
    QSettings ini(QString::fromStdString(Dir.Native("config/Corvanta/Corvanta.ini").string()),
                  QSettings::IniFormat);
    const QString path = QStringLiteral("Settings/") + QLatin1String(key);
    if (!ini.contains(path)) return std::nullopt;
    return ini.value(path).toString();
  }

  TempDir Dir;
  QString WineFontsDir = QString::fromLatin1(gui::qt::kWineFontsDir);
  WinePrefix Prefix{Dir};
  ScopedEnv ConfigEnv{"XDG_CONFIG_HOME", Dir.Native("config").string()};
  platform::posix::PosixFileSystem PrefixFiles{Prefix.Root().string()};
  FaultyFileSystem Files{PrefixFiles};  // counts the files opened
  QtSettingsStore Settings;
  ScriptedPicker Picker;
  RecordingShell Shell;
  MemoryJournal JournalFile;
  journal::Journal UndoJournal{JournalFile, {}};
  MessageBoxCloser Boxes;
  std::unique_ptr<QtWindow> Window;
  std::unique_ptr<window::frmCorvanta> Form;  // made after the window, gone before it

 private:
  std::unique_ptr<platform::IRegistry> Registry_;
};

TEST_F(QtWindowTest, DoneBeforeTheEventLoopRunsEndsTheProgram) {
  InstallGame();
  ASSERT_TRUE(Start());
  // Done while the first savegame is read comes before the program's event loop runs.
  Form->btnDone_Click();
  // A loop that ran on would be ended by this, long after the program should have.
  QTimer::singleShot(5000, qApp, &QCoreApplication::quit);
  QElapsedTimer clock;
  clock.start();

  EXPECT_EQ(Window->Run(), 0);
  EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(QtWindowTest, StartsOnTheGameInstalledInThePrefix) {
  InstallGame();
  ASSERT_TRUE(Start());

  EXPECT_EQ(Text(ControlId::lblANNOPath), "C:\\Games\\ANNO 1503\\");
  EXPECT_EQ(Text(ControlId::lblGAMESPath), "C:\\Games\\ANNO 1503\\SaveGame\\");
  EXPECT_EQ(Text(ControlId::lblANNOVers), "1.04/Deutsch");
  auto profiles = Items(ControlId::lstProfiles);
  std::sort(profiles.begin(), profiles.end());
  EXPECT_EQ(profiles, (std::vector<std::string>{"Anton", "Marta"}));
  EXPECT_EQ(SelectedItem(ControlId::lstProfiles), "Marta");

  EXPECT_EQ(Items(ControlId::lstGames),
            (std::vector<std::string>{"Amsterdam", "Moluccas", "Zeeland"}));
  EXPECT_EQ(Window->ListSelected(ControlId::lstGames), 0);
  EXPECT_EQ(Text(ControlId::lblCnt), "3");
  EXPECT_EQ(Text(ControlId::lblGameInfo), "Amsterdam, b.sav\r\n05.01.04 09:07, 3 Kb");
  EXPECT_EQ(Text(ControlId::lblNumShips), "(defined: 12)");
  EXPECT_EQ(Text(ControlId::lblNumSoldiers), "(defined: 1,200)");
  EXPECT_EQ(Text(ControlId::txtNumShips), "12");
  EXPECT_EQ(Text(ControlId::txtNumSoldiers), "1200");

  EXPECT_EQ(Window->windowTitle(), "Corvanta v1.00");
  EXPECT_EQ(Window->focusWidget(), Window->Widget(ControlId::btnDone));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(Boxes.Boxes.empty());
  EXPECT_TRUE(Picker.Requests.empty());

  // Only the derived savegame root is remembered; the registry's folder is not.
  EXPECT_EQ(StoredSetting("GAMESPath"), QStringLiteral("C:\\Games\\ANNO 1503\\SaveGame\\"));
  EXPECT_EQ(StoredSetting("ANNOPath"), std::nullopt);
}

TEST_F(QtWindowTest, SelectsTheGamesCurrentPlayerWhereverTheListingPutsIt) {
  InstallGame();
  // The profile listed last, so that the first one, which the scan selects, is not it.
  const std::vector<platform::FolderEntry> listed = PrefixFiles.List(
      std::string(kGamePath) + "\\SaveGame\\*.*", platform::ListFilter::FilesAndFolders);
  std::string last;
  for (const auto& entry : listed) {
    if (entry.Name == "Marta" || entry.Name == "Anton") last = entry.Name;
  }
  ASSERT_FALSE(last.empty());
  Prefix.WriteRegistry({{"GAMEPATH", kGamePath}}, {{"AKTPLAYER", last}});

  ASSERT_TRUE(Start());
  EXPECT_EQ(Window->ListSelected(ControlId::lstProfiles), 1);
  EXPECT_EQ(SelectedItem(ControlId::lstProfiles), last);
  EXPECT_EQ(Text(ControlId::lblCnt), last == "Marta" ? "3" : "1");
}

// The contract table selects with the mouse; the keyboard and Ctrl+click are the list's own.
TEST_F(QtWindowTest, AKeyboardMoveShowsTheNextSavegameAndCtrlClickKeepsTheSelection) {
  InstallGame();
  ASSERT_TRUE(Start());
  int opens = Files.Opens;
  PressKey(Get<QListWidget>(ControlId::lstGames), Qt::Key_Down);
  EXPECT_EQ(Window->ListSelected(ControlId::lstGames), 1);
  EXPECT_EQ(Text(ControlId::lblGameInfo).rfind("Moluccas, c.sav\r\n", 0), 0u);
  EXPECT_EQ(Text(ControlId::lblNumShips), "(defined: 12,345)");
  EXPECT_EQ(Files.Opens - opens, 1);

  // A Ctrl+click on the selected item would leave a Qt list without a selection; here it
  // changes nothing: no rescan (which would select the first savegame again), no empty list.
  opens = Files.Opens;
  const int profile = Window->ListSelected(ControlId::lstProfiles);
  ClickItem(Get<QListWidget>(ControlId::lstProfiles), profile, Qt::ControlModifier);
  ClickItem(Get<QListWidget>(ControlId::lstGames), 1, Qt::ControlModifier);
  EXPECT_EQ(Window->ListSelected(ControlId::lstProfiles), profile);
  EXPECT_EQ(Window->ListSelected(ControlId::lstGames), 1);
  EXPECT_EQ(Files.Opens, opens);
}

TEST_F(QtWindowTest, WindowFollowsTheLayout) {
  InstallGame();
  ASSERT_TRUE(Start());
  const auto& shape = window::Window();
  EXPECT_EQ(Window->size(), QSize(shape.ClientWidth, shape.ClientHeight));
  EXPECT_FALSE(Window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(Window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(Window->windowIcon().isNull());
  for (const auto& control : window::Controls()) {
    SCOPED_TRACE(std::string(control.Name));
    const QWidget* widget = Window->Widget(control.Id);
    EXPECT_EQ(widget->objectName().toStdString(), control.Name);
    EXPECT_EQ(widget->geometry(), QRect(control.Left, control.Top, control.Width, control.Height));
  }

  // Tab walks the focusable controls by tab index and comes back to the default button.
  const std::vector<ControlId> order = {
      ControlId::btnDone,     ControlId::lstProfiles,    ControlId::lstGames, ControlId::btnSave,
      ControlId::txtNumShips, ControlId::txtNumSoldiers, ControlId::btnDone};
  EXPECT_EQ(Window->focusWidget(), Window->Widget(order[0]));
  for (std::size_t i = 1; i < order.size(); ++i) {
    PressKey(Window->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(Window->focusWidget(), Window->Widget(order[i])) << "stop " << i;
  }
}

TEST_F(QtWindowTest, CaptionFollowsTheWindowState) {
  InstallGame();
  ASSERT_TRUE(Start());
  EXPECT_EQ(Window->windowTitle(), "Corvanta v1.00");
  Window->setWindowState(Qt::WindowMinimized);
  EXPECT_EQ(Window->windowTitle(), "1503 Corvanta");
  Window->setWindowState(Qt::WindowNoState);
  EXPECT_EQ(Window->windowTitle(), "Corvanta v1.00");
}

TEST_F(QtWindowTest, FixedTextsFitTheirBoxesInTheWindowFont) {
  InstallGame();
  ASSERT_TRUE(Start());
  if (fs::exists("/usr/share/wine/fonts/tahoma.ttf")) {
    EXPECT_EQ(Window->FontFamily(), "Tahoma");
  }
  for (const ControlId id :
       {ControlId::Label1, ControlId::Label2, ControlId::Label3, ControlId::Label4}) {
    const auto* label = Get<QLabel>(id);
    SCOPED_TRACE(label->objectName().toStdString());
    const QFontInfo used(label->font());
    EXPECT_EQ(used.family(), Window->FontFamily());
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());
  }
  EXPECT_TRUE(Get<QLabel>(ControlId::Label1)->font().bold());
  EXPECT_FALSE(Get<QLabel>(ControlId::Label4)->font().bold());
}

// The English the boxes were drawn for in the layout's face, longer texts (German), or a face
// wider than the layout's: each label and button shows its whole text, the limits read from a
// savegame and the longest of them included.
struct UncutRow {
  const char* Name;
  i18n::Language Language;
  bool WineTahoma;  // else the window does without Tahoma
};

class TextsAreNotCut : public QtWindowTest, public ::testing::WithParamInterface<UncutRow> {
 protected:
  ~TextsAreNotCut() override { QFontDatabase::removeAllApplicationFonts(); }
};

TEST_P(TextsAreNotCut, InAnyLabelOrButton) {
  const UncutRow& row = GetParam();
  QFontDatabase::removeAllApplicationFonts();
  if (QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive) &&
      !row.WineTahoma) {
    GTEST_SKIP() << "the desktop has Tahoma itself";
  }
  TempDir noFonts;
  if (!row.WineTahoma) WineFontsDir = QString::fromStdString(noFonts.Native().string());
  InstallGame();
  const i18n::ScopedLanguage language(row.Language);
  ASSERT_TRUE(Start());
  if (row.Language == i18n::Language::German) {
    EXPECT_EQ(Text(ControlId::Label2), "Spielstände:");
    EXPECT_EQ(Text(ControlId::btnDone), "Schließen");
    EXPECT_EQ(Text(ControlId::lblNumSoldiers), "(aktuell: 1,200)");  // Amsterdam, first by name
  }

  const auto expectWhole = [&](ControlId id) {
    const QWidget* widget = Window->Widget(id);
    const QString text = QString::fromStdString(Text(id));
    SCOPED_TRACE(widget->objectName().toStdString() + ": " + text.toStdString() + " in " +
                 Window->FontFamily().toStdString());
    const QFontMetrics metrics(widget->font());
    const bool button = qobject_cast<const QPushButton*>(widget) != nullptr;
    int lines = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      ++lines;
      EXPECT_LE(metrics.horizontalAdvance(line.trimmed()),
                widget->width() - (button ? gui::qt::kButtonPadding : 0));
    }
    EXPECT_LE(metrics.height() * lines, widget->height());
    EXPECT_EQ(QFontInfo(widget->font()).family(), Window->FontFamily());
  };
  const auto expectAllWhole = [&] {
    for (const auto& shape : window::Controls()) {
      const bool text =
          shape.Kind == window::ControlKind::Label || shape.Kind == window::ControlKind::PushButton;
      // The folders' paths are data of any length: a long one is cut in any language.
      const bool path = shape.Id == ControlId::lblGAMESPath || shape.Id == ControlId::lblANNOPath;
      if (text && !path && !Text(shape.Id).empty()) expectWhole(shape.Id);
    }
  };
  expectAllWhole();
  Window->SetText(ControlId::lblNumShips, i18n::TrFormat("(defined: %s)", {"1,000"}));
  Window->SetText(ControlId::lblNumSoldiers, std::string(i18n::Tr("(not found)")));
  expectAllWhole();
  Window->SetText(ControlId::lblNumSoldiers, std::string(i18n::Tr("(unreadable)")));
  expectWhole(ControlId::lblNumSoldiers);
  // The widest limit a record holds, and a long read's figure.
  Window->SetText(ControlId::lblNumShips, i18n::TrFormat("(defined: %s)", {"-32,768"}));
  expectWhole(ControlId::lblNumShips);
  Window->SetText(ControlId::lblNumSoldiers, i18n::TrFormat("(%s%% read)", {"99"}));
  expectWhole(ControlId::lblNumSoldiers);
}

INSTANTIATE_TEST_SUITE_P(
    QtWindow, TextsAreNotCut,
    ::testing::Values(UncutRow{"GermanInTahoma", i18n::Language::German, true},
                      UncutRow{"GermanWithoutTahoma", i18n::Language::German, false},
                      UncutRow{"EnglishInTahoma", i18n::Language::English, true},
                      UncutRow{"EnglishWithoutTahoma", i18n::Language::English, false}),
    RowName());

// A profile as full as the table: every row in the list, the first one selected, in view and
// shown with its limits.
TEST_F(QtWindowTest, AFullProfileFillsTheListAndShowsItsFirstRow) {
  InstallGame();
  for (int i = 0; i < 1025 - 3; ++i) {  // Marta holds three already
    const std::string number = std::to_string(10000 + i).substr(1);
    Dir.WriteFile(PrefixPath("Marta") + "\\g" + number + ".sav",
                  SaveGameBytes("Game " + number, static_cast<std::int16_t>(i), 9));
  }
  ASSERT_TRUE(Start());

  auto* list = Get<QListWidget>(ControlId::lstGames);
  ASSERT_EQ(Window->ListCount(ControlId::lstGames), 1025);
  EXPECT_EQ(Text(ControlId::lblCnt), "1,025");
  EXPECT_EQ(Window->ListItem(ControlId::lstGames, 0), "Amsterdam");
  EXPECT_EQ(Window->ListItem(ControlId::lstGames, 1024), "Zeeland");
  EXPECT_EQ(Window->ListSelected(ControlId::lstGames), 0);
  EXPECT_TRUE(list->updatesEnabled());
  EXPECT_TRUE(list->viewport()->rect().intersects(list->visualItemRect(list->item(0))));
  EXPECT_EQ(Text(ControlId::lblGameInfo).rfind("Amsterdam, b.sav\r\n", 0), 0u);
  EXPECT_EQ(Text(ControlId::lblNumShips), "(defined: 12)");
  EXPECT_EQ(Text(ControlId::txtNumSoldiers), "1200");
}

TEST_F(QtWindowTest, CreditLineOpensTheMakersPage) {
  InstallGame();
  ASSERT_TRUE(Start());
  auto* credit = Get<QLabel>(ControlId::lblCR);
  EXPECT_EQ(credit->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(credit->font().bold());
  EXPECT_TRUE(credit->font().underline());

  Click(credit, credit->rect().center());
  ASSERT_EQ(Shell.Requests.size(), 1u);
  EXPECT_EQ(Shell.Requests[0].File, kMakerURL);
}

// The drawn window: the background at its natural size from the top-left, the matching colour
// beyond it, and label text kept inside its box.
TEST_F(QtWindowTest, DrawsTheBackgroundAndClipsLabels) {
  InstallGame();
  ASSERT_TRUE(Start());
  const QImage background = Window->Background().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(background.size(),
            QSize(window::Window().BackgroundWidth, window::Window().BackgroundHeight));

  if (const char* path = getenv("CORVANTA_SCREENSHOT"))
    Window->grab().save(QString::fromUtf8(path));

  Window->SetText(ControlId::lblGAMESPath,
                  "C:\\Program Files\\A very long folder name\\that does not fit\\in one line\\"
                  "and wraps\\twice or more\\SaveGame\\");
  Window->resize(background.width() + 40, background.height() + 30);
  QApplication::processEvents();
  const QImage shot = Window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), Window->size());

  // Points where no control stands.
  for (const QPoint at : {QPoint(2, 2), QPoint(620, 500), QPoint(5, 300), QPoint(639, 523)}) {
    EXPECT_EQ(shot.pixel(at), background.pixel(at)) << at.x() << "," << at.y();
  }
  const window::Rgb beyond = window::Window().BeyondBackground;
  for (const QPoint at : {QPoint(640, 0), QPoint(0, 524), QPoint(660, 540)}) {
    EXPECT_EQ(QColor(shot.pixel(at)), QColor(beyond.R, beyond.G, beyond.B))
        << at.x() << "," << at.y();
  }
  // The rows between lblGAMESPath and the list below it stay background.
  const QRect box = Window->Widget(ControlId::lblGAMESPath)->geometry();
  const int listTop = Window->Widget(ControlId::lstGames)->geometry().top();
  int changed = 0;
  for (int y = box.bottom() + 1; y < listTop; ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      if (shot.pixel(x, y) != background.pixel(x, y)) ++changed;
    }
  }
  EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace corvanta::test::qt
