// The Linux program: the one window in Qt Widgets, over the game's Wine prefix.
#include <QApplication>
#include <QLabel>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "gui/qt/PrefixChooser.h"
#include "gui/qt/QtWindow.h"
#include "journal/Journal.h"
#include "platform/Backends.h"
#include "platform/JournalFile.h"
#include "platform/Locale.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/WineRegistry.h"
#include "platform/qt/QtFolderPicker.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/QtShell.h"
#include "window/frmCorvanta.h"
#include "wineprefix/PrefixChoice.h"

int main(int argc, char* argv[]) {
  using namespace corvanta;
  namespace posix = platform::posix;

  const wineprefix::StartOptions options =
      wineprefix::ReadStartOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.Error.empty()) {
    std::fprintf(stderr, "corvanta: %s\n\n%s", options.Error.c_str(), wineprefix::kUsage);
    return 2;
  }

  // The prefix is settled once, before anything reads the registry or maps a path, and handed
  // to every backend that does; --help needs no display, so this comes before the
  // application object.
  platform::qt::QtSettingsStore settings;
  const wineprefix::PrefixContext context{settings,
                                          window::kSettingsApp,
                                          window::kSettingsSection,
                                          wineprefix::HomeFolder(),
                                          {window::kGameKey, "GAMEPATH"}};
  const char* winePrefix = std::getenv("WINEPREFIX");
  const wineprefix::PrefixDecision decision =
      wineprefix::DecidePrefix(context, options.Prefix, winePrefix ? winePrefix : "");
  if (options.Help) {
    std::fputs(wineprefix::HelpText(decision).c_str(), stdout);
    return 0;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvanta"));

  wineprefix::PrefixToUse prefix = decision.Use;
  if (decision.Ask) {
    const auto row = gui::qt::AskForPrefix(decision.Choices);
    if (!row) return 0;  // closed without a pick: nothing is remembered, nothing is shown
    prefix = wineprefix::ChoosePrefix(context, decision, *row);
  }

  const std::unique_ptr<platform::IRegistry> registry =
      posix::WineRegistry::FromPrefix(prefix.Folder);
  const std::unique_ptr<platform::IEnvironmentExpander> environment =
      platform::NativeEnvironment(*registry);
  posix::PosixFileSystem files(prefix.Folder);
  platform::qt::QtShell shell;
  platform::qt::QtFolderPicker picker(prefix.Folder);
  // The program's own data folder, never the prefix's: the game and its launchers leave it be.
  const std::unique_ptr<platform::IJournalFile> journalFile =
      platform::OpenJournalFile(journal::ProgramPlace(platform::DataFolder(window::kSettingsApp)));
  journal::Journal journal(*journalFile, prefix.Folder);

  gui::qt::QtWindow view;
  view.Widget(window::ControlId::lblANNOPath)
      ->setToolTip(QString::fromStdString(wineprefix::DescribePrefix(prefix)));
  window::frmCorvanta form(view,
                           window::Services{.Files = files,
                                            .Registry = *registry,
                                            .Settings = settings,
                                            .Picker = picker,
                                            .Shell = shell,
                                            .Journal = journal,
                                            .ThousandsSeparator = platform::ThousandsSeparator(),
                                            .MakerURL = kMakerURL,
                                            .Environment = *environment});
  return view.Start(form) ? view.Run() : 0;
}
