// A home folder as a player with many games keeps it: 50 Wine prefixes spread over the places
// of every launcher (Steam with a second library), each with a system.reg of the size Wine
// leaves in a fresh prefix, two of them holding the game. Made once below the data folder and
// reused while its layout version matches.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvanta::bench {

inline constexpr int kHomePrefixes = 50;
inline constexpr int kHomePrefixesWithGame = 2;

struct PrefixHome {
  std::string Home;
  std::vector<std::filesystem::path> Prefixes;  // every candidate, for the floor
};

// Makes (or finds) the home below `root`; false with a reason when it cannot be made.
bool PreparePrefixHome(const std::filesystem::path& root, PrefixHome& home, std::string& error);

// A home of many Steam Proton prefixes with large registries, one of them holding the game, and
// an empty home beside it: what the search's cache must make cheap at the second start.
inline constexpr int kProtonPrefixes = 150;
inline constexpr std::size_t kProtonRegistryBytes = 5u << 20;

struct ProtonHome {
  std::string Home;
  std::string EmptyHome;
};

bool PrepareProtonHome(const std::filesystem::path& root, ProtonHome& home, std::string& error);

// Files at the sizes a long-used or a crafted machine holds: a prefix whose system.reg is
// 250 MiB as Wine writes it, the game's key late in it (Large); one of 64 MiB that names the
// game's key over and over, each time with new values (Crafted); and a home whose launcher
// files are 1 MiB lists of empty nodes beside one good file naming the prefix with the game
// (LauncherHome).
inline constexpr std::size_t kLargeRegistryBytes = 250u << 20;
inline constexpr std::size_t kCraftedRegistryBytes = 64u << 20;

struct HeavyFiles {
  std::string LargePrefix;
  std::string CraftedPrefix;
  std::string LauncherHome;
  std::vector<std::filesystem::path> LauncherFiles;  // the crafted ones and the good one
};

bool PrepareHeavyFiles(const std::filesystem::path& root, HeavyFiles& files, std::string& error);

}  // namespace corvanta::bench
