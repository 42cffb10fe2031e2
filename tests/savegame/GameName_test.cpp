#include "savegame/GameName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "savegame/LimitsRecord.h"
#include "support/FaultyFileSystem.h"
#include "support/RowName.h"
#include "support/TempDir.h"

namespace corvanta::savegame {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::string_view_literals;

// `size` bytes of 'x' (never a NUL, never part of a tag) with each text written at its offset.
Bytes Window(std::size_t size,
             std::initializer_list<std::pair<std::size_t, std::string_view>> texts) {
  Bytes bytes(size, 'x');
  for (const auto& [at, text] : texts) {
    for (std::size_t i = 0; i < text.size() && at + i < size; ++i) {
      bytes[at + i] = static_cast<std::uint8_t>(text[i]);
    }
  }
  return bytes;
}

Bytes HeaderWith(std::size_t at, std::string_view text, std::size_t size = kHeaderSize) {
  return Window(size, {{at, text}});
}

// The display name and the limits search both start from where the name lies in the header
// window; each row says what each of them makes of one window.
struct WindowCase {
  const char* Name;
  Bytes Content;
  bool Found;                         // LocateDisplayName: the name begins inside the window
  std::string DisplayName;            // NameFromHeader
  std::size_t SearchStart;            // LimitsSearchStart
  std::optional<std::size_t> Record;  // FindLimitsRecord
  friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.Name; }
};

class HeaderWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(HeaderWindowTest, NameAndLimitsSearchAgreeWhereTheNameEnds) {
  const WindowCase& c = GetParam();
  EXPECT_EQ(LocateDisplayName(c.Content).Found, c.Found);
  EXPECT_EQ(NameFromHeader(c.Content), c.DisplayName);
  EXPECT_EQ(LimitsSearchStart(c.Content), c.SearchStart);
  EXPECT_EQ(FindLimitsRecord(c.Content), c.Record);
}

constexpr auto kNone = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderWindowTest,
    ::testing::Values(
        WindowCase{"TenCharacterName", HeaderWith(0, "ALIASNAME\0\0\0\0\0\0\0Anna Game1\0"sv), true,
                   "Anna Game1", 27, kNone},
        WindowCase{"TagLaterInWindow", HeaderWith(300, "ALIASNAME\0\0\0\0\0\0\0Late\0"sv), true,
                   "Late", 321, kNone},
        WindowCase{"EmptyName", HeaderWith(0, "ALIASNAME\0\0\0\0\0\0\0\0"sv), true, "", 17, kNone},
        WindowCase{"SkippedBytesPrintable", HeaderWith(0, "ALIASNAME1234567Name\0"sv), true, "Name",
                   21, kNone},
        WindowCase{"LowerCaseTag", HeaderWith(0, "aliasname\0\0\0\0\0\0\0Name\0"sv), false, "", 0,
                   kNone},
        WindowCase{"MixedCaseTag", HeaderWith(0, "AliasName\0\0\0\0\0\0\0Name\0"sv), false, "", 0,
                   kNone},
        WindowCase{"NoTag", HeaderWith(0, "\0\0\0"sv), false, "", 0, kNone},
        WindowCase{"TagTwice",
                   Window(kHeaderSize, {{10, "ALIASNAME\0\0\0\0\0\0\0first\0"sv},
                                        {100, "ALIASNAME\0\0\0\0\0\0\0second\0"sv}}),
                   true, "first", 32, kNone},
        WindowCase{"BytesKeptAsStored", HeaderWith(0, "ALIASNAME\0\0\0\0\0\0\0 a\xE9 \0"sv), true,
                   " a\xE9 ", 21, kNone},
        // The name's NUL is the window's last byte: still inside.
        WindowCase{"NulAtLastByte", HeaderWith(1000, "ALIASNAME1234567abcdefg\0"sv), true,
                   "abcdefg", 1024, kNone},
        // The name fills the window; its NUL would be byte 1025. Without the NUL that ends the
        // name inside the window there is no name to show, but the name's bytes run to the
        // window's end, and the limits are never taken from them.
        WindowCase{"NulBeyondWindow", HeaderWith(1000, "ALIASNAME1234567abcdefgh\0"sv, 1100), true,
                   "", 1024, kNone},
        WindowCase{"NoNulAtAll", HeaderWith(0, "ALIASNAME1234567Name"sv), true, "", 1024, kNone},
        WindowCase{"NameRunsPastHeader", Window(2000, {{0, "ALIASNAME1234567LIMITS"sv}}), true, "",
                   1024, kNone},
        WindowCase{"TagRightBehindAnUnendedName",
                   Window(2000, {{0, "ALIASNAME1234567LIMITS"sv}, {1024, "LIMITS"sv}}), true, "",
                   1024, 1030},
        // A file shorter than the window: the unended name runs to its end.
        WindowCase{"UnendedNameInAShortFile", Window(300, {{0, "ALIASNAME1234567LIMITS"sv}}), true,
                   "", 300, kNone},
        // The name would start past the window, or on its last byte.
        WindowCase{"NameStartsBehindWindow", HeaderWith(1008, "ALIASNAME1234567\0"sv, 1100), false,
                   "", 0, kNone},
        WindowCase{"NameStartsAtLastByte", HeaderWith(1007, "ALIASNAME1234567\0"sv), true, "", 1024,
                   kNone},
        WindowCase{"TagCutByWindow", HeaderWith(1020, "ALIASNAME1234567N\0"sv, 1100), false, "", 0,
                   kNone},
        WindowCase{"TagBeyondHeader",
                   Window(2000, {{1010, "LIMITS"sv}, {1020, "ALIASNAME1234567N\0"sv}}), false, "",
                   0, 1016},
        WindowCase{"EmptyWindow", Bytes{}, false, "", 0, kNone},
        // The limits search starts behind the name's NUL, so a tag in the name is passed over.
        WindowCase{"NoHeader", Window(100, {{40, "LIMITS"sv}}), false, "", 0, 46},
        WindowCase{"TagAtStart", Window(100, {{0, "LIMITS"sv}}), false, "", 0, 6},
        WindowCase{"NameThenRecord",
                   Window(2000, {{0, "ALIASNAME1234567Name\0"sv}, {1500, "LIMITS"sv}}), true,
                   "Name", 21, 1506},
        WindowCase{"TagInName",
                   Window(2000, {{0, "ALIASNAME\0\0\0\0\0\0\0LIMITS\0"sv}, {1500, "LIMITS"sv}}),
                   true, "LIMITS", 23, 1506},
        WindowCase{"TagInSkippedBytes",
                   Window(2000, {{0, "ALIASNAMELIMITS\0Name\0"sv}, {1500, "LIMITS"sv}}), true,
                   "Name", 21, 1506},
        WindowCase{"TagBeforeHeader",
                   Window(2000, {{10, "LIMITS"sv}, {100, "ALIASNAME1234567Name\0"sv}}), true,
                   "Name", 121, kNone},
        WindowCase{"RecordRightBehindName", Window(2000, {{0, "ALIASNAME1234567N\0LIMITS"sv}}),
                   true, "N", 18, 24},
        WindowCase{"ShortFileWithName", Window(200, {{0, "ALIASNAME1234567N\0LIMITS"sv}}), true,
                   "N", 18, 24},
        WindowCase{"LowerCaseAlias", Window(100, {{0, "aliasname\0\0\0\0\0\0\0LIMITS\0"sv}}), false,
                   "", 0, 22}),
    corvanta::test::RowName());

class GameNameFileTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  test::FaultyFileSystem fs_{platform::NativeFileSystem()};
};

TEST_F(GameNameFileTest, NeedsAWholeHeaderWindow) {
  const Bytes header = HeaderWith(0, "ALIASNAME\0\0\0\0\0\0\0Anna Game1\0"sv);
  dir_.WriteFile("full.sav", header);
  dir_.WriteFile("short.sav", Bytes(header.begin(), header.end() - 1));
  Bytes longer = header;
  longer.resize(5000, 'y');
  dir_.WriteFile("long.sav", longer);
  dir_.WriteFile("empty.sav", Bytes{});

  EXPECT_EQ(GetGameName(fs_, dir_.Join("full.sav")), "Anna Game1");
  EXPECT_EQ(GetGameName(fs_, dir_.Join("short.sav")), "");
  EXPECT_EQ(GetGameName(fs_, dir_.Join("long.sav")), "Anna Game1");
  EXPECT_EQ(GetGameName(fs_, dir_.Join("empty.sav")), "");
  EXPECT_EQ(fs_.OpenFiles(), 0);
  EXPECT_EQ(fs_.Writes, 0);
}

TEST_F(GameNameFileTest, DecodesAnsiBytesToUtf8) {
  dir_.WriteFile("game.sav", HeaderWith(0, "ALIASNAME\0\0\0\0\0\0\0\xC4rger \xFC\0"sv));
  EXPECT_EQ(GetGameName(fs_, dir_.Join("game.sav")), "\xC3\x84rger \xC3\xBC");  // "Ärger ü"
}

TEST_F(GameNameFileTest, AnUnopenableFileIsNamedByThePlatformsMessage) {
  const std::string missing = dir_.Join("missing.sav");
  std::string expected;
  EXPECT_EQ(platform::NativeFileSystem().Open(missing, platform::OpenMode::Read, expected),
            nullptr);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(GetGameName(fs_, missing), expected);

  dir_.WriteFile("locked.sav", HeaderWith(0, "ALIASNAME\0\0\0\0\0\0\0Name\0"sv));
  fs_.FailOpen = true;
  fs_.OpenError = "The process cannot access the file.";
  EXPECT_EQ(GetGameName(fs_, dir_.Join("locked.sav")), "The process cannot access the file.");
}

}  // namespace
}  // namespace corvanta::savegame
