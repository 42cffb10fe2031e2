#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/Backends.h"
#include "platform/Registry.h"
#include "platform/win32/Win32Text.h"

namespace corvanta::platform {
namespace {

std::optional<std::wstring> Variable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD got = GetEnvironmentVariableW(name, value.data(), size);
  if (got >= size || (got == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)) return std::nullopt;
  value.resize(got);
  return value;
}

// While it lives, the variable `name` of this process holds the value of `from`, when there is
// such a variable; afterwards it holds what it held before (or is gone again).
class BorrowedVariable {
 public:
  BorrowedVariable(const wchar_t* name, const wchar_t* from) : Name_(name) {
    const auto value = Variable(from);
    if (!value) return;
    Old_ = Variable(name);
    Borrowed_ = SetEnvironmentVariableW(name, value->c_str()) != 0;
  }
  ~BorrowedVariable() {
    if (Borrowed_) SetEnvironmentVariableW(Name_, Old_ ? Old_->c_str() : nullptr);
  }
  BorrowedVariable(const BorrowedVariable&) = delete;
  BorrowedVariable& operator=(const BorrowedVariable&) = delete;

 private:
  const wchar_t* Name_;
  std::optional<std::wstring> Old_;
  bool Borrowed_ = false;
};

class Win32Environment final : public IEnvironmentExpander {
 public:
  std::string Expand(const std::string& text) override {
    // The game is a 32-bit program: in its environment ProgramFiles and CommonProgramFiles name
    // the (x86) folders, which this 64-bit program sees only under their (x86) names. The window
    // runs on one thread, so nothing else reads the variables while they are borrowed.
    const BorrowedVariable programFiles(L"ProgramFiles", L"ProgramFiles(x86)");
    const BorrowedVariable commonFiles(L"CommonProgramFiles", L"CommonProgramFiles(x86)");
    const std::wstring source = win32::Wide(text);
    std::wstring expanded(MAX_PATH, L'\0');
    for (;;) {
      // The size it needs, its terminating NUL included; 0 when it fails.
      const DWORD needed = ExpandEnvironmentStringsW(source.c_str(), expanded.data(),
                                                     static_cast<DWORD>(expanded.size()));
      if (needed == 0) return text;
      if (needed <= expanded.size()) {
        expanded.resize(needed - 1);
        return win32::Narrow(expanded);
      }
      expanded.assign(needed, L'\0');
    }
  }
};

}  // namespace

std::unique_ptr<IEnvironmentExpander> NativeEnvironment(IRegistry&) {
  return std::make_unique<Win32Environment>();
}

}  // namespace corvanta::platform
