// corvanta.exe: the window, the logic behind it and the machine's own services.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <memory>

#include "BuildSettings.h"
#include "app/command_win32.h"
#include "cli/CommandLine.h"
#include "gui/win32/Win32Window.h"
#include "i18n/Language.h"
#include "journal/Journal.h"
#include "platform/Backends.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"
#include "platform/Locale.h"
#include "platform/win32/Win32Backends.h"
#include "window/frmCorvanta.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using namespace corvanta;

  // A command never shows the window: it runs before anything of the window is made.
  if (const auto arguments = app::ProgramArguments(); cli::IsCommand(arguments)) {
    return app::RunCommandLine(arguments);
  }

  const std::unique_ptr<platform::ISettingsStore> settings = platform::NativeSettingsStore();
  // Before anything is shown.
  i18n::UseLanguage(i18n::ChooseLanguage(
      {i18n::LanguageOption(app::ProgramArguments()),
       settings->Read(window::kSettingsApp, window::kSettingsSection, i18n::kSettingLanguage, ""),
       platform::UiLanguages()}));

  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);
  // The shell's folder dialog needs COM on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  const std::unique_ptr<platform::IRegistry> registry = platform::NativeRegistry();
  const std::unique_ptr<platform::IEnvironmentExpander> environment =
      platform::NativeEnvironment(*registry);
  const std::unique_ptr<platform::IFolderPicker> picker = platform::NativeFolderPicker();
  const std::unique_ptr<platform::IShell> shell = platform::NativeShell();
  const std::unique_ptr<platform::IJournalFile> journalFile =
      platform::OpenJournalFile(journal::ProgramPlace(platform::DataFolder(window::kSettingsApp)));
  journal::Journal journal(*journalFile, {});

  int code = 1;
  {
    gui::win32::Win32Window view(instance);
    if (view.Create()) {
      window::frmCorvanta form(
          view, window::Services{.Files = platform::NativeFileSystem(),
                                 .Registry = *registry,
                                 .Settings = *settings,
                                 .Picker = *picker,
                                 .Shell = *shell,
                                 .Journal = journal,
                                 .ThousandsSeparator = platform::ThousandsSeparator(),
                                 .MakerURL = kMakerURL,
                                 .Environment = *environment});
      code = view.Start(form) ? view.Run() : 0;
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return code;
}
