// The folder picker on Linux: Qt's folder dialog, answering with a drive path of the prefix.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/qt/QtFolderPicker.h"
#include "platform/qt/QtTestSupport.h"
#include "support/TempDir.h"

namespace corvanta::test::qt {
namespace {

namespace fs = std::filesystem;
using platform::qt::DrivePathInPrefix;
using platform::qt::QtFolderPicker;

QString Q(const fs::path& path) {
  return QString::fromStdString(path.string());
}

// A prefix with c: on drive_c, d: on a folder outside the prefix and z: on "/".
class DrivePathTest : public ::testing::Test {
 protected:
  DrivePathTest() {
    Dir.MakeFolder("prefix\\drive_c\\Games\\ANNO 1503");
    Dir.MakeFolder("prefix\\drive_cx");
    Dir.MakeFolder("cdrom\\Setup");
    Dir.MakeFolder("prefix\\dosdevices");
    fs::create_directory_symlink("../drive_c", Dir.Native("prefix\\dosdevices\\c:"));
    fs::create_directory_symlink(Dir.Native("cdrom"), Dir.Native("prefix\\dosdevices\\d:"));
    fs::create_directory_symlink("/", Dir.Native("prefix\\dosdevices\\z:"));
  }
  std::string Map(const std::string& below) const {
    return DrivePathInPrefix(Q(Dir.Native(below)), Q(Dir.Native("prefix")));
  }

  TempDir Dir;
};

TEST_F(DrivePathTest, TheDriveThatCoversMostOfTheFolderWins) {
  struct Case {
    std::string Below;
    std::string Expected;
  };
  const std::string viaZ = "Z:" + Dir.Path();  // the temp folder as Z: sees it
  for (const Case& c : std::vector<Case>{
           {"prefix\\drive_c\\Games\\ANNO 1503", "C:\\Games\\ANNO 1503"},
           {"prefix\\drive_c", "C:\\"},
           {"cdrom\\Setup", "D:\\Setup"},
           // Only a whole folder name counts: drive_cx is not below drive_c.
           {"prefix\\drive_cx", viaZ + "\\prefix\\drive_cx"},
       }) {
    SCOPED_TRACE(c.Below);
    std::string expected = c.Expected;
    for (char& ch : expected) {
      if (ch == '/') ch = '\\';
    }
    EXPECT_EQ(Map(c.Below), expected);
  }
}

TEST_F(DrivePathTest, FolderThatNoDriveCoversGivesEmptyText) {
  fs::remove(Dir.Native("prefix\\dosdevices\\z:"));
  EXPECT_EQ(Map("prefix\\drive_cx"), "");
  // A prefix without dosdevices at all.
  EXPECT_EQ(DrivePathInPrefix(Q(Dir.Native("cdrom")), Q(Dir.Native("nowhere"))), "");
}

// Drives the folder dialog that the picker opens, once it is up.
void WhenDialogShows(std::function<void(QFileDialog&)> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(*dialog);
  });
  timer->start(5);
}

class QtFolderPickerTest : public ::testing::Test {
 protected:
  QtFolderPickerTest() {
    Dir.MakeFolder("prefix\\drive_c\\Games\\ANNO 1503");
    Dir.MakeFolder("prefix\\dosdevices");
    fs::create_directory_symlink("../drive_c", Dir.Native("prefix\\dosdevices\\c:"));
  }
  // Whatever the dialog left in the configuration folder, where Qt keeps its state
  // (QtProject.conf) unless told otherwise.
  std::vector<std::string> LeftInConfig() const {
    std::vector<std::string> left;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(Dir.Native("config"), ec)) {
      left.push_back(fs::relative(entry.path(), Dir.Native("config")).string());
    }
    return left;
  }

  TempDir Dir;
  ScopedEnv Config{"XDG_CONFIG_HOME", Dir.Native("config").string()};
  QtFolderPicker Picker{Dir.Native("prefix").string()};
};

TEST_F(QtFolderPickerTest, ChosenFolderInDriveCComesBackAsAWindowsPath) {
  QString title;
  WhenDialogShows([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    dialog.setDirectory(Q(Dir.Native("prefix\\drive_c\\Games\\ANNO 1503")));
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  EXPECT_EQ(Picker.BrowseForFolder("Please locate ANNO 1503 installation folder:", ""),
            "C:\\Games\\ANNO 1503");
  EXPECT_EQ(title, "Please locate ANNO 1503 installation folder:");
  EXPECT_EQ(LeftInConfig(), std::vector<std::string>{});
}

// The program ends after a cancel with nothing stored: the dialog stores nothing either.
TEST_F(QtFolderPickerTest, CancelGivesEmptyTextAndLeavesNothingBehind) {
  WhenDialogShows([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(Picker.BrowseForFolder("Title", ""), "");
  EXPECT_EQ(LeftInConfig(), std::vector<std::string>{});
}

TEST_F(QtFolderPickerTest, OpensAtTheStartFolderOrElseInDriveC) {
  struct Case {
    std::string Start;
    std::string Opens;  // below the temp folder
  };
  for (const Case& c :
       std::vector<Case>{{"", "prefix\\drive_c"}, {"C:\\Games", "prefix\\drive_c\\Games"}}) {
    SCOPED_TRACE(c.Start);
    QString opened;
    WhenDialogShows([&](QFileDialog& dialog) {
      opened = QDir(dialog.directory()).canonicalPath();
      dialog.reject();
    });
    EXPECT_EQ(Picker.BrowseForFolder("Title", c.Start), "");
    EXPECT_EQ(opened, QDir(Q(Dir.Native(c.Opens))).canonicalPath());
  }
}

}  // namespace
}  // namespace corvanta::test::qt
