#include "BenchData.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "support/SaveGameBytes.h"

namespace corvanta::bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLayoutVersion = "corvanta bench data 5";

bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

std::string ProgramPath(const fs::path& native) {
  return native.string();
}

// Random filler (every byte value equally likely, so the tag's first letter is met every 256
// bytes on average) from a fixed seed, so every run measures the same bytes.
std::vector<std::uint8_t> BigSaveGame(std::uint64_t size = kBigSize,
                                      std::uint64_t tagAt = kBigTagAt) {
  return test::SaveGameBytes({.Name = "Big Game",
                              .Ships = kBigShips,
                              .Soldiers = kBigSoldiers,
                              .Size = size,
                              .TagAt = tagAt,
                              .RandomFiller = 1});
}

// The header of a savegame, a hole up to the record near the end, the record, a hole again.
bool WriteSparseSaveGame(const fs::path& path) {
  const auto header = test::SaveGameBytes({.Name = "Huge Game", .Size = 1024, .TagAt = {}});
  const auto withRecord = BigSaveGame(2048, 1024);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::size_t record = 6 + 14;
  const bool ok =
      ftruncate(fd, static_cast<off_t>(kHugeSize)) == 0 &&
      pwrite(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size()) &&
      pwrite(fd, withRecord.data() + 1024, record, static_cast<off_t>(kHugeTagAt)) ==
          static_cast<ssize_t>(record);
  return close(fd) == 0 && ok;
}

}  // namespace

bool PrepareBenchData(const fs::path& root, BenchData& data, std::string& error) {
  const fs::path profile = root / "Game" / "SaveGame" / kProfileName;
  data.BigSaveNative[kWritten] = root / "big.sav";
  data.BigSaveNative[kReadBack] = root / "big-read-back.sav";
  data.SaveTargetNative = root / "save.sav";
  data.ProfileNative = profile;
  data.BigSave[kWritten] = ProgramPath(root) + "\\big.sav";
  data.BigSave[kReadBack] = ProgramPath(root) + "\\big-read-back.sav";
  data.SaveTarget = ProgramPath(root) + "\\save.sav";
  data.EarlyBig = ProgramPath(root) + "\\early-big.sav";
  data.EarlySmall = ProgramPath(root) + "\\early-small.sav";
  data.HugeSparse = ProgramPath(root) + "\\huge-sparse.sav";
  data.GameFolder = ProgramPath(root) + "\\Game";
  data.ProfileFolder = data.GameFolder + "\\SaveGame\\" + kProfileName + "\\";
  data.CrowdFolder = data.GameFolder + "\\SaveGame\\" + kCrowdName + "\\";

  const fs::path stamp = root / "layout";
  {
    std::ifstream in(stamp);
    std::string version;
    if (std::getline(in, version) && version == kLayoutVersion) return true;
  }

  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(profile, ec);
  if (ec) {
    error = "cannot create " + profile.string() + ": " + ec.message();
    return false;
  }
  if (!WriteFile(profile / "user.dat", {}) || !WriteSparseSaveGame(root / "huge-sparse.sav")) {
    error = "cannot write the profile or the sparse savegame below " + root.string();
    return false;
  }
  std::mt19937_64 names(7);  // fixed seed: the same names and records on every machine
  for (int i = 0; i < kProfileSaveGames; ++i) {
    std::string name = "Game ";
    for (int c = 0; c < 8; ++c) name += static_cast<char>('A' + names() % 26);
    const std::uint64_t tagAt = 2048 + names() % (kProfileFileSize - 4096);
    char file[32];
    std::snprintf(file, sizeof file, "s%04d.sav", i);
    const auto bytes = test::SaveGameBytes({.Name = name,
                                            .Ships = 10,
                                            .Soldiers = 20,
                                            .Size = kProfileFileSize,
                                            .TagAt = tagAt,
                                            .RandomFiller = 100 + static_cast<unsigned>(i)});
    if (!WriteFile(profile / file, bytes)) {
      error = "cannot write " + (profile / file).string();
      return false;
    }
  }
  // The crowd: as many savegames as a folder may hold, each just long enough for its header.
  const fs::path crowd = root / "Game" / "SaveGame" / kCrowdName;
  fs::create_directories(crowd, ec);
  for (int i = 0; i < kCrowdSaveGames; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "c%06d.sav", i);
    const auto bytes = test::SaveGameBytes(
        {.Name = "Crowd " + std::to_string(i), .Size = 1100, .TagAt = std::nullopt});
    if (!WriteFile(crowd / file, bytes)) {
      error = "cannot write " + (crowd / file).string();
      return false;
    }
  }
  std::ofstream out(stamp);
  out << kLayoutVersion << "\n";
  if (!out.good()) {
    error = "cannot write " + stamp.string();
    return false;
  }
  return true;
}

bool PrepareCacheStates(const BenchData& data, std::string& error) {
  const auto big = BigSaveGame();
  // The save target too is freshly written, so the save figures do not depend on its history,
  // and the two savegames with an early record, so that both are in the same state.
  const fs::path root = data.BigSaveNative[kWritten].parent_path();
  const std::pair<fs::path, std::vector<std::uint8_t>> files[] = {
      {data.BigSaveNative[kWritten], big},
      {data.BigSaveNative[kReadBack], big},
      {data.SaveTargetNative, big},
      {root / "early-big.sav", BigSaveGame(kBigSize, kEarlyTagAt)},
      {root / "early-small.sav", BigSaveGame(kSmallSize, kEarlyTagAt)}};
  for (const auto& [file, bytes] : files) {
    if (!WriteFile(file, bytes)) {
      error = "cannot write " + file.string();
      return false;
    }
  }
  const int fd = open(data.BigSaveNative[kReadBack].c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + data.BigSaveNative[kReadBack].string();
    return false;
  }
  // Written pages must reach the disk before the cache lets go of them.
  fdatasync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  std::vector<char> chunk(1u << 20);
  while (read(fd, chunk.data(), chunk.size()) > 0) {
  }
  close(fd);
  return true;
}

double LargeFolioShare(const fs::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  fstat(fd, &st);
  const auto size = static_cast<std::size_t>(st.st_size);
  void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return -1;
  volatile std::uint8_t sink = 0;
  for (std::size_t i = 0; i < size; i += 4096)
    sink = sink + static_cast<const std::uint8_t*>(map)[i];
  // The mapping's block in smaps starts with its address range.
  char start[32];
  std::snprintf(start, sizeof start, "%lx-", reinterpret_cast<unsigned long>(map));
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  double share = -1;
  while (std::getline(smaps, line)) {
    if (line.find('-') != std::string::npos && line.find(' ') != std::string::npos &&
        std::isxdigit(static_cast<unsigned char>(line[0])) && line.find(':') > line.find(' ')) {
      inside = line.rfind(start, 0) == 0;
    } else if (inside && line.rfind("FilePmdMapped:", 0) == 0) {
      share = std::stod(line.substr(14)) * 1024 / static_cast<double>(size);
      break;
    }
  }
  munmap(map, size);
  return share;
}

}  // namespace corvanta::bench
