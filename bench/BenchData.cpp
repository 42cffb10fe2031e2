#include "BenchData.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvanta::bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLayoutVersion = "corvanta bench data 2";
constexpr std::string_view kTag = "LIMITS";

// splitmix64: fast, deterministic filler so every run measures the same bytes.
struct Random {
  std::uint64_t State;
  std::uint64_t Next() {
    std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::string_view text) {
  std::memcpy(bytes.data() + at, text.data(), text.size());
}

// Random bytes (every value equally likely, so the tag's first letter is met every 256 bytes
// on average), a zeroed 1024-byte header holding the display name, and one record at `tagAt`.
std::vector<std::uint8_t> SaveGame(std::uint64_t size, const std::string& name, std::uint64_t tagAt,
                                   std::int16_t ships, std::int16_t soldiers, std::uint64_t seed) {
  std::vector<std::uint8_t> bytes(size);
  Random random{seed};
  for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    const std::uint64_t word = random.Next();
    std::memcpy(bytes.data() + i, &word, 8);
  }
  std::memset(bytes.data(), 0, 1024);
  Put(bytes, 16, std::string("ALIASNAME") + "\x01\x02\x03\x04\x05\x06\x07" + name);
  bytes[16 + 16 + name.size()] = 0;
  // Break any tag that chance put into the filler: the record must be the first one.
  for (void* hit = memmem(bytes.data(), bytes.size(), kTag.data(), kTag.size()); hit != nullptr;
       hit = memmem(bytes.data(), bytes.size(), kTag.data(), kTag.size())) {
    *static_cast<std::uint8_t*>(hit) = 'l';
  }
  Put(bytes, tagAt, kTag);
  for (std::size_t i = 0; i < 10; ++i) bytes[tagAt + 6 + i] = static_cast<std::uint8_t>(i);
  const auto put16 = [&](std::size_t at, std::int16_t value) {
    const auto raw = static_cast<std::uint16_t>(value);
    bytes[at] = static_cast<std::uint8_t>(raw & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(raw >> 8);
  };
  put16(tagAt + 16, ships);
  put16(tagAt + 18, soldiers);
  return bytes;
}

bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

std::string ProgramPath(const fs::path& native) {
  return native.string();
}

std::vector<std::uint8_t> BigSaveGame() {
  return SaveGame(kBigSize, "Big Game", kBigTagAt, kBigShips, kBigSoldiers, 1);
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
  data.GameFolder = ProgramPath(root) + "\\Game";
  data.ProfileFolder = data.GameFolder + "\\SaveGame\\" + kProfileName + "\\";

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
  if (!WriteFile(data.SaveTargetNative, BigSaveGame()) || !WriteFile(profile / "user.dat", {})) {
    error = "cannot write the 64 MiB savegames below " + root.string();
    return false;
  }
  Random names{7};
  for (int i = 0; i < kProfileSaveGames; ++i) {
    std::string name = "Game ";
    for (int c = 0; c < 8; ++c) name += static_cast<char>('A' + names.Next() % 26);
    const std::uint64_t tagAt = 2048 + names.Next() % (kProfileFileSize - 4096);
    char file[32];
    std::snprintf(file, sizeof file, "s%04d.sav", i);
    if (!WriteFile(profile / file, SaveGame(kProfileFileSize, name, tagAt, 10, 20,
                                            100 + static_cast<unsigned>(i)))) {
      error = "cannot write " + (profile / file).string();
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
  // The save target too is freshly written, so the save figures do not depend on its history.
  for (const fs::path& file :
       {data.BigSaveNative[kWritten], data.BigSaveNative[kReadBack], data.SaveTargetNative}) {
    if (!WriteFile(file, big)) {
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
