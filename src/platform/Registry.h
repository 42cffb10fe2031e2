// Read-only access to a Windows registry: the real one, a Wine prefix's registry files, or
// an in-memory one for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::platform {

enum class RegRoot { LocalMachine, CurrentUser };

inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

// Text types are measured in characters (UTF-16 code units), all others in bytes, so a
// buffer limit means the same whichever character width a backend uses.
constexpr bool IsTextType(std::uint32_t type) {
  return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

enum class QueryStatus { Ok, NotFound, MoreData, Failed };

struct RegData {
  std::uint32_t StoredType = kRegNone;
  // Characters for text types, bytes otherwise: exactly what the store holds, a stored
  // terminating NUL included.
  std::size_t Length = 0;
  std::u16string Text;              // text types: the Length characters
  std::vector<std::uint8_t> Bytes;  // other types: the Length bytes
};

class IRegistryKey {
 public:
  virtual ~IRegistryKey() = default;
  // Reads a value ("" is the key's default value). Data longer than `capacity` units
  // (characters for text, bytes otherwise) gives MoreData and no data.
  virtual QueryStatus Query(const std::string& name, std::size_t capacity, RegData& out) = 0;
};

class IRegistry {
 public:
  virtual ~IRegistry() = default;
  // Opens root\path (backslash-separated, case-insensitive) for reading; null when it is
  // missing or cannot be opened. Closing is the key object's destruction.
  virtual std::unique_ptr<IRegistryKey> Open(RegRoot root, const std::string& path) = 0;
};

// The environment that %NAME% references in an expandable text (REG_EXPAND_SZ) stand for: the
// one the game, a 32-bit program, would see.
class IEnvironmentExpander {
 public:
  virtual ~IEnvironmentExpander() = default;
  // The text with each %NAME% of a variable that has a value replaced by that value; any other
  // %NAME% is left as written. Never fails.
  virtual std::string Expand(const std::string& text) = 0;
};

// A variable's value by its name, or nothing when it has none.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// Windows' rules for %NAME% references, for environments that are not the system's own: from a
// percent sign to the next one is a name; a name with a value becomes that value, any other (and
// the empty name of "%%") stays as written with both its percent signs, and reading goes on
// behind the second; a percent sign without a partner is kept as it is. Values are not expanded
// again.
std::string ExpandEnvironmentNames(std::string_view text, const EnvironmentLookup& lookup);

// An environment without variables: every text comes back as it was given.
IEnvironmentExpander& NoEnvironment();

}  // namespace corvanta::platform
