#include "savegame/GameName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "support/FaultyFileSystem.h"
#include "support/RowName.h"
#include "support/TempDir.h"

namespace corvanta::savegame {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::string_view_literals;

// `size` bytes of 'x' (never a NUL) with `text` written at `at`.
Bytes HeaderWith(std::size_t at, std::string_view text, std::size_t size = kHeaderSize) {
  Bytes bytes(size, 'x');
  for (std::size_t i = 0; i < text.size() && at + i < size; ++i) {
    bytes[at + i] = static_cast<std::uint8_t>(text[i]);
  }
  return bytes;
}

struct HeaderCase {
  const char* Name;
  Bytes Header;
  std::string Expected;
};

class NameFromHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(NameFromHeaderTest, TakesTheTextBehindTheTagUpToItsNul) {
  EXPECT_EQ(NameFromHeader(GetParam().Header), GetParam().Expected);
}

Bytes TagTwice() {
  Bytes bytes = HeaderWith(10, "ALIASNAME\0\0\0\0\0\0\0first\0"sv);
  const Bytes second = HeaderWith(100, "ALIASNAME\0\0\0\0\0\0\0second\0"sv);
  std::copy(second.begin() + 100, second.begin() + 123, bytes.begin() + 100);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Headers, NameFromHeaderTest,
    ::testing::Values(
        HeaderCase{"TenCharacterName", HeaderWith(0, "ALIASNAME\0\0\0\0\0\0\0Anna Game1\0"sv),
                   "Anna Game1"},
        HeaderCase{"TagLaterInWindow", HeaderWith(300, "ALIASNAME\0\0\0\0\0\0\0Late\0"sv), "Late"},
        HeaderCase{"EmptyName", HeaderWith(0, "ALIASNAME\0\0\0\0\0\0\0\0"sv), ""},
        HeaderCase{"SkippedBytesPrintable", HeaderWith(0, "ALIASNAME1234567Name\0"sv), "Name"},
        HeaderCase{"LowerCaseTag", HeaderWith(0, "aliasname\0\0\0\0\0\0\0Name\0"sv), ""},
        HeaderCase{"MixedCaseTag", HeaderWith(0, "AliasName\0\0\0\0\0\0\0Name\0"sv), ""},
        HeaderCase{"NoTag", HeaderWith(0, "\0\0\0"sv), ""},
        HeaderCase{"TagTwice", TagTwice(), "first"},
        HeaderCase{"BytesKeptAsStored", HeaderWith(0, "ALIASNAME\0\0\0\0\0\0\0 a\xE9 \0"sv),
                   " a\xE9 "},
        // The name's NUL is the window's last byte: still inside.
        HeaderCase{"NulAtLastByte", HeaderWith(1000, "ALIASNAME1234567abcdefg\0"sv), "abcdefg"},
        // The name fills the window; its NUL would be byte 1025.
        HeaderCase{"NulBeyondWindow", HeaderWith(1000, "ALIASNAME1234567abcdefgh\0"sv, 1100), ""},
        HeaderCase{"NoNulAtAll", HeaderWith(0, "ALIASNAME1234567Name"sv), ""},
        // The name would start at or past position 1025.
        HeaderCase{"NameStartsBehindWindow", HeaderWith(1008, "ALIASNAME1234567\0"sv, 1100), ""},
        HeaderCase{"NameStartsAtLastByte", HeaderWith(1007, "ALIASNAME1234567\0"sv), ""},
        HeaderCase{"TagCutByWindow", HeaderWith(1020, "ALIASNAME1234567N\0"sv, 1100), ""},
        HeaderCase{"EmptyWindow", Bytes{}, ""}),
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
