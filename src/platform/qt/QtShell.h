// Opening web addresses and documents, and starting programs, on Linux the way the toolkit
// does it.
#pragma once

#include <string>

#include "platform/Shell.h"

namespace corvanta::platform::qt {

// A request without parameters goes to the desktop (QDesktopServices::openUrl, which inside a
// sandbox asks the desktop portal): an address with a scheme of two or more letters as it is,
// anything else as a local file, relative to the working folder. An address that cannot be
// parsed or a local file that does not exist gives 2 (file not found) without asking; a desktop
// that opens nothing gives 31 (no association). A request with parameters starts the program on its
// own, without a shell, its parameters split as QProcess::splitCommand does (double quotes around
// blanks, three for a quote itself); a program that cannot be started gives 2. Paths are native
// ones. No process is handed back: the desktop opens a document in a program of its own, and a
// program started on its own cannot be waited on. The show code has no meaning here.
class QtShell final : public IShell {
 public:
  ShellResult Execute(const ShellRequest& request) override;
  std::string Environment(const std::string& name) override;
};

}  // namespace corvanta::platform::qt
