// The Linux program: the one window in Qt Widgets, over the game's Wine prefix.
#include <QApplication>
#include <QLabel>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "cli/Commands.h"
#include "gui/qt/PrefixChooser.h"
#include "gui/qt/QtTranslations.h"
#include "gui/qt/QtWindow.h"
#include "i18n/Language.h"
#include "i18n/Tr.h"
#include "journal/Journal.h"
#include "platform/Backends.h"
#include "platform/Console.h"
#include "platform/JournalFile.h"
#include "platform/Locale.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/qt/QtFolderPicker.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/QtShell.h"
#include "setup/GameFolders.h"
#include "window/frmCorvanta.h"
#include "wineprefix/GameRegistry.h"
#include "wineprefix/PrefixChoice.h"
#include "wineprefix/PrefixSettings.h"

namespace {

using namespace corvanta;

wineprefix::PrefixContext MakePrefixContext(platform::ISettingsStore& settings) {
  return {settings,
          window::kSettingsApp,
          window::kSettingsSection,
          wineprefix::PlacesFromEnvironment(wineprefix::HomeFolder()),
          {setup::kGameKey, setup::kGamePathValue}};
}

// A command of the command line, run in the Wine prefix the window would use, before any
// toolkit starts: where the window would ask, the command says how to answer instead.
int RunCommandLine(const std::vector<std::string>& arguments) {
  const cli::CommandLine command = cli::ReadCommandLine(arguments, true);
  const platform::CommandStreams streams = platform::OpenCommandStreams();
  platform::qt::QtSettingsStore settings;
  const wineprefix::PrefixContext context = MakePrefixContext(settings);
  const char* winePrefix = std::getenv("WINEPREFIX");
  const wineprefix::PrefixDecision decision =
      command.Error.empty()
          ? wineprefix::DecidePrefix(context, wineprefix::ReadStartOptions(arguments).Prefix,
                                     winePrefix ? winePrefix : "")
          : wineprefix::PrefixDecision{};
  const bool works = command.Kind == cli::CommandKind::List ||
                     command.Kind == cli::CommandKind::Set ||
                     command.Kind == cli::CommandKind::Restore;
  if (works && command.Error.empty() && decision.Ask) {
    streams.Err << "corvanta: "
                << i18n::Tr(
                       "Several Wine prefixes hold the game; give the one to use with "
                       "--prefix DIR:")
                << '\n'
                << wineprefix::ChoiceLines(decision.Choices);
    return cli::kNoGame;
  }

  wineprefix::PrefixSettings prefixSettings(settings, context.App, context.Section, decision.Use);
  prefixSettings.ReadEarlierFolders(wineprefix::RememberedPrefix(context));
  const std::unique_ptr<platform::IRegistry> registry =
      wineprefix::ReadGameRegistry(decision.Use.Folder);
  const std::unique_ptr<platform::IEnvironmentExpander> environment =
      platform::NativeEnvironment(*registry);
  platform::posix::PosixFileSystem files(decision.Use.Folder);
  const std::unique_ptr<platform::IJournalFile> journalFile =
      platform::OpenJournalFile(journal::ProgramPlace(platform::DataFolder(window::kSettingsApp)));
  journal::Journal journal(*journalFile, decision.Use.Folder);
  platform::CatchInterrupt();
  cli::CommandServices services{.Files = files,
                                .Registry = *registry,
                                .Settings = prefixSettings,
                                .Environment = *environment,
                                .Journal = journal,
                                .Out = streams.Out,
                                .Err = streams.Err,
                                .Interrupted = platform::InterruptRequested,
                                .Progress = streams.ErrIsTerminal,
                                .PrefixOption = true,
                                .HelpTail = "\n" + wineprefix::PrefixHelp(decision)};
  const int code = cli::RunCommand(command, services);
  streams.Out.flush();
  return code;
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace corvanta;
  namespace posix = platform::posix;

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  platform::qt::QtSettingsStore settings;
  // Before anything is shown, --help and the command line's errors included.
  const i18n::Language language = i18n::ChooseLanguage(
      {i18n::LanguageOption(arguments),
       settings.Read(window::kSettingsApp, window::kSettingsSection, i18n::kSettingLanguage, ""),
       platform::UiLanguages()});
  i18n::UseLanguage(language);
  if (cli::IsCommand(arguments)) return RunCommandLine(arguments);

  const wineprefix::StartOptions options = wineprefix::ReadStartOptions(arguments);
  if (!options.Error.empty()) {
    std::fprintf(stderr, "corvanta: %s\n\n%s", options.Error.c_str(),
                 std::string(i18n::Tr(wineprefix::kUsage)).c_str());
    return 2;
  }

  // The prefix is settled once, before anything reads the registry or maps a path, and handed
  // to every backend that does; --help needs no display, so this comes before the
  // application object.
  const wineprefix::PrefixContext context = MakePrefixContext(settings);
  const char* winePrefix = std::getenv("WINEPREFIX");
  const wineprefix::PrefixDecision decision =
      wineprefix::DecidePrefix(context, options.Prefix, winePrefix ? winePrefix : "");
  if (options.Help) {
    std::fputs(wineprefix::HelpText(decision).c_str(), stdout);
    return 0;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvanta"));
  gui::qt::LoadQtTranslation(language);

  // Read before a pick is stored: whose the folders stored by earlier versions are.
  const std::string remembered = wineprefix::RememberedPrefix(context);
  wineprefix::PrefixToUse prefix = decision.Use;
  if (decision.Ask) {
    const auto row = gui::qt::AskForPrefix(decision.Choices);
    if (!row) return 0;  // closed without a pick: nothing is remembered, nothing is shown
    prefix = wineprefix::ChoosePrefix(context, decision, *row);
  }

  wineprefix::PrefixSettings prefixSettings(settings, context.App, context.Section, prefix);
  prefixSettings.AdoptEarlierFolders(remembered);

  const std::unique_ptr<platform::IRegistry> registry = wineprefix::ReadGameRegistry(prefix.Folder);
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
                                            .Settings = prefixSettings,
                                            .Picker = picker,
                                            .Shell = shell,
                                            .Journal = journal,
                                            .ThousandsSeparator = platform::ThousandsSeparator(),
                                            .MakerURL = kMakerURL,
                                            .Environment = *environment});
  return view.Start(form) ? view.Run() : 0;
}
