#include "platform/qt/QtShell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <cstdlib>

namespace corvanta::platform::qt {
namespace {

// The shell's result codes (hInstApp): above 32 is success.
constexpr std::intptr_t kAccepted = 42;
constexpr std::intptr_t kFileNotFound = 2;    // SE_ERR_FNF
constexpr std::intptr_t kNoAssociation = 31;  // SE_ERR_NOASSOC

// "C:" is a drive, not a scheme: a scheme has two letters or more.
bool IsAddress(const QUrl& url) {
  return url.scheme().size() >= 2;
}

std::intptr_t Open(const QUrl& url) {
  return QDesktopServices::openUrl(url) ? kAccepted : kNoAssociation;
}

}  // namespace

ShellResult QtShell::Execute(const ShellRequest& request) {
  ShellResult result;
  const QString file = QString::fromStdString(request.File);
  const QString folder = QString::fromStdString(request.Directory);
  if (!request.Parameters) {
    const QUrl address(file);
    if (IsAddress(address)) {
      // The desktop's handlers are handed even an address that cannot be parsed.
      result.InstApp = address.isValid() ? Open(address) : kFileNotFound;
      return result;
    }
    const QFileInfo document(QDir(folder.isEmpty() ? QDir::currentPath() : folder), file);
    // Asked to open a file that is not there, the desktop would report a failure of its own
    // only after we returned, if at all.
    result.InstApp = file.isEmpty() || !document.exists()
                         ? kFileNotFound
                         : Open(QUrl::fromLocalFile(document.absoluteFilePath()));
    return result;
  }

  QProcess program;
  program.setProgram(file);
  program.setArguments(QProcess::splitCommand(QString::fromStdString(*request.Parameters)));
  if (!folder.isEmpty()) program.setWorkingDirectory(folder);
  // QProcess tells no reason; a program that is not there is by far the likeliest.
  result.InstApp = !file.isEmpty() && program.startDetached() ? kAccepted : kFileNotFound;
  return result;
}

std::string QtShell::Environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? value : "";
}

}  // namespace corvanta::platform::qt
