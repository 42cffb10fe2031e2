// The Wine prefixes the launchers keep in a home, and which of them hold the game: one
// synthetic home per launcher layout, built by the test, with the prefixes that must be found.
#include "wineprefix/Launchers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/RowName.h"
#include "support/TempDir.h"
#include "wineprefix/GameInPrefix.h"
#include "wineprefix/SyntheticHome.h"

namespace corvanta::wineprefix {
namespace {

namespace fs = std::filesystem;
using test::Home;
using test::kGameFolder;
const GameKey& kGame = test::kGameKey;

using Found = std::vector<std::pair<Launcher, std::string>>;  // folders relative to the home

struct HomeRow {
  const char* Name;
  void (*Make)(Home&);
  Found Want;  // none: start-up goes on as before; one: it is used; more: the chooser's list
  friend void PrintTo(const HomeRow& row, std::ostream* os) { *os << row.Name; }
};

const char* const kNewLibraryFolders = R"("libraryfolders"
{
	"0"
	{
		"path"		"$HOME/.var/app/com.valvesoftware.Steam/data/Steam"
		"label"		""
		"contentid"		"4402915785563441530"
		"totalsize"		"0"
		"apps"
		{
			"228980"		"1106434556"
		}
	}
	"1"
	{
		"path"		"$HOME/Second Library"
		"label"		"games"
		"apps"
		{
			"2000"		"1200000000"
		}
	}
}
)";

// The older form, edited by hand: a comment, "~", a path relative to the Steam folder, and
// quotes inside a quoted path.
const char* const kOldLibraryFolders = R"(// kept from an old Steam
"LibraryFolders"
{
	"TimeNextStatsReport"		"1700000000"
	"ContentStatsID"		"-1"
	"1"		"~/Library One"   // the big disk
	"2"		"../Library \"Two\""
}
)";

class HomeLayouts : public ::testing::TestWithParam<HomeRow> {};

TEST_P(HomeLayouts, FindThePrefixesThatHoldTheGame) {
  test::TempDir dir;
  Home home(dir);
  GetParam().Make(home);

  Found got;
  for (const GamePrefix& prefix : PrefixesWithGame(home.Root(), kGame)) {
    const std::string root = home.Root() + "/";
    ASSERT_TRUE(prefix.Folder.starts_with(root)) << prefix.Folder;
    EXPECT_EQ(prefix.GameFolder, kGameFolder) << prefix.Folder;
    EXPECT_GT(prefix.LastChange, 0) << prefix.Folder;
    got.emplace_back(prefix.From, prefix.Folder.substr(root.size()));
  }
  EXPECT_EQ(got, GetParam().Want);
}

INSTANTIATE_TEST_SUITE_P(
    WinePrefixes, HomeLayouts,
    ::testing::Values(
        HomeRow{"EmptyHome", [](Home&) {}, {}},
        HomeRow{"DotWine", [](Home& h) { h.Game(".wine"); }, {{Launcher::Wine, ".wine"}}},
        HomeRow{"PrefixesWithoutTheGame",
                [](Home& h) {
                  h.NoGame(".wine");
                  h.NoGame("Games/other-game");
                  h.NoGame(".local/share/Steam/steamapps/compatdata/10/pfx");
                },
                {}},
        HomeRow{"LutrisYamlInConfig",
                [](Home& h) {
                  h.File(".config/lutris/games/anno-1503-1700000000.yml",
                         "game:\n  exe: drive_c/Games/ANNO 1503/1503.exe\n"
                         "  prefix: $HOME/Wine/anno-1503\nwine:\n  version: lutris-7.2\n");
                  h.Game("Wine/anno-1503");
                },
                {{Launcher::Lutris, "Wine/anno-1503"}}},
        HomeRow{"LutrisYamlInLocalShareWithTilde",
                [](Home& h) {
                  h.File(".local/share/lutris/games/anno.yml", "game:\n  prefix: ~/Wine/anno\n");
                  h.Game("Wine/anno");
                },
                {{Launcher::Lutris, "Wine/anno"}}},
        HomeRow{"LutrisGamesFolder",
                [](Home& h) {
                  h.Game("Games/anno-1503");
                  h.Folder("Games/not-a-prefix");
                },
                {{Launcher::Lutris, "Games/anno-1503"}}},
        HomeRow{"APrefixNamedTwiceIsListedOnce",
                [](Home& h) {
                  h.File(".config/lutris/games/anno.yml", "game:\n  prefix: $HOME/Games/anno\n");
                  h.File(".local/share/lutris/games/anno.yml", "game:\n  prefix: ~/Games/anno/\n");
                  h.Game("Games/anno");
                  h.Link(".local/share/bottles/bottles/anno", "$HOME/Games/anno");
                },
                {{Launcher::Lutris, "Games/anno"}}},
        HomeRow{"BrokenLutrisYamlIsPassedOver",
                [](Home& h) {
                  h.File(".config/lutris/games/a-broken.yml", "game: [prefix: {\n  \"open");
                  h.File(".config/lutris/games/b-scalar.yml", "just text");
                  h.File(".config/lutris/games/c-game-is-a-list.yml", "game:\n  - prefix\n");
                  h.File(".config/lutris/games/d-missing.yml", "game:\n  prefix: $HOME/gone\n");
                  h.File(".config/lutris/games/e-good.yml", "game:\n  prefix: $HOME/p/anno\n");
                  h.Game("p/anno");
                },
                {{Launcher::Lutris, "p/anno"}}},
        HomeRow{"SteamMainLibrary",
                [](Home& h) {
                  h.NoGame(".steam/steam/steamapps/compatdata/1000/pfx");
                  h.Game(".steam/steam/steamapps/compatdata/2000/pfx");
                },
                {{Launcher::Steam, ".steam/steam/steamapps/compatdata/2000/pfx"}}},
        HomeRow{"SteamReachedTwiceIsListedOnce",
                [](Home& h) {
                  h.Game(".local/share/Steam/steamapps/compatdata/2000/pfx");
                  h.Link(".steam/steam", "$HOME/.local/share/Steam");
                  h.File(".local/share/Steam/steamapps/libraryfolders.vdf",
                         "\"libraryfolders\" { \"0\" { \"path\" \"$HOME/.steam/steam\" } }");
                },
                {{Launcher::Steam, ".steam/steam/steamapps/compatdata/2000/pfx"}}},
        HomeRow{"FlatpakSteamWithASecondLibrary",
                [](Home& h) {
                  h.File(
                      ".var/app/com.valvesoftware.Steam/data/Steam/steamapps/"
                      "libraryfolders.vdf",
                      kNewLibraryFolders);
                  h.NoGame(
                      ".var/app/com.valvesoftware.Steam/data/Steam/steamapps/compatdata/"
                      "228980/pfx");
                  h.Game("Second Library/steamapps/compatdata/2000/pfx");
                },
                {{Launcher::Steam, "Second Library/steamapps/compatdata/2000/pfx"}}},
        HomeRow{"SteamLibrariesByTildeAndRelativePath",
                [](Home& h) {
                  h.File(".steam/steam/steamapps/libraryfolders.vdf", kOldLibraryFolders);
                  h.Game("Library One/steamapps/compatdata/1/pfx");
                  h.Game(".steam/Library \"Two\"/steamapps/compatdata/2/pfx");
                },
                {{Launcher::Steam, "Library One/steamapps/compatdata/1/pfx"},
                 {Launcher::Steam, ".steam/steam/../Library \"Two\"/steamapps/compatdata/2/pfx"}}},
        HomeRow{"BottlesNativeAndFlatpak",
                [](Home& h) {
                  h.Game(".var/app/com.usebottles.bottles/data/bottles/bottles/Anno");
                  h.Game(".local/share/bottles/bottles/Anno 1503");
                  h.NoGame(".local/share/bottles/bottles/Office");
                },
                {{Launcher::Bottles, ".local/share/bottles/bottles/Anno 1503"},
                 {Launcher::Bottles, ".var/app/com.usebottles.bottles/data/bottles/bottles/Anno"}}},
        HomeRow{"HeroicPrefixesAndItsDefaultFolder",
                [](Home& h) {
                  h.NoGame("Games/Heroic/Prefixes/default");  // itself a prefix, as Heroic makes it
                  h.Game("Games/Heroic/Prefixes/default/Anno 1503");
                },
                {{Launcher::Heroic, "Games/Heroic/Prefixes/default/Anno 1503"}}},
        HomeRow{"PlayOnLinuxAndCrossOver",
                [](Home& h) {
                  h.Game(".cxoffice/Anno");
                  h.Game(".PlayOnLinux/wineprefix/Anno1503");
                },
                {{Launcher::PlayOnLinux, ".PlayOnLinux/wineprefix/Anno1503"},
                 {Launcher::CrossOver, ".cxoffice/Anno"}}},
        HomeRow{"EveryLauncherInOrder",
                [](Home& h) {
                  h.Game(".cxoffice/a");
                  h.Game(".PlayOnLinux/wineprefix/a");
                  h.Game("Games/Heroic/Prefixes/a");
                  h.Game(".local/share/bottles/bottles/a");
                  h.Game(".local/share/Steam/steamapps/compatdata/1/pfx");
                  h.Game("Games/a");
                  h.File(".config/lutris/games/a.yml", "game:\n  prefix: $HOME/lutris/a\n");
                  h.Game("lutris/a");
                  h.Game(".wine");
                },
                {{Launcher::Wine, ".wine"},
                 {Launcher::Lutris, "lutris/a"},
                 {Launcher::Lutris, "Games/a"},
                 {Launcher::Steam, ".local/share/Steam/steamapps/compatdata/1/pfx"},
                 {Launcher::Bottles, ".local/share/bottles/bottles/a"},
                 {Launcher::Heroic, "Games/Heroic/Prefixes/a"},
                 {Launcher::PlayOnLinux, ".PlayOnLinux/wineprefix/a"},
                 {Launcher::CrossOver, ".cxoffice/a"}}},
        HomeRow{"LoopsOfLinksAreHarmless",
                [](Home& h) {
                  h.Link("Games/self", "self");
                  h.Link(".local/share/bottles/bottles/a", "b");
                  h.Link(".local/share/bottles/bottles/b", "a");
                  h.Link(".steam/steam", "$HOME/.steam/steam");
                  h.Link("loop/steamapps", "../loop/steamapps");
                  h.File(".local/share/Steam/steamapps/libraryfolders.vdf",
                         "\"libraryfolders\" { \"1\" { \"path\" \"$HOME/loop\" } }");
                  h.Game(".cxoffice/Anno");
                },
                {{Launcher::CrossOver, ".cxoffice/Anno"}}},
        HomeRow{"UnreadableAndOddCandidatesArePassedOver",
                [](Home& h) {
                  h.Fifo(".config/lutris/games/stuck.yml");  // a naive read would wait for ever
                  h.Folder("Games/fifo/dosdevices");
                  h.Fifo("Games/fifo/system.reg");
                  h.Folder("Games/folder-reg/dosdevices");
                  h.Folder("Games/folder-reg/system.reg");
                  h.NoGame(".var/app/com.usebottles.bottles/data/bottles/bottles/Locked");
                  h.Lock(".var/app/com.usebottles.bottles/data/bottles/bottles");
                  h.Game(".local/share/bottles/bottles/Anno");
                },
                {{Launcher::Bottles, ".local/share/bottles/bottles/Anno"}}},
        HomeRow{"OnlyFoldersWithRegistryAndDrivesArePrefixes",
                [](Home& h) {
                  h.Game("Games/no-drives");
                  fs::remove_all(h.Native("Games/no-drives/dosdevices"));
                  h.Game("Games/no-registry");
                  fs::remove(h.Native("Games/no-registry/system.reg"));
                },
                {}}),
    test::RowName());

}  // namespace
}  // namespace corvanta::wineprefix
