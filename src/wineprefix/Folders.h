// The few file-system questions the prefix search asks of a home folder, none of which waits
// or fails loudly: a folder that cannot be listed has no entries, a path that cannot be
// resolved is none.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace corvanta::wineprefix {

// `folder` and `name` with one "/" between them.
std::string Join(const std::string& folder, const std::string& name);

// Whether `path` (links followed) is of the kind `type` (S_IFREG, S_IFDIR).
bool StatIs(const std::string& path, mode_t type);

// The names in a folder but "." and "..", in name order.
std::vector<std::string> ListFolder(const std::string& folder);

// The path with every link resolved; none for a missing path or a loop of links.
std::optional<std::string> Canonical(const std::string& path);

}  // namespace corvanta::wineprefix
