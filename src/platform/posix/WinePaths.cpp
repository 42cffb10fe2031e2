#include "platform/posix/WinePaths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/Text.h"
#include "platform/posix/CaseFold.h"

namespace corvanta::platform::posix {
namespace {

constexpr std::uint32_t kHidden = 0x2;
constexpr std::uint32_t kSystem = 0x4;

// Appends one component to a native path in place, with one "/" between them.
void Append(std::string& path, std::string_view name) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The first entry of `folder` whose name equals `name` without regard to case.
std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view name) {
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

std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// A drive path's components as Wine reads them: "." is dropped, ".." takes away the component
// before it, and at the drive's root there is nothing to take.
std::vector<std::string_view> Resolved(const std::vector<std::string_view>& parts) {
  std::vector<std::string_view> kept;
  kept.reserve(parts.size());
  for (const std::string_view part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  return kept;
}

bool IsDotName(std::string_view name) {
  return name != "." && name != ".." && !name.empty() && name[0] == '.';
}

constexpr const char* kDosAttributes = "user.DOSATTRIB";

// Whether the DOS attributes that `read` (getxattr or fgetxattr into a buffer of a size) gives
// mark hidden or system. Asked with a small buffer first: the system clears a buffer of the
// size asked for on every call, and Wine's own values are a few bytes; only Samba's form, with
// binary data behind the text, may need more.
template <typename Read>
bool HasHiddenOrSystemBit(const Read& read) {
  char small[64];
  ssize_t length = read(small, sizeof small);
  std::vector<char> large;
  const char* value = small;
  if (length < 0 && errno == ERANGE) {
    large.resize(65536);  // the largest value an extended attribute can have
    length = read(large.data(), large.size());
    value = large.data();
  }
  if (length <= 0) return false;
  const auto bits = ParseDosAttributes(std::string_view(value, static_cast<std::size_t>(length)));
  return bits && (*bits & (kHidden | kSystem)) != 0;
}

std::optional<std::string> RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  return std::string(resolved);
}

// Whether `path` is `folder` itself or lies below it; both canonical.
bool IsAtOrBelow(std::string_view path, std::string_view folder) {
  if (path == folder) return true;
  if (folder == "/") return true;
  return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string NativeToDrivePath(const std::string& folder, const std::string& prefix) {
  const auto real = RealPath(folder);
  if (!real || prefix.empty()) return {};
  char bestDrive = 0;
  std::string bestTarget;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const char name[] = {'d', 'o', 's', 'd', 'e', 'v', 'i', 'c', 'e', 's', '/', letter, ':', 0};
    const auto target = RealPath(prefix + "/" + name);
    if (!target || !IsAtOrBelow(*real, *target)) continue;
    if (bestDrive == 0 || target->size() > bestTarget.size()) {
      bestDrive = static_cast<char>(letter - 'a' + 'A');
      bestTarget = *target;
    }
  }
  if (bestDrive == 0) return {};
  std::string rest = bestTarget == "/" ? real->substr(1) : real->substr(bestTarget.size());
  if (rest.starts_with('/')) rest.erase(0, 1);
  for (char& c : rest) {
    if (c == '/') c = '\\';
  }
  return std::string{bestDrive, ':', '\\'} + rest;
}

std::string WindowsToNativePath(const std::string& windowsPath, const std::string& prefix) {
  std::string base;
  std::vector<std::string_view> parts;
  if (windowsPath.size() >= 2 && IsDriveLetter(windowsPath[0]) && windowsPath[1] == ':') {
    if (prefix.empty()) return {};
    base = prefix;
    Append(base, "dosdevices");
    const char drive[] = {static_cast<char>(windowsPath[0] | 0x20), ':'};
    Append(base, std::string_view(drive, 2));
    parts = Resolved(Components(std::string_view(windowsPath).substr(2)));
  } else {
    if (!windowsPath.empty() && (windowsPath[0] == '\\' || windowsPath[0] == '/')) base = "/";
    parts = Components(windowsPath);
  }

  std::string exact = base;
  for (const std::string_view part : parts) Append(exact, part);
  if (exact.empty() || Exists(exact)) return exact;

  // Built in place, one component at a time: a path of many thousand components maps in time
  // in proportion to its length.
  std::string current = base;
  std::size_t i = 0;
  for (; i < parts.size(); ++i) {
    const std::size_t before = current.size();
    Append(current, parts[i]);
    if (Exists(current)) continue;
    current.resize(before);
    const auto found = FindIgnoringCase(current, parts[i]);
    if (!found) break;
    Append(current, *found);
  }
  for (; i < parts.size(); ++i) Append(current, parts[i]);
  return current;
}

Wildcard::Wildcard(std::string_view wildcard) : Folded_(FoldedCodePoints(wildcard)) {}

bool Wildcard::Matches(std::string_view name) {
  // Most names are ASCII: folded here without decoding, and without a new string each time.
  Name_.clear();
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      Name_ = FoldedCodePoints(name);
      break;
    }
    Name_.push_back(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
  }
  const std::u32string& pattern = Folded_;
  const std::u32string& text = Name_;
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

bool MatchesWildcard(std::string_view wildcard, std::string_view name) {
  return Wildcard(wildcard).Matches(name);
}

bool IsWindowsName(std::string_view name) {
  constexpr std::string_view kReserved = "<>:\"/\\|?*";
  return std::none_of(name.begin(), name.end(), [&](char c) {
    return static_cast<unsigned char>(c) < 0x20 || kReserved.find(c) != std::string_view::npos;
  });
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
  if (IsDotName(name)) return true;
  return HasHiddenOrSystemBit([&](char* buffer, std::size_t size) {
    return getxattr(nativePath.c_str(), kDosAttributes, buffer, size);
  });
}

bool IsHiddenOrSystem(int fd, std::string_view name) {
  if (IsDotName(name)) return true;
  return HasHiddenOrSystemBit(
      [&](char* buffer, std::size_t size) { return fgetxattr(fd, kDosAttributes, buffer, size); });
}

}  // namespace corvanta::platform::posix
