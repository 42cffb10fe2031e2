// The display name read from a header window: where it lies and what it is, checked against the
// window itself, and where the limits search begins, which must be right behind the same name.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "savegame/GameName.h"
#include "savegame/LimitsRecord.h"

using corvanta::savegame::kAliasSkip;
using corvanta::savegame::kAliasTag;
using corvanta::savegame::kHeaderSize;
using corvanta::savegame::LimitsSearchStart;
using corvanta::savegame::LocateDisplayName;
using corvanta::savegame::NameFromHeader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = corvanta::fuzz::Bytes(data, size);
  const std::string name = NameFromHeader(bytes);

  // Only the first 1024 bytes count.
  FUZZ_CHECK(NameFromHeader(bytes.first(std::min(size, kHeaderSize))) == name);

  const std::string_view window = corvanta::fuzz::Text(data, std::min(size, kHeaderSize));
  const std::size_t tag = window.find(kAliasTag);
  const std::size_t nameAt = tag + kAliasTag.size() + kAliasSkip;
  const std::size_t start = LimitsSearchStart(bytes);
  const auto located = LocateDisplayName(bytes);
  // Found: the name begins inside the window; then it ends at its NUL or at the window's end.
  FUZZ_CHECK(located.Found == (tag != std::string_view::npos && nameAt < window.size()));
  if (located.Found) {
    const std::size_t nul = window.find('\0', nameAt);
    FUZZ_CHECK(located.Begin == nameAt);
    FUZZ_CHECK(located.Terminated == (nul != std::string_view::npos));
    FUZZ_CHECK(located.End == (located.Terminated ? nul : window.size()));
  }
  if (tag == std::string_view::npos || nameAt >= window.size()) {
    // No tag, or no room for a name: no name, and the search starts at 0.
    FUZZ_CHECK(name.empty());
    FUZZ_CHECK(start == 0);
    return 0;
  }
  if (window.find('\0', nameAt) == std::string_view::npos) {
    // No NUL ends the name inside the window: no name to show, but its bytes run to the
    // window's end, and the search starts there.
    FUZZ_CHECK(name.empty());
    FUZZ_CHECK(start == window.size());
    return 0;
  }
  // The name is exactly what stands between the seven skipped bytes and the first NUL.
  FUZZ_CHECK(name.find('\0') == std::string::npos);
  FUZZ_CHECK(window.substr(nameAt, name.size()) == name);
  FUZZ_CHECK(nameAt + name.size() < window.size() && window[nameAt + name.size()] == '\0');
  // The limits search begins right behind that NUL.
  FUZZ_CHECK(start == nameAt + name.size() + 1);
  return 0;
}
