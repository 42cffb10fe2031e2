#include "savegame/LimitsRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "support/RowName.h"

namespace corvanta::savegame {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::string_view_literals;

TEST(LimitsRecordBytesTest, RoundTripsLittleEndianSigned) {
  const std::array<std::uint8_t, kRecordSize> bytes = {1, 2, 3,  4,    5,    6,    7,
                                                       8, 9, 10, 0xE8, 0x03, 0xFE, 0xFF};
  const LimitsRecord record = LimitsRecord::FromBytes(bytes);
  EXPECT_EQ(record.Ships, 1000);
  EXPECT_EQ(record.Soldiers, -2);
  EXPECT_EQ(record.Prefix, (std::array<std::uint8_t, kPrefixSize>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(record.ToBytes(), bytes);
}

// 300 bytes that can never spell a tag (every byte has its high bit set), with each text at its
// offset.
Bytes Filler(std::initializer_list<std::pair<std::size_t, std::string_view>> texts,
             std::size_t size = 300) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(0x80 | (i & 0x7F));
  for (const auto& [at, text] : texts) {
    for (std::size_t i = 0; i < text.size(); ++i)
      bytes[at + i] = static_cast<std::uint8_t>(text[i]);
  }
  return bytes;
}

// Where the record of a savegame without a display name begins; the search for the tag itself
// is the same over a whole file and over each chunk of a streamed read.
struct FindCase {
  const char* Name;
  Bytes Content;
  std::size_t Tag;                    // FindLimitsTag: the first tag, or the size when none
  std::optional<std::size_t> Record;  // FindLimitsRecord
  friend void PrintTo(const FindCase& c, std::ostream* os) { *os << c.Name; }
};

class FindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTest, TakesTheFirstExactTag) {
  const FindCase& c = GetParam();
  EXPECT_EQ(FindLimitsTag(c.Content), c.Tag);
  EXPECT_EQ(FindLimitsRecord(c.Content), c.Record);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, FindTest,
    ::testing::Values(FindCase{"TagAt100", Filler({{100, "LIMITS"sv}}), 100, 106},
                      FindCase{"TwoTags", Filler({{200, "LIMITS"sv}, {100, "LIMITS"sv}}), 100, 106},
                      FindCase{"LowerCase", Filler({{100, "limits"sv}}), 300, std::nullopt},
                      FindCase{"MixedCase", Filler({{100, "Limits"sv}}), 300, std::nullopt},
                      // "LIMIT" twice over, then the whole tag from the second "L" on.
                      FindCase{"FirstLetterAgainInside", Filler({{100, "LIMILIMITS"sv}}), 104, 110},
                      FindCase{"CutByTheEnd", Filler({{295, "LIMIT"sv}}), 300, std::nullopt},
                      // Pure: whether 14 bytes follow is the reader's question.
                      FindCase{"AtTheVeryEnd", Filler({{294, "LIMITS"sv}}), 294, 300},
                      FindCase{"AtTheStart", Filler({{0, "LIMITS"sv}}), 0, 6},
                      FindCase{"Empty", Bytes{}, 0, std::nullopt}),
    corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::savegame
