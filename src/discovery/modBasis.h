// Path and file helpers, and the sort of the savegame table. Paths are Windows paths: the
// backslash is the only separator these know.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"
#include "savegame/modCorvanta.h"

namespace corvanta::discovery {

// The path with a backslash appended unless it ends in one; a text that is empty or only
// blanks comes back unchanged.
std::string AddBackslash(const std::string& path);
// The part after the last backslash ("" when that backslash is first or last).
std::string FileNameOnly(const std::string& path);
// Whether the file system can tell the entry's size; every failure is false.
bool FileExists(platform::IFileSystem& fs, const std::string& path);

// Sorts rows first..last (inclusive) of the table in place by one column, swapping whole rows:
// texts by code point (upper case before lower case, the empty text first), dates in time
// order, sizes by value. The order of equal keys is the one these exact partition steps
// produce; players see it in the savegame list.
void QuickSort(savegame::SaveGameTableType& table, std::int16_t first, std::int16_t last,
               savegame::Column column);

}  // namespace corvanta::discovery
