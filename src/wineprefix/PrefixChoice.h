// Which Wine prefix the Linux program works in, settled once at start, before anything reads
// the registry or maps a path: from the command line, the environment, the player's remembered
// choice, the launchers' prefixes that hold the game, or ~/.wine. The caller reads the home
// folder and $WINEPREFIX once, hands them in, and passes the folder decided on to every
// backend that needs it. The window that asks among several prefixes is the frontend's;
// everything it shows comes from here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Settings.h"
#include "wineprefix/GameInPrefix.h"
#include "wineprefix/Launchers.h"

namespace corvanta::wineprefix {

// The setting that remembers the player's choice among several prefixes.
inline constexpr const char* kSettingWinePrefix = "WinePrefix";

// What the command line asks for.
struct StartOptions {
  bool Help = false;
  std::optional<std::string> Prefix;  // --prefix DIR: "~" the home, a relative one made absolute
  std::string Error;                  // what is wrong with the command line, or empty
};

// Reads --help (-h), --prefix DIR and --prefix=DIR; other arguments are left to the toolkit.
StartOptions ReadStartOptions(const std::vector<std::string>& arguments);

// The usage lines of --help, in English; shown through i18n::Tr.
extern const char* const kUsage;

// The user's home folder: $HOME when set and not empty, else the one the user database gives,
// else "/". For the program's start to read once and hand to DecidePrefix.
std::string HomeFolder();

// How the prefix in use was settled.
enum class PrefixSource { CommandLine, Environment, Remembered, OnlyOne, Chosen, Default };

// The prefix a start works in.
struct PrefixToUse {
  std::string Folder;  // never empty
  PrefixSource Source = PrefixSource::Default;
  std::optional<Launcher> From;  // for a prefix found in a launcher's place
  // The GOG copy's folder (a Windows path) when the prefix holds the game only as that copy,
  // found without a key in the registry; else empty.
  std::string GogGameFolder = {};
};

struct PrefixDecision {
  bool Ask = false;                 // several prefixes hold the game: the player picks one
  PrefixToUse Use;                  // what to use when not asking
  std::vector<GamePrefix> Choices;  // when asking, in the order they were found
};

// What the decision works with: where the choice is remembered, whose home is searched, and
// what marks the game in a prefix.
struct PrefixContext {
  platform::ISettingsStore& Settings;
  std::string App;
  std::string Section;
  HomePlaces Home;
  GameKey Game;
};

// The remembered choice as a start reads it: "~" in it the home; none (empty) when relative.
std::string RememberedPrefix(const PrefixContext& context);

// Decides, first match wins: the --prefix folder; `environment` ($WINEPREFIX) when not empty,
// taken from the current folder when relative; the remembered choice while it still holds the
// game ("~" in it the home; a relative one is ignored); the one prefix of a launcher that holds
// the game; ask when several do; ~/.wine (Default) when none does. Looks through the
// launchers' places only when the first three give nothing. Writes nothing.
PrefixDecision DecidePrefix(const PrefixContext& context,
                            const std::optional<std::string>& commandLine,
                            const std::string& environment);

// The player's pick among the decision's choices (a row of ChooserRows), remembered for later
// starts.
PrefixToUse ChoosePrefix(const PrefixContext& context, const PrefixDecision& decision,
                         std::size_t row);

// One line of the chooser, as shown.
struct ChooserRow {
  std::string Launcher;  // with a mark for a GOG copy known from a launcher's record
  std::string Folder;
  std::string GameFolder;    // the game's Windows path
  std::string LastChange;    // local time, "yyyy-mm-dd hh:mm"
  std::string FoundIn = {};  // the record or file a GOG copy was found in; empty otherwise
};

std::vector<ChooserRow> ChooserRows(const std::vector<GamePrefix>& choices);

// The row selected when the chooser opens: the prefix changed last (the first of equals).
std::size_t PreselectedRow(const std::vector<GamePrefix>& choices);

// Two lines for the player: the folder in use and how it was settled.
std::string DescribePrefix(const PrefixToUse& use);

// The prefixes that hold the game, one entry each: launcher, folder, the game's folder in it
// and when it last changed.
std::string ChoiceLines(const std::vector<GamePrefix>& choices);

// What --help tells of the prefix: the one this start would use, or the list it would ask
// among.
std::string PrefixHelp(const PrefixDecision& decision);

// --help's whole text: the usage, then the prefix this start would use, or the list it would
// ask among.
std::string HelpText(const PrefixDecision& decision);

}  // namespace corvanta::wineprefix
