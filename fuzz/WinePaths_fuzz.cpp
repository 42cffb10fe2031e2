// The Windows-path side of the POSIX backend. The first byte picks the function, the rest is
// two texts split at the first NUL. Properties: a mapped path keeps the components it was given
// (letter case aside; in a drive path after "." and ".." are resolved, never above the drive's
// root), has no backslash and no empty component, and sends "X:" through the prefix's drive link;
// wildcard matching ignores case, "*" and "*.*" match every name, a name without wildcards matches
// exactly itself; case folding is idempotent; DOS attributes read back what they say.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/posix/CaseFold.h"
#include "platform/posix/WinePaths.h"

namespace posix = corvanta::platform::posix;

namespace {

// A prefix that does not exist, so that no lookup below it can succeed.
constexpr const char* kPrefix = "/nonexistent-corvanta-fuzz/prefix";

std::vector<std::string> Split(std::string_view path, std::string_view separators) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of(separators, start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// A drive path's components with "." dropped and ".." taking the one before it away, if any.
std::vector<std::string> Resolved(const std::vector<std::string>& parts) {
  std::vector<std::string> kept;
  for (const std::string& part : parts) {
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (part != ".") {
      kept.push_back(part);
    }
  }
  return kept;
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void CheckMapping(const std::string& path) {
  // Components that name the current or the parent folder may meet real entries; the
  // properties hold for them too, as the lookup only ever swaps in a name equal but for case.
  const std::string native = posix::WindowsToNativePath(path, kPrefix);
  FUZZ_CHECK(native.find('\\') == std::string::npos);
  FUZZ_CHECK(native.find("//") == std::string::npos);
  std::vector<std::string> given;
  std::string base;
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    base = std::string(kPrefix) + "/dosdevices/" + static_cast<char>(path[0] | 0x20) + ":";
    given = Resolved(Split(std::string_view(path).substr(2), "\\/"));
    FUZZ_CHECK(native.rfind(base, 0) == 0);
    FUZZ_CHECK(native.size() == base.size() || native[base.size()] == '/');
  } else {
    const bool rooted = !path.empty() && (path[0] == '\\' || path[0] == '/');
    FUZZ_CHECK((!native.empty() && native[0] == '/') == rooted);
    given = Split(path, "\\/");
  }
  const std::vector<std::string> mapped = Split(std::string_view(native).substr(base.size()), "/");
  FUZZ_CHECK(mapped.size() == given.size());
  for (std::size_t i = 0; i < mapped.size() && i < given.size(); ++i) {
    FUZZ_CHECK(posix::EqualsIgnoringCase(mapped[i], given[i]));
  }
}

void CheckWildcard(const std::string& wildcard, const std::string& name) {
  const bool matches = posix::MatchesWildcard(wildcard, name);
  FUZZ_CHECK(posix::MatchesWildcard(posix::FoldCase(wildcard), name) == matches);
  FUZZ_CHECK(posix::MatchesWildcard(wildcard, posix::FoldCase(name)) == matches);
  FUZZ_CHECK(posix::MatchesWildcard("*", name));
  FUZZ_CHECK(posix::MatchesWildcard("*.*", name));
  if (name.find_first_of("*?") == std::string::npos) FUZZ_CHECK(posix::MatchesWildcard(name, name));
  if (wildcard.find_first_of("*?.") == std::string::npos) {
    FUZZ_CHECK(matches == posix::EqualsIgnoringCase(wildcard, name));
  }
  const std::string folded = posix::FoldCase(name);
  FUZZ_CHECK(posix::FoldCase(folded) == folded);
  FUZZ_CHECK(posix::EqualsIgnoringCase(folded, name));
}

void CheckAttributes(const std::string& value) {
  const auto bits = posix::ParseDosAttributes(value);
  if (!bits) return;
  FUZZ_CHECK(value.size() >= 3 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X'));
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(*bits));
  FUZZ_CHECK(posix::ParseDosAttributes(text) == bits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest = corvanta::fuzz::Text(data + 1, size - 1);
  const std::size_t nul = rest.find('\0');
  const std::string first(rest.substr(0, nul));
  const std::string second(nul == std::string_view::npos ? std::string_view()
                                                         : rest.substr(nul + 1));
  switch (data[0] % 3) {
    case 0:
      CheckMapping(first);
      break;
    case 1:
      CheckWildcard(first, second);
      break;
    default:
      CheckAttributes(std::string(rest));
      break;
  }
  return 0;
}
