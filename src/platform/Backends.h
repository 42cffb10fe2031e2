// The backends of the machine the program runs on, for the frontends to hand to the logic.
// On Linux the settings store and the folder dialog come from the Qt frontend instead.
#pragma once

#include <memory>

#include "platform/Registry.h"
#include "platform/Shell.h"

namespace corvanta::platform {

// Windows: the system registry (HKLM in the 32-bit view the game uses). Linux: the registry
// files of the Wine prefix in use (posix::WinePrefix()), read once when this is called.
std::unique_ptr<IRegistry> NativeRegistry();

// Windows: ShellExecuteEx. Linux: xdg-open for documents and addresses, posix_spawnp for
// programs; no text is ever run through a command interpreter.
std::unique_ptr<IShell> NativeShell();

}  // namespace corvanta::platform
