#include "discovery/modBasis.h"

#include <utility>

namespace corvanta::discovery {

std::string AddBackslash(const std::string& path) {
  // Only the blank (code 32) counts as space for the emptiness test; the result keeps it.
  if (path.find_first_not_of(' ') == std::string::npos) return path;
  if (path.back() == '\\') return path;
  return path + '\\';
}

std::string FileNameOnly(const std::string& path) {
  const std::size_t last = path.rfind('\\');
  if (last == std::string::npos) return path;
  if (last == 0) return {};
  return path.substr(last + 1);
}

bool FileExists(platform::IFileSystem& fs, const std::string& path) {
  std::int64_t size = 0;
  return fs.FileSize(path, size);
}

void QuickSort(savegame::SaveGameTableType& table, std::int16_t first, std::int16_t last,
               std::int16_t column) {
  if (last <= first) return;
  // A range or column outside the table is a caller's fault; touching nothing beats touching
  // memory that is not the table's.
  if (first < 0 || last >= savegame::kTableRows || column < 0 ||
      column >= savegame::kTableColumns) {
    return;
  }
  const auto cell = [&](int row) -> const savegame::Cell& { return table[row][column]; };
  const int mid = (first + last) / 2;
  const savegame::Cell pivot = cell(mid);
  int i = first;
  int j = last;
  while (i <= j) {
    // Each side compared once per step: nothing changes them between the test and the moves.
    const int left = savegame::CompareCells(cell(i), pivot);
    const int right = savegame::CompareCells(cell(j), pivot);
    if (left >= 0 && right <= 0) {
      if (i != j) std::swap(table[i], table[j]);  // a row swapped with itself stays as it is
      ++i;
      --j;
    } else {
      if (left < 0) ++i;
      if (right > 0) --j;
    }
  }
  // i is at most last + 1 and j at least first - 1, both inside 16 bits for 1025 rows.
  QuickSort(table, first, static_cast<std::int16_t>(j), column);
  QuickSort(table, static_cast<std::int16_t>(i), last, column);
}

}  // namespace corvanta::discovery
