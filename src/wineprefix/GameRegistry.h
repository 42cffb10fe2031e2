// The registry of the Wine prefix in use, read as far as the program reads it.
#pragma once

#include <memory>
#include <string>

#include "platform/posix/WineRegistry.h"

namespace corvanta::wineprefix {

// <prefix>/system.reg and user.reg with only what a start and every command read of them: the
// game's key (its folder, version and language below HKEY_LOCAL_MACHINE, its player below
// HKEY_CURRENT_USER), GOG's key and the environment an expandable folder is expanded with. A
// registry of hundreds of MiB, or one naming the game's key a million times, costs little
// more memory than its text. Missing or unreadable files read as hives without keys.
std::unique_ptr<platform::posix::WineRegistry> ReadGameRegistry(const std::string& prefix);

}  // namespace corvanta::wineprefix
