// The backends of the machine the program runs on, for the frontends to hand to the logic.
// On Linux the settings store, the folder dialog and the shell come from the Qt backends
// instead.
#pragma once

#include <memory>

#include "platform/Registry.h"

namespace corvanta::platform {

// Windows: the system registry (HKLM in the 32-bit view the game uses). Linux: the registry
// files of the Wine prefix in use (posix::WinePrefix()), read once when this is called.
std::unique_ptr<IRegistry> NativeRegistry();

// The environment that expandable registry texts are expanded with. Windows: this process's,
// as the 32-bit game sees it (ExpandEnvironmentStringsW). Linux: the variables that `registry`
// (the Wine prefix's) holds; it must outlive the result.
std::unique_ptr<IEnvironmentExpander> NativeEnvironment(IRegistry& registry);

}  // namespace corvanta::platform
