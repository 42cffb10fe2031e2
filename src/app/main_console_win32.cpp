// corvanta.com: the console companion of corvanta.exe. A prompt finds it before the .exe when
// "corvanta" is typed, and waits for it, so a command's output lands in the prompt's console
// or redirection; without a command it starts the window program beside it and ends.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "app/command_win32.h"
#include "cli/CommandLine.h"

namespace {

// A word for a command line, quoted by the rules CommandLineToArgvW reads back.
std::wstring Quoted(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) return word;
  std::wstring text = L"\"";
  std::size_t slashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    text.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    text += c;
  }
  text.append(slashes * 2, L'\\');
  return text + L"\"";
}

int StartWindowProgram() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return 1;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t dot = path.find_last_of(L'.');
  path = path.substr(0, dot) + L".exe";

  std::wstring line = Quoted(path);
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; words != nullptr && i < count; ++i) line += L" " + Quoted(words[i]);
  LocalFree(words);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 1;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

}  // namespace

int wmain() {
  const std::vector<std::string> arguments = corvanta::app::ProgramArguments();
  if (corvanta::cli::IsCommand(arguments)) return corvanta::app::RunCommandLine(arguments);
  return StartWindowProgram();
}
