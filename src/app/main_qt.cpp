// The Linux program: the one window in Qt Widgets, over the game's Wine prefix.
#include <QApplication>
#include <memory>

#include "BuildSettings.h"
#include "gui/qt/QtWindow.h"
#include "platform/Backends.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "platform/qt/QtFolderPicker.h"
#include "platform/qt/QtSettingsStore.h"
#include "window/frmCorvanta.h"

int main(int argc, char* argv[]) {
  using namespace corvanta;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvanta"));

  const std::unique_ptr<platform::IRegistry> registry = platform::NativeRegistry();
  const std::unique_ptr<platform::IEnvironmentExpander> environment =
      platform::NativeEnvironment(*registry);
  const std::unique_ptr<platform::IShell> shell = platform::NativeShell();
  platform::qt::QtSettingsStore settings;
  platform::qt::QtFolderPicker picker;

  gui::qt::QtWindow view;
  window::frmCorvanta form(
      view, window::Services{platform::NativeFileSystem(), *registry, settings, picker, *shell,
                             platform::ThousandsSeparator(), kMakerURL, *environment});
  return view.Start(form) ? view.Run() : 0;
}
