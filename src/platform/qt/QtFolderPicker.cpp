#include "platform/qt/QtFolderPicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <utility>

#include "platform/posix/WinePaths.h"

namespace corvanta::platform::qt {
namespace {

// Whether `path` is `folder` itself or lies below it; both canonical.
bool IsAtOrBelow(const QString& path, const QString& folder) {
  if (path == folder) return true;
  const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  return path.startsWith(prefix);
}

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
  const QString folder = QFileInfo(unixFolder).canonicalFilePath();
  if (folder.isEmpty()) return {};
  const QDir devices(QDir(prefix).filePath(QStringLiteral("dosdevices")));
  QString bestDrive;
  QString bestTarget;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const QString link = devices.filePath(QString(QLatin1Char(letter)) + QLatin1Char(':'));
    const QString target = QFileInfo(link).canonicalFilePath();
    if (target.isEmpty() || !IsAtOrBelow(folder, target)) continue;
    if (bestDrive.isEmpty() || target.size() > bestTarget.size()) {
      bestDrive = QString(QLatin1Char(letter)).toUpper();
      bestTarget = target;
    }
  }
  if (bestDrive.isEmpty()) return {};
  QString rest = folder.mid(bestTarget.size());
  if (rest.startsWith(QLatin1Char('/'))) rest.remove(0, 1);
  rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
  return (bestDrive + QStringLiteral(":\\") + rest).toStdString();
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
