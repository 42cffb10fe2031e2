#include "platform/posix/WinePrefixes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>
#include <functional>
#include <set>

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

// A regular file's whole text, when it is one and not larger than `limit`. Opened without
// blocking, so a FIFO or device under a listed name cannot stall the search.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= limit) {
    text.emplace(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t have = 0;
    while (have < text->size()) {
      const ssize_t n = read(fd, text->data() + have, text->size() - have);
      if (n <= 0) break;
      have += static_cast<std::size_t>(n);
    }
    text->resize(have);  // a file that shrank while it was read gives what was there
  }
  close(fd);
  return text;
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
      const auto text = ReadSmallFile(Join(folder, name), kListFileLimit);
      if (!text) continue;
      const auto prefix = LutrisPrefix(*text);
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
    const auto vdf = ReadSmallFile(Join(root, "steamapps/libraryfolders.vdf"), kListFileLimit);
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

bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Whether the line that starts at `at` is a key line ("[...]", maybe indented).
bool IsKeyLine(std::string_view text, std::size_t at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at < text.size() && text[at] == '[';
}

// Start of the first key line at or after the line that starts at `from`; the end when none.
std::size_t NextKeyLine(std::string_view text, std::size_t from) {
  while (from < text.size()) {
    if (IsKeyLine(text, from)) return from;
    const std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) return text.size();
    from = end + 1;
  }
  return text.size();
}

// What the registry reader needs to answer for the keys whose line names `component`: the
// file's header (everything before its first key) and those keys' sections; empty when no key
// line names it. Wine writes letters and digits in key names as they are, so a name made of
// those is found by a plain search; reading the whole file instead costs tens of milliseconds
// per prefix, most of a search through dozens of them.
std::string KeySections(std::string_view text, std::string_view component) {
  const std::size_t firstKey = NextKeyLine(text, 0);
  std::string sections(text.substr(0, firstKey));
  const std::size_t headerSize = sections.size();
  const auto equal = [](char a, char b) { return LowerAscii(a) == LowerAscii(b); };
  const auto hash = [](char c) { return std::hash<char>()(LowerAscii(c)); };
  const std::boyer_moore_horspool_searcher search(component.begin(), component.end(), hash, equal);
  std::size_t from = firstKey;
  while (from < text.size()) {
    const auto hit =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), search);
    if (hit == text.end()) break;
    const auto at = static_cast<std::size_t>(hit - text.begin());
    const std::size_t newline = text.rfind('\n', at);
    const std::size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
    if (lineStart < from || !IsKeyLine(text, lineStart)) {
      from = at + 1;
      continue;
    }
    const std::size_t lineEnd = text.find('\n', at);
    const std::size_t end =
        lineEnd == std::string_view::npos ? text.size() : NextKeyLine(text, lineEnd + 1);
    sections.append(text.substr(lineStart, end - lineStart));
    from = end;
  }
  if (sections.size() == headerSize) return {};
  return sections;
}

// The registry text that holds whatever the file says of `key`: only its sections when the
// key's last name can be searched for as it is, else the whole file.
std::string TextForKey(std::string text, const std::string& key) {
  const std::string_view component = std::string_view(key).substr(key.rfind('\\') + 1);
  if (component.empty() || !std::all_of(component.begin(), component.end(), [](char c) {
        return IsAsciiLetterOrDigit(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
               c == ' ' || c == '.';
      })) {
    return text;
  }
  return KeySections(text, component);
}

std::int64_t ModifiedSeconds(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtim.tv_sec) : 0;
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
  if (!IsWinePrefix(candidate.Folder)) return std::nullopt;
  const std::string systemReg = Join(candidate.Folder, "system.reg");
  auto text = ReadSmallFile(systemReg, kRegistryLimit);
  if (!text) return std::nullopt;
  const std::string sections = TextForKey(std::move(*text), game.Key);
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

std::vector<GamePrefix> PrefixesWithGame(const std::string& home, const GameKey& game) {
  std::vector<GamePrefix> found;
  for (const auto& candidate : CandidatePrefixes(home)) {
    if (auto prefix = GameInPrefix(candidate, game)) found.push_back(std::move(*prefix));
  }
  return found;
}

}  // namespace corvanta::platform::posix
