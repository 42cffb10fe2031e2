/*
 * Checks QuickSort on save game tables: the exact order it leaves equal names in, a full table,
 * the limits of the sorted range and the order of each column. Row and Fill write a row's starting
 * index into SizeKb, so after a sort each row still tells where it came from. That lets the tests
 * find rows that were lost, doubled or mixed with another row's cells. Tables are made on the
 * heap, as one holds kTableRows rows.
 */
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

using savegame::Column;
using savegame::SaveGameRow;
using savegame::SaveGameTableType;
using Pairs = std::vector<std::pair<std::string, std::string>>;  // (GameName, FileName)

// A row whose other cells say where it came from, to show that rows move whole.
SaveGameRow Row(const std::string& name, const std::string& file, std::int32_t tag) {
  // The remainder keeps the seconds between 0 and 59 for a tag of any size from 0 up; SizeKb holds
  // the tag in full.
  return {.GameName = name,
          .FileName = file,
          .FileDate = platform::LocalDateTime{2003, 1, 1, 0, 0, tag % 60},
          .SizeKb = tag};
}

void Fill(SaveGameTableType& table, const Pairs& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    table[i] = Row(rows[i].first, rows[i].second, static_cast<std::int32_t>(i));
  }
}

Pairs Names(const SaveGameTableType& table, std::size_t count) {
  Pairs out;
  for (std::size_t i = 0; i < count; ++i) {
    out.emplace_back(table[i].GameName, table[i].FileName);
  }
  return out;
}

struct SortCase {
  Pairs Before;
  Pairs After;
};

// The sort is not stable, and this test pins the order it gives. In the first case the rows named
// "a" start as files 2, 4 and end as 4, 2, where a stable sort would keep 2 first. Another choice
// of pivot or another way of swapping can fail here although the names are in order.
TEST(QuickSortTest, EqualNamesEndUpWhereThePartitionPutsThem) {
  // Names compare by byte, so capitals come before small letters and É, which starts with the byte
  // C3, after "zebra". Its literal is split before "cran" because a hex escape takes in every hex
  // digit that follows, and "c" is one.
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
    // Both limits are inclusive, so the last index is the size less one: a single row gives the
    // range 0 to 0.
    QuickSort(*table, 0, static_cast<std::int16_t>(c.Before.size() - 1), Column::GameName);
    EXPECT_EQ(Names(*table, c.After.size()), c.After);
    // Every row kept its own cells.
    for (std::size_t i = 0; i < c.After.size(); ++i) {
      const std::string& file = (*table)[i].FileName;
      // File names are unique within a case, so the match is the row's starting position, the
      // number Fill put into SizeKb.
      const auto from = std::find_if(c.Before.begin(), c.Before.end(),
                                     [&](const auto& p) { return p.second == file; });
      EXPECT_EQ((*table)[i].SizeKb, static_cast<std::int32_t>(from - c.Before.begin()));
    }
  }
}

TEST(QuickSortTest, SortsAFullTable) {
  auto table = std::make_unique<SaveGameTableType>();
  // A fixed seed gives the same names in each run, as the standard defines this generator's output
  // exactly; a failure can be repeated.
  std::mt19937 random(1503);
  std::vector<std::pair<std::string, std::int32_t>> before;
  for (int i = 0; i < savegame::kTableRows; ++i) {
    // Few distinct letters, so many names repeat.
    std::string name;
    // Draws one to four bytes, as `k` starts between 0 and 3 and counts down to 0. The last two of
    // the six choices are the halves of ä, drawn one by one, so a name can hold just one of them.
    for (int k = random() % 4; k >= 0; --k) name += "aAbB\xC3\xA4"[random() % 6];
    (*table)[i] = Row(name, "f" + std::to_string(i), i);
    before.emplace_back(name, i);
  }
  QuickSort(*table, 0, savegame::kTableRows - 1, Column::GameName);

  std::vector<std::pair<std::string, std::int32_t>> after;
  for (int i = 0; i < savegame::kTableRows; ++i) {
    const SaveGameRow& row = (*table)[i];
    // Both cells were made from the same index, so they differ if a swap moved only part of a row.
    EXPECT_EQ(row.FileName, "f" + std::to_string(row.SizeKb));
    after.emplace_back(row.GameName, row.SizeKb);
    if (i > 0) {
      // Byte order, which on UTF-8 is code point order.
      EXPECT_LE((*table)[i - 1].GameName.compare(row.GameName), 0) << "row " << i;
    }
  }
  // Equal names may end in any order, so both lists are sorted before they are compared. The index
  // in each pair is unique, which makes a doubled row show even among equal names.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);  // the same rows, none lost or doubled
}

TEST(QuickSortTest, LeavesRowsOutsideTheRangeAlone) {
  auto table = std::make_unique<SaveGameTableType>();
  // The names run backwards, so a sort that reached past rows 1 to 3 would move "e", "a" or "0".
  // Inside the range, d, c, b become b, c, d.
  Fill(*table, {{"e", "0"}, {"d", "1"}, {"c", "2"}, {"b", "3"}, {"a", "4"}, {"0", "5"}});
  const auto before = std::make_unique<SaveGameTableType>(*table);

  QuickSort(*table, 1, 3, Column::GameName);
  EXPECT_EQ(Names(*table, 6),
            (Pairs{{"e", "0"}, {"b", "3"}, {"c", "2"}, {"d", "1"}, {"a", "4"}, {"0", "5"}}));
  // The empty rows behind the used ones stay empty.
  EXPECT_TRUE(std::equal(table->begin() + 6, table->end(), before->begin() + 6));

  const auto sorted = std::make_unique<SaveGameTableType>(*table);
  // A range with its end before its start, or of a single row, must return without touching the
  // table.
  QuickSort(*table, 0, -1, Column::GameName);  // an empty table's range
  QuickSort(*table, 4, 4, Column::GameName);
  EXPECT_EQ(*table, *sorted);
}

// Two rows whose columns order the other way round in all but `By`, so that a sort by any other
// column shows.
struct OrderCase {
  Column By;
  SaveGameRow Smaller;
  SaveGameRow Larger;
};

// The smaller row starts with the larger value in all four columns (zz, 2010, 900 against aa,
// 2000, 100), and only the column under test is then overwritten. Both values must have the
// field's own type for T to be deduced, which is why the texts for FileName are wrapped in
// std::string.
template <typename T>
OrderCase Ordered(Column by, T SaveGameRow::*field, T smaller, T larger) {
  OrderCase c{by,
              {"zz", "zz", platform::LocalDateTime{2010, 1, 1, 0, 0, 0}, 900},
              {"aa", "aa", platform::LocalDateTime{2000, 1, 1, 0, 0, 0}, 100}};
  c.Smaller.*field = std::move(smaller);
  c.Larger.*field = std::move(larger);
  return c;
}

TEST(QuickSortTest, OrdersEachColumnByCodePointTimeOrValue) {
  using platform::LocalDateTime;
  const auto name = [](std::string a, std::string b) {
    return Ordered(Column::GameName, &SaveGameRow::GameName, std::move(a), std::move(b));
  };
  const auto date = [](LocalDateTime a, LocalDateTime b) {
    return Ordered(Column::FileDate, &SaveGameRow::FileDate, a, b);
  };
  const auto size = [](std::int32_t a, std::int32_t b) {
    return Ordered(Column::SizeKb, &SaveGameRow::SizeKb, a, b);
  };
  // Each pair sets one rule against a likely mistake. 2 before 10 fails if sizes compare as text,
  // and the last second of 2002 before the first of 2003 fails if anything outranks the year. "ab"
  // before "abc" puts a prefix first.
  const std::vector<OrderCase> cases = {
      name("A", "a"),
      name("Z", "a"),
      name("z", "\xC3\x89"),             // É after every plain letter
      name("\xC3\xA4", "\xE2\x82\xAC"),  // ä before €
      name("", " "),
      name("ab", "abc"),
      name("abc", "abd"),
      Ordered(Column::FileName, &SaveGameRow::FileName, std::string("B.SAV"), std::string("a.sav")),
      date({2002, 12, 31, 23, 59, 59}, {2003, 1, 1, 0, 0, 0}),
      date({2003, 1, 31, 0, 0, 0}, {2003, 2, 1, 0, 0, 0}),
      date({2003, 1, 1, 0, 0, 1}, {2003, 1, 1, 0, 0, 2}),
      size(2, 10),
      size(-1, 0),
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const OrderCase& c = cases[i];
    // Each pair is sorted from both starting orders: one shows a swap that should not happen, the
    // other a swap that is missing.
    for (const bool swapped : {false, true}) {
      auto table = std::make_unique<SaveGameTableType>();
      (*table)[0] = swapped ? c.Larger : c.Smaller;
      (*table)[1] = swapped ? c.Smaller : c.Larger;
      QuickSort(*table, 0, 1, c.By);
      EXPECT_TRUE((*table)[0] == c.Smaller && (*table)[1] == c.Larger)
          << "case " << i << (swapped ? ", larger row first" : "");
    }
  }
}

}  // namespace
}  // namespace corvanta::discovery
