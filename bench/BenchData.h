// The files the benchmarks work on, made once below a data folder and reused while their
// layout version matches: a 64 MiB savegame with its record in the last MiB (and a copy that
// the save benchmarks write to), a 64 MiB and a 1 MiB savegame with their records in the first
// MiB, a sparse 3 GiB savegame with its record at the end, a profile of 1025 savegames of 1 MiB
// each, and a profile of 100,000 small savegames.
//
// How fast a file reads can depend on how the page cache holds it: a file just written sits
// in large folios, one read back from disk mostly in 4 KiB pages. So the 64 MiB savegame is
// measured in both states, as two files put into them at every start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace corvanta::bench {

inline constexpr std::uint64_t kBigSize = 64ull << 20;
inline constexpr std::uint64_t kBigTagAt = kBigSize - (512u << 10);  // inside the last MiB
inline constexpr std::uint64_t kEarlyTagAt = 512u << 10;             // inside the first MiB
inline constexpr std::uint64_t kSmallSize = 1ull << 20;
inline constexpr std::uint64_t kHugeSize = 3ull << 30;
inline constexpr std::uint64_t kHugeTagAt = kHugeSize - (512u << 10);
inline constexpr int kProfileSaveGames = 1025;
inline constexpr std::uint64_t kProfileFileSize = 1u << 20;
inline constexpr const char* kProfileName = "Bench";
inline constexpr int kCrowdSaveGames = 100000;
inline constexpr const char* kCrowdName = "Crowd";
inline constexpr std::int16_t kBigShips = 100;
inline constexpr std::int16_t kBigSoldiers = 200;

enum CacheState { kWritten = 0, kReadBack = 1 };

struct BenchData {
  // Program paths (the native folder followed by "\name" parts, as the POSIX backend reads
  // them) and the same files as native paths for the reference measurements, by CacheState.
  std::string BigSave[2];
  std::filesystem::path BigSaveNative[2];
  std::string SaveTarget;  // a copy of BigSave that the save benchmarks change
  std::filesystem::path SaveTargetNative;
  // The record in the first MiB: of a 64 MiB and of a 1 MiB savegame.
  std::string EarlyBig;
  std::string EarlySmall;
  std::string HugeSparse;     // 3 GiB, all but its header and record a hole
  std::string GameFolder;     // installation folder; its SaveGame\Bench is the profile
  std::string ProfileFolder;  // ends in a backslash
  std::filesystem::path ProfileNative;
  std::string CrowdFolder;  // the 100,000-savegame profile; ends in a backslash
};

// Makes (or finds) the files below `root`; false with a reason when they cannot be made.
bool PrepareBenchData(const std::filesystem::path& root, BenchData& data, std::string& error);

// Puts the two 64 MiB savegames into their cache states: the first written anew, the second
// dropped from the page cache and read back once with read(). The save target is written anew.
bool PrepareCacheStates(const BenchData& data, std::string& error);

// How much of a file one mapping of it shows through 2 MiB page-table entries (smaps'
// FilePmdMapped over its size), or a negative value when that cannot be told.
double LargeFolioShare(const std::filesystem::path& file);

}  // namespace corvanta::bench
