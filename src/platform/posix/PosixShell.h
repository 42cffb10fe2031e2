// Starting programs and opening documents on Linux, without a command interpreter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Shell.h"

namespace corvanta::platform::posix {

// Splits a parameter text into arguments. Blanks (space, tab) separate arguments; a double
// quote starts or ends a quoted run in which blanks are kept, and is itself dropped; inside a
// quoted run two double quotes stand for one. A backslash is an ordinary character, so Windows
// paths pass unchanged. "" outside a quoted run gives an empty argument.
std::vector<std::string> SplitParameters(std::string_view parameters);

// Whether the text is an address with a scheme ("https:", "mailto:") rather than a file path;
// a drive letter ("C:") is not a scheme.
bool IsAddress(std::string_view text);

// How long the opener (xdg-open) is given to fail before the request counts as accepted.
inline constexpr int kOpenerVerdictMilliseconds = 1000;

// A request without parameters opens its file or address with xdg-open: a local file that does
// not exist gives 2 (file not found) without starting anything, an xdg-open that is missing,
// cannot start or gives up within kOpenerVerdictMilliseconds gives 31 (no association) or 2.
// A request with parameters starts the program directly with posix_spawnp. A working folder
// that is not a folder gives 3 (path not found). The show code has no meaning here.
class PosixShell final : public IShell {
 public:
  // Drive paths in a request lead through the Wine prefix in the folder `prefix`; without one
  // (NativeShell()) they name nothing.
  explicit PosixShell(std::string prefix = {});

  ShellResult Execute(const ShellRequest& request) override;
  std::string Environment(const std::string& name) override;

 private:
  std::string Prefix_;
};

}  // namespace corvanta::platform::posix
