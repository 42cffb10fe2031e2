#include "platform/posix/WinePrefixes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <set>

#include "platform/posix/RegularFile.h"
#include "platform/posix/Vdf.h"
#include "platform/posix/WineRegistry.h"
#include "setup/modRegSubs.h"

namespace corvanta::platform::posix {
namespace {

// A launcher's list is a few KiB; anything much larger is not one.
constexpr std::size_t kListFileLimit = 1u << 20;
// A long-used prefix's system.reg runs to a few MiB.
constexpr std::size_t kRegistryLimit = 64u << 20;

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool StatIs(const std::string& path, mode_t type) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

// A regular file's whole text, when it is one and not larger than `limit`, read into `buffer`,
// which serves many files without an allocation for each. A FIFO or device under a listed name
// cannot stall the search.
std::optional<std::string_view> ReadSmallFile(const std::string& path, std::size_t limit,
                                              std::string& buffer) {
  if (!ReadRegularFile(path, limit, buffer)) return std::nullopt;
  return std::string_view(buffer);
}

// The names in a folder, in name order; none when it cannot be listed.
std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The path with every link resolved; none for a missing path or a loop of links.
std::optional<std::string> Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  return std::string(resolved);
}

// A path from a launcher's file: "~" stands for the home folder, and a relative path is taken
// from `base`.
std::optional<std::string> Resolve(const std::string& path, const std::string& home,
                                   const std::string& base) {
  if (path.empty()) return std::nullopt;
  if (path == "~") return home;
  if (path.starts_with("~/")) return Join(home, path.substr(2));
  if (path.front() == '/') return path;
  return Join(base, path);
}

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
      std::string buffer;
      const auto text = ReadSmallFile(Join(folder, name), kListFileLimit, buffer);
      if (!text) continue;
      const auto prefix = LutrisPrefix(std::string(*text));
      if (!prefix) continue;
      if (const auto resolved = Resolve(*prefix, home, home)) {
        found.Offer(*resolved, Launcher::Lutris);
      }
    }
  }
  found.OfferEach(Join(home, "Games"), Launcher::Lutris);
}

void OfferSteam(Candidates& found, const std::string& home) {
  const std::string roots[] = {Join(home, ".steam/steam"), Join(home, ".local/share/Steam"),
                               Join(home, ".var/app/com.valvesoftware.Steam/data/Steam")};
  std::vector<std::string> libraries;
  std::set<std::string> seen;
  auto addLibrary = [&](const std::string& library) {
    const auto real = Canonical(library);
    if (real && StatIs(*real, S_IFDIR) && seen.insert(*real).second) libraries.push_back(library);
  };
  for (const auto& root : roots) addLibrary(root);
  for (const auto& root : roots) {
    std::string buffer;
    const auto vdf =
        ReadSmallFile(Join(root, "steamapps/libraryfolders.vdf"), kListFileLimit, buffer);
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

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Whether Wine writes the name in a registry file as it is: printable ASCII other than the
// backslash and the brackets, which it escapes.
bool WrittenAsItIs(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return c >= ' ' && c <= '~' && c != '\\' && c != '[' && c != ']';
  });
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The next key line ("[...]" at the start of a line, maybe after blanks) at or after `from`:
// where its line starts and where its bracket stands. False when there is none.
bool NextKeyLine(std::string_view text, std::size_t from, std::size_t& lineStart,
                 std::size_t& open) {
  while (from < text.size()) {
    const void* bracket = std::memchr(text.data() + from, '[', text.size() - from);
    if (bracket == nullptr) return false;
    open = static_cast<std::size_t>(static_cast<const char*>(bracket) - text.data());
    lineStart = open;
    while (lineStart > 0 && IsBlank(text[lineStart - 1])) --lineStart;
    if (lineStart == 0 || text[lineStart - 1] == '\n') return true;
    from = open + 1;  // a bracket inside a line
  }
  return false;
}

// Where the key path whose bracket stands at `open` ends: its first "]" that is not escaped;
// npos when there is none.
std::size_t PathEnd(std::string_view text, std::size_t open) {
  for (std::size_t from = open + 1; from < text.size();) {
    const void* bracket = std::memchr(text.data() + from, ']', text.size() - from);
    if (bracket == nullptr) return std::string_view::npos;
    const auto close = static_cast<std::size_t>(static_cast<const char*>(bracket) - text.data());
    std::size_t escapes = 0;
    while (close - escapes > open + 1 && text[close - escapes - 1] == '\\') ++escapes;
    if (escapes % 2 == 0) return close;
    from = close + 1;
  }
  return std::string_view::npos;
}

// Whether the last part of the key path between `open` and `close` is `name`: parts are
// separated by an escaped backslash.
bool LastPartIs(std::string_view text, std::size_t open, std::size_t close, std::string_view name) {
  if (close - open - 1 < name.size()) return false;
  const std::size_t part = close - name.size();
  const bool whole =
      part == open + 1 || (part >= open + 3 && text[part - 1] == '\\' && text[part - 2] == '\\');
  return whole && EqualsIgnoringAsciiCase(text.substr(part, name.size()), name);
}

// The file's header (everything before its first key) and the sections of the keys whose path
// ends in `name`: all the registry reader needs to answer for such a key, at a small part of the
// cost of reading every key of a prefix. (A key that the file holds only as the parent of
// another is left out with that other one.) Empty when no key ends so.
std::string KeySections(std::string_view text, std::string_view name) {
  std::size_t lineStart = 0;
  std::size_t open = 0;
  if (!NextKeyLine(text, 0, lineStart, open)) return {};
  std::string sections(text.substr(0, lineStart));
  bool found = false;
  std::size_t section = std::string_view::npos;  // start of the section being kept
  for (;;) {
    if (section != std::string_view::npos) {
      sections.append(text.substr(section, lineStart - section));
      section = std::string_view::npos;
    }
    const std::size_t close = PathEnd(text, open);
    if (close == std::string_view::npos) break;
    if (LastPartIs(text, open, close, name)) {
      section = lineStart;
      found = true;
    }
    if (!NextKeyLine(text, close + 1, lineStart, open)) break;
  }
  if (section != std::string_view::npos) sections.append(text.substr(section));
  return found ? sections : std::string();
}

// The registry text that holds whatever the file says of `key`: the sections of the keys named
// like its last part when Wine writes that name as it is, else the whole file.
std::string TextForKey(std::string_view text, const std::string& key) {
  const std::string_view name = std::string_view(key).substr(key.rfind('\\') + 1);
  return WrittenAsItIs(name) ? KeySections(text, name) : std::string(text);
}

std::int64_t ModifiedSeconds(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtim.tv_sec) : 0;
}

std::optional<GamePrefix> GameIn(const PrefixCandidate& candidate, const GameKey& game,
                                 std::string& buffer) {
  if (!IsWinePrefix(candidate.Folder)) return std::nullopt;
  const std::string systemReg = Join(candidate.Folder, "system.reg");
  const auto text = ReadSmallFile(systemReg, kRegistryLimit, buffer);
  if (!text) return std::nullopt;
  const std::string sections = TextForKey(*text, game.Key);
  if (sections.empty()) return std::nullopt;

  WineRegistry registry(ParseWineRegistry(sections), {});
  std::string value;
  const setup::ReportError quiet = [](const std::string&) {};
  if (!setup::ReadRegValue(registry, RegRoot::LocalMachine, game.Key, game.Value,
                           setup::kRequestText, value, quiet) ||
      value.empty()) {
    return std::nullopt;
  }
  return GamePrefix{
      candidate.Folder, candidate.From, std::move(value),
      std::max(ModifiedSeconds(systemReg), ModifiedSeconds(Join(candidate.Folder, "user.reg")))};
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
  found.OfferEach(Join(home, "Games/Heroic/Prefixes/default"), Launcher::Heroic);
  found.OfferEach(Join(home, ".PlayOnLinux/wineprefix"), Launcher::PlayOnLinux);
  found.OfferEach(Join(home, ".cxoffice"), Launcher::CrossOver);
  return std::move(found.Found);
}

std::optional<GamePrefix> GameInPrefix(const PrefixCandidate& candidate, const GameKey& game) {
  std::string buffer;
  return GameIn(candidate, game, buffer);
}

std::vector<GamePrefix> PrefixesWithGame(const std::string& home, const GameKey& game) {
  std::vector<GamePrefix> found;
  std::string buffer;  // one for every registry file: they are megabytes each
  for (const auto& candidate : CandidatePrefixes(home)) {
    if (auto prefix = GameIn(candidate, game, buffer)) found.push_back(std::move(*prefix));
  }
  return found;
}

}  // namespace corvanta::platform::posix
