#include "PrefixHome.h"

#include <cstdio>
#include <fstream>
#include <string_view>
#include <system_error>

#include "support/WineRegFile.h"

namespace corvanta::bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLayoutVersion = "corvanta prefix home 2";
// A fresh 64-bit prefix's system.reg holds about 9300 keys in 1.7 MB.
constexpr int kFillerKeys = 9300;

// Keys in Wine's form, sorted as Wine writes them; the game's key, where present, comes
// after Software\Microsoft and before Software\Wow6432Node\Microsoft, as in a real file.
std::string SystemReg(bool withGame, int fillerKeys = kFillerKeys) {
  test::WineRegFile file(test::WineRegFile::Hive::Machine);
  char key[128];
  for (int i = 0; i < fillerKeys; ++i) {
    std::snprintf(key, sizeof key, "Software\\Classes\\CLSID\\{%08X-0000-0000-C000-%012d}", i, i);
    const std::string number = std::to_string(i);
    file.Key(key)
        .Text("", "Filler object " + number)
        .Text("ThreadingModel", "Both")
        .ExpandableText("InprocServer32", "%SystemRoot%\\system32\\f" + number + ".dll");
    if (withGame && i == fillerKeys * 9 / 10) {
      file.Key("Software\\Wow6432Node\\Max-Design\\ANNO1503")
          .Text("GAMEPATH", "C:\\Games\\ANNO 1503")
          .Text("LANGUAGE", "Deutsch")
          .Text("VERSION", "1.04");
    }
  }
  return file.Contents();
}

bool WriteText(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return out.good();
}

// A prefix as Wine lays it out, as far as the search looks: its two registry files and the
// folders that make it a prefix.
bool WritePrefix(const fs::path& prefix, const std::string& system, const std::string& user) {
  std::error_code ec;
  fs::create_directories(prefix / "dosdevices", ec);
  fs::create_directories(prefix / "drive_c", ec);
  return !ec && WriteText(prefix / "system.reg", system) && WriteText(prefix / "user.reg", user);
}

// Whether the files below a folder were made by this layout version, as its stamp says.
bool MadeBy(const fs::path& stamp, std::string_view layout) {
  std::ifstream in(stamp);
  std::string version;
  return std::getline(in, version) && version == layout;
}

// Where the 50 prefixes lie below the home, with the launchers' lists that name some of them.
std::vector<std::string> PrefixPlaces() {
  std::vector<std::string> places = {".wine"};
  for (int i = 0; i < 4; ++i) places.push_back("Games/lutris-" + std::to_string(i));
  for (int i = 0; i < 4; ++i) places.push_back("Wine/yaml-" + std::to_string(i));
  for (int i = 0; i < 14; ++i) {
    places.push_back(".local/share/Steam/steamapps/compatdata/" + std::to_string(1000 + i) +
                     "/pfx");
  }
  for (int i = 0; i < 13; ++i) {
    places.push_back("SteamLibrary/steamapps/compatdata/" + std::to_string(2000 + i) + "/pfx");
  }
  for (int i = 0; i < 6; ++i)
    places.push_back(".local/share/bottles/bottles/b" + std::to_string(i));
  for (int i = 0; i < 4; ++i) {
    places.push_back("Games/Heroic/Prefixes/default/h" + std::to_string(i));
  }
  for (int i = 0; i < 2; ++i) places.push_back(".PlayOnLinux/wineprefix/p" + std::to_string(i));
  for (int i = 0; i < 2; ++i) places.push_back(".cxoffice/c" + std::to_string(i));
  return places;
}

}  // namespace

bool PreparePrefixHome(const fs::path& root, PrefixHome& home, std::string& error) {
  std::error_code ec;
  const fs::path folder = fs::absolute(root / "prefix-home", ec);  // the lists name it whole
  home.Home = folder.string();
  home.Prefixes.clear();
  const std::vector<std::string> places = PrefixPlaces();
  for (const auto& place : places) home.Prefixes.push_back(folder / place);
  if (home.Prefixes.size() != static_cast<std::size_t>(kHomePrefixes)) {
    error = "the synthetic home does not hold 50 prefixes";
    return false;
  }

  const fs::path stamp = folder / "layout";
  if (MadeBy(stamp, kLayoutVersion)) return true;
  fs::remove_all(folder, ec);
  const std::string plain = SystemReg(false);
  const std::string game = SystemReg(true);
  const std::string user = test::WineRegFile(test::WineRegFile::Hive::User)
                               .Key("Software\\Wine")
                               .Text("Version", "win10")
                               .Contents();
  for (std::size_t i = 0; i < home.Prefixes.size(); ++i) {
    const fs::path& prefix = home.Prefixes[i];
    // The game in one Steam prefix and one Bottles bottle, late in the order of the search.
    const bool withGame =
        places[i].find("compatdata/2005") != std::string::npos || places[i].ends_with("bottles/b3");
    if (!WritePrefix(prefix, withGame ? game : plain, user)) {
      error = "cannot make the prefix " + prefix.string();
      return false;
    }
  }
  bool written = true;
  for (int i = 0; i < 4; ++i) {
    written &= WriteText(folder / (".config/lutris/games/yaml-" + std::to_string(i) + ".yml"),
                         "game:\n  exe: drive_c/game.exe\n  prefix: " +
                             (folder / ("Wine/yaml-" + std::to_string(i))).string() +
                             "\nwine:\n  version: lutris-7.2\n");
  }
  written &= WriteText(folder / ".local/share/Steam/steamapps/libraryfolders.vdf",
                       "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + home.Home +
                           "/.local/share/Steam\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" +
                           home.Home + "/SteamLibrary\"\n\t}\n}\n");
  if (!written || !WriteText(stamp, std::string(kLayoutVersion) + "\n")) {
    error = "cannot write the launchers' lists below " + folder.string();
    return false;
  }
  return true;
}

bool PrepareProtonHome(const fs::path& root, ProtonHome& home, std::string& error) {
  constexpr const char* kProtonLayout = "corvanta proton home 1";
  std::error_code ec;
  const fs::path folder = fs::absolute(root / "proton-home", ec);
  home.Home = (folder / "home").string();
  home.EmptyHome = (folder / "empty").string();
  fs::create_directories(home.EmptyHome, ec);
  const fs::path stamp = folder / "layout";
  if (MadeBy(stamp, kProtonLayout)) return true;
  fs::remove_all(folder / "home", ec);
  // Filler keys in proportion: a fresh prefix's 9300 keys make 1.7 MB.
  const int fillerKeys =
      static_cast<int>(static_cast<double>(kFillerKeys) * kProtonRegistryBytes / 1.7e6);
  const std::string plain = SystemReg(false, fillerKeys);
  const std::string game = SystemReg(true, fillerKeys);
  const std::string user = test::WineRegFile(test::WineRegFile::Hive::User)
                               .Key("Software\\Wine")
                               .Text("Version", "win10")
                               .Contents();
  for (int i = 0; i < kProtonPrefixes; ++i) {
    const fs::path prefix = folder / "home/.local/share/Steam/steamapps/compatdata" /
                            std::to_string(100000 + i) / "pfx";
    if (!WritePrefix(prefix, i == kProtonPrefixes * 2 / 3 ? game : plain, user)) {
      error = "cannot make the prefix " + prefix.string();
      return false;
    }
  }
  fs::create_directories(home.EmptyHome, ec);
  if (!WriteText(stamp, std::string(kProtonLayout) + "\n")) {
    error = "cannot write below " + folder.string();
    return false;
  }
  return true;
}

bool PrepareHeavyFiles(const fs::path& root, HeavyFiles& files, std::string& error) {
  constexpr const char* kHeavyLayout = "corvanta heavy files 3";
  std::error_code ec;
  const fs::path folder = fs::absolute(root / "heavy", ec);
  files.LargePrefix = (folder / "large").string();
  files.CraftedPrefix = (folder / "crafted").string();
  files.LauncherHome = (folder / "launchers").string();
  const fs::path lutris = folder / "launchers/.config/lutris/games";
  const fs::path heroic = folder / "launchers/.config/heroic";
  files.LauncherFiles = {lutris / "a-list.yml", lutris / "b-flow.yml", lutris / "c-good.yml",
                         heroic / "GamesConfig/1438074791.json",
                         heroic / "gog_store/installed.json"};
  const fs::path stamp = folder / "layout";
  if (MadeBy(stamp, kHeavyLayout)) return true;
  fs::remove_all(folder, ec);
  const std::string user = test::WineRegFile(test::WineRegFile::Hive::User)
                               .Key("Software\\Max-Design\\ANNO1503")
                               .Text("AKTPLAYER", "Spieler")
                               .Contents();
  // As many keys of the fresh prefix's kind as make the size: estimated from a fresh prefix's,
  // then mended once, as the keys' numbers grow longer.
  int largeKeys = static_cast<int>(static_cast<double>(kFillerKeys) * kLargeRegistryBytes /
                                   static_cast<double>(SystemReg(false).size()));
  std::string large = SystemReg(true, largeKeys);
  largeKeys = static_cast<int>(static_cast<double>(largeKeys) * kLargeRegistryBytes /
                               static_cast<double>(large.size()));
  large = SystemReg(true, largeKeys);
  test::WineRegFile crafted(test::WineRegFile::Hive::Machine);
  for (int i = 0; crafted.Contents().size() < kCraftedRegistryBytes; ++i) {
    crafted.Key("Software\\Wow6432Node\\Max-Design\\ANNO1503");
    for (int k = 0; k < 4; ++k) crafted.Text("v" + std::to_string(i * 4 + k), "x");
  }
  crafted.Key("Software\\Wow6432Node\\Max-Design\\ANNO1503").Text("GAMEPATH", "C:\\Games");
  bool written = WritePrefix(folder / "large", large, user) &&
                 WritePrefix(folder / "crafted", crafted.Contents(), user);
  std::string list;
  while (list.size() + 4 < (1u << 20)) list += "- a\n";
  std::string flow = "[";
  while (flow.size() + 4 < (1u << 20)) flow += "[],";
  flow += "]";
  const fs::path game = folder / "launchers/p/anno";
  written &= WritePrefix(game, SystemReg(true), user) && WriteText(files.LauncherFiles[0], list) &&
             WriteText(files.LauncherFiles[1], flow) &&
             WriteText(files.LauncherFiles[2], "game:\n  prefix: " + game.string() + "\n") &&
             WriteText(files.LauncherFiles[3], flow) && WriteText(files.LauncherFiles[4], flow);
  if (ec || !written || !WriteText(stamp, std::string(kHeavyLayout) + "\n")) {
    error = "cannot make the heavy files below " + folder.string();
    return false;
  }
  return true;
}

}  // namespace corvanta::bench
