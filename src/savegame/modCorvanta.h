// The table of the selected profile's savegames. Row i is item i of the savegame list.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace corvanta::savegame {

inline constexpr int kTableRows = 1025;

// One savegame as the scan found it. A row not in use is a default row: empty texts, a zero
// date and a size of 0, which no savegame has.
struct SaveGameRow {
  std::string GameName;              // the display name, as GetGameName gives it
  std::string FileName;              // the file's name exactly as the listing gave it
  platform::LocalDateTime FileDate;  // last modification, local time, to the second
  std::int32_t SizeKb = 0;           // whole kilobytes plus one, so at least 1 when in use
  friend bool operator==(const SaveGameRow&, const SaveGameRow&) = default;
};

// The table's columns by number, for choosing what the sort compares.
enum class Column : std::int16_t { GameName = 0, FileName = 1, FileDate = 2, SizeKb = 3 };

using SaveGameTableType = std::array<SaveGameRow, kTableRows>;

// Program-wide savegame state; the window owns one so tests stay independent.
struct modCorvanta {
  SaveGameTableType SaveGameTable{};
  std::int16_t SaveGameCount = 0;
};

}  // namespace corvanta::savegame
