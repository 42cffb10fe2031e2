// Which Wine prefix the Linux program works in, settled once at start before the registry is
// read: from the command line, the environment, the player's remembered choice or the
// launchers' prefixes that hold the game. The window that asks among several is the
// frontend's; everything it shows comes from here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Settings.h"
#include "platform/posix/WinePrefixes.h"

namespace corvanta::platform::posix {

// The setting that remembers the player's choice among several prefixes.
inline constexpr const char* kSettingWinePrefix = "WinePrefix";

// What the command line asks for.
struct StartOptions {
  bool Help = false;
  std::optional<std::string> Prefix;  // --prefix DIR, made absolute
  std::string Error;                  // what is wrong with the command line, or empty
};

// Reads --help (-h), --prefix DIR and --prefix=DIR; other arguments are left to the toolkit.
StartOptions ReadStartOptions(const std::vector<std::string>& arguments);

// The usage lines of --help.
extern const char* const kUsage;

// How the prefix in use was settled.
enum class PrefixSource { CommandLine, Environment, Remembered, OnlyOne, Chosen, Default };

struct PrefixInUse {
  std::string Folder;  // empty for Default: WinePrefix() answers as without this choice
  PrefixSource Source = PrefixSource::Default;
  std::optional<Launcher> From;  // for a prefix found in a launcher's place
};

struct PrefixDecision {
  bool Ask = false;                 // several prefixes hold the game: the player picks one
  PrefixInUse Use;                  // what to use when not asking
  std::vector<GamePrefix> Choices;  // when asking, in the order they were found
};

// What the decision works with: where the choice is remembered, whose home is searched, and
// what marks the game in a prefix.
struct PrefixContext {
  ISettingsStore& Settings;
  std::string App;
  std::string Section;
  std::string Home;
  GameKey Game;
};

// Decides, first match wins: the --prefix folder; $WINEPREFIX when not empty; the remembered
// choice while it still holds the game; the one prefix of a launcher that holds the game; ask
// when several do; Default when none does. Looks through the launchers' places only when the
// first three give nothing. Writes nothing.
PrefixDecision DecidePrefix(const PrefixContext& context,
                            const std::optional<std::string>& commandLine,
                            const std::string& environment);

// The player's pick among the decision's choices (a row of ChooserRows), remembered for later
// starts.
PrefixInUse ChoosePrefix(const PrefixContext& context, const PrefixDecision& decision,
                         std::size_t row);

// One line of the chooser, as shown.
struct ChooserRow {
  std::string Launcher;
  std::string Folder;
  std::string GameFolder;  // the game's Windows path
  std::string LastChange;  // local time, "yyyy-mm-dd hh:mm"
};

std::vector<ChooserRow> ChooserRows(const std::vector<GamePrefix>& choices);

// The row selected when the chooser opens: the prefix changed last (the first of equals).
std::size_t PreselectedRow(const std::vector<GamePrefix>& choices);

// Two lines for the player: the folder in use (`folderInUse`, what WinePrefix() answers once
// it is in use) and how it was settled.
std::string DescribePrefix(const PrefixInUse& use, const std::string& folderInUse);

// --help's whole text: the usage, then the prefix this start would use, or the list it would
// ask among. `defaultFolder` is what WinePrefix() answers without a choice.
std::string HelpText(const PrefixDecision& decision, const std::string& defaultFolder);

}  // namespace corvanta::platform::posix
