// The one text codec: UTF-8 and UTF-16 both ways, malformed input by one rule, Windows-1252,
// hexadecimal digits.
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/RowName.h"

namespace corvanta::platform {
namespace {

struct Utf8Case {
  const char* Name;
  std::string Input;
  std::u16string Expected;
  int InvalidBytes;  // steps that DecodeUtf8 reports as invalid
  friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.Name; }
};

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, MalformedBytesBecomeOneReplacementEach) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(Utf8ToUtf16(c.Input), c.Expected);

  int invalid = 0;
  for (std::size_t at = 0; at < c.Input.size();) {
    const Utf8Step step = DecodeUtf8(c.Input, at);
    if (!step.Valid) {
      ++invalid;
      // Only the byte itself is taken, so a caller can keep it as a byte of its own.
      EXPECT_EQ(step.Length, 1u) << "at " << at;
      EXPECT_EQ(step.CodePoint, kReplacementCharacter) << "at " << at;
    }
    at += step.Length;
  }
  EXPECT_EQ(invalid, c.InvalidBytes);
}

// Three U+FFFD, and so on: one per malformed byte.
std::u16string R(std::size_t n) {
  return std::u16string(n, u'\uFFFD');
}

INSTANTIATE_TEST_SUITE_P(
    Text, Utf8Decoding,
    ::testing::Values(
        // Well-formed, at the edges of each length.
        Utf8Case{"Ascii", "a\x7F", u"a\x7F", 0},
        Utf8Case{"RealNul", std::string("a\0z", 3), std::u16string(u"a\0z", 3), 0},
        Utf8Case{"TwoBytes", "\xC2\x80\xDF\xBF", u"\u0080\u07FF", 0},
        Utf8Case{"ThreeBytes", "\xE0\xA0\x80\xEF\xBF\xBF", u"\u0800\uFFFF", 0},
        Utf8Case{"AroundTheSurrogates", "\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000", 0},
        Utf8Case{"RealReplacementCharacter", "\xEF\xBF\xBD", u"\uFFFD", 0},
        Utf8Case{"FourBytes", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0010FFFF", 0},
        // Overlong forms never become what they spell, least of all NUL.
        Utf8Case{"OverlongNul", "a\xC0\x80z", u"a" + R(2) + u"z", 2},
        Utf8Case{"OverlongTwoBytesC1", "\xC1\xBF", R(2), 2},
        Utf8Case{"OverlongThreeBytes", "\xE0\x80\x80\xE0\x9F\xBF", R(6), 6},
        Utf8Case{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", R(4), 4},
        // Encoded surrogates, alone or as a pair, never become surrogates.
        Utf8Case{"HighSurrogate", "\xED\xA0\x80", R(3), 3},
        Utf8Case{"LowSurrogate", "a\xED\xBF\xBF", u"a" + R(3), 3},
        Utf8Case{"SurrogatePairEncodedSeparately", "\xED\xA0\xBD\xED\xB8\x80", R(6), 6},
        // Cut short: by the end of the text, or by a byte that does not continue it.
        Utf8Case{"TwoBytesCutByTheEnd", "a\xC3", u"a" + R(1), 1},
        Utf8Case{"ThreeBytesCutByTheEnd", "\xE2\x82", R(2), 2},
        Utf8Case{"FourBytesCutByTheEnd", "\xF0\x9F\x98", R(3), 3},
        Utf8Case{"CutByAnAsciiByte", "\xE2\x82z", R(2) + u"z", 2},
        Utf8Case{"CutByAnotherLead", "\xE2\x82\xC3\xA4", R(2) + u"\u00E4", 2},
        // Bytes that can never begin a character.
        Utf8Case{"StrayContinuations", "a\x80\xBFz", u"a" + R(2) + u"z", 2},
        Utf8Case{"BeyondU10FFFF", "\xF4\x90\x80\x80", R(4), 4},
        Utf8Case{"LeadF5", "\xF5\x80\x80\x80", R(4), 4},
        Utf8Case{"LeadF7", "\xF7\xBF\xBF\xBF", R(4), 4},
        Utf8Case{"FiveByteLead", "\xF8\x88\x80\x80\x80", R(5), 5},
        Utf8Case{"SixByteLead", "\xFC\x84\x80\x80\x80\x80", R(6), 6},
        Utf8Case{"FEAndFF", "\xFE\xFF", R(2), 2}),
    corvanta::test::RowName());

struct Utf16Case {
  const char* Name;
  std::u16string Input;
  std::string Expected;
  friend void PrintTo(const Utf16Case& c, std::ostream* os) { *os << c.Name; }
};

class Utf16Encoding : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Encoding, LoneSurrogatesBecomeReplacementCharacters) {
  EXPECT_EQ(Utf16ToUtf8(GetParam().Input), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Text, Utf16Encoding,
    ::testing::Values(Utf16Case{"EachLength", u"a\u00E4\u20AC\U0001D11E",
                                "a\xC3\xA4\xE2\x82\xAC\xF0\x9D\x84\x9E"},
                      Utf16Case{"RealNul", std::u16string(u"a\0", 2), std::string("a\0", 2)},
                      Utf16Case{"HighSurrogateAtTheEnd", u"a\xD834", "a\xEF\xBF\xBD"},
                      Utf16Case{"HighSurrogateBeforeALetter", u"\xD834z", "\xEF\xBF\xBDz"},
                      Utf16Case{"LowSurrogateAlone", u"\xDD1E", "\xEF\xBF\xBD"},
                      Utf16Case{"PairInTheWrongOrder", u"\xDD1E\xD834", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      Utf16Case{"TwoHighsThenALow", u"\xD834\xD834\xDD1E",
                                "\xEF\xBF\xBD\xF0\x9D\x84\x9E"}),
    corvanta::test::RowName());

TEST(Text, WellFormedTextSurvivesTheRoundTrip) {
  const std::string text = "Spielstand \xC3\x84rger \xE2\x82\xAC \xF0\x9F\x8E\xAE";
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
}

TEST(Text, CodePointsThatAreNoCharactersAppendTheReplacement) {
  std::string utf8;
  std::u16string utf16;
  for (const char32_t cp : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    AppendUtf8(utf8, cp);
    AppendUtf16(utf16, cp);
  }
  EXPECT_EQ(utf8, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(utf16, u"\uFFFD\uFFFD\uFFFD");
}

TEST(Text, Cp1252HasItsOwnCharactersWhereLatin1HasControls) {
  EXPECT_EQ(Cp1252ToUtf8(std::string("A\0", 2)), std::string("A\0", 2));
  EXPECT_EQ(Cp1252ToUtf8("\x80\x9F"), "\xE2\x82\xAC\xC5\xB8");  // euro sign, Y with diaeresis
  EXPECT_EQ(Cp1252ToUtf8("\x81\x9D"), "\xC2\x81\xC2\x9D");      // undefined: the C1 control
  EXPECT_EQ(Cp1252ToUtf8("\xA0\xC4\xFF"), "\xC2\xA0\xC3\x84\xC3\xBF");
}

TEST(Text, HexDigitValues) {
  const std::vector<std::pair<char, int>> cases = {
      {'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},  {'/', -1}, {':', -1},
      {'@', -1}, {'G', -1}, {'`', -1}, {'g', -1}, {'x', -1}, {'\0', -1}, {' ', -1}, {'\xB0', -1}};
  for (const auto& [c, value] : cases) EXPECT_EQ(HexDigitValue(c), value) << "'" << c << "'";
}

}  // namespace
}  // namespace corvanta::platform
