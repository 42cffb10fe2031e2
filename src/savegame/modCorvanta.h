// The table of the selected profile's savegames. Row i is item i of the savegame list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "platform/FileSystem.h"

namespace corvanta::savegame {

inline constexpr int kTableRows = 1025;
inline constexpr int kTableColumns = 4;

enum Column : std::int16_t { GameName = 0, FileName = 1, FileDate = 2, SizeKb = 3 };

// Empty, or the one kind of value its column prescribes.
using Cell = std::variant<std::monostate, std::string, platform::LocalDateTime, std::int32_t>;

// Texts by code point (upper case before lower case, the empty text smallest), dates in time
// order, numbers by value. Cells of different kinds order by kind.
int CompareCells(const Cell& a, const Cell& b);

using SaveGameRow = std::array<Cell, kTableColumns>;
using SaveGameTableType = std::array<SaveGameRow, kTableRows>;

// Program-wide savegame state; the window owns one so tests stay independent.
struct modCorvanta {
  SaveGameTableType SaveGameTable{};
  std::int16_t SaveGameCount = 0;
};

}  // namespace corvanta::savegame
