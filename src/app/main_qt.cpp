// The Linux program: the one window in Qt Widgets, over the game's Wine prefix.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "gui/qt/PrefixChooser.h"
#include "gui/qt/QtWindow.h"
#include "platform/Backends.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "platform/posix/PrefixChoice.h"
#include "platform/posix/WinePaths.h"
#include "platform/qt/QtFolderPicker.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/QtShell.h"
#include "window/frmCorvanta.h"

int main(int argc, char* argv[]) {
  using namespace corvanta;
  namespace posix = platform::posix;

  const posix::StartOptions options =
      posix::ReadStartOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.Error.empty()) {
    std::fprintf(stderr, "corvanta: %s\n\n%s", options.Error.c_str(), posix::kUsage);
    return 2;
  }

  // The prefix is settled before anything reads the registry or maps a path; --help needs no
  // display, so this comes before the application object.
  platform::qt::QtSettingsStore settings;
  const posix::PrefixContext context{settings,
                                     window::kSettingsApp,
                                     window::kSettingsSection,
                                     QDir::homePath().toStdString(),
                                     {window::kGameKey, "GAMEPATH"}};
  const char* winePrefix = std::getenv("WINEPREFIX");
  const posix::PrefixDecision decision =
      posix::DecidePrefix(context, options.Prefix, winePrefix ? winePrefix : "");
  if (options.Help) {
    std::fputs(posix::HelpText(decision, posix::WinePrefix()).c_str(), stdout);
    return 0;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvanta"));

  posix::PrefixInUse prefix = decision.Use;
  if (decision.Ask) {
    const auto row = gui::qt::AskForPrefix(decision.Choices);
    if (!row) return 0;  // closed without a pick: nothing is remembered, nothing is shown
    prefix = posix::ChoosePrefix(context, decision, *row);
  }
  posix::UseWinePrefix(prefix.Folder);

  const std::unique_ptr<platform::IRegistry> registry = platform::NativeRegistry();
  const std::unique_ptr<platform::IEnvironmentExpander> environment =
      platform::NativeEnvironment(*registry);
  platform::qt::QtShell shell;
  platform::qt::QtFolderPicker picker;

  gui::qt::QtWindow view;
  view.Widget(window::ControlId::lblANNOPath)
      ->setToolTip(QString::fromStdString(posix::DescribePrefix(prefix, posix::WinePrefix())));
  window::frmCorvanta form(view,
                           window::Services{.Files = platform::NativeFileSystem(),
                                            .Registry = *registry,
                                            .Settings = settings,
                                            .Picker = picker,
                                            .Shell = shell,
                                            .ThousandsSeparator = platform::ThousandsSeparator(),
                                            .MakerURL = kMakerURL,
                                            .Environment = *environment});
  return view.Start(form) ? view.Run() : 0;
}
