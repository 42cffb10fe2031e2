/*
 * Keeps the answers of the prefix search between starts, as lines of text under a header naming
 * format and game. Loading fills one map from the file, and a second map gathers what this search
 * looked up successfully or stored. Callers take a folder's stamp first, ask for the kept answer
 * with it, and store a new one under that stamp when there was none. Saving writes the second map
 * alone, which is how folders no longer searched drop out.
 */
#include "wineprefix/PrefixCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <utility>

#include "platform/posix/RegularFile.h"
#include "wineprefix/Folders.h"

namespace corvanta::wineprefix {
namespace {

// Thousands of prefixes fit in well under this; a larger file is no cache of ours.
constexpr std::size_t kCacheFileLimit = 4u << 20;
constexpr const char* kFormat = "corvanta-prefix-cache 1";

// Whole seconds and the rest in one number: 2 s and 5 ns give 2000000005.
std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Texts go into lines with a tab between fields: one holding either cannot be kept.
bool Storable(const std::string& text) {
  return text.find_first_of("\t\n\r") == std::string::npos;
}

std::string Header(const std::string& game) {
  return std::string(kFormat) + "\t" + game;
}

}  // namespace

std::optional<RegistryStamp> StampOf(const std::string& folder) {
  struct stat system {};
  if (stat(Join(folder, "system.reg").c_str(), &system) != 0 || !S_ISREG(system.st_mode)) {
    return std::nullopt;
  }
  // The user.reg fields keep their defaults, size -1, when that file is missing, so its later
  // appearance, even as an empty file of size 0, makes a different stamp.
  RegistryStamp stamp{static_cast<std::int64_t>(system.st_size), Nanoseconds(system.st_mtim)};
  struct stat user {};
  if (stat(Join(folder, "user.reg").c_str(), &user) == 0) {
    stamp.UserSize = static_cast<std::int64_t>(user.st_size);
    stamp.UserModified = Nanoseconds(user.st_mtim);
  }
  return stamp;
}

PrefixCache::PrefixCache(std::string file, std::string game)
    : File_(std::move(file)), Game_(std::move(game)) {
  const auto text = platform::posix::ReadRegularFile(File_, kCacheFileLimit);
  if (!text) return;
  std::istringstream lines(*text);
  std::string line;
  if (!std::getline(lines, line) || line != Header(Game_)) {
    Changed_ = true;  // another format or another game: rewritten at the next save
    return;
  }
  std::map<std::string, Entry> entries;
  while (std::getline(lines, line)) {
    // "<numbers> <holds>\t<prefix folder>\t<game folder>"
    const auto tab = line.find('\t');
    const auto tab2 = tab == std::string::npos ? tab : line.find('\t', tab + 1);
    if (tab2 == std::string::npos) {
      Changed_ = true;  // garbled: nothing of it is trusted
      return;
    }
    Entry entry;
    int holds = -1;
    long long numbers[4];
    char end = 0;
    // The trailing %c is there to fail: five conversions mean the numbers end the field, while "1
    // 2 3 4 1x" gives six and is refused.
    if (std::sscanf(line.substr(0, tab).c_str(), "%lld %lld %lld %lld %d%c", &numbers[0],
                    &numbers[1], &numbers[2], &numbers[3], &holds, &end) != 5 ||
        (holds != 0 && holds != 1)) {
      Changed_ = true;
      return;
    }
    entry.Stamp = {numbers[0], numbers[1], numbers[2], numbers[3]};
    entry.Answer = {holds == 1, line.substr(tab2 + 1)};
    entries[line.substr(tab + 1, tab2 - tab - 1)] = std::move(entry);
  }
  // Taken over only once every line has parsed, so a bad line near the end leaves Read_ empty and
  // not half filled.
  Read_ = std::move(entries);
}

std::optional<CachedAnswer> PrefixCache::Find(const std::string& folder,
                                              const RegistryStamp& stamp) {
  const auto found = Read_.find(folder);
  if (found == Read_.end() || !(found->second.Stamp == stamp)) return std::nullopt;
  // Marks the entry as still wanted; without this, Save would drop an answer that was merely
  // looked up.
  Used_[folder] = found->second;
  return found->second.Answer;
}

void PrefixCache::Put(const std::string& folder, const RegistryStamp& stamp,
                      const CachedAnswer& answer) {
  if (!Storable(folder) || !Storable(answer.GameFolder)) return;
  Used_[folder] = {stamp, answer};
  Changed_ = true;
}

void PrefixCache::Save() {
  // Without a Put, Used_ holds nothing but entries copied from Read_, so equal sizes mean equal
  // contents. A smaller Used_ means some folder was not asked for or its stamp differed, and the
  // file is rewritten without it.
  if (!Changed_ && Used_.size() == Read_.size()) return;
  std::string text = Header(Game_) + "\n";
  for (const auto& [folder, entry] : Used_) {
    const RegistryStamp& s = entry.Stamp;
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "%lld %lld %lld %lld %d",
                  static_cast<long long>(s.SystemSize), static_cast<long long>(s.SystemModified),
                  static_cast<long long>(s.UserSize), static_cast<long long>(s.UserModified),
                  entry.Answer.HoldsGame ? 1 : 0);
    text += std::string(numbers) + "\t" + folder + "\t" + entry.Answer.GameFolder + "\n";
  }
  std::error_code error;
  const std::filesystem::path file(File_);
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return;
  // A file of our own beside it, renamed over the old one: a reader never sees half a cache.
  const std::string temporary = File_ + ".new" + std::to_string(getpid());
  FILE* out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr) return;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // fclose comes first so that the file is closed whatever fwrite said, and because buffered bytes
  // may fail to reach the disk only here. The rename runs only after both succeeded.
  if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), File_.c_str()) != 0) {
    std::remove(temporary.c_str());
    return;
  }
  Read_ = Used_;
  Changed_ = false;
}

}  // namespace corvanta::wineprefix
