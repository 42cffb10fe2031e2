// The commands list, set and restore over the same core as the window: the game found by the
// same rules (never with a dialog), the savegames listed in the window's order, each written
// by the journal's Save and Restore. Results go to Out, errors and progress to Err.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "cli/CommandLine.h"
#include "journal/Journal.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "savegame/LimitsStream.h"

namespace corvanta::cli {

enum ExitCode : int {
  kAllDone = 0,     // everything asked for was done, or there was nothing to do
  kSomeFailed = 1,  // some savegames failed or were not reached; the others were done
  kUsage = 2,       // the command line is wrong
  kNoGame = 3,      // the game could not be found
};

struct CommandServices {
  platform::IFileSystem& Files;
  platform::IRegistry& Registry;
  // Read only: a command stores nothing.
  platform::ISettingsStore& Settings;
  platform::IEnvironmentExpander& Environment;
  journal::Journal& Journal;
  std::ostream& Out;
  std::ostream& Err;
  // True once the user asked to stop (Ctrl+C); asked between two savegames only.
  std::function<bool()> Interrupted = {};
  // Err is a terminal: long work says how far it is there.
  bool Progress = false;
  // The program knows --prefix (Linux); messages about a missing game point to it.
  bool PrefixOption = false;
  // Appended to --help's text: the Linux program tells the Wine prefix it would use.
  std::string HelpTail = {};
  // Paces the progress line; empty: the steady clock.
  savegame::Clock Now = {};
};

// Runs a command read by ReadCommandLine; a command line with an Error is reported as the
// usage error it is. Returns the exit code.
int RunCommand(const CommandLine& command, CommandServices& services);

}  // namespace corvanta::cli
