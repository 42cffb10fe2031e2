// The Wine prefixes the launchers keep in a home, and which of them hold the game: one
// synthetic home per launcher layout, built by the test, with the prefixes that must be found.
#include "wineprefix/Launchers.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A prefix found: its folder relative to the home, the game's folder ("Z:$HOME" standing for
// the home through the drive Z:), and whether the game is a GOG copy known from its record.
struct FoundPrefix {
  Launcher From;
  std::string Folder;
  std::string GameFolder = kGameFolder;
  bool Gog = false;
  bool operator==(const FoundPrefix&) const = default;
  friend void PrintTo(const FoundPrefix& f, std::ostream* os) {
    *os << LauncherName(f.From) << " " << f.Folder << " -> " << f.GameFolder
        << (f.Gog ? " (GOG)" : "");
  }
};
using Found = std::vector<FoundPrefix>;

struct HomeRow {
  const char* Name;
  void (*Make)(Home&);
  Found Want;  // none: start-up goes on as before; one: it is used; more: the chooser's list
  // $XDG_CONFIG_HOME and $XDG_DATA_HOME moved to these folders of the home, when given.
  const char* ConfigHome = nullptr;
  const char* DataHome = nullptr;
  friend void PrintTo(const HomeRow& row, std::ostream* os) { *os << row.Name; }
};

// The GOG copy as Heroic and Lutris install it: its folder with GOG's info file, and no key in
// the prefix's registry.
void GogCopy(Home& h, const std::string& folder) {
  h.File(folder + "/goggame-1438074791.info", "{\"gameId\": \"1438074791\"}");
  h.File(folder + "/1503.exe", "MZ");
}

// A prefix whose drive Z: is the root, as Wine makes it.
void NoGameWithZ(Home& h, const std::string& prefix) {
  h.NoGame(prefix);
  h.Link(prefix + "/dosdevices/z:", "/");
}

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

  HomePlaces places(home.Root());
  if (GetParam().ConfigHome) places.ConfigHome = home.Native(GetParam().ConfigHome).string();
  if (GetParam().DataHome) places.DataHome = home.Native(GetParam().DataHome).string();
  std::string homeOnZ = "Z:" + fs::canonical(home.Root()).string();
  std::replace(homeOnZ.begin(), homeOnZ.end(), '/', '\\');

  Found got;
  for (const GamePrefix& prefix : PrefixesWithGame(places, kGame)) {
    const std::string root = home.Root() + "/";
    ASSERT_TRUE(prefix.Folder.starts_with(root)) << prefix.Folder;
    EXPECT_GT(prefix.LastChange, 0) << prefix.Folder;
    std::string gameFolder = prefix.GameFolder;
    if (gameFolder.starts_with(homeOnZ)) gameFolder.replace(0, homeOnZ.size(), "Z:$HOME");
    got.push_back(
        {prefix.From, prefix.Folder.substr(root.size()), gameFolder, !prefix.GogRecord.empty()});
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
        HomeRow{"LutrisFlatpakConfigAndData",
                [](Home& h) {
                  h.File(".var/app/net.lutris.Lutris/config/lutris/games/a.yml",
                         "game:\n  prefix: $HOME/Wine/a\n");
                  h.File(".var/app/net.lutris.Lutris/data/lutris/games/b-1700000000.yml",
                         "game:\n  exe: $HOME/Wine/b/drive_c/Games/ANNO 1503/1503.exe\n"
                         "  prefix: $HOME/Wine/b\nwine:\n  version: lutris-GE-Proton8-26\n");
                  h.Game("Wine/a");
                  h.Game("Wine/b");
                },
                {{Launcher::Lutris, "Wine/a"}, {Launcher::Lutris, "Wine/b"}}},
        HomeRow{"LutrisPrefixWorkedOutFromTheExecutable",
                [](Home& h) {
                  // The executable inside the prefix, and beside a "pfx" folder next to its own.
                  h.File(".local/share/lutris/games/a.yml",
                         "game:\n  exe: $HOME/Spiele/a/drive_c/Games/ANNO 1503/1503.exe\n");
                  h.File(".local/share/lutris/games/b.yml",
                         "game:\n  exe: ~/Spiele/b/game/1503.exe\n");
                  h.Game("Spiele/a");
                  h.Game("Spiele/b/pfx");
                  h.Folder("Spiele/b/game");
                },
                {{Launcher::Lutris, "Spiele/a"}, {Launcher::Lutris, "Spiele/b/pfx"}}},
        HomeRow{"LutrisGamesFolderMovedInItsSettings",
                [](Home& h) {
                  h.File(".config/lutris/system.yml", "system:\n  game_path: ~/Spiele\n");
                  h.Game("Spiele/anno-1503");
                },
                {{Launcher::Lutris, "Spiele/anno-1503"}}},
        HomeRow{"FlatpakLutrisGogInstall",
                [](Home& h) {
                  h.File(".var/app/net.lutris.Lutris/data/lutris/games/anno-1503-gog.yml",
                         "game:\n  exe: $HOME/Games/gog/anno-1503/1503.exe\n"
                         "  prefix: $HOME/Games/gog/anno-1503/prefix\n");
                  GogCopy(h, "Games/gog/anno-1503");
                  NoGameWithZ(h, "Games/gog/anno-1503/prefix");
                },
                {{Launcher::Lutris, "Games/gog/anno-1503/prefix", "Z:$HOME\\Games\\gog\\anno-1503",
                  true}}},
        HomeRow{"XdgFoldersMoved",
                [](Home& h) {
                  h.File("xdg/config/lutris/games/a.yml", "game:\n  prefix: $HOME/p/lutris\n");
                  h.File(".config/lutris/games/old.yml", "game:\n  prefix: $HOME/p/old\n");
                  h.Game("p/lutris");
                  h.Game("p/old");
                  h.Game("xdg/data/bottles/bottles/anno");
                  h.Game("xdg/data/wineprefixes/anno");
                },
                {{Launcher::Lutris, "p/lutris"},
                 {Launcher::Bottles, "xdg/data/bottles/bottles/anno"},
                 {Launcher::Winetricks, "xdg/data/wineprefixes/anno"}},
                "xdg/config",
                "xdg/data"},
        HomeRow{"BottlesCustomFolderAndABottleKeptElsewhere",
                [](Home& h) {
                  h.File(".local/share/bottles/data.yml",
                         "custom_bottles_path: $HOME/Bottles\nstartup_view: page_list\n");
                  h.Game("Bottles/Anno");
                  h.File("Bottles/Outside/placeholder.yml",
                         "Path: $HOME/Elsewhere/anno-bottle/bottle.yml\n");
                  h.Game("Elsewhere/anno-bottle");
                  h.File(".var/app/com.usebottles.bottles/data/bottles/data.yml",
                         "custom_bottles_path: /run/user/1000/doc/gone\n");
                  h.Game(".var/app/com.usebottles.bottles/data/bottles/bottles/Flat");
                },
                {{Launcher::Bottles, "Bottles/Anno"},
                 {Launcher::Bottles, "Elsewhere/anno-bottle"},
                 {Launcher::Bottles, ".var/app/com.usebottles.bottles/data/bottles/bottles/Flat"}}},
        HomeRow{"HeroicPerGamePrefixesAndMovedDefaultFolder",
                [](Home& h) {
                  h.File(".config/heroic/GamesConfig/abc.json",
                         R"({"abc": {"winePrefix": "$HOME/HeroicWine/abc",
                                     "wineVersion": {"type": "wine"}}, "version": "v0"})");
                  h.File(".config/heroic/GamesConfig/def.json",
                         R"({"def": {"winePrefix": "$HOME/HeroicProton/def",
                                     "wineVersion": {"type": "proton"}}})");
                  h.File(".config/heroic/GamesConfig/broken.json", "{\"broken\": ");
                  h.File(".var/app/com.heroicgameslauncher.hgl/config/heroic/config.json",
                         R"({"defaultSettings": {"defaultWinePrefix": "$HOME/HeroicPrefixes"},
                             "version": "v0"})");
                  h.Game("HeroicWine/abc");
                  h.Game("HeroicProton/def/pfx");
                  h.Game("HeroicPrefixes/Anno 1503");
                },
                {{Launcher::Heroic, "HeroicWine/abc"},
                 {Launcher::Heroic, "HeroicProton/def/pfx"},
                 {Launcher::Heroic, "HeroicPrefixes/Anno 1503"}}},
        HomeRow{"HeroicGogInstallWithACustomPrefix",
                [](Home& h) {
                  h.File(
                      ".var/app/com.heroicgameslauncher.hgl/config/heroic/gog_store/"
                      "installed.json",
                      R"({"installed": [
                           {"platform": "windows", "appName": "1207658924",
                            "install_path": "$HOME/Games/Heroic/Other"},
                           {"platform": "windows", "appName": "1438074791",
                            "install_path": "$HOME/Games/Heroic/Anno 1503", "is_dlc": false}]})");
                  h.File(
                      ".var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig/"
                      "1438074791.json",
                      R"({"1438074791": {"winePrefix": "$HOME/Prefixes/anno"}})");
                  h.File(
                      ".var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig/"
                      "1207658924.json",
                      R"({"1207658924": {"winePrefix": "$HOME/Prefixes/other"}})");
                  GogCopy(h, "Games/Heroic/Anno 1503");
                  h.Folder("Games/Heroic/Other");
                  NoGameWithZ(h, "Prefixes/anno");
                  NoGameWithZ(h, "Prefixes/other");
                },
                {{Launcher::Heroic, "Prefixes/anno", "Z:$HOME\\Games\\Heroic\\Anno 1503", true}}},
        HomeRow{"GogCopyInstalledInsideThePrefix",
                [](Home& h) {
                  h.NoGame(".wine");
                  GogCopy(h, ".wine/drive_c/GOG Games/Anno 1503");
                  h.NoGame("Games/no-info");
                  h.File("Games/no-info/drive_c/GOG Games/Anno 1503/1503.exe", "MZ");
                },
                {{Launcher::Wine, ".wine", "C:\\GOG Games\\Anno 1503", true}}},
        HomeRow{
            "SteamSnapAndTheFlatpaksOwnFolder",
            [](Home& h) {
              h.Game("snap/steam/common/.local/share/Steam/steamapps/compatdata/1/pfx");
              h.Game(
                  ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/"
                  "2/pfx");
            },
            {{Launcher::Steam, "snap/steam/common/.local/share/Steam/steamapps/compatdata/1/pfx"},
             {Launcher::Steam,
              ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/2/pfx"}}},
        HomeRow{"WinetricksPrefixes",
                [](Home& h) {
                  h.Game(".local/share/wineprefixes/anno1503");
                  h.NoGame(".local/share/wineprefixes/office");
                },
                {{Launcher::Winetricks, ".local/share/wineprefixes/anno1503"}}},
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
                  h.Game(".local/share/wineprefixes/a");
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
                 {Launcher::Winetricks, ".local/share/wineprefixes/a"},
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

// Launcher files of the largest size read, crafted so that every few bytes make a node: the
// search passes them over instead of building a quarter of a million nodes (seconds and some
// 150 MB each with yaml-cpp, tens of MB as JSON), and still reads the good file beside them.
// What they cost is measured by the benchmarks.
TEST(CraftedLauncherFiles, ArePassedOverAndTheGoodOneIsStillRead) {
  test::TempDir dir;
  Home home(dir);
  std::string list;
  while (list.size() + 4 < (1u << 20)) list += "- a\n";
  std::string flow = "[";
  while (flow.size() + 4 < (1u << 20)) flow += "[],";
  home.File(".config/lutris/games/a-list.yml", list);
  home.File(".config/lutris/games/b-flow.yml", flow + "]");
  home.File(".config/lutris/games/c-good.yml", "game:\n  prefix: $HOME/p/anno\n");
  home.Game("p/anno");
  home.File(".config/heroic/GamesConfig/1438074791.json", flow + "]");
  home.File(".config/heroic/gog_store/installed.json", flow + "]");

  const std::vector<GamePrefix> found = PrefixesWithGame(home.Root(), kGame);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Folder, home.Root() + "/p/anno");
}

}  // namespace
}  // namespace corvanta::wineprefix
