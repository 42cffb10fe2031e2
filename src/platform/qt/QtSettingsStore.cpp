#include "platform/qt/QtSettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace corvanta::platform::qt {
namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Group and key of one value; the section is the INI file's group.
QString ValuePath(const std::string& section, const std::string& key) {
  return Q(section) + QLatin1Char('/') + Q(key);
}

}  // namespace

QString QtSettingsStore::FilePath(const std::string& app) {
  const QDir config(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  return config.filePath(Q(app) + QLatin1Char('/') + Q(app) + QStringLiteral(".ini"));
}

std::string QtSettingsStore::Read(const std::string& app, const std::string& section,
                                  const std::string& key, const std::string& fallback) {
  QSettings settings(FilePath(app), QSettings::IniFormat);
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
  QSettings settings(FilePath(app), QSettings::IniFormat);
  settings.setValue(ValuePath(section, key), Q(value));
  settings.sync();
}

}  // namespace corvanta::platform::qt
