/*
 * Turns the program's arguments into a CommandLine and refuses what does not fit together.
 * IsCommand looks only as far as the first deciding word, so the caller can choose between window
 * and command. ReadCommandLine then goes through the arguments twice: once for the language, so
 * that errors are worded in it, and once for everything else. A mistake is not printed here: the
 * first one lands in Error as text, and the caller decides what to do with it.
 */
#include "cli/CommandLine.h"

#include <array>
#include <string_view>

#include "i18n/Language.h"

namespace corvanta::cli {
namespace {

struct CommandName {
  std::string_view Word;
  CommandKind Kind;
};
constexpr std::array<CommandName, 3> kCommands = {
    {{"list", CommandKind::List}, {"set", CommandKind::Set}, {"restore", CommandKind::Restore}}};

// Options that take a value, as "--option VALUE" or "--option=VALUE".
constexpr std::array<std::string_view, 5> kValueOptions = {"--profile", "--ships", "--soldiers",
                                                           "--prefix", "--lang"};

// Compares whole names, so a value joined with an equals sign must be cut off first, as
// ReadCommandLine does.
bool TakesValue(std::string_view option) {
  for (const std::string_view name : kValueOptions) {
    if (option == name) return true;
  }
  return false;
}

// The match is exact and minds letter case: "List" is no command.
std::optional<CommandKind> CommandOf(std::string_view word) {
  for (const CommandName& command : kCommands) {
    if (word == command.Word) return command.Kind;
  }
  return std::nullopt;
}

// The --lang value, wherever it stands, so that every message of the parse is in that language.
std::optional<i18n::Language> LanguageAsked(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Words after -- are savegames, even one spelled --lang.
    if (argument == "--") break;
    if (argument == "--lang" && i + 1 < arguments.size())
      return i18n::ParseLanguage(arguments[i + 1]);
    if (argument.starts_with("--lang=")) return i18n::ParseLanguage(argument.substr(7));
  }
  return std::nullopt;
}

// The rules between options that no single option knows about.
std::string CheckCombination(const CommandLine& line) {
  // The first broken rule is the one reported. Empty Ships or Soldiers stand for an option not
  // given, which holds because the parser refuses empty values.
  const bool list = line.Kind == CommandKind::List;
  const bool set = line.Kind == CommandKind::Set;
  if (line.All && line.Profile)
    return std::string(i18n::Tr("give either --profile or --all, not both"));
  if (line.All && !line.SaveGames.empty()) {
    return std::string(i18n::Tr("give either --all or savegames, not both"));
  }
  if (list && !line.SaveGames.empty()) {
    return i18n::TrFormat("list takes no savegames: %s", {line.SaveGames.front()});
  }
  if (list && line.DryRun) return std::string(i18n::Tr("--dry-run is for set and restore"));
  if (!set && (!line.Ships.empty() || !line.Soldiers.empty())) {
    return std::string(i18n::Tr("--ships and --soldiers are for set"));
  }
  if (set && (line.Ships.empty() || line.Soldiers.empty())) {
    return std::string(i18n::Tr("set needs both --ships N and --soldiers N"));
  }
  // list is exempt: without a choice it shows one default profile, while a write must be told its
  // savegames.
  if (!list && !line.All && !line.Profile && line.SaveGames.empty()) {
    return std::string(i18n::Tr("say which savegames: --profile NAME, --all or savegames"));
  }
  return {};
}

}  // namespace

bool IsCommand(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--prefix" || argument == "--lang") {
      // Steps over the value as well: in "--prefix DIR list" the word that decides is list. With
      // the value or the command left out, the loop runs out and the answer is false.
      ++i;
      continue;
    }
    if (argument.starts_with("--prefix=") || argument.starts_with("--lang=")) continue;
    return CommandOf(argument) || argument == "--help" || argument == "-h" ||
           argument == "--version";
  }
  return false;
}

CommandLine ReadCommandLine(const std::vector<std::string>& arguments, bool prefixOption) {
  CommandLine line;
  line.Language = LanguageAsked(arguments);
  // Holds for the whole parse, since the errors are stored already translated.
  const i18n::ScopedLanguage speaking(line.Language.value_or(i18n::CurrentLanguage()));

  bool help = false;
  bool version = false;
  bool optionsEnd = false;
  // Keeps the first error only, so a later complaint cannot hide it.
  auto fail = [&line](std::string error) {
    if (line.Error.empty()) line.Error = std::move(error);
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone - counts as a word, not as an option.
    if (optionsEnd || !argument.starts_with("-") || argument == "-") {
      // The first word names the command and the words after it are savegames, so a savegame
      // called "list" works in "restore list".
      if (line.Kind == CommandKind::None) {
        if (const auto kind = CommandOf(argument)) {
          line.Kind = *kind;
        } else {
          fail(i18n::TrFormat("unknown command: %s", {argument}));
        }
      } else {
        line.SaveGames.push_back(argument);
      }
      continue;
    }
    if (argument == "--") {
      optionsEnd = true;
      continue;
    }
    std::string option = argument;
    std::optional<std::string> value;
    // Cuts at the first equals sign, so "--profile=a=b" gives --profile the value "a=b".
    if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
      option = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    // --prefix belongs here even when prefixOption is false, so its value is not mistaken for a
    // command or savegame before the option is refused.
    if (TakesValue(option)) {
      if (!value) {
        // Takes the next argument whatever it looks like: "--ships -5" stores "-5", and the limit
        // check in Commands.cpp judges it later.
        if (i + 1 < arguments.size()) value = arguments[++i];
      }
      if (!value || value->empty()) {
        fail(i18n::TrFormat("%s needs a value", {option}));
        continue;
      }
    } else if (value) {
      fail(i18n::TrFormat("%s takes no value", {option}));
      continue;
    }
    if (option == "--help" || option == "-h") {
      help = true;
    } else if (option == "--version") {
      version = true;
    } else if (option == "--all") {
      line.All = true;
    } else if (option == "--json") {
      line.Json = true;
    } else if (option == "--dry-run") {
      line.DryRun = true;
    } else if (option == "--profile") {
      line.Profile = *value;
    } else if (option == "--ships") {
      line.Ships = *value;
    } else if (option == "--soldiers") {
      line.Soldiers = *value;
    } else if (option == "--lang") {
      // The value was already read by LanguageAsked; here only a failed reading is reported.
      if (!line.Language) fail(i18n::TrFormat("--lang takes de or en, not %s", {*value}));
    } else if (option == "--prefix" && prefixOption) {
      line.Prefix = *value;
    } else {
      fail(i18n::TrFormat("unknown option: %s", {option}));
    }
  }
  // Asking for help never fails: whatever else is wrong, the help says how it goes.
  if (help) {
    line.Kind = CommandKind::Help;
    line.Error.clear();
    return line;
  }
  // A command word outranks --version: "list --version" lists.
  if (version && line.Kind == CommandKind::None) line.Kind = CommandKind::Version;
  // Options alone, such as --json, end up here.
  if (line.Error.empty() && line.Kind == CommandKind::None) {
    fail(std::string(i18n::Tr("no command given")));
  }
  // Combination rules are checked only on an otherwise correct line. Version is left out because
  // it would break the last rule, which wants savegames.
  if (line.Error.empty() && line.Kind != CommandKind::Version) line.Error = CheckCombination(line);
  return line;
}

// The --prefix line goes between the options and the exit codes, so the text is put together from
// up to three translated pieces.
std::string HelpText(bool prefixOption) {
  std::string text = std::string(i18n::Tr(
      "Usage: corvanta                     open the window\n"
      "       corvanta list    [--profile NAME | --all] [--json]\n"
      "       corvanta set     --ships N --soldiers N (--profile NAME | --all | SAVEGAME...)\n"
      "                        [--dry-run] [--json]\n"
      "       corvanta restore (--profile NAME | --all | SAVEGAME...) [--dry-run] [--json]\n"
      "       corvanta --help | --version\n"
      "\n"
      "Shows and changes the ship and soldier limits of ANNO 1503 savegames.\n"
      "\n"
      "  list           the profiles (* the current player) and the savegames of one profile\n"
      "                 (the current player's unless --profile or --all says otherwise), with\n"
      "                 their limits\n"
      "  set            writes both limits (0..1000) into each savegame, noting each write in\n"
      "                 the journal first; savegames that hold them already are left alone\n"
      "  restore        writes back the limits each savegame held before Corvanta changed it,\n"
      "                 as long as the game has not saved it since\n"
      "  --profile NAME the profile to work on\n"
      "  --all          every profile\n"
      "  SAVEGAME       a savegame's display name or file name in the profile, or a file path\n"
      "  --dry-run      say what would be written, write nothing\n"
      "  --json         the results as one JSON document\n"
      "  --lang de|en   the language of the messages\n"));
  if (prefixOption) {
    text += i18n::Tr("  --prefix DIR   the Wine prefix that holds the game\n");
  }
  text += i18n::Tr(
      "\n"
      "Exit codes:\n"
      "  0  all done, or nothing to do\n"
      "  1  some savegames failed or were not reached; the others were done\n"
      "  2  the command line is wrong\n"
      "  3  the game could not be found\n"
      "\n"
      "Ctrl+C stops between two savegames, never within one.\n");
  return text;
}

}  // namespace corvanta::cli
