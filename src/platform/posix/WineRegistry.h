// A Wine prefix's registry, read from its text files: system.reg (HKEY_LOCAL_MACHINE) and
// user.reg (HKEY_CURRENT_USER).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace corvanta::platform::posix {

struct WineRegistryValue {
  std::uint32_t Type = kRegNone;
  // The data as Windows keeps it: a quoted text as UTF-16LE with its terminating NUL, a dword
  // as 4 bytes little-endian, a byte list as given.
  std::vector<std::uint8_t> Data;
};

using WineRegistryValues = std::map<std::string, WineRegistryValue>;  // by folded name

struct WineRegistryFile {
  bool Win64 = false;  // "#arch=win64": HKLM's 32-bit view lives in Software\Wow6432Node
  // Every key the file names, by its folded path (UTF-8, backslash-separated, relative to the
  // hive); "" is the hive itself and is there exactly when the header was. A key's parents are
  // not stored apart: each is a key without values, found by Find.
  std::map<std::string, WineRegistryValues> Keys;

  // The values of the key at a folded path, an empty set for a parent of a named key, null
  // when there is no such key.
  const WineRegistryValues* Find(const std::string& foldedPath) const;
};

// A real system.reg is a few MiB; anything beyond this is no registry file.
inline constexpr std::size_t kMaxRegistryFileBytes = std::size_t{256} << 20;

// Reads a registry file's text in time and memory linear in its length. Never fails: text
// without the "WINE REGISTRY Version 2" header gives no keys, and a value that is malformed or
// cut off is left out as if it were missing.
WineRegistryFile ParseWineRegistry(std::string_view text);

class WineRegistry final : public IRegistry {
 public:
  WineRegistry(WineRegistryFile machine, WineRegistryFile user);
  // Reads <prefix>/system.reg and <prefix>/user.reg now. A file that is missing, is no regular
  // file (a folder, a pipe, a device), cannot be read or is larger than kMaxRegistryFileBytes
  // is a hive with no keys; nothing here waits or fails.
  static std::unique_ptr<WineRegistry> FromPrefix(const std::string& prefix);

  // HKLM is read in the 32-bit view of a win64 prefix, as the 32-bit game does: a path below
  // Software is looked up below Software\Wow6432Node first, then as given. A key reads the
  // registry's data and must not outlive the registry.
  std::unique_ptr<IRegistryKey> Open(RegRoot root, const std::string& path) override;

 private:
  WineRegistryFile Machine_;
  WineRegistryFile User_;
};

}  // namespace corvanta::platform::posix
