// The journal's lines: what is written reads back as written whatever a path holds, and a line
// that is damaged, cut, foreign or of another version is never taken for an entry.
#include "journal/Entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

#include "journal/EntryPrinter.h"
#include "journal/Journal.h"
#include "platform/Text.h"
#include "support/RowName.h"

namespace corvanta::journal {
namespace {

using namespace std::chrono_literals;

Entry SampleEntry() {
  Entry entry;
  entry.What = Action::Save;
  entry.When = std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + 10h + 11min + 12s;
  entry.SaveGame = {"/home/ann/.wine", "C:\\Games\\ANNO 1503\\SaveGame\\Ann\\Game 1.sav"};
  entry.FileSize = 1048576;
  entry.Modified = platform::LocalDateTime{2026, 3, 4, 10, 11, 2};
  entry.Offset = 4242;
  entry.Before = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 25, 0, 150, 0};
  entry.After = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xE8, 3, 0xE8, 3};
  return entry;
}

// The line of SampleEntry, its checksum computed apart from this program (zlib.crc32).
const std::string kSampleLine =
    "corvanta-journal\t1\tsave\t2026-03-04T10:11:12Z\t/home/ann/.wine\t"
    "C:\\Games\\ANNO 1503\\SaveGame\\Ann\\Game 1.sav\t1048576\t2026-03-04 10:11:02\t4242\t"
    "0102030405060708090a19009600\t0102030405060708090ae803e803\t1f228b09";

TEST(JournalLine, IsWrittenInTheDocumentedForm) {
  EXPECT_EQ(FormatEntry(SampleEntry()), kSampleLine);
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);  // the check value every CRC-32 must give
}

struct RoundTripCase {
  const char* Name;
  std::string WinePrefix;
  std::string Path;
  bool DateKnown;
  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.Name; }
};

const RoundTripCase kRoundTripCases[] = {
    {"PlainWindowsPath", "", "C:\\Games\\ANNO 1503\\SaveGame\\Ann\\Game.sav", true},
    // Linux allows every byte but "/" and NUL in a folder's name.
    {"PrefixWithTabsAndLineBreaks", "/home/ann/odd\tname\nwith\r\nbreaks", "C:\\a.sav", true},
    {"PercentSignsStayApartFromEscapes", "/home/ann/100%25 real%", "C:\\%41%.sav", true},
    {"ControlBytesAndDelete", std::string("/p\x01\x1f\x7f", 5), "C:\\x.sav", true},
    {"Utf8NamesStayReadable", "/home/jürgen/.wine", "C:\\Spielstände\\Größe 中文.sav", true},
    {"BytesThatAreNoUtf8", "/home/\xff\xfe\xc3", "C:\\\xe4pfel\x80.sav", true},
    {"EmptyPrefixAndUnknownDate", "", "C:\\y.sav", false},
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, ReadsBackAsWrittenOnOneValidLine) {
  Entry entry = SampleEntry();
  entry.SaveGame = {GetParam().WinePrefix, GetParam().Path};
  if (!GetParam().DateKnown) entry.Modified.reset();
  const std::string line = FormatEntry(entry);

  EXPECT_EQ(line.find_first_of("\n\r"), std::string::npos) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 11) << line;
  for (std::size_t at = 0; at < line.size(); at += platform::DecodeUtf8(line, at).Length) {
    ASSERT_TRUE(platform::DecodeUtf8(line, at).Valid) << "invalid UTF-8 at " << at << ": " << line;
  }
  const ParsedLine parsed = ParseEntry(line);
  ASSERT_EQ(parsed.Kind, LineKind::Entry) << line;
  EXPECT_EQ(parsed.Value, entry);
}

INSTANTIATE_TEST_SUITE_P(Paths, RoundTrip, ::testing::ValuesIn(kRoundTripCases),
                         corvanta::test::RowName());

TEST(JournalLine, KeepsExtremeNumbersAndTakesARestore) {
  Entry entry = SampleEntry();
  entry.What = Action::Restore;
  entry.FileSize = UINT64_MAX;
  entry.Offset = 0;
  entry.When = std::chrono::sys_days{std::chrono::year{1970} / 1 / 1};
  const ParsedLine parsed = ParseEntry(FormatEntry(entry));
  ASSERT_EQ(parsed.Kind, LineKind::Entry);
  EXPECT_EQ(parsed.Value, entry);
}

TEST(JournalLine, ADateBeyondTheFieldIsWrittenAsUnknown) {
  // Windows dates run to the year 30827; the entry must stay readable all the same.
  Entry entry = SampleEntry();
  entry.Modified = platform::LocalDateTime{30827, 12, 31, 23, 59, 59};
  const ParsedLine parsed = ParseEntry(FormatEntry(entry));
  ASSERT_EQ(parsed.Kind, LineKind::Entry);
  EXPECT_FALSE(parsed.Value.Modified.has_value());
}

// The line's text up to the checksum, with a checksum that fits it: damage inside the fields
// that the checksum alone would not show.
std::string Signed(const std::string& body) {
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(Crc32(body)));
  return body + "\t" + crc;
}

std::string SampleBody() {
  return kSampleLine.substr(0, kSampleLine.rfind('\t'));
}

// The sample's body with one field replaced.
std::string WithField(std::size_t index, const std::string& value) {
  std::string body = SampleBody();
  std::size_t begin = 0;
  for (std::size_t i = 0; i < index; ++i) begin = body.find('\t', begin) + 1;
  const std::size_t end = body.find('\t', begin);
  return Signed(body.replace(begin, (end == std::string::npos ? body.size() : end) - begin, value));
}

struct LineCase {
  const char* Name;
  std::string Line;
  LineKind Kind;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.Name; }
};

const LineCase kLineCases[] = {
    {"Good", kSampleLine, LineKind::Entry},
    {"Empty", "", LineKind::Blank},
    {"ChecksumDigitChanged", kSampleLine.substr(0, kSampleLine.size() - 1) + "8",
     LineKind::Damaged},
    {"OneByteOfThePathChanged",
     std::string(kSampleLine).replace(kSampleLine.find("Game 1"), 1, "g"), LineKind::Damaged},
    {"CutInsideTheRecord", kSampleLine.substr(0, kSampleLine.size() - 20), LineKind::Damaged},
    {"WithoutChecksum", SampleBody(), LineKind::Damaged},
    {"MagicAlone", "corvanta-journal", LineKind::Damaged},
    {"ForeignText", "Hello, world", LineKind::Foreign},
    {"LaterVersion", "corvanta-journal\t2\tsave\tsomething new", LineKind::UnknownVersion},
    {"UnknownAction", WithField(2, "edit"), LineKind::Damaged},
    {"NoSuchDay", WithField(3, "2026-02-30T10:11:12Z"), LineKind::Damaged},
    {"TimeWithoutZone", WithField(3, "2026-03-04T10:11:12"), LineKind::Damaged},
    {"EscapeCutShort", WithField(5, "C:\\a%4"), LineKind::Damaged},
    {"EscapeNotHex", WithField(5, "C:\\a%ZZ.sav"), LineKind::Damaged},
    {"SizeWithLeadingZero", WithField(6, "01048576"), LineKind::Damaged},
    {"NegativeSize", WithField(6, "-1"), LineKind::Damaged},
    {"SizeBeyond64Bits", WithField(6, "18446744073709551616"), LineKind::Damaged},
    {"UnknownDateTakesADash", WithField(7, "-"), LineKind::Entry},
    {"DateInTheWrongForm", WithField(7, "04.03.2026 10:11:02"), LineKind::Damaged},
    {"OffsetMissing", WithField(8, ""), LineKind::Damaged},
    {"RecordTooShort", WithField(9, "0102030405060708090a190096"), LineKind::Damaged},
    {"FieldTooMany", Signed(SampleBody() + "\textra"), LineKind::Damaged},
};

class Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Lines, AreTakenOnlyWhenWhole) {
  EXPECT_EQ(ParseEntry(GetParam().Line).Kind, GetParam().Kind) << GetParam().Line;
}

INSTANTIATE_TEST_SUITE_P(Journal, Lines, ::testing::ValuesIn(kLineCases),
                         corvanta::test::RowName());

Entry EntryFor(const std::string& path, std::uint8_t after) {
  Entry entry = SampleEntry();
  entry.SaveGame.Path = path;
  entry.After[10] = after;
  return entry;
}

std::string LineOf(const Entry& entry) {
  return FormatEntry(entry) + "\n";
}

struct TextCase {
  const char* Name;
  std::string Older;
  std::string Current;
  std::vector<std::uint8_t> AfterOfA;  // the entries of "C:\a.sav", by their after byte
  std::size_t Skipped;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.Name; }
};

const Entry kA1 = EntryFor("C:\\a.sav", 1);
const Entry kA2 = EntryFor("C:\\a.sav", 2);
const Entry kA3 = EntryFor("C:\\a.sav", 3);
const Entry kB1 = EntryFor("C:\\b.sav", 1);

const TextCase kTextCases[] = {
    {"NoFiles", "", "", {}, 0},
    {"EntriesInTheOrderWritten", "", LineOf(kA1) + LineOf(kB1) + LineOf(kA2), {1, 2}, 0},
    {"OlderFileFirst", LineOf(kA1), LineOf(kA2) + LineOf(kA3), {1, 2, 3}, 0},
    {"CutLastLine", "", LineOf(kA1) + FormatEntry(kA2), {1}, 1},
    {"CutLastLineFollowedByAFreshOne",
     "",
     LineOf(kA1) + FormatEntry(kA2).substr(0, 50) + "\n" + LineOf(kA3),
     {1, 3},
     1},
    // A cut end of the older file must not swallow the current file's first line.
    {"CutEndOfTheOlderFile", LineOf(kA1) + FormatEntry(kA2).substr(0, 30), LineOf(kA3), {1, 3}, 1},
    {"GarbledLineAmongGoodOnes",
     "",
     LineOf(kA1) + std::string(LineOf(kA2)).replace(40, 3, "xyz") + LineOf(kA3),
     {1, 3},
     1},
    {"ForeignAndLaterLines",
     "",
     "# notes\n" + LineOf(kA1) + "corvanta-journal\t2\tnew\n\n" + LineOf(kA2),
     {1, 2},
     2},
    {"WindowsLineEnds", "", FormatEntry(kA1) + "\r\n" + FormatEntry(kA2) + "\r\n", {1, 2}, 0},
    {"BinaryGarbage", std::string("\0\xff\n\x80\x01", 5), std::string(300, '\xff'), {}, 3},
};

class Texts : public ::testing::TestWithParam<TextCase> {};

TEST_P(Texts, GiveTheGoodEntriesBySaveGame) {
  const JournalIndex index = JournalIndex::FromText({GetParam().Older, GetParam().Current});
  std::vector<std::uint8_t> afterOfA;
  for (const Entry& entry : index.EntriesOf({"/home/ann/.wine", "C:\\a.sav"})) {
    afterOfA.push_back(entry.After[10]);
  }
  EXPECT_EQ(afterOfA, GetParam().AfterOfA);
  EXPECT_EQ(index.Skipped(), GetParam().Skipped);
}

INSTANTIATE_TEST_SUITE_P(Journal, Texts, ::testing::ValuesIn(kTextCases),
                         corvanta::test::RowName());

TEST(JournalIndex, TellsSaveGamesApartByPrefixAndPath) {
  Entry other = kA1;
  other.SaveGame.WinePrefix = "/home/ann/Games/anno";
  const JournalIndex index = JournalIndex::FromText({"", LineOf(kA1) + LineOf(other)});
  EXPECT_EQ(index.EntriesOf({"/home/ann/.wine", "C:\\a.sav"}).size(), 1u);
  EXPECT_EQ(index.EntriesOf({"/home/ann/Games/anno", "C:\\a.sav"}).size(), 1u);
  EXPECT_TRUE(index.EntriesOf({"/home/ann/.wine", "C:\\A.sav"}).empty());
}

}  // namespace
}  // namespace corvanta::journal
