#include "platform/qt/QtFolderPicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <utility>

#include "platform/posix/WinePaths.h"

namespace corvanta::platform::qt {
namespace {

QString StartFolder(const std::string& startFolder, const std::string& prefix) {
  if (!startFolder.empty()) {
    return QString::fromStdString(posix::WindowsToNativePath(startFolder, prefix));
  }
  const QString driveC = QDir(QString::fromStdString(prefix)).filePath(QStringLiteral("drive_c"));
  return !prefix.empty() && QFileInfo(driveC).isDir() ? driveC : QDir::homePath();
}

// Qt's file dialog keeps its own state (QtProject.conf) among the user's Qt settings, which
// this program never uses otherwise: it stores only its own two settings, by their file's path.
// Below a file that is no folder nothing can be read or written.
void KeepDialogStateNowhere() {
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
  }
}

}  // namespace

std::string DrivePathInPrefix(const QString& unixFolder, const QString& prefix) {
  return posix::NativeToDrivePath(unixFolder.toStdString(), prefix.toStdString());
}

QtFolderPicker::QtFolderPicker(std::string prefix) : Prefix_(std::move(prefix)) {}

std::string QtFolderPicker::BrowseForFolder(const std::string& title,
                                            const std::string& startFolder) {
  KeepDialogStateNowhere();
  const QString chosen = QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(title),
                                                           StartFolder(startFolder, Prefix_),
                                                           QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return {};
  const std::string drivePath =
      Prefix_.empty() ? std::string() : DrivePathInPrefix(chosen, QString::fromStdString(Prefix_));
  // On purpose a Unix path where no drive holds the folder: the POSIX backend takes it as it is.
  return drivePath.empty() ? QDir::cleanPath(chosen).toStdString() : drivePath;
}

}  // namespace corvanta::platform::qt
