#include "app/command_win32.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

#include "cli/Commands.h"
#include "i18n/Language.h"
#include "i18n/Tr.h"
#include "journal/Journal.h"
#include "platform/Backends.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"
#include "platform/Locale.h"
#include "platform/win32/Win32Backends.h"
#include "platform/win32/Win32Text.h"
#include "setup/GameFolders.h"

namespace corvanta::app {

std::vector<std::string> ProgramArguments() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; words != nullptr && i < count; ++i) {
    arguments.push_back(platform::win32::Narrow(words[i]));
  }
  LocalFree(words);
  return arguments;
}

int RunCommandLine(const std::vector<std::string>& arguments) {
  const cli::CommandLine command = cli::ReadCommandLine(arguments, false);
  const std::unique_ptr<platform::ISettingsStore> settings = platform::NativeSettingsStore();
  // The window's choice: --lang, the Language setting, the user's interface languages.
  i18n::UseLanguage(i18n::ChooseLanguage(
      {i18n::LanguageOption(arguments),
       settings->Read(setup::kSettingsApp, setup::kSettingsSection, i18n::kSettingLanguage, ""),
       platform::UiLanguages()}));
  const platform::CommandStreams streams = platform::OpenCommandStreams();
  const std::unique_ptr<platform::IRegistry> registry = platform::NativeRegistry();
  const std::unique_ptr<platform::IEnvironmentExpander> environment =
      platform::NativeEnvironment(*registry);
  const std::unique_ptr<platform::IJournalFile> journalFile =
      platform::OpenJournalFile(journal::ProgramPlace(platform::DataFolder(setup::kSettingsApp)));
  journal::Journal journal(*journalFile, "");
  platform::CatchInterrupt();
  cli::CommandServices services{.Files = platform::NativeFileSystem(),
                                .Registry = *registry,
                                .Settings = *settings,
                                .Environment = *environment,
                                .Journal = journal,
                                .Out = streams.Out,
                                .Err = streams.Err,
                                .Interrupted = platform::InterruptRequested,
                                .Progress = streams.ErrIsTerminal};
  const int code = cli::RunCommand(command, services);
  streams.Out.flush();
  streams.Err.flush();
  return code;
}

}  // namespace corvanta::app
