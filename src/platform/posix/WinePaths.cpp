#include "platform/posix/WinePaths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/Text.h"
#include "platform/posix/CaseFold.h"

namespace corvanta::platform::posix {
namespace {

constexpr std::uint32_t kHidden = 0x2;
constexpr std::uint32_t kSystem = 0x4;

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The first entry of `folder` whose name equals `name` without regard to case.
std::optional<std::string> FindIgnoringCase(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    if (EqualsIgnoringCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string& PrefixInUse() {
  static std::string prefix;
  return prefix;
}

}  // namespace

void UseWinePrefix(std::string prefix) {
  PrefixInUse() = std::move(prefix);
}

std::string WinePrefix() {
  if (!PrefixInUse().empty()) return PrefixInUse();
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix != nullptr && *prefix != '\0') return prefix;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  return std::string(home != nullptr ? home : "") + "/.wine";
}

std::string WindowsToNativePath(const std::string& windowsPath) {
  return WindowsToNativePath(windowsPath, WinePrefix());
}

std::string WindowsToNativePath(const std::string& windowsPath, const std::string& prefix) {
  std::string base;
  std::vector<std::string> parts;
  if (windowsPath.size() >= 2 && IsDriveLetter(windowsPath[0]) && windowsPath[1] == ':') {
    base = Join(prefix, "dosdevices");
    const char letter = static_cast<char>(windowsPath[0] | 0x20);
    parts.push_back(std::string(1, letter) + ":");
    for (auto& part : Components(std::string_view(windowsPath).substr(2))) {
      parts.push_back(std::move(part));
    }
  } else {
    if (!windowsPath.empty() && (windowsPath[0] == '\\' || windowsPath[0] == '/')) base = "/";
    parts = Components(windowsPath);
  }

  std::string exact = base;
  for (const auto& part : parts) exact = Join(exact, part);
  if (exact.empty() || Exists(exact)) return exact;

  std::string current = base;
  std::size_t i = 0;
  for (; i < parts.size(); ++i) {
    const std::string candidate = Join(current, parts[i]);
    if (Exists(candidate)) {
      current = candidate;
      continue;
    }
    const auto found = FindIgnoringCase(current, parts[i]);
    if (!found) break;
    current = Join(current, *found);
  }
  for (; i < parts.size(); ++i) current = Join(current, parts[i]);
  return current;
}

bool MatchesWildcard(std::string_view wildcard, std::string_view name) {
  const std::u32string pattern = FoldedCodePoints(wildcard);
  const std::u32string text = FoldedCodePoints(name);
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = std::u32string::npos;
  std::size_t starN = 0;
  while (n < text.size()) {
    if (p < pattern.size() && pattern[p] == U'*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == text[n])) {
      ++p;
      ++n;
    } else if (starP != std::u32string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  // What is left of the pattern must be able to match nothing: stars, and dots that DOS
  // treats as the dot of an absent extension.
  while (p < pattern.size() && (pattern[p] == U'*' || pattern[p] == U'.')) ++p;
  return p == pattern.size();
}

std::optional<std::uint32_t> ParseDosAttributes(std::string_view value) {
  // Wine writes "0x" and hex digits; Samba adds a NUL and binary data behind them.
  if (value.size() < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) {
    return std::nullopt;
  }
  std::uint32_t bits = 0;
  std::size_t i = 2;
  for (; i < value.size() && value[i] != '\0'; ++i) {
    const int digit = HexDigitValue(value[i]);
    if (digit < 0) return std::nullopt;
    if (i >= 10) return std::nullopt;  // more than 8 digits
    bits = (bits << 4) | static_cast<std::uint32_t>(digit);
  }
  if (i == 2) return std::nullopt;
  return bits;
}

bool IsHiddenOrSystem(const std::string& nativePath, std::string_view name) {
  if (name != "." && name != ".." && !name.empty() && name[0] == '.') return true;
  char buffer[4096];  // Samba's form carries binary data behind the text
  const ssize_t n = getxattr(nativePath.c_str(), "user.DOSATTRIB", buffer, sizeof buffer);
  if (n <= 0) return false;
  const auto bits = ParseDosAttributes(std::string_view(buffer, static_cast<std::size_t>(n)));
  return bits && (*bits & (kHidden | kSystem)) != 0;
}

}  // namespace corvanta::platform::posix
