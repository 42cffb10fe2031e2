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

// A key that a parse in part keeps: its path relative to the hive and the names of the values
// to keep of it, both in any case; no names keeps every value.
struct WantedKey {
  std::string Path;
  std::vector<std::string> Values = {};
};

// The same, keeping only the keys at `keys`: for each of them Find answers exactly as after
// reading every key, a key that the file names only as the parent of others included, and
// holds the values asked for as the whole file does. The other keys' lines are passed over
// with a memory search for the next key line, which makes this a small part of the cost of
// reading them all; values not asked for are read and dropped, so that a key written a million
// times over costs no memory.
WineRegistryFile ParseWineRegistry(std::string_view text, const std::vector<WantedKey>& keys);

// A registry file of a prefix (system.reg, user.reg), whole or with only `keys` when given. A
// file that is missing, is no regular file (a folder, a pipe, a device), cannot be read or is
// larger than kMaxRegistryFileBytes is a hive with no keys; nothing here waits or fails.
// `buffer` holds the text while it is read, and keeps its storage for the next file.
WineRegistryFile ReadWineHive(const std::string& file, const std::vector<WantedKey>* keys,
                              std::string& buffer);

class WineRegistry final : public IRegistry {
 public:
  WineRegistry(WineRegistryFile machine, WineRegistryFile user);
  // The keys that Open(root, path) looks at, folded, in its order (for HKLM the 32-bit view
  // first), each with `values`: what a registry parsed with only some keys must keep for that
  // Open, and a Query of each of `values` (of every value when none are given), to answer as
  // the whole registry does.
  static std::vector<WantedKey> KeysOpened(RegRoot root, const std::string& path,
                                           const std::vector<std::string>& values = {});

  // HKLM is read in the 32-bit view of a win64 prefix, as the 32-bit game does: a path below
  // Software is looked up below Software\Wow6432Node first, then as given. A key reads the
  // registry's data and must not outlive the registry.
  std::unique_ptr<IRegistryKey> Open(RegRoot root, const std::string& path) override;

 private:
  WineRegistryFile Machine_;
  WineRegistryFile User_;
};

}  // namespace corvanta::platform::posix
