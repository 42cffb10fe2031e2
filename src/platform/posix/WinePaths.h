// The program's Windows paths on a Linux file system, the way Wine sees them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::platform::posix {

// Maps a Windows path to a native one: "X:\..." through the dosdevices/x: link of the Wine
// prefix in the folder `prefix`, any other path as a Unix path with "\" read as "/"; empty
// components (doubled separators) are dropped. Without a prefix (empty text) a drive path
// maps to empty text, which names nothing. In a drive path "." and ".." are resolved as Wine
// does, by the text alone: ".." at the drive's root stays there. Each component is looked up
// without regard to letter case, as Wine does: an entry with exactly that name wins, else the
// first entry whose name differs only in case. From the first component that matches nothing
// on, the rest is kept as given, so the result names an entry that does not exist. Takes time
// in proportion to the path's length.
std::string WindowsToNativePath(const std::string& windowsPath, const std::string& prefix);

// The reverse for a folder that exists: the folder as a drive path of the prefix in `prefix`,
// through the drive whose dosdevices link covers the longest leading part of it (links
// resolved), so a folder in drive_c becomes "C:\..." rather than "Z:\home\...". Empty text
// when no drive covers it or the folder does not exist.
std::string NativeToDrivePath(const std::string& folder, const std::string& prefix);

// DOS wildcard matching without regard to letter case: "*" any run, "?" one character, and a
// pattern's trailing "." or ".*" also matches a name without a dot ("*.*" matches every name).
bool MatchesWildcard(std::string_view wildcard, std::string_view name);

// The same matching with the wildcard folded once, for a listing that tests many names one at
// a time.
class Wildcard {
 public:
  explicit Wildcard(std::string_view wildcard);
  bool Matches(std::string_view name);

 private:
  std::u32string Folded_;
  std::u32string Name_;  // the name being matched, folded; its storage kept for the next
};

// Whether a Linux name can be a Windows name at all: none holds "<>:\"/\|?*" or a control
// character (0x01 to 0x1F). Wine does not offer other names under their own.
bool IsWindowsName(std::string_view name);

// The DOS attribute bits Wine keeps in the extended attribute user.DOSATTRIB ("0x22"), or
// nothing when the value is not in that form.
std::optional<std::uint32_t> ParseDosAttributes(std::string_view value);

// Whether Wine shows the entry as hidden or system: a name beginning with "." (other than "."
// and ".."), or the hidden (0x2) or system (0x4) bit in its user.DOSATTRIB.
bool IsHiddenOrSystem(const std::string& nativePath, std::string_view name);
// The same for an entry already open as `fd`, which spares a second lookup of its path.
bool IsHiddenOrSystem(int fd, std::string_view name);

}  // namespace corvanta::platform::posix
