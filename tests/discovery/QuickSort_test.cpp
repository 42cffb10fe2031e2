#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "discovery/modBasis.h"
#include "savegame/modCorvanta.h"

namespace corvanta::discovery {
namespace {

using savegame::Cell;
using savegame::SaveGameRow;
using savegame::SaveGameTableType;
using Pairs = std::vector<std::pair<std::string, std::string>>;  // (GameName, FileName)

// A row whose other cells say where it came from, to show that rows move whole.
SaveGameRow Row(const std::string& name, const std::string& file, std::int32_t tag) {
  return {Cell{name}, Cell{file}, Cell{platform::LocalDateTime{2003, 1, 1, 0, 0, tag % 60}},
          Cell{tag}};
}

void Fill(SaveGameTableType& table, const Pairs& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    table[i] = Row(rows[i].first, rows[i].second, static_cast<std::int32_t>(i));
  }
}

Pairs Names(const SaveGameTableType& table, std::size_t count) {
  Pairs out;
  for (std::size_t i = 0; i < count; ++i) {
    out.emplace_back(std::get<std::string>(table[i][savegame::GameName]),
                     std::get<std::string>(table[i][savegame::FileName]));
  }
  return out;
}

struct SortCase {
  Pairs Before;
  Pairs After;
};

TEST(QuickSortTest, EqualNamesEndUpWhereThePartitionPutsThem) {
  const std::vector<SortCase> cases = {
      {{{"b", "1"}, {"a", "2"}, {"b", "3"}, {"a", "4"}},
       {{"a", "4"}, {"a", "2"}, {"b", "1"}, {"b", "3"}}},
      {{{"Beta", "f1"}, {"alpha", "f2"}, {"Beta", "f3"}, {"Alpha", "f4"}, {"beta", "f5"}},
       {{"Alpha", "f4"}, {"Beta", "f3"}, {"Beta", "f1"}, {"alpha", "f2"}, {"beta", "f5"}}},
      {{{"beta", "1"}, {"alpha", "2"}, {"Beta", "3"}, {"Alpha", "4"}},
       {{"Alpha", "4"}, {"Beta", "3"}, {"alpha", "2"}, {"beta", "1"}}},
      {{{"x", "1"},
        {"", "2"},
        {"\xC3\x89"
         "cran",
         "3"},
        {"zebra", "4"}},
       {{"", "2"},
        {"x", "1"},
        {"zebra", "4"},
        {"\xC3\x89"
         "cran",
         "3"}}},
      {{{"only", "1"}}, {{"only", "1"}}},
  };
  for (const SortCase& c : cases) {
    auto table = std::make_unique<SaveGameTableType>();
    Fill(*table, c.Before);
    QuickSort(*table, 0, static_cast<std::int16_t>(c.Before.size() - 1), savegame::GameName);
    EXPECT_EQ(Names(*table, c.After.size()), c.After);
    // Every row kept its own cells.
    for (std::size_t i = 0; i < c.After.size(); ++i) {
      const std::string& file = std::get<std::string>((*table)[i][savegame::FileName]);
      const auto from = std::find_if(c.Before.begin(), c.Before.end(),
                                     [&](const auto& p) { return p.second == file; });
      EXPECT_EQ((*table)[i][savegame::SizeKb],
                Cell{static_cast<std::int32_t>(from - c.Before.begin())});
    }
  }
}

TEST(QuickSortTest, SortsAFullTable) {
  auto table = std::make_unique<SaveGameTableType>();
  std::mt19937 random(1503);
  std::vector<std::pair<std::string, std::int32_t>> before;
  for (int i = 0; i < savegame::kTableRows; ++i) {
    // Few distinct letters, so many names repeat.
    std::string name;
    for (int k = random() % 4; k >= 0; --k) name += "aAbB\xC3\xA4"[random() % 6];
    (*table)[i] = Row(name, "f" + std::to_string(i), i);
    before.emplace_back(name, i);
  }
  QuickSort(*table, 0, savegame::kTableRows - 1, savegame::GameName);

  std::vector<std::pair<std::string, std::int32_t>> after;
  for (int i = 0; i < savegame::kTableRows; ++i) {
    const SaveGameRow& row = (*table)[i];
    const std::int32_t origin = std::get<std::int32_t>(row[savegame::SizeKb]);
    EXPECT_EQ(std::get<std::string>(row[savegame::FileName]), "f" + std::to_string(origin));
    after.emplace_back(std::get<std::string>(row[savegame::GameName]), origin);
    if (i > 0) {
      EXPECT_LE(
          savegame::CompareCells((*table)[i - 1][savegame::GameName], row[savegame::GameName]), 0)
          << "row " << i;
    }
  }
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);  // the same rows, none lost or doubled
}

TEST(QuickSortTest, LeavesRowsOutsideTheRangeAlone) {
  auto table = std::make_unique<SaveGameTableType>();
  Fill(*table, {{"e", "0"}, {"d", "1"}, {"c", "2"}, {"b", "3"}, {"a", "4"}, {"0", "5"}});
  const auto before = std::make_unique<SaveGameTableType>(*table);

  QuickSort(*table, 1, 3, savegame::GameName);
  EXPECT_EQ(Names(*table, 6),
            (Pairs{{"e", "0"}, {"b", "3"}, {"c", "2"}, {"d", "1"}, {"a", "4"}, {"0", "5"}}));
  // The empty rows behind the used ones stay empty.
  EXPECT_TRUE(std::equal(table->begin() + 6, table->end(), before->begin() + 6));

  const auto sorted = std::make_unique<SaveGameTableType>(*table);
  QuickSort(*table, 0, -1, savegame::GameName);  // an empty table's range
  QuickSort(*table, 4, 4, savegame::GameName);
  EXPECT_EQ(*table, *sorted);
}

struct CompareCase {
  Cell Left;
  Cell Right;
  int Expected;
};

TEST(CompareCellsTest, OrdersByCodePointDateAndValue) {
  using platform::LocalDateTime;
  const std::vector<CompareCase> cases = {
      {Cell{std::string("A")}, Cell{std::string("a")}, -1},
      {Cell{std::string("Z")}, Cell{std::string("a")}, -1},
      {Cell{std::string("z")}, Cell{std::string("\xC3\x89")}, -1},  // É after every plain letter
      {Cell{std::string("\xC3\xA4")}, Cell{std::string("\xE2\x82\xAC")}, -1},  // ä before €
      {Cell{std::string()}, Cell{std::string(" ")}, -1},
      {Cell{std::string("ab")}, Cell{std::string("abc")}, -1},
      {Cell{std::string("abc")}, Cell{std::string("abd")}, -1},
      {Cell{std::string("same")}, Cell{std::string("same")}, 0},
      {Cell{LocalDateTime{2002, 12, 31, 23, 59, 59}}, Cell{LocalDateTime{2003, 1, 1, 0, 0, 0}}, -1},
      {Cell{LocalDateTime{2003, 1, 1, 0, 0, 1}}, Cell{LocalDateTime{2003, 1, 1, 0, 0, 1}}, 0},
      {Cell{std::int32_t{2}}, Cell{std::int32_t{10}}, -1},
      {Cell{std::int32_t{-1}}, Cell{std::int32_t{0}}, -1},
      {Cell{}, Cell{std::string()}, -1},
      {Cell{}, Cell{}, 0},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const CompareCase& c = cases[i];
    EXPECT_EQ(savegame::CompareCells(c.Left, c.Right), c.Expected) << "case " << i;
    EXPECT_EQ(savegame::CompareCells(c.Right, c.Left), -c.Expected) << "case " << i << " reversed";
  }
}

}  // namespace
}  // namespace corvanta::discovery
