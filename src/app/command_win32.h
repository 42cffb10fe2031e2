// The command line of the Windows programs, corvanta.exe and its console companion corvanta.com.
#pragma once

#include <string>
#include <vector>

namespace corvanta::app {

// The program's arguments (without its own name), as UTF-8.
std::vector<std::string> ProgramArguments();

// Runs a command (cli::IsCommand) over the machine's own registry, settings and files, writing
// to the console it was typed in, or wherever its output was redirected. Returns the exit code.
int RunCommandLine(const std::vector<std::string>& arguments);

}  // namespace corvanta::app
