#include "wineprefix/PrefixChoice.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "wineprefix/Folders.h"

namespace corvanta::wineprefix {
namespace {

constexpr std::string_view kPrefixOption = "--prefix";

std::string Absolute(const std::string& folder) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(folder, error);
  return error ? folder : absolute.string();
}

std::string LocalTime(std::int64_t seconds) {
  if (seconds <= 0) return {};
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return {};
  char text[32];
  return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) ? text : std::string();
}

std::string FoundWith(const PrefixToUse& use) {
  return use.From ? "found with " + std::string(LauncherName(*use.From)) : std::string();
}

}  // namespace

const char* const kUsage =
    "Usage: corvanta [--prefix DIR]\n"
    "\n"
    "Shows and changes the ship and soldier limits of ANNO 1503 savegames.\n"
    "\n"
    "  --prefix DIR  use the Wine prefix DIR for this start, whatever is found or remembered\n"
    "  -h, --help    show this text and the Wine prefix a start would use, then end\n";

StartOptions ReadStartOptions(const std::vector<std::string>& arguments) {
  StartOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      options.Help = true;
    } else if (argument == kPrefixOption || argument.starts_with("--prefix=")) {
      std::string folder;
      if (argument != kPrefixOption) {
        folder = argument.substr(kPrefixOption.size() + 1);
      } else if (i + 1 < arguments.size()) {
        folder = arguments[++i];
      }
      if (folder.empty()) {
        options.Error = "--prefix needs the Wine prefix's folder";
        return options;
      }
      options.Prefix = Absolute(folder);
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

PrefixDecision DecidePrefix(const PrefixContext& context,
                            const std::optional<std::string>& commandLine,
                            const std::string& environment) {
  PrefixDecision decision;
  if (commandLine) {
    decision.Use = {*commandLine, PrefixSource::CommandLine, std::nullopt};
    return decision;
  }
  if (!environment.empty()) {
    decision.Use = {environment, PrefixSource::Environment, std::nullopt};
    return decision;
  }
  const std::string remembered =
      context.Settings.Read(context.App, context.Section, kSettingWinePrefix, "");
  if (!remembered.empty() && GameInPrefix({remembered, Launcher::Wine}, context.Game)) {
    decision.Use = {remembered, PrefixSource::Remembered, std::nullopt};
    return decision;
  }
  std::vector<GamePrefix> found = PrefixesWithGame(context.Home, context.Game);
  if (found.size() == 1) {
    decision.Use = {found.front().Folder, PrefixSource::OnlyOne, found.front().From};
  } else if (found.size() > 1) {
    decision.Ask = true;
    decision.Choices = std::move(found);
  } else {
    decision.Use = {Join(context.Home, ".wine"), PrefixSource::Default, std::nullopt};
  }
  return decision;
}

PrefixToUse ChoosePrefix(const PrefixContext& context, const PrefixDecision& decision,
                         std::size_t row) {
  const GamePrefix& chosen = decision.Choices.at(row);
  context.Settings.Write(context.App, context.Section, kSettingWinePrefix, chosen.Folder);
  return {chosen.Folder, PrefixSource::Chosen, chosen.From};
}

std::vector<ChooserRow> ChooserRows(const std::vector<GamePrefix>& choices) {
  std::vector<ChooserRow> rows;
  rows.reserve(choices.size());
  for (const GamePrefix& choice : choices) {
    rows.push_back({std::string(LauncherName(choice.From)), choice.Folder, choice.GameFolder,
                    LocalTime(choice.LastChange)});
  }
  return rows;
}

std::size_t PreselectedRow(const std::vector<GamePrefix>& choices) {
  std::size_t newest = 0;
  for (std::size_t i = 1; i < choices.size(); ++i) {
    if (choices[i].LastChange > choices[newest].LastChange) newest = i;
  }
  return newest;
}

std::string DescribePrefix(const PrefixToUse& use) {
  std::string text = "Wine prefix: " + use.Folder + "\n";
  switch (use.Source) {
    case PrefixSource::CommandLine:
      return text + "Given with --prefix for this start.";
    case PrefixSource::Environment:
      return text + "Taken from WINEPREFIX.";
    case PrefixSource::Remembered:
      return text + "Your earlier choice, remembered in the setting WinePrefix.";
    case PrefixSource::OnlyOne:
      return text + "The only prefix that holds the game, " + FoundWith(use) + ".";
    case PrefixSource::Chosen:
      return text + "Your choice among the prefixes that hold the game (" + FoundWith(use) +
             "), remembered in the setting WinePrefix.";
    case PrefixSource::Default:
      break;
  }
  return text + "The default: no launcher's prefix holds the game.";
}

std::string ChoiceLines(const std::vector<GamePrefix>& choices) {
  std::string text;
  for (const ChooserRow& row : ChooserRows(choices)) {
    text += "  " + row.Launcher + ": " + row.Folder + "\n    game in " + row.GameFolder;
    if (!row.LastChange.empty()) text += ", last changed " + row.LastChange;
    text += "\n";
  }
  return text;
}

std::string PrefixHelp(const PrefixDecision& decision) {
  if (!decision.Ask) return DescribePrefix(decision.Use) + "\n";
  return "Several Wine prefixes hold the game; Corvanta asks which one to use when it starts:\n" +
         ChoiceLines(decision.Choices);
}

std::string HelpText(const PrefixDecision& decision) {
  return std::string(kUsage) + "\n" + PrefixHelp(decision);
}

}  // namespace corvanta::wineprefix
