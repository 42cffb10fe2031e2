// Which prefix a start uses, and what the chooser and --help show, without a window: the
// command line, the environment, the remembered choice and the prefixes found in a home.
#include "wineprefix/PrefixChoice.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/MemoryServices.h"
#include "support/RowName.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/WineRegFile.h"
#include "wineprefix/SyntheticHome.h"

namespace corvanta::wineprefix {
namespace {

namespace fs = std::filesystem;

constexpr const char* kApp = "Corvanta";
constexpr const char* kSection = "Settings";

// The prefixes below the home, by the launcher that keeps them there, and two that are none.
constexpr const char* kLutris = "Games/anno";
constexpr const char* kSteam = ".local/share/Steam/steamapps/compatdata/2000/pfx";
constexpr const char* kEmpty = ".wine";  // made in every home, without the game
constexpr const char* kMissing = "gone";
constexpr const char* kElsewhere = "/elsewhere/prefix";

// A home with up to three prefixes: two that hold the game, found by two launchers, and one
// that does not.
class PrefixChoiceTest : public ::testing::Test {
 protected:
  void Make(const char* path, bool withGame) {
    if (withGame) {
      Home_.Game(path);
    } else {
      Home_.NoGame(path);
    }
  }
  // A path below the home as the program sees it; an absolute one as it is.
  std::string Folder(const std::string& path) const {
    return path.starts_with("/") ? path : Home_.Root() + "/" + path;
  }

  test::TempDir Dir;
  test::MemorySettings Settings;
  PrefixContext Context{Settings, kApp, kSection, Dir.Native("home").string(), test::kGameKey};
  test::Home Home_{Dir};
};

struct DecisionRow {
  const char* Name;
  std::vector<const char*> WithGame;       // prefixes made below the home, holding the game
  std::optional<std::string> CommandLine;  // below the home unless absolute
  const char* Environment;                 // likewise; "" for none
  const char* Remembered;                  // likewise; "" for none
  // What is decided: the folder to use and how it was found, or the chooser's list.
  const char* Use;
  PrefixSource Source;
  std::vector<const char*> Ask;
  friend void PrintTo(const DecisionRow& row, std::ostream* os) { *os << row.Name; }
};

class Decisions : public PrefixChoiceTest, public ::testing::WithParamInterface<DecisionRow> {};

TEST_P(Decisions, FollowTheOrderOfPrecedence) {
  const DecisionRow& row = GetParam();
  Make(kEmpty, false);
  for (const char* path : row.WithGame) Make(path, true);
  if (*row.Remembered) Settings.Write(kApp, kSection, "WinePrefix", Folder(row.Remembered));
  const auto commandLine = row.CommandLine ? std::optional(Folder(*row.CommandLine)) : std::nullopt;
  const std::string environment = *row.Environment ? Folder(row.Environment) : "";

  const PrefixDecision decision = DecidePrefix(Context, commandLine, environment);

  std::vector<std::string> asked;
  for (const GamePrefix& choice : decision.Choices) asked.push_back(choice.Folder);
  std::vector<std::string> wantAsked;
  for (const char* path : row.Ask) wantAsked.push_back(Folder(path));
  EXPECT_EQ(decision.Ask, !row.Ask.empty());
  EXPECT_EQ(asked, wantAsked);
  EXPECT_EQ(decision.Use.Folder, *row.Use ? Folder(row.Use) : "");
  EXPECT_EQ(decision.Use.Source, row.Source);
  EXPECT_EQ(Settings.Writes, *row.Remembered ? 1 : 0);  // deciding writes nothing
}

using S = PrefixSource;

INSTANTIATE_TEST_SUITE_P(
    PrefixChoice, Decisions,
    ::testing::Values(
        DecisionRow{
            "NoPrefixHoldsTheGameSoTheDefault", {}, std::nullopt, "", "", kEmpty, S::Default, {}},
        DecisionRow{"TheOnlyOneIsUsed", {kSteam}, std::nullopt, "", "", kSteam, S::OnlyOne, {}},
        DecisionRow{"SeveralAreAskedAmongInTheOrderFound",
                    {kSteam, kLutris},
                    std::nullopt,
                    "",
                    "",
                    "",
                    S::Default,
                    {kLutris, kSteam}},
        DecisionRow{"TheCommandLineOverridesEverything",
                    {kSteam, kLutris},
                    kElsewhere,
                    kLutris,
                    kSteam,
                    kElsewhere,
                    S::CommandLine,
                    {}},
        DecisionRow{"WinePrefixWinsOutright",
                    {kSteam},
                    std::nullopt,
                    kEmpty,
                    kSteam,
                    kEmpty,
                    S::Environment,
                    {}},
        DecisionRow{"TheRememberedChoiceWhileItHoldsTheGame",
                    {kSteam, kLutris},
                    std::nullopt,
                    "",
                    kSteam,
                    kSteam,
                    S::Remembered,
                    {}},
        DecisionRow{"ARememberedChoiceWithoutTheGameIsPassedOver",
                    {kSteam},
                    std::nullopt,
                    "",
                    kEmpty,
                    kSteam,
                    S::OnlyOne,
                    {}},
        DecisionRow{"ARememberedChoiceThatIsGoneIsPassedOver",
                    {kSteam, kLutris},
                    std::nullopt,
                    "",
                    kMissing,
                    "",
                    S::Default,
                    {kLutris, kSteam}}),
    test::RowName());

// Paths given on the command line, in WINEPREFIX or in the remembered setting, read with the
// home as the working folder: "~" means the home; a relative option or WINEPREFIX is taken from
// the working folder; a relative remembered prefix is ignored. Two prefixes hold the game.
struct GivenRow {
  const char* Name;
  const char* Argument;     // "" for none
  const char* Environment;  // "" for none
  const char* Remembered;   // "" for none
  const char* Use;          // below the home; "" while asking
  PrefixSource Source;
  friend void PrintTo(const GivenRow& row, std::ostream* os) { *os << row.Name; }
};

class PathsAsGiven : public PrefixChoiceTest, public ::testing::WithParamInterface<GivenRow> {};

TEST_P(PathsAsGiven, MeanWhatTheShellWouldHaveMeant) {
  const GivenRow& row = GetParam();
  Make(kLutris, true);
  Make(kSteam, true);
  test::ScopedEnv home("HOME", Home_.Root());
  const fs::path before = fs::current_path();
  fs::current_path(Home_.Root());
  if (*row.Remembered) Settings.Write(kApp, kSection, "WinePrefix", row.Remembered);
  std::vector<std::string> arguments;
  if (*row.Argument) arguments.push_back(row.Argument);
  const StartOptions options = ReadStartOptions(arguments);

  const PrefixDecision decision = DecidePrefix(Context, options.Prefix, row.Environment);
  fs::current_path(before);

  EXPECT_EQ(decision.Ask, !*row.Use);
  EXPECT_EQ(decision.Use.Folder, *row.Use ? Folder(row.Use) : "");
  EXPECT_EQ(decision.Use.Source, row.Source);
}

INSTANTIATE_TEST_SUITE_P(PrefixChoice, PathsAsGiven,
                         ::testing::Values(GivenRow{"TildeInThePrefixOption", "--prefix=~/Wine/x",
                                                    "", "", "Wine/x", PrefixSource::CommandLine},
                                           GivenRow{"RelativePrefixOption", "--prefix=Wine/x", "",
                                                    "", "Wine/x", PrefixSource::CommandLine},
                                           GivenRow{"RelativeWinePrefix", "", "Wine/y", "",
                                                    "Wine/y", PrefixSource::Environment},
                                           GivenRow{"TildeInTheRememberedPrefix", "", "",
                                                    "~/Games/anno", kLutris,
                                                    PrefixSource::Remembered},
                                           GivenRow{"RelativeRememberedPrefixIsIgnored", "", "",
                                                    "Games/anno", "", PrefixSource::Default}),
                         test::RowName());

TEST_F(PrefixChoiceTest, AsksOnceThenRemembers) {
  Make(kLutris, true);
  Make(kSteam, true);
  const PrefixDecision first = DecidePrefix(Context, std::nullopt, "");
  ASSERT_TRUE(first.Ask);
  ASSERT_EQ(first.Choices.size(), 2u);

  const PrefixToUse chosen = ChoosePrefix(Context, first, 1);
  EXPECT_EQ(chosen.Folder, Folder(kSteam));
  EXPECT_EQ(chosen.Source, PrefixSource::Chosen);
  EXPECT_EQ(chosen.From, Launcher::Steam);
  EXPECT_EQ(Settings.Get("WinePrefix"), Folder(kSteam));

  const PrefixDecision second = DecidePrefix(Context, std::nullopt, "");
  EXPECT_FALSE(second.Ask);
  EXPECT_EQ(second.Use.Folder, Folder(kSteam));
  EXPECT_EQ(second.Use.Source, PrefixSource::Remembered);

  // The game leaves the chosen prefix: the one left is used, and the choice is not rewritten.
  Make(kSteam, false);
  const PrefixDecision third = DecidePrefix(Context, std::nullopt, "");
  EXPECT_FALSE(third.Ask);
  EXPECT_EQ(third.Use.Folder, Folder(kLutris));
  EXPECT_EQ(third.Use.Source, PrefixSource::OnlyOne);
  EXPECT_EQ(Settings.Writes, 1);
}

// What the chooser and --help show of a prefix is the game's folder the window will use: an
// expandable one expanded with that prefix's environment.
TEST_F(PrefixChoiceTest, ChoicesShowTheGameFolderAsTheWindowWillUseIt) {
  Make(kLutris, true);
  Home_.Registry(kSteam, test::WineRegFile(test::WineRegFile::Hive::Machine)
                             .Key("Software\\Wow6432Node\\Max-Design\\ANNO1503")
                             .ExpandableText("GAMEPATH", "%SystemDrive%\\Spiele\\ANNO 1503")
                             .Contents());
  const PrefixDecision decision = DecidePrefix(Context, std::nullopt, "");
  ASSERT_TRUE(decision.Ask);
  const std::vector<ChooserRow> rows = ChooserRows(decision.Choices);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].GameFolder, test::kGameFolder);
  EXPECT_EQ(rows[1].GameFolder, "C:\\Spiele\\ANNO 1503");
  const std::string help = HelpText(decision);
  EXPECT_NE(help.find("game in C:\\Spiele\\ANNO 1503"), std::string::npos) << help;
}

// The home that the search looks through and ~/.wine lies in.
TEST(PrefixChoice, HomeFolderIsHomeElseTheUsersEntry) {
  {
    test::ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(HomeFolder(), "/home/someone");
  }
  test::ScopedEnv home("HOME", "");
  const passwd* user = getpwuid(getuid());
  EXPECT_EQ(HomeFolder(), user != nullptr && *user->pw_dir ? user->pw_dir : "/");
}

GamePrefix Choice(Launcher from, const char* folder, std::int64_t lastChange) {
  return {folder, from, "C:\\Games\\ANNO 1503", lastChange};
}

TEST(PrefixChooser, RowsShowWhereEachPrefixComesFrom) {
  test::ScopedEnv utc("TZ", "UTC");
  tzset();
  const std::vector<GamePrefix> choices = {
      Choice(Launcher::Lutris, "/home/u/Games/anno", 1700000000),  // 2023-11-14 22:13:20
      Choice(Launcher::Steam, "/home/u/pfx", 1710000000),          // 2024-03-09 16:00:00
      Choice(Launcher::Bottles, "/home/u/bottles/anno", 0),        // unknown
      {"/home/u/pfx/anno", Launcher::Heroic, "Z:\\home\\u\\Games\\Heroic\\Anno 1503", 0,
       "/home/u/.config/heroic/gog_store/installed.json"}};
  const std::vector<ChooserRow> rows = ChooserRows(choices);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].Launcher, "Lutris");
  EXPECT_EQ(rows[0].Folder, "/home/u/Games/anno");
  EXPECT_EQ(rows[0].GameFolder, "C:\\Games\\ANNO 1503");
  EXPECT_EQ(rows[0].LastChange, "2023-11-14 22:13");
  EXPECT_EQ(rows[1].Launcher, "Steam Proton");
  EXPECT_EQ(rows[1].LastChange, "2024-03-09 16:00");
  EXPECT_EQ(rows[2].Launcher, "Bottles");
  EXPECT_EQ(rows[2].LastChange, "");
  EXPECT_EQ(rows[2].FoundIn, "");
  EXPECT_EQ(rows[3].Launcher, "Heroic, GOG copy");
  EXPECT_EQ(rows[3].FoundIn, "/home/u/.config/heroic/gog_store/installed.json");
  tzset();  // after the variable is back
}

TEST(PrefixChooser, PreselectsThePrefixChangedLast) {
  EXPECT_EQ(PreselectedRow({Choice(Launcher::Wine, "/a", 5), Choice(Launcher::Wine, "/b", 9),
                            Choice(Launcher::Wine, "/c", 7)}),
            1u);
  EXPECT_EQ(PreselectedRow({Choice(Launcher::Wine, "/a", 5), Choice(Launcher::Wine, "/b", 5)}), 0u);
}

TEST(PrefixChooser, HelpNamesThePrefixOrTheChoices) {
  PrefixDecision use;
  use.Use = {"/home/u/pfx", PrefixSource::OnlyOne, Launcher::Steam};
  const std::string one = HelpText(use);
  EXPECT_TRUE(one.starts_with(kUsage));
  EXPECT_NE(one.find("Wine prefix: /home/u/pfx\n"), std::string::npos) << one;
  EXPECT_NE(one.find("Steam Proton"), std::string::npos) << one;

  PrefixDecision none;
  none.Use = {"/home/u/.wine", PrefixSource::Default, std::nullopt};
  const std::string fallback = HelpText(none);
  EXPECT_NE(fallback.find("Wine prefix: /home/u/.wine\nThe default"), std::string::npos)
      << fallback;

  PrefixDecision ask;
  ask.Ask = true;
  ask.Choices = {Choice(Launcher::Lutris, "/home/u/Games/anno", 0),
                 Choice(Launcher::Bottles, "/home/u/bottles/anno", 0)};
  const std::string several = HelpText(ask);
  EXPECT_NE(several.find("Lutris: /home/u/Games/anno\n"), std::string::npos) << several;
  EXPECT_NE(several.find("Bottles: /home/u/bottles/anno\n"), std::string::npos) << several;
  EXPECT_EQ(several.find("Wine prefix: "), std::string::npos) << several;
}

struct OptionsRow {
  const char* Name;
  std::vector<std::string> Arguments;
  bool Help;
  std::optional<std::string> Prefix;  // relative to the working folder unless absolute
  bool Error;
  friend void PrintTo(const OptionsRow& row, std::ostream* os) { *os << row.Name; }
};

class CommandLine : public ::testing::TestWithParam<OptionsRow> {};

TEST_P(CommandLine, IsRead) {
  const OptionsRow& row = GetParam();
  const StartOptions options = ReadStartOptions(row.Arguments);
  EXPECT_EQ(options.Help, row.Help);
  EXPECT_EQ(!options.Error.empty(), row.Error) << options.Error;
  std::optional<std::string> want = row.Prefix;
  if (want && !want->starts_with("/")) want = (fs::current_path() / *want).string();
  EXPECT_EQ(options.Prefix, want);
}

INSTANTIATE_TEST_SUITE_P(
    PrefixChoice, CommandLine,
    ::testing::Values(
        OptionsRow{"Nothing", {}, false, std::nullopt, false},
        OptionsRow{"Help", {"--help"}, true, std::nullopt, false},
        OptionsRow{"ShortHelp", {"-h"}, true, std::nullopt, false},
        OptionsRow{"PrefixAndFolder", {"--prefix", "/p/q"}, false, "/p/q", false},
        OptionsRow{"PrefixWithEquals", {"--prefix=/p/q r"}, false, "/p/q r", false},
        OptionsRow{"RelativeFolder", {"--prefix", "wine/anno"}, false, "wine/anno", false},
        OptionsRow{"ToolkitOptionsAreLeftAlone",
                   {"-platform", "offscreen", "--prefix", "/p", "--help"},
                   true,
                   "/p",
                   false},
        OptionsRow{"PrefixWithoutFolder", {"--prefix"}, false, std::nullopt, true},
        OptionsRow{"PrefixWithEmptyFolder", {"--prefix="}, false, std::nullopt, true}),
    test::RowName());

}  // namespace
}  // namespace corvanta::wineprefix
