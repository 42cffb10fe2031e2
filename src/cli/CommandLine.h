// The command line's commands, read from the program's arguments: list, set and restore, with
// --help and --version. A program started with none of them opens its window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "i18n/Tr.h"

namespace corvanta::cli {

enum class CommandKind { None, Help, Version, List, Set, Restore };

struct CommandLine {
  CommandKind Kind = CommandKind::None;
  std::optional<std::string> Profile;  // --profile NAME
  bool All = false;                    // --all
  std::vector<std::string> SaveGames;  // SAVEGAME…: a file path or a display name
  std::string Ships;                   // --ships N, as typed
  std::string Soldiers;                // --soldiers N, as typed
  bool DryRun = false;
  bool Json = false;
  std::optional<std::string> Prefix;  // --prefix DIR, as typed
  std::optional<i18n::Language> Language;
  // What is wrong with the arguments, in the language asked for; empty when nothing is.
  std::string Error;
};

// Whether the arguments ask for a command rather than the window: their first word, past
// --prefix and --lang with their values, is a command, --help, -h or --version. Anything else
// (the toolkit's own options among them) is left to the window.
bool IsCommand(const std::vector<std::string>& arguments);

// Reads the arguments of a command. `prefixOption`: whether --prefix is known (the Linux
// program); elsewhere it is an error like any unknown option.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments, bool prefixOption);

// --help's text: commands, options and exit codes.
std::string HelpText(bool prefixOption);

}  // namespace corvanta::cli
