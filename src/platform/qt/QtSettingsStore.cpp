#include "platform/qt/QtSettingsStore.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>

#include "platform/posix/RegularFile.h"

namespace corvanta::platform::qt {
namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Group and key of one value; the section is the INI file's group.
QString ValuePath(const std::string& section, const std::string& key) {
  return Q(section) + QLatin1Char('/') + Q(key);
}

// What stands where a file is to be.
enum class Place {
  Free,     // nothing at all yet
  File,     // a regular file that reads whole
  Foreign,  // anything else: a folder, a pipe, a device, a link to nowhere, a file that cannot
            // be read; the player may have put it there on purpose
};

Place PlaceOf(const QString& path, bool readable) {
  const QByteArray native = QFile::encodeName(path);
  struct stat st {};
  if (lstat(native.constData(), &st) != 0) return errno == ENOENT ? Place::Free : Place::Foreign;
  if (!readable) return S_ISREG(st.st_mode) ? Place::File : Place::Foreign;
  return posix::ReadRegularFile(native.toStdString(), kMaxSettingsFileBytes) ? Place::File
                                                                             : Place::Foreign;
}

}  // namespace

QString QtSettingsStore::FilePath(const std::string& app) {
  const QDir config(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  return config.filePath(Q(app) + QLatin1Char('/') + Q(app) + QStringLiteral(".ini"));
}

std::string QtSettingsStore::Read(const std::string& app, const std::string& section,
                                  const std::string& key, const std::string& fallback) {
  // Only a regular file is handed to QSettings, which would wait for a pipe's writer for good.
  const QString file = FilePath(app);
  if (PlaceOf(file, true) != Place::File) return fallback;
  QSettings settings(file, QSettings::IniFormat);
  const QString path = ValuePath(section, key);
  if (!settings.contains(path)) return fallback;
  const QVariant value = settings.value(path);
  // QSettings writes a text with a comma in quotes; one typed into the file by hand without
  // them reads back as a list of its parts, which would otherwise come out as empty text.
  if (value.typeId() == QMetaType::QStringList) {
    return value.toStringList().join(QStringLiteral(", ")).toStdString();
  }
  return value.toString().toStdString();
}

void QtSettingsStore::Write(const std::string& app, const std::string& section,
                            const std::string& key, const std::string& value) {
  const QString file = FilePath(app);
  if (PlaceOf(file, true) == Place::Foreign) return;
  // QSettings locks the file through "<file>.lock": a regular one it takes over once its writer
  // is gone, but for anything else standing there it would wait for good.
  if (PlaceOf(file + QStringLiteral(".lock"), false) == Place::Foreign) return;
  QSettings settings(file, QSettings::IniFormat);
  settings.setValue(ValuePath(section, key), Q(value));
  settings.sync();
}

}  // namespace corvanta::platform::qt
