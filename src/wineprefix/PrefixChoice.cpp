/*
 * Settles which Wine prefix a start uses and puts that decision into words. The command line is
 * read first and its folder made absolute; the decision then tries the sources from the most
 * explicit to the default and stops at the first that answers. When several prefixes hold the
 * game, the result carries the list instead of a folder, and the player's row in it is turned into
 * a prefix and stored in the settings. The texts for the chooser and for the help are built from
 * the same decision, so both name the same prefixes.
 */
#include "wineprefix/PrefixChoice.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "i18n/Tr.h"
#include "wineprefix/Folders.h"

namespace corvanta::wineprefix {
namespace {

constexpr std::string_view kPrefixOption = "--prefix";

// Falls back to the text as given when the current folder cannot be determined.
std::string Absolute(const std::string& folder) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(folder, error);
  return error ? folder : absolute.string();
}

// "~" and "~/..." as the shell would have expanded them, had it seen them.
std::string WithHome(const std::string& folder, const std::string& home) {
  if (folder == "~") return home;
  if (folder.starts_with("~/")) return Join(home, folder.substr(2));
  return folder;
}

// Empty for a time of zero or less, or one that cannot be converted; ChoiceLines then leaves out
// the "last changed" part.
std::string LocalTime(std::int64_t seconds) {
  if (seconds <= 0) return {};
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return {};
  char text[32];
  return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) ? text : std::string();
}

std::string Text(std::string_view text) {
  return std::string(text);
}

// A non-empty GogRecord is what marks a copy known from a launcher's record; for a prefix whose
// registry names the game this stays empty.
std::string GogFolderOf(const GamePrefix& prefix) {
  return prefix.GogRecord.empty() ? std::string() : prefix.GameFolder;
}

}  // namespace

const char* const kUsage = i18n::Noop(
    "Usage: corvanta [--prefix DIR]\n"
    "\n"
    "Shows and changes the ship and soldier limits of ANNO 1503 savegames.\n"
    "\n"
    "  --prefix DIR  use the Wine prefix DIR for this start, whatever is found or remembered\n"
    "  -h, --help    show this text and the Wine prefix a start would use, then end\n");

// Goes through the arguments in order, so a later --prefix replaces an earlier one. Unknown
// arguments are passed over without an error.
StartOptions ReadStartOptions(const std::vector<std::string>& arguments) {
  StartOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      options.Help = true;
    } else if (argument == kPrefixOption || argument.starts_with("--prefix=")) {
      std::string folder;
      if (argument != kPrefixOption) {
        // Skips the option and its equals sign: "--prefix=/p" is cut after 9 characters and leaves
        // "/p".
        folder = argument.substr(kPrefixOption.size() + 1);
      } else if (i + 1 < arguments.size()) {
        // Takes the next argument whatever it looks like and steps over it, so "--prefix --help"
        // names a folder "--help" and does not ask for help.
        folder = arguments[++i];
      }
      // Reached by "--prefix" as the last argument, by "--prefix=" and by an empty argument after
      // it. Reading ends here, but a --help seen earlier stays set.
      if (folder.empty()) {
        options.Error = i18n::Tr("--prefix needs the Wine prefix's folder");
        return options;
      }
      // The home must be put in before the path is made absolute; otherwise "~/games" would become
      // a folder named "~" below the current one.
      options.Prefix = Absolute(WithHome(folder, HomeFolder()));
    }
  }
  return options;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  return home != nullptr && *home != '\0' ? home : "/";
}

std::string RememberedPrefix(const PrefixContext& context) {
  std::string remembered =
      WithHome(context.Settings.Read(context.App, context.Section, kSettingWinePrefix, ""),
               context.Home.Folder);
  // A relative one would mean another folder from every working folder.
  if (!remembered.starts_with('/')) remembered.clear();
  return remembered;
}

PrefixDecision DecidePrefix(const PrefixContext& context,
                            const std::optional<std::string>& commandLine,
                            const std::string& environment) {
  PrefixDecision decision;
  if (commandLine) {
    // Used without looking for the game in it, as is the environment's folder below: an explicit
    // wish is not second-guessed.
    decision.Use = {*commandLine, PrefixSource::CommandLine, std::nullopt};
    return decision;
  }
  if (!environment.empty()) {
    // Unlike the --prefix folder, this one gets no "~" expansion.
    decision.Use = {Absolute(environment), PrefixSource::Environment, std::nullopt};
    return decision;
  }
  const std::string remembered = RememberedPrefix(context);
  if (!remembered.empty()) {
    // Looks into this one folder first, which spares the search through the launchers' places in
    // the usual case. Launcher::Wine only completes the argument; which launcher made the prefix
    // is not known here, so From stays empty.
    if (const auto prefix = GameInPrefix({remembered, Launcher::Wine}, context.Game)) {
      decision.Use = {remembered, PrefixSource::Remembered, std::nullopt, GogFolderOf(*prefix)};
      return decision;
    }
  }
  std::vector<GamePrefix> found = PrefixesWithGame(context.Home, context.Game);
  // A GOG copy is known only from its launcher's record, which the remembered prefix alone
  // does not show.
  const auto rememberedReal = remembered.empty() ? std::nullopt : Canonical(remembered);
  for (const GamePrefix& prefix : found) {
    // Compares with links resolved, so a prefix remembered through a link still matches. The check
    // of rememberedReal must stay: two folders that both fail to resolve would otherwise compare
    // equal as two empty optionals.
    if (rememberedReal && Canonical(prefix.Folder) == rememberedReal) {
      // Keeps the folder as the player's setting spells it, and takes launcher and GOG folder from
      // the search.
      decision.Use = {remembered, PrefixSource::Remembered, prefix.From, GogFolderOf(prefix)};
      return decision;
    }
  }
  if (found.size() == 1) {
    decision.Use = {found.front().Folder, PrefixSource::OnlyOne, found.front().From,
                    GogFolderOf(found.front())};
  } else if (found.size() > 1) {
    decision.Ask = true;
    decision.Choices = std::move(found);
  } else {
    decision.Use = {Join(context.Home.Folder, ".wine"), PrefixSource::Default, std::nullopt};
  }
  return decision;
}

PrefixToUse ChoosePrefix(const PrefixContext& context, const PrefixDecision& decision,
                         std::size_t row) {
  // A row outside the choices throws here, before anything is written to the settings.
  const GamePrefix& chosen = decision.Choices.at(row);
  context.Settings.Write(context.App, context.Section, kSettingWinePrefix, chosen.Folder);
  return {chosen.Folder, PrefixSource::Chosen, chosen.From, GogFolderOf(chosen)};
}

std::vector<ChooserRow> ChooserRows(const std::vector<GamePrefix>& choices) {
  std::vector<ChooserRow> rows;
  rows.reserve(choices.size());
  for (const GamePrefix& choice : choices) {
    const std::string launcher(LauncherName(choice.From));
    // Rows keep the order of the choices, one for one, since ChoosePrefix takes the row number as
    // an index into them.
    rows.push_back(
        {choice.GogRecord.empty() ? launcher : i18n::TrFormat("%s, GOG copy", {launcher}),
         choice.Folder, choice.GameFolder, LocalTime(choice.LastChange), choice.GogRecord});
  }
  return rows;
}

// With change times 5, 9, 9 the answer is row 1. An empty list gives 0, which is no valid row, so
// callers need at least one choice.
std::size_t PreselectedRow(const std::vector<GamePrefix>& choices) {
  std::size_t newest = 0;
  for (std::size_t i = 1; i < choices.size(); ++i) {
    if (choices[i].LastChange > choices[newest].LastChange) newest = i;
  }
  return newest;
}

std::string DescribePrefix(const PrefixToUse& use) {
  std::string text = i18n::TrFormat("Wine prefix: %s", {use.Folder}) + "\n";
  // Stays empty when no launcher is known. The two texts below that name a launcher belong to
  // OnlyOne and Chosen, which are both made with From set.
  const std::string launcher = use.From ? std::string(LauncherName(*use.From)) : std::string();
  switch (use.Source) {
    case PrefixSource::CommandLine:
      text += Text(i18n::Tr("Given with --prefix for this start."));
      break;
    case PrefixSource::Environment:
      text += Text(i18n::Tr("Taken from WINEPREFIX."));
      break;
    case PrefixSource::Remembered:
      text += Text(i18n::Tr("Your earlier choice, remembered in the setting WinePrefix."));
      break;
    case PrefixSource::OnlyOne:
      text += i18n::TrFormat("The only prefix that holds the game, found with %s.", {launcher});
      break;
    case PrefixSource::Chosen:
      text += i18n::TrFormat(
          "Your choice among the prefixes that hold the game (found with %s), remembered in the "
          "setting WinePrefix.",
          {launcher});
      break;
    case PrefixSource::Default:
      text += Text(i18n::Tr("The default: no launcher's prefix holds the game."));
      break;
  }
  if (!use.GogGameFolder.empty()) {
    text += "\n" + i18n::TrFormat("The GOG copy in %s, found without a key in the registry.",
                                  {use.GogGameFolder});
  }
  return text;
}

std::string ChoiceLines(const std::vector<GamePrefix>& choices) {
  std::string text;
  for (const ChooserRow& row : ChooserRows(choices)) {
    text += "  " + row.Launcher + ": " + row.Folder + "\n    ";
    text += row.LastChange.empty()
                ? i18n::TrFormat("game in %s", {row.GameFolder})
                : i18n::TrFormat("game in %s, last changed %s", {row.GameFolder, row.LastChange});
    if (!row.FoundIn.empty()) text += "\n    " + i18n::TrFormat("found in %s", {row.FoundIn});
    text += "\n";
  }
  return text;
}

std::string PrefixHelp(const PrefixDecision& decision) {
  // Use is filled only when there is nothing to ask, so the two cases must not be mixed: with Ask
  // set its folder is empty.
  if (!decision.Ask) return DescribePrefix(decision.Use) + "\n";
  return Text(
             i18n::Tr("Several Wine prefixes hold the game; Corvanta asks which one to use when it "
                      "starts:")) +
         "\n" + ChoiceLines(decision.Choices);
}

std::string HelpText(const PrefixDecision& decision) {
  return Text(i18n::Tr(kUsage)) + "\n" + PrefixHelp(decision);
}

}  // namespace corvanta::wineprefix
