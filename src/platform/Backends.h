// The backends of the machine the program runs on, for the frontends to hand to the logic.
// The registry, the settings store, the folder dialog and the shell are the system's own on
// Windows (platform/win32/Win32Backends.h); on Linux the program makes them for the Wine prefix
// it decided on (a posix::WineRegistry read from the prefix's files, and the Qt backends).
#pragma once

#include <memory>

#include "platform/Registry.h"

namespace corvanta::platform {

// The environment that expandable registry texts are expanded with. Windows: this process's,
// as the 32-bit game sees it (ExpandEnvironmentStringsW). Linux: the variables that `registry`
// (the Wine prefix's) holds; it must outlive the result.
std::unique_ptr<IEnvironmentExpander> NativeEnvironment(IRegistry& registry);

}  // namespace corvanta::platform
