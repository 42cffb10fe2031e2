#include "wineprefix/Launchers.h"

#include <sys/stat.h>

#include <yaml-cpp/yaml.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/posix/RegularFile.h"
#include "wineprefix/Folders.h"
#include "wineprefix/Vdf.h"

namespace corvanta::wineprefix {
namespace {

// A launcher's list is a few KiB; anything much larger is not one.
constexpr std::size_t kListFileLimit = 1u << 20;

// A launcher's list, when it is a regular file of a list's size: a FIFO or device under a
// listed name cannot stall the search.
std::optional<std::string> ReadList(const std::string& path) {
  return platform::posix::ReadRegularFile(path, kListFileLimit);
}

// A path from a launcher's file: "~" stands for the home folder, and a relative path is taken
// from `base`.
std::optional<std::string> Resolve(const std::string& path, const std::string& home,
                                   const std::string& base) {
  if (path.empty()) return std::nullopt;
  if (path == "~") return home;
  if (path.starts_with("~/")) return Join(home, path.substr(2));
  if (path.front() == '/') return path;
  // A path such as "~name/x" ends up here too, as only "~" alone or "~/" means the home folder:
  // with the base "/home/a" it becomes "/home/a/~name/x".
  return Join(base, path);
}

std::string Parent(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string GogInfoFile() {
  return std::string("goggame-") + kGogGameId + ".info";
}

bool HoldsGogCopy(const std::string& folder) {
  return !folder.empty() && StatIs(Join(folder, GogInfoFile()), S_IFREG);
}

// A launcher's YAML file has tens of entries. yaml-cpp spends some hundred bytes and a
// microsecond or more per node, so a crafted list of a MiB (a quarter of a million nodes) would
// cost seconds and 150 MB: a file with more places for a node than this is none of theirs.
constexpr std::size_t kYamlNodeLimit = 4096;

// Heroic's JSON files hold some tens of values per game; a crafted MiB of empty lists would
// cost tens of MB as JSON values.
constexpr std::size_t kJsonNodeLimit = 16384;

// Whether the text has at most `limit` of the characters that can begin a node.
bool FewNodes(const std::string& text, std::string_view starts, std::size_t limit) {
  std::size_t places = 0;
  for (const char c : text) {
    if (starts.find(c) != std::string_view::npos && ++places > limit) return false;
  }
  return true;
}

std::optional<YAML::Node> LoadYaml(const std::string& path) {
  const auto text = ReadList(path);
  if (!text || !FewNodes(*text, "\n,[{-:", kYamlNodeLimit)) return std::nullopt;
  try {
    YAML::Node root = YAML::Load(*text);
    if (!root.IsMap()) return std::nullopt;
    return root;
  } catch (const std::exception&) {  // a broken file is one entry less, nothing more
    return std::nullopt;
  }
}

// The node at `key` of a map node; an undefined node when there is none. yaml-cpp throws for
// a lookup in a missing node, which here only means the entry is not there.
YAML::Node YamlChild(const YAML::Node& map, const char* key) {
  try {
    if (map.IsDefined() && map.IsMap()) {
      const YAML::Node& constMap = map;
      return constMap[key];
    }
  } catch (const std::exception&) {
  }
  return YAML::Node(YAML::NodeType::Undefined);
}

// A text at `key` of a map node, when it is one.
std::optional<std::string> YamlText(const YAML::Node& map, const char* key) {
  const YAML::Node value = YamlChild(map, key);
  if (!value.IsDefined() || !value.IsScalar()) return std::nullopt;
  return value.Scalar();
}

nlohmann::json LoadJson(const std::string& path) {
  const auto text = ReadList(path);
  if (!text || !FewNodes(*text, ",[{:", kJsonNodeLimit)) return nlohmann::json();
  return nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
}

std::optional<std::string> JsonText(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// Lutris' own rule for a game whose YAML names no prefix: the first folder above the
// executable that is a prefix (drive_c and user.reg), or that holds one named "prefix" or
// "pfx".
std::optional<std::string> LutrisPrefixOfExe(const std::string& exe) {
  const auto isPrefix = [](const std::string& folder) {
    return StatIs(Join(folder, "drive_c"), S_IFDIR) && StatIs(Join(folder, "user.reg"), S_IFREG);
  };
  for (std::string folder = Parent(exe); !folder.empty() && folder != "/";
       folder = Parent(folder)) {
    if (isPrefix(folder)) return folder;
    for (const char* inner : {"prefix", "pfx"}) {
      if (isPrefix(Join(folder, inner))) return Join(folder, inner);
    }
  }
  return std::nullopt;
}

class Candidates {
 public:
  void Offer(const std::string& folder, Launcher from, const std::string& gogFolder = {},
             const std::string& gogRecord = {}) {
    if (!IsWinePrefix(folder)) return;
    // The folder itself, however reached: one stat instead of resolving each link on the way,
    // which for a home of many deep prefixes costs more than the rest of a cached search.
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) return;
    const auto [at, added] = Seen_.emplace(std::pair{st.st_dev, st.st_ino}, Found.size());
    if (added) {
      Found.push_back({folder, from, gogFolder, gogRecord});
    } else if (!gogFolder.empty() && Found[at->second].GogFolder.empty()) {
      Found[at->second].GogFolder = gogFolder;
      Found[at->second].GogRecord = gogRecord;
    }
  }
  void OfferEach(const std::string& parent, Launcher from) {
    for (const auto& name : ListFolder(parent)) Offer(Join(parent, name), from);
  }

  std::vector<PrefixCandidate> Found;

 private:
  std::map<std::pair<dev_t, ino_t>, std::size_t> Seen_;
};

void OfferLutris(Candidates& found, const HomePlaces& places) {
  const std::string& home = places.Folder;
  const std::string flatpak = Join(home, ".var/app/net.lutris.Lutris");
  const std::string folders[] = {Join(places.ConfigHome, "lutris"), Join(places.DataHome, "lutris"),
                                 Join(flatpak, "config/lutris"), Join(flatpak, "data/lutris")};
  std::vector<std::string> gameFolders{Join(home, "Games")};
  for (const auto& lutris : folders) {
    const std::string games = Join(lutris, "games");
    for (const auto& name : ListFolder(games)) {
      if (!name.ends_with(".yml") && !name.ends_with(".yaml")) continue;
      const std::string record = Join(games, name);
      const auto root = LoadYaml(record);
      if (!root) continue;
      const YAML::Node game = YamlChild(*root, "game");
      std::optional<std::string> exe;
      if (const auto text = YamlText(game, "exe")) exe = Resolve(*text, home, home);
      std::optional<std::string> prefix;
      if (const auto text = YamlText(game, "prefix")) {
        prefix = Resolve(*text, home, home);
      } else if (exe) {
        prefix = LutrisPrefixOfExe(*exe);
      }
      if (!prefix) continue;
      const std::string gameFolder = exe ? Parent(*exe) : std::string();
      if (HoldsGogCopy(gameFolder)) {
        found.Offer(*prefix, Launcher::Lutris, gameFolder, record);
      } else {
        found.Offer(*prefix, Launcher::Lutris);
      }
    }
    if (const auto system = LoadYaml(Join(lutris, "system.yml"))) {
      if (const auto path = YamlText(YamlChild(*system, "system"), "game_path")) {
        if (const auto resolved = Resolve(*path, home, home)) gameFolders.push_back(*resolved);
      }
    }
  }
  for (const auto& folder : gameFolders) found.OfferEach(folder, Launcher::Lutris);
}

void OfferSteam(Candidates& found, const std::string& home) {
  const std::string roots[] = {Join(home, ".steam/steam"), Join(home, ".local/share/Steam"),
                               Join(home, "snap/steam/common/.local/share/Steam"),
                               Join(home, ".var/app/com.valvesoftware.Steam/.local/share/Steam"),
                               Join(home, ".var/app/com.valvesoftware.Steam/data/Steam")};
  std::vector<std::string> libraries;
  std::set<std::string> seen;
  auto addLibrary = [&](const std::string& library) {
    const auto real = Canonical(library);
    if (real && StatIs(*real, S_IFDIR) && seen.insert(*real).second) libraries.push_back(library);
  };
  for (const auto& root : roots) addLibrary(root);
  for (const auto& root : roots) {
    const auto vdf = ReadList(Join(root, "steamapps/libraryfolders.vdf"));
    if (!vdf) continue;
    for (const auto& listed : SteamLibraryFolders(*vdf)) {
      if (const auto resolved = Resolve(listed, home, root)) addLibrary(*resolved);
    }
  }
  for (const auto& library : libraries) {
    const std::string compatdata = Join(library, "steamapps/compatdata");
    for (const auto& app : ListFolder(compatdata)) {
      found.Offer(Join(Join(compatdata, app), "pfx"), Launcher::Steam);
    }
  }
}

void OfferBottles(Candidates& found, const HomePlaces& places) {
  const std::string& home = places.Folder;
  for (const std::string& data : {Join(places.DataHome, "bottles"),
                                  Join(home, ".var/app/com.usebottles.bottles/data/bottles")}) {
    std::vector<std::string> folders{Join(data, "bottles")};
    if (const auto settings = LoadYaml(Join(data, "data.yml"))) {
      if (const auto custom = YamlText(*settings, "custom_bottles_path")) {
        if (const auto resolved = Resolve(*custom, home, home)) {
          folders.insert(folders.begin(), *resolved);
        }
      }
    }
    for (const auto& folder : folders) {
      for (const auto& name : ListFolder(folder)) {
        const std::string bottle = Join(folder, name);
        found.Offer(bottle, Launcher::Bottles);
        // A bottle made in a folder of the player's choice leaves only a placeholder here,
        // naming that bottle's bottle.yml.
        const auto placeholder = LoadYaml(Join(bottle, "placeholder.yml"));
        if (!placeholder) continue;
        const auto path = YamlText(*placeholder, "Path");
        if (!path) continue;
        if (const auto resolved = Resolve(*path, home, home)) {
          found.Offer(resolved->ends_with(".yml") ? Parent(*resolved) : *resolved,
                      Launcher::Bottles);
        }
      }
    }
  }
}

// A Heroic prefix as its settings name it: the prefix itself for Wine, the folder whose pfx
// is the prefix for Proton.
void OfferHeroicPrefix(Candidates& found, const std::string& folder,
                       const std::string& gogFolder = {}, const std::string& gogRecord = {}) {
  found.Offer(folder, Launcher::Heroic, gogFolder, gogRecord);
  found.Offer(Join(folder, "pfx"), Launcher::Heroic, gogFolder, gogRecord);
}

void OfferHeroic(Candidates& found, const HomePlaces& places) {
  const std::string& home = places.Folder;
  std::vector<std::string> defaultFolders;
  for (const std::string& heroic :
       {Join(places.ConfigHome, "heroic"),
        Join(home, ".var/app/com.heroicgameslauncher.hgl/config/heroic")}) {
    const std::string gamesConfig = Join(heroic, "GamesConfig");
    const auto prefixOf = [&](const std::string& appName) -> std::optional<std::string> {
      const nlohmann::json settings = LoadJson(Join(gamesConfig, appName + ".json"));
      if (!settings.is_object() || !settings.contains(appName)) return std::nullopt;
      const auto prefix = JsonText(settings.at(appName), "winePrefix");
      return prefix ? Resolve(*prefix, home, home) : std::nullopt;
    };
    const nlohmann::json installed = LoadJson(Join(heroic, "gog_store/installed.json"));
    if (installed.is_object() && installed.contains("installed") &&
        installed.at("installed").is_array()) {
      for (const auto& game : installed.at("installed")) {
        if (JsonText(game, "appName") != kGogGameId) continue;
        const auto folder = JsonText(game, "install_path");
        const auto prefix = prefixOf(kGogGameId);
        if (folder && prefix) {
          OfferHeroicPrefix(found, *prefix, *folder, Join(heroic, "gog_store/installed.json"));
        }
      }
    }
    for (const auto& name : ListFolder(gamesConfig)) {
      if (!name.ends_with(".json")) continue;
      if (const auto prefix = prefixOf(name.substr(0, name.size() - 5))) {
        OfferHeroicPrefix(found, *prefix);
      }
    }
    const nlohmann::json config = LoadJson(Join(heroic, "config.json"));
    const auto defaults =
        config.is_object() ? config.value("defaultSettings", nlohmann::json()) : nlohmann::json();
    if (const auto folder = JsonText(defaults, "defaultWinePrefix")) {
      if (const auto resolved = Resolve(*folder, home, home)) defaultFolders.push_back(*resolved);
    }
    if (const auto prefix = JsonText(defaults, "winePrefix")) {
      if (const auto resolved = Resolve(*prefix, home, home)) OfferHeroicPrefix(found, *resolved);
    }
  }
  for (const auto& folder : defaultFolders) {
    for (const auto& name : ListFolder(folder)) OfferHeroicPrefix(found, Join(folder, name));
  }
  found.OfferEach(Join(home, "Games/Heroic/Prefixes"), Launcher::Heroic);
  found.OfferEach(Join(home, "Games/Heroic/Prefixes/default"), Launcher::Heroic);
}

}  // namespace

HomePlaces::HomePlaces(std::string home)
    : Folder(std::move(home)),
      ConfigHome(Join(Folder, ".config")),
      DataHome(Join(Folder, ".local/share")) {}

HomePlaces PlacesFromEnvironment(const std::string& home) {
  HomePlaces places(home);
  places.CacheHome = Join(home, ".cache");
  for (auto [name, place] : {std::pair{"XDG_CONFIG_HOME", &places.ConfigHome},
                             std::pair{"XDG_DATA_HOME", &places.DataHome},
                             std::pair{"XDG_CACHE_HOME", &places.CacheHome}}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] == '/') *place = value;
  }
  return places;
}

std::string_view LauncherName(Launcher launcher) {
  switch (launcher) {
    case Launcher::Wine:
      return "Wine";
    case Launcher::Lutris:
      return "Lutris";
    case Launcher::Steam:
      return "Steam Proton";
    case Launcher::Bottles:
      return "Bottles";
    case Launcher::Heroic:
      return "Heroic";
    case Launcher::PlayOnLinux:
      return "PlayOnLinux";
    case Launcher::CrossOver:
      return "CrossOver";
    case Launcher::Winetricks:
      return "winetricks";
  }
  return "Wine";
}

bool IsWinePrefix(const std::string& folder) {
  return StatIs(Join(folder, "system.reg"), S_IFREG) && StatIs(Join(folder, "dosdevices"), S_IFDIR);
}

std::vector<PrefixCandidate> CandidatePrefixes(const HomePlaces& places) {
  const std::string& home = places.Folder;
  Candidates found;
  found.Offer(Join(home, ".wine"), Launcher::Wine);
  OfferLutris(found, places);
  OfferSteam(found, home);
  OfferBottles(found, places);
  OfferHeroic(found, places);
  found.OfferEach(Join(places.DataHome, "wineprefixes"), Launcher::Winetricks);
  found.OfferEach(Join(home, ".PlayOnLinux/wineprefix"), Launcher::PlayOnLinux);
  found.OfferEach(Join(home, ".cxoffice"), Launcher::CrossOver);
  return std::move(found.Found);
}

}  // namespace corvanta::wineprefix
