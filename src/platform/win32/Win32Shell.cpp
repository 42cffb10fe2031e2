#include <windows.h>
// After windows.h, which they build on.
#include <objbase.h>
#include <shellapi.h>

#include "platform/Shell.h"
#include "platform/win32/Win32Backends.h"
#include "platform/win32/Win32Text.h"

namespace corvanta::platform {
namespace {

// SEE_MASK_NOCLOSEPROCESS (hand back the started process) + SEE_MASK_FLAG_NO_UI (no error
// dialog of the shell's own).
constexpr ULONG kExecuteMask = 0x440;
static_assert(kExecuteMask == (SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI));

// ShellExecuteEx's code for "no association" where it failed without setting one.
constexpr std::intptr_t kNoAssociation = SE_ERR_NOASSOC;

class Win32Process final : public IProcess {
 public:
  explicit Win32Process(HANDLE process) : Process_(process) {}
  ~Win32Process() override { CloseHandle(Process_); }
  Win32Process(const Win32Process&) = delete;
  Win32Process& operator=(const Win32Process&) = delete;

  WaitResult Wait(std::uint32_t milliseconds) override {
    switch (WaitForSingleObject(Process_, milliseconds)) {
      case WAIT_OBJECT_0:
        return WaitResult::Ended;
      case WAIT_TIMEOUT:
        return WaitResult::Timeout;
      default:
        return WaitResult::Failed;
    }
  }

 private:
  HANDLE Process_;
};

class Win32Shell final : public IShell {
 public:
  ShellResult Execute(const ShellRequest& request) override {
    // Shell extensions that an association may use need COM on the calling thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring file = win32::Wide(request.File);
    const std::wstring parameters = win32::Wide(request.Parameters.value_or(""));
    const std::wstring directory = win32::Wide(request.Directory);

    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = kExecuteMask;
    info.hwnd = nullptr;
    info.lpVerb = nullptr;
    info.lpFile = file.c_str();
    info.lpParameters = request.Parameters ? parameters.c_str() : nullptr;
    info.lpDirectory = directory.empty() ? nullptr : directory.c_str();
    info.nShow = request.Show;
    const BOOL accepted = ShellExecuteExW(&info);

    ShellResult result;
    result.InstApp = reinterpret_cast<std::intptr_t>(info.hInstApp);
    // A refusal must never read as success, even where the shell left hInstApp unset.
    if (!accepted && result.InstApp > 32) result.InstApp = kNoAssociation;
    if (info.hProcess != nullptr) result.Process = std::make_unique<Win32Process>(info.hProcess);
    if (SUCCEEDED(com)) CoUninitialize();
    return result;
  }

  std::string Environment(const std::string& name) override {
    const std::wstring wideName = win32::Wide(name);
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD got = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    if (got == 0 || got >= size) return {};
    value.resize(got);
    return win32::Narrow(value);
  }
};

}  // namespace

std::unique_ptr<IShell> NativeShell() {
  return std::make_unique<Win32Shell>();
}

}  // namespace corvanta::platform
