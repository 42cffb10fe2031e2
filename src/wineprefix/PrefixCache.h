// What the prefix search learned about each registry it read — whether it holds the game, and
// the game's folder — kept in a small file between starts, so that the next search reads only
// the registries that changed. The file is the program's own; a lost, garbled or foreign one
// (made for another game key, or by another format) counts as empty and is written anew.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace corvanta::wineprefix {

// A prefix's registry files as they stand: size and modification time of system.reg and
// user.reg (whose variables may expand the game's folder). Any change of either is a change.
struct RegistryStamp {
  std::int64_t SystemSize = -1;
  std::int64_t SystemModified = 0;  // nanoseconds since 1970
  std::int64_t UserSize = -1;
  std::int64_t UserModified = 0;
  bool operator==(const RegistryStamp&) const = default;
};

// The stamp of the registry files of the prefix in `folder`; none when system.reg cannot be
// looked at.
std::optional<RegistryStamp> StampOf(const std::string& folder);

struct CachedAnswer {
  bool HoldsGame = false;
  std::string GameFolder;  // when it does
};

class PrefixCache {
 public:
  // Reads the cache file `file` made for the game key `game` (its key and value in one text).
  PrefixCache(std::string file, std::string game);

  // The answer kept for the prefix in `folder` when its registry is unchanged since.
  std::optional<CachedAnswer> Find(const std::string& folder, const RegistryStamp& stamp);
  // Keeps the answer just read from the prefix's registry.
  void Put(const std::string& folder, const RegistryStamp& stamp, const CachedAnswer& answer);

  // Writes the answers found or put since it was read, and only those: a prefix gone is
  // forgotten. Replaces the file in one step; writes nothing when nothing changed, and gives up
  // silently when the folder cannot be made or written.
  void Save();

 private:
  struct Entry {
    RegistryStamp Stamp;
    CachedAnswer Answer;
  };

  std::string File_;
  std::string Game_;
  std::map<std::string, Entry> Read_;  // as the file had them
  std::map<std::string, Entry> Used_;  // found or put in this search
  bool Changed_ = false;
};

}  // namespace corvanta::wineprefix
