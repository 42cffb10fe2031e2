/*
 * Finds the game's folder in one prefix or in each candidate of a home. Both entry points go
 * through GameIn, which turns away folders that are no Wine prefix, asks the cache if there is
 * one, and otherwise lets ReadGameIn parse system.reg. GogIn is the fallback wherever the registry
 * yields no folder. Only the registry's part of an answer is cached, so a GOG copy is looked for
 * on disk in every search.
 */
#include "wineprefix/GameInPrefix.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/posix/WineEnvironment.h"
#include "platform/posix/WinePaths.h"
#include "platform/posix/WineRegistry.h"
#include "setup/modRegSubs.h"
#include "wineprefix/Folders.h"
#include "wineprefix/PrefixCache.h"

namespace corvanta::wineprefix {
namespace {

using platform::RegRoot;
using platform::posix::WantedKey;
using platform::posix::WineEnvironment;
using platform::posix::WineRegistry;
using platform::posix::WineRegistryFile;

std::int64_t ModifiedSeconds(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtim.tv_sec) : 0;
}

// A prefix's environment, for a game folder kept as an expandable text. user.reg, which holds
// the user's variables, is read only when a text is expanded: few prefixes keep the folder so,
// and the search reads nothing else of that file.
class PrefixEnvironment final : public platform::IEnvironmentExpander {
 public:
  PrefixEnvironment(const std::string& prefix, const WineRegistryFile& machine)
      : Prefix_(prefix), Machine_(machine) {}

  std::string Expand(const std::string& text) override {
    // The hive is parsed on the first call and kept for later ones.
    if (!Registry_) {
      const std::vector<WantedKey> keys = WineEnvironment::KeysRead(RegRoot::CurrentUser);
      std::string buffer;
      Registry_ = std::make_unique<WineRegistry>(
          Machine_, platform::posix::ReadWineHive(Join(Prefix_, "user.reg"), &keys, buffer));
    }
    return WineEnvironment(*Registry_).Expand(text);
  }

 private:
  // Held by reference: the prefix path and the parsed machine hive must outlive this object, as
  // they do in ReadGameIn.
  const std::string& Prefix_;
  const WineRegistryFile& Machine_;
  std::unique_ptr<WineRegistry> Registry_;
};

// Folder is a Linux path. Record must not be empty, because GameIn tells a GOG find from a
// registry find by it.
struct GogCopy {
  std::string Folder;
  std::string Record;
};

// The GOG copy installed by its own installer into the prefix's usual places.
std::optional<GogCopy> GogCopyInDriveC(const std::string& prefix) {
  const std::string info = std::string("goggame-") + kGogGameId + ".info";
  for (const char* games : {"drive_c/GOG Games", "drive_c/Program Files (x86)/GOG Galaxy/Games",
                            "drive_c/Program Files/GOG Galaxy/Games"}) {
    const std::string parent = Join(prefix, games);
    // The first match wins, by place and then by name; a place that does not exist lists no names
    // and is passed over.
    for (const auto& name : ListFolder(parent)) {
      const std::string folder = Join(parent, name);
      if (StatIs(Join(folder, info), S_IFREG)) return GogCopy{folder, Join(folder, info)};
    }
  }
  return std::nullopt;
}

std::optional<GamePrefix> GogIn(const PrefixCandidate& candidate, std::int64_t lastChange) {
  std::optional<GogCopy> copy;
  // A launcher's record can outlive the copy it names, so its folder has to exist still; otherwise
  // drive_c is searched.
  if (!candidate.GogFolder.empty() && StatIs(candidate.GogFolder, S_IFDIR)) {
    copy = GogCopy{candidate.GogFolder, candidate.GogRecord};
  } else {
    copy = GogCopyInDriveC(candidate.Folder);
  }
  if (!copy) return std::nullopt;
  std::string folder = platform::posix::NativeToDrivePath(copy->Folder, candidate.Folder);
  if (folder.empty()) folder = copy->Folder;
  return GamePrefix{candidate.Folder, candidate.From, std::move(folder), lastChange,
                    std::move(copy->Record)};
}

std::optional<GamePrefix> ReadGameIn(const PrefixCandidate& candidate, const GameKey& game,
                                     std::string& buffer);

// `buffer` holds each system.reg while it is read: one for every candidate of a search, as
// they are megabytes each.
std::optional<GamePrefix> GameIn(const PrefixCandidate& candidate, const GameKey& game,
                                 std::string& buffer, PrefixCache* cache) {
  if (!IsWinePrefix(candidate.Folder)) return std::nullopt;
  // Taken before the hive is read: if Wine writes the registry meanwhile, the answer is filed
  // under the older stamp and does not pass for the new state. Without a stamp the cache is
  // neither asked nor filled.
  const std::optional<RegistryStamp> stamp = cache ? StampOf(candidate.Folder) : std::nullopt;
  if (stamp) {
    if (const auto answer = cache->Find(candidate.Folder, *stamp)) {
      // The stamps count nanoseconds, LastChange seconds: 1700000000500000000 becomes 1700000000.
      const std::int64_t lastChange =
          std::max(stamp->SystemModified, stamp->UserModified) / 1000000000;
      // A cached no speaks for the registry alone; a GOG copy can come or go without changing
      // either .reg file.
      if (!answer->HoldsGame) return GogIn(candidate, lastChange);
      return GamePrefix{candidate.Folder, candidate.From, answer->GameFolder, lastChange, {}};
    }
  }
  std::optional<GamePrefix> found = ReadGameIn(candidate, game, buffer);
  if (stamp) {
    // A GOG find is stored as not holding the game, with an empty folder, so that the next search
    // comes back to GogIn.
    const bool holds = found && found->GogRecord.empty();
    cache->Put(candidate.Folder, *stamp, {holds, holds ? found->GameFolder : std::string()});
  }
  return found;
}

std::optional<GamePrefix> ReadGameIn(const PrefixCandidate& candidate, const GameKey& game,
                                     std::string& buffer) {
  std::vector<WantedKey> keys =
      WineRegistry::KeysOpened(RegRoot::LocalMachine, game.Key, {game.Value});
  // The machine's environment keys come from the same parse, since expanding a folder text needs
  // them too.
  for (WantedKey& key : WineEnvironment::KeysRead(RegRoot::LocalMachine)) {
    keys.push_back(std::move(key));
  }
  const std::string systemReg = Join(candidate.Folder, "system.reg");
  const WineRegistryFile machine = platform::posix::ReadWineHive(systemReg, &keys, buffer);

  // The user hive stays empty here because the game's value is looked up below HKEY_LOCAL_MACHINE
  // only.
  WineRegistry registry(machine, {});
  PrefixEnvironment environment(candidate.Folder, machine);
  std::string folder;
  // Reports are dropped: a value that cannot be read just leads on to the GOG copy.
  const setup::ReportError quiet = [](const std::string&) {};
  const std::int64_t lastChange =
      std::max(ModifiedSeconds(systemReg), ModifiedSeconds(Join(candidate.Folder, "user.reg")));
  if (!setup::ReadFolderValue(registry, environment, RegRoot::LocalMachine, game.Key, game.Value,
                              folder, quiet)) {
    return GogIn(candidate, lastChange);
  }
  // A registry text ends at its first NUL, as the game and the window read it.
  folder.resize(std::min(folder.find('\0'), folder.size()));
  // A text that begins with a NUL has been cut to length 0 and counts as no folder.
  if (folder.empty()) return GogIn(candidate, lastChange);
  return GamePrefix{candidate.Folder, candidate.From, std::move(folder), lastChange, {}};
}

}  // namespace

// Works without a cache, so the registry is read afresh on each call.
std::optional<GamePrefix> GameInPrefix(const PrefixCandidate& candidate, const GameKey& game) {
  std::string buffer;
  return GameIn(candidate, game, buffer, nullptr);
}

std::vector<GamePrefix> PrefixesWithGame(const HomePlaces& home, const GameKey& game) {
  std::vector<GamePrefix> found;
  std::string buffer;
  std::optional<PrefixCache> cache;
  if (!home.CacheHome.empty()) {
    cache.emplace(Join(home.CacheHome, "Corvanta/prefixes.cache"), game.Key + "\\" + game.Value);
  }
  for (const auto& candidate : CandidatePrefixes(home)) {
    if (auto prefix = GameIn(candidate, game, buffer, cache ? &*cache : nullptr)) {
      found.push_back(std::move(*prefix));
    }
  }
  if (cache) cache->Save();
  return found;
}

}  // namespace corvanta::wineprefix
