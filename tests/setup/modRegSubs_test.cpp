// ReadRegValue: the value is picked by its stored type, the caller's variable is touched only
// on success, and the key is closed on every path. ReadFolderValue: only a text is a folder.
#include "setup/modRegSubs.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/MemoryServices.h"
#include "support/RowName.h"

namespace corvanta::setup {
namespace {

using platform::RegData;
using platform::RegRoot;

constexpr const char* kKey = "Software\\Max-Design\\ANNO1503";
constexpr const char* kUntouched = "untouched";

RegData Binary(std::uint32_t type, std::vector<std::uint8_t> bytes) {
  RegData data;
  data.StoredType = type;
  data.Length = bytes.size();
  data.Bytes = std::move(bytes);
  return data;
}

struct ReadCase {
  const char* What;
  std::optional<RegData> Stored;  // nothing: the key holds no such value
  std::int32_t Requested;
  bool Read;
  std::string Result;  // what the caller's variable holds afterwards
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.What; }
};

class ReadRegValueCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadRegValueCases, PickByStoredType) {
  const ReadCase& c = GetParam();
  test::MemoryRegistry registry;
  registry.AddKey(RegRoot::LocalMachine, kKey);
  if (c.Stored) registry.SetRaw(RegRoot::LocalMachine, kKey, "VALUE", *c.Stored);
  std::vector<std::string> messages;
  std::string result = kUntouched;
  EXPECT_EQ(ReadRegValue(registry, RegRoot::LocalMachine, kKey, "VALUE", c.Requested, result,
                         [&](const std::string& m) { messages.push_back(m); }),
            c.Read);
  EXPECT_EQ(result, c.Result);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(registry.OpenKeys(), 0);
}

const std::u16string k4095(4095, u'x');

INSTANTIATE_TEST_SUITE_P(
    ModRegSubs, ReadRegValueCases,
    ::testing::Values(
        ReadCase{"text with its terminator",
                 test::TextData(1, std::u16string(u"C:\\Games\\ANNO1503\\\0", 19)), kRequestText,
                 true, "C:\\Games\\ANNO1503\\"},
        ReadCase{"text without a terminator loses its last letter", test::TextData(1, u"abc"),
                 kRequestText, true, "ab"},
        ReadCase{"text cut by its length, not at a NUL",
                 test::TextData(1, std::u16string(u"ab\0cd\0", 6)), kRequestText, true,
                 std::string("ab\0cd", 5)},
        ReadCase{"non-ASCII text arrives as UTF-8",
                 test::TextData(1, std::u16string(u"M\u00fcller\0", 7)), kRequestText, true,
                 "M\xC3\xBCller"},
        ReadCase{"4096 characters fit", test::TextData(1, k4095 + u'\0'), kRequestText, true,
                 std::string(4095, 'x')},
        ReadCase{"4097 characters do not", test::TextData(1, k4095 + std::u16string(u"y\0", 2)),
                 kRequestText, false, kUntouched},
        ReadCase{"number as number", Binary(4, {0xdf, 0x05, 0, 0}), kRequestNumber, true, "1503"},
        ReadCase{"negative number", Binary(4, {0xff, 0xff, 0xff, 0xff}), kRequestNumber, true,
                 "-1"},
        ReadCase{"a short number fills the low bytes", Binary(4, {0x01, 0x02}), kRequestNumber,
                 true, "513"},
        ReadCase{"number asked for as text gives 0", Binary(4, {0xdf, 0x05, 0, 0}), kRequestText,
                 true, "0"},
        ReadCase{"short text asked for as number gives empty text",
                 test::TextData(1, std::u16string(u"abc\0", 4)), kRequestNumber, true, ""},
        ReadCase{"longer text asked for as number does not fit",
                 test::TextData(1, std::u16string(u"abcd\0", 5)), kRequestNumber, false,
                 kUntouched},
        ReadCase{"expandable text gives 1", test::TextData(2, std::u16string(u"%windir%\0", 9)),
                 kRequestText, true, "1"},
        ReadCase{"multi-text gives 1", test::TextData(7, std::u16string(u"a\0\0", 3)), kRequestText,
                 true, "1"},
        ReadCase{"raw bytes give 1", Binary(3, {1, 2, 3}), kRequestText, true, "1"},
        ReadCase{"REG_NONE gives 1", Binary(0, {}), kRequestNumber, true, "1"},
        ReadCase{"raw bytes too long for a number", Binary(3, {1, 2, 3, 4, 5}), kRequestNumber,
                 false, kUntouched},
        ReadCase{"another requested type makes no query", Binary(4, {9, 0, 0, 0}), 2, true, "1"},
        ReadCase{"another requested type, value missing", std::nullopt, 0, true, "1"},
        ReadCase{"value missing", std::nullopt, kRequestText, false, kUntouched}));

TEST(ModRegSubs, EmptyStoredTextIsReportedOnceAndReadsAsFalse) {
  for (std::int32_t requested : {kRequestText, kRequestNumber}) {
    test::MemoryRegistry registry;
    registry.SetRaw(RegRoot::CurrentUser, kKey, "AKTPLAYER", test::TextData(1, u""));
    std::vector<std::string> messages;
    std::string result = kUntouched;
    EXPECT_FALSE(ReadRegValue(registry, RegRoot::CurrentUser, kKey, "AKTPLAYER", requested, result,
                              [&](const std::string& m) { messages.push_back(m); }));
    EXPECT_EQ(result, kUntouched);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Fehler bei Eintrag lesen: ", 0), 0u) << messages[0];
    EXPECT_GT(messages[0].size(), std::string("Fehler bei Eintrag lesen: ").size());
    EXPECT_EQ(registry.OpenKeys(), 0);
  }
}

TEST(ModRegSubs, KeysThatCannotBeOpenedReadAsFalseWithoutAMessage) {
  test::MemoryRegistry registry;
  registry.SetText(RegRoot::LocalMachine, kKey, "GAMEPATH", "C:\\Games");
  registry.Deny(RegRoot::CurrentUser, kKey);
  bool reported = false;
  const auto report = [&](const std::string&) { reported = true; };
  for (const auto& [root, path] : {std::pair{RegRoot::CurrentUser, kKey},
                                   std::pair{RegRoot::LocalMachine, "Software\\Other"}}) {
    for (std::int32_t requested : {kRequestText, kRequestNumber, 2}) {
      std::string result = kUntouched;
      EXPECT_FALSE(ReadRegValue(registry, root, path, "GAMEPATH", requested, result, report));
      EXPECT_EQ(result, kUntouched);
    }
  }
  EXPECT_FALSE(reported);
  // The root is part of the address: the same path below the other root is another key.
  std::string result;
  EXPECT_TRUE(ReadRegValue(registry, RegRoot::LocalMachine, kKey, "GAMEPATH", kRequestText, result,
                           report));
  EXPECT_EQ(result, "C:\\Games");
}

struct FolderCase {
  const char* Name;
  std::optional<RegData> Stored;  // nothing: the key holds no such value
  bool Read = false;
  std::string Result = kUntouched;
  std::size_t Reports = 0;
};

// SystemDrive is D: here, so that a default could not pass for an expansion.
const FolderCase kFolderCases[] = {
    {.Name = "TextAsReadRegValueGivesIt",
     .Stored = test::TextData(1, test::Terminated(u"C:\\Games\\ANNO1503")),
     .Read = true,
     .Result = "C:\\Games\\ANNO1503"},
    {.Name = "TextLosesItsLastCharacterEvenWithoutTerminator",
     .Stored = test::TextData(1, u"C:\\Gamex"),
     .Read = true,
     .Result = "C:\\Game"},
    {.Name = "TextIsNotExpanded",
     .Stored = test::TextData(1, test::Terminated(u"%SystemDrive%\\Game")),
     .Read = true,
     .Result = "%SystemDrive%\\Game"},
    {.Name = "ExpandableTextIsExpanded",
     .Stored = test::TextData(2, test::Terminated(u"%SystemDrive%\\Games\\ANNO 1503")),
     .Read = true,
     .Result = "D:\\Games\\ANNO 1503"},
    {.Name = "ExpandableNamesWithoutValueStayAsWritten",
     .Stored = test::TextData(2, test::Terminated(u"%NoSuchName%\\Game")),
     .Read = true,
     .Result = "%NoSuchName%\\Game"},
    {.Name = "ExpandableTextOfNoLengthIsReported", .Stored = test::TextData(2, u""), .Reports = 1},
    {.Name = "ExpandableTextTooLongForTheBuffer",
     .Stored = test::TextData(2, std::u16string(4097, u'x'))},
    {.Name = "MultiTextIsNoFolder", .Stored = test::TextData(7, test::Terminated(u"C:\\G\0"))},
    {.Name = "RawBytesAreNoFolder", .Stored = Binary(3, {'C', ':', 0})},
    {.Name = "NumberIsNoFolder", .Stored = Binary(4, {0xdf, 0x05, 0, 0})},
    {.Name = "NoneIsNoFolder", .Stored = Binary(0, {})},
    {.Name = "Missing", .Stored = std::nullopt},
};

class ReadFolderValueCases : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ReadFolderValueCases, OnlyATextIsAFolder) {
  const FolderCase& c = GetParam();
  test::MemoryRegistry registry;
  registry.AddKey(RegRoot::LocalMachine, kKey);
  if (c.Stored) registry.SetRaw(RegRoot::LocalMachine, kKey, "GAMEPATH", *c.Stored);
  test::MemoryEnvironment environment;
  environment.Variables["systemdrive"] = "D:";
  std::vector<std::string> messages;
  std::string result = kUntouched;
  EXPECT_EQ(ReadFolderValue(registry, environment, RegRoot::LocalMachine, kKey, "GAMEPATH", result,
                            [&](const std::string& m) { messages.push_back(m); }),
            c.Read);
  EXPECT_EQ(result, c.Result);
  EXPECT_EQ(messages.size(), c.Reports);
  EXPECT_EQ(registry.OpenKeys(), 0);
}

INSTANTIATE_TEST_SUITE_P(ModRegSubs, ReadFolderValueCases, ::testing::ValuesIn(kFolderCases),
                         test::RowName());

}  // namespace
}  // namespace corvanta::setup
