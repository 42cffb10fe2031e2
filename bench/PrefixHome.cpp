#include "PrefixHome.h"

#include <cstdio>
#include <fstream>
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
  {
    std::ifstream in(stamp);
    std::string version;
    if (std::getline(in, version) && version == kLayoutVersion) return true;
  }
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
    fs::create_directories(prefix / "dosdevices", ec);
    fs::create_directories(prefix / "drive_c", ec);
    if (ec || !WriteText(prefix / "system.reg", withGame ? game : plain) ||
        !WriteText(prefix / "user.reg", user)) {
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
  {
    std::ifstream in(stamp);
    std::string version;
    if (std::getline(in, version) && version == kProtonLayout) return true;
  }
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
    fs::create_directories(prefix / "dosdevices", ec);
    fs::create_directories(prefix / "drive_c", ec);
    if (ec || !WriteText(prefix / "system.reg", i == kProtonPrefixes * 2 / 3 ? game : plain) ||
        !WriteText(prefix / "user.reg", user)) {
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

}  // namespace corvanta::bench
