// The files the benchmarks work on, made once below a data folder and reused while their
// layout version matches: a 64 MiB savegame with its record in the last MiB (and a copy that
// the save benchmarks write to), and a profile of 1025 savegames of 1 MiB each.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace corvanta::bench {

inline constexpr std::uint64_t kBigSize = 64ull << 20;
inline constexpr std::uint64_t kBigTagAt = kBigSize - (512u << 10);  // inside the last MiB
inline constexpr int kProfileSaveGames = 1025;
inline constexpr std::uint64_t kProfileFileSize = 1u << 20;
inline constexpr const char* kProfileName = "Bench";
inline constexpr std::int16_t kBigShips = 100;
inline constexpr std::int16_t kBigSoldiers = 200;

struct BenchData {
  // Program paths (the native folder followed by "\name" parts, as the POSIX backend reads
  // them) and the same files as native paths for the reference measurements.
  std::string BigSave;
  std::filesystem::path BigSaveNative;
  std::string SaveTarget;  // a copy of BigSave that the save benchmarks change
  std::filesystem::path SaveTargetNative;
  std::string GameFolder;     // installation folder; its SaveGame\Bench is the profile
  std::string ProfileFolder;  // ends in a backslash
  std::filesystem::path ProfileNative;
};

// Makes (or finds) the files below `root`; false with a reason when they cannot be made.
bool PrepareBenchData(const std::filesystem::path& root, BenchData& data, std::string& error);

}  // namespace corvanta::bench
