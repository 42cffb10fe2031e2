#include "platform/qt/QtFolderPicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/posix/WinePaths.h"

namespace corvanta::platform::qt {
namespace {

// Whether `path` is `folder` itself or lies below it; both canonical.
bool IsAtOrBelow(const QString& path, const QString& folder) {
  if (path == folder) return true;
  const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  return path.startsWith(prefix);
}

}  // namespace

QString WinePrefix() {
  const QString prefix = qEnvironmentVariable("WINEPREFIX");
  if (!prefix.isEmpty()) return prefix;
  return QDir::home().filePath(QStringLiteral(".wine"));
}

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

std::string QtFolderPicker::BrowseForFolder(const std::string& title,
                                            const std::string& startFolder) {
  const QString start = startFolder.empty()
                            ? QString()
                            : QString::fromStdString(posix::WindowsToNativePath(startFolder));
  const QString chosen = QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(title),
                                                           start, QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return {};
  const std::string drivePath = DrivePathInPrefix(chosen, WinePrefix());
  return drivePath.empty() ? QDir::cleanPath(chosen).toStdString() : drivePath;
}

}  // namespace corvanta::platform::qt
