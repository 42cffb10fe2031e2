#include "discovery/modBasis.h"

#include <utility>

namespace corvanta::discovery {
namespace {

// -1, 0 or 1 as a sorts before, with or after b. std::string compares its bytes as unsigned
// char, which on UTF-8 is code point order.
int Order(const std::string& a, const std::string& b) {
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

template <typename T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The partition steps over one field of the rows. The pivot is a copy of the middle row's
// field, so the swaps cannot change it.
template <auto Field>
void SortBy(savegame::SaveGameTableType& table, int first, int last) {
  if (last <= first) return;
  const int mid = (first + last) / 2;
  const auto pivot = table[mid].*Field;
  int i = first;
  int j = last;
  while (i <= j) {
    // Each side compared once per step: nothing changes them between the test and the moves.
    const int left = Order(table[i].*Field, pivot);
    const int right = Order(table[j].*Field, pivot);
    if (left >= 0 && right <= 0) {
      if (i != j) std::swap(table[i], table[j]);  // a row swapped with itself stays as it is
      ++i;
      --j;
    } else {
      if (left < 0) ++i;
      if (right > 0) --j;
    }
  }
  // i is at most last + 1 and j at least first - 1.
  SortBy<Field>(table, first, j);
  SortBy<Field>(table, i, last);
}

}  // namespace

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
               savegame::Column column) {
  if (last <= first) return;
  // A range outside the table is a caller's fault; touching nothing beats touching memory that
  // is not the table's.
  if (first < 0 || last >= savegame::kTableRows) return;
  using savegame::SaveGameRow;
  switch (column) {
    case savegame::Column::GameName:
      SortBy<&SaveGameRow::GameName>(table, first, last);
      break;
    case savegame::Column::FileName:
      SortBy<&SaveGameRow::FileName>(table, first, last);
      break;
    case savegame::Column::FileDate:
      SortBy<&SaveGameRow::FileDate>(table, first, last);
      break;
    case savegame::Column::SizeKb:
      SortBy<&SaveGameRow::SizeKb>(table, first, last);
      break;
  }
}

}  // namespace corvanta::discovery
