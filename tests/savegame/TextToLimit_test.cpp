#include "savegame/TextToLimit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace corvanta::savegame {
namespace {

constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
const LimitNumber kOutOfRange{true, 0};

LimitNumber N(std::int32_t value) {
  return {false, value};
}

struct TextCase {
  std::string Text;
  LimitNumber Expected;
  bool Valid;  // what the Save button decides for this text
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << '"' << c.Text << '"';
}

class TextToLimitTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextToLimitTest, ReadsTheNumberAsTheUserMeantIt) {
  const TextCase& c = GetParam();
  const LimitNumber got = TextToLimit(c.Text);
  EXPECT_EQ(got.OutOfRange, c.Expected.OutOfRange);
  if (!c.Expected.OutOfRange) {
    EXPECT_EQ(got.Value, c.Expected.Value);
  }
  EXPECT_EQ(IsValidLimit(got), c.Valid);
}

const std::vector<TextCase> kCases = {
    // What a player types.
    {"", N(0), true},
    {"12abc", N(12), true},
    {" 7 ", N(7), true},
    {"1 000", N(1000), true},
    {"1,000", N(1), true},
    {"1e3", N(1000), true},
    {"1000", N(1000), true},
    {"1001", N(1001), false},
    {"0", N(0), true},
    {"abc", N(0), true},
    {"0x10", N(0), true},
    {"-1", N(-1), false},
    // Blanks, tabs and line feeds vanish anywhere; a carriage return is a stray character.
    {"- 5", N(-5), false},
    {"\t1\n2 3", N(123), true},
    {"1 e 3", N(1000), true},
    {"& H 3E8", N(1000), true},
    {"\r5", N(0), true},
    // Signs.
    {"+5", N(5), true},
    {"--5", N(0), true},
    {"+-5", N(0), true},
    {"-&H10", N(0), true},
    // Only the point is a decimal point; a second point or a comma ends the number.
    {"1.2.3", N(1), true},
    {"1000,5", N(1000), true},
    {".5", N(0), true},
    {".51", N(1), true},
    {"-.", N(0), true},
    // Exponents: E or D in either case; without digits the letter ends the number.
    {"1D3", N(1000), true},
    {"1d3", N(1000), true},
    {"1E+3", N(1000), true},
    {"25e-1", N(2), true},
    {"1e", N(1), true},
    {"1e+", N(1), true},
    {"1ex3", N(1), true},
    {"1e3.5", N(1000), true},
    {"0e999999999999999999", N(0), true},
    {"1e-400", N(0), true},
    // Round half to even.
    {"2.5", N(2), true},
    {"3.5", N(4), true},
    {"1.5", N(2), true},
    {"0.5", N(0), true},
    {"1000.5", N(1000), true},
    {"1000.6", N(1001), false},
    {"999.5", N(1000), true},
    {"-0.5", N(0), true},
    {"-0.6", N(-1), false},
    {"-1.5", N(-2), false},
    {"0.49999999", N(0), true},
    // Hexadecimal and octal: 16 bits read as signed 16, up to 32 bits as signed 32.
    {"&H3E8", N(1000), true},
    {"&h3e8", N(1000), true},
    {"&HFFFF", N(-1), false},
    {"&H7FFF", N(32767), false},
    {"&H8000", N(-32768), false},
    {"&H10000", N(65536), false},
    {"&H0000FFFF", N(-1), false},
    {"&HFFFFFFFF", N(-1), false},
    {"&H7FFFFFFF", N(kMax32), false},
    {"&H80000000", N(kMin32), false},
    {"&H100000000", kOutOfRange, false},
    {"&H000000000001", N(1), true},
    {"&H12G4", N(0x12), true},
    {"&H", N(0), true},
    {"&O17", N(15), true},
    {"&o1750", N(1000), true},
    {"&O177777", N(-1), false},
    {"&O37777777777", N(-1), false},
    {"&O40000000000", kOutOfRange, false},
    {"&O8", N(0), true},
    {"&O178", N(15), true},
    {"&X12", N(0), true},
    // The edges of 32 bits, and numbers too large for any representation.
    {"2147483647", N(kMax32), false},
    {"2147483648", kOutOfRange, false},
    {"-2147483648", N(kMin32), false},
    {"-2147483649", kOutOfRange, false},
    {"2147483646.5", N(2147483646), false},
    {"2147483647.5", kOutOfRange, false},
    {"-2147483648.5", N(kMin32), false},
    {"9e99", kOutOfRange, false},
    {"-9e99", kOutOfRange, false},
    {"1e400", kOutOfRange, false},
    {"1" + std::string(400, '0'), kOutOfRange, false},
    {"0." + std::string(400, '0') + "1", N(0), true},
    {"1e99999999999999999999", kOutOfRange, false},
};

INSTANTIATE_TEST_SUITE_P(Texts, TextToLimitTest, ::testing::ValuesIn(kCases));

TEST(IsValidLimitTest, AcceptsZeroToThousandOnly) {
  EXPECT_FALSE(IsValidLimit(-1));
  EXPECT_TRUE(IsValidLimit(0));
  EXPECT_TRUE(IsValidLimit(1000));
  EXPECT_FALSE(IsValidLimit(1001));
  EXPECT_FALSE(IsValidLimit(LimitNumber{true, 500}));  // OutOfRange never counts as a value
}

}  // namespace
}  // namespace corvanta::savegame
