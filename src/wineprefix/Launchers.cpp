/*
 * Gathers Wine prefixes by walking fixed places below a home folder. Each folder found goes
 * through Candidates::Offer, which keeps it when it looks like a prefix and was not kept before
 * under another path. Lutris and Steam need a step ahead of that: their YAML and VDF lists are
 * read, and the paths in them completed by Resolve. The first offer of a folder settles its
 * launcher, so the order of calls in CandidatePrefixes decides both the order and the labels of
 * the result.
 */
#include "wineprefix/Launchers.h"

#include <sys/stat.h>

#include <yaml-cpp/yaml.h>

#include <exception>
#include <optional>
#include <set>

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

// The kind of each level is tested before the next key is looked up, as yaml-cpp throws on a
// lookup in a scalar. An empty prefix is handed on as it is, and Resolve turns it into none.
std::optional<std::string> LutrisPrefix(const std::string& yaml) {
  try {
    const YAML::Node root = YAML::Load(yaml);
    if (!root.IsMap()) return std::nullopt;
    const YAML::Node game = root["game"];
    if (!game.IsMap()) return std::nullopt;
    const YAML::Node prefix = game["prefix"];
    if (!prefix.IsScalar()) return std::nullopt;
    return prefix.Scalar();
  } catch (const std::exception&) {  // a broken file is one game less, nothing more
    return std::nullopt;
  }
}

class Candidates {
 public:
  void Offer(const std::string& folder, Launcher from) {
    if (!IsWinePrefix(folder)) return;
    // The resolved path only serves to recognise a repeat; the list keeps the path as offered.
    // With ~/.wine and ~/Games/old both linking to /data/w, the first is kept as Wine and the
    // second dropped.
    const auto real = Canonical(folder);
    if (!real || !Seen_.insert(*real).second) return;
    Found.push_back({folder, from});
  }
  void OfferEach(const std::string& parent, Launcher from) {
    for (const auto& name : ListFolder(parent)) Offer(Join(parent, name), from);
  }

  std::vector<PrefixCandidate> Found;

 private:
  std::set<std::string> Seen_;
};

void OfferLutris(Candidates& found, const std::string& home) {
  for (const char* lists : {".config/lutris/games", ".local/share/lutris/games"}) {
    const std::string folder = Join(home, lists);
    for (const auto& name : ListFolder(folder)) {
      if (!name.ends_with(".yml") && !name.ends_with(".yaml")) continue;
      const auto text = ReadList(Join(folder, name));
      if (!text) continue;
      const auto prefix = LutrisPrefix(*text);
      if (!prefix) continue;
      if (const auto resolved = Resolve(*prefix, home, home)) {
        found.Offer(*resolved, Launcher::Lutris);
      }
    }
  }
  // Comes after the YAML files, so a prefix in ~/Games that a game's file names keeps the place
  // that file gave it.
  found.OfferEach(Join(home, "Games"), Launcher::Lutris);
}

void OfferSteam(Candidates& found, const std::string& home) {
  const std::string roots[] = {Join(home, ".steam/steam"), Join(home, ".local/share/Steam"),
                               Join(home, ".var/app/com.valvesoftware.Steam/data/Steam")};
  std::vector<std::string> libraries;
  std::set<std::string> seen;
  // Several roots can be links to one folder, and a list can name a root again. Comparing resolved
  // paths keeps each compatdata folder from being searched twice.
  auto addLibrary = [&](const std::string& library) {
    const auto real = Canonical(library);
    if (real && StatIs(*real, S_IFDIR) && seen.insert(*real).second) libraries.push_back(library);
  };
  // The roots go in before any list is read, so their prefixes come ahead of those in further
  // libraries.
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

}  // namespace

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
  }
  return "Wine";
}

bool IsWinePrefix(const std::string& folder) {
  return StatIs(Join(folder, "system.reg"), S_IFREG) && StatIs(Join(folder, "dosdevices"), S_IFDIR);
}

std::vector<PrefixCandidate> CandidatePrefixes(const std::string& home) {
  Candidates found;
  found.Offer(Join(home, ".wine"), Launcher::Wine);
  OfferLutris(found, home);
  OfferSteam(found, home);
  found.OfferEach(Join(home, ".local/share/bottles/bottles"), Launcher::Bottles);
  found.OfferEach(Join(home, ".var/app/com.usebottles.bottles/data/bottles/bottles"),
                  Launcher::Bottles);
  found.OfferEach(Join(home, "Games/Heroic/Prefixes"), Launcher::Heroic);
  // The line before offers the folder "default" itself, which counts only if it is a prefix; this
  // one looks at the folders inside it.
  found.OfferEach(Join(home, "Games/Heroic/Prefixes/default"), Launcher::Heroic);
  found.OfferEach(Join(home, ".PlayOnLinux/wineprefix"), Launcher::PlayOnLinux);
  found.OfferEach(Join(home, ".cxoffice"), Launcher::CrossOver);
  // A member of a local object is not moved on return by itself; without std::move the whole list
  // would be copied.
  return std::move(found.Found);
}

}  // namespace corvanta::wineprefix
