// The registry files of a Wine prefix: every value form Wine writes, escapes, the 32-bit view
// of a win64 prefix, damaged files, keys nested deep, and the limit on a file's length.
#include "platform/posix/WineRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/posix/CaseFold.h"
#include "platform/posix/WineEnvironment.h"
#include "setup/modRegSubs.h"
#include "support/MemoryServices.h"
#include "support/RowName.h"
#include "support/TempDir.h"
#include "support/WineRegFile.h"

namespace corvanta::platform::posix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The path as a caller passes it, with single backslashes. File() writes the same key as
// [Software\\Test], because a registry file doubles each backslash inside a key header.
constexpr const char* kKey = "Software\\Test";

// Trimmed from the system.reg and user.reg of a fresh 64-bit prefix after `wine reg add` of
// the game's values (/reg:32), a few others of every type, and one value in the 64-bit view.
std::string RealPrefix() {
  return (std::filesystem::path(CORVANTA_POSIX_FIXTURES) / "wine-reg-add").string();
}

// The section for Software\Test is left open at the end, so value lines in `body` belong to it
// until `body`, or text appended to the result, starts a section of its own. The architecture is
// win32, so no Wow6432Node redirection plays a part in the tests built on this text.
std::string File(const std::string& body) {
  return "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win32\n\n"
         "[Software\\\\Test] 1700000000\n#time=1da0b0c0d0e0f00\n" +
         body + "\n";
}

// The value `name` of `key` as the registry reports it, or nothing when it is not there.
std::optional<RegData> Read(IRegistry& registry, RegRoot root, const std::string& key,
                            const std::string& name, std::size_t capacity = 1 << 20) {
  // An absent key, an absent value and a buffer that is too small all come back as nullopt here.
  // The default capacity of 1 << 20 keeps the third case away from these small values; the test of
  // capacities calls Query itself to tell the statuses apart.
  auto opened = registry.Open(root, key);
  if (!opened) return std::nullopt;
  RegData data;
  if (opened->Query(name, capacity, data) != QueryStatus::Ok) return std::nullopt;
  return data;
}

std::optional<RegData> ReadFromText(const std::string& body, const std::string& name) {
  // The text stands in for the machine hive, and the user hive is a default-constructed file
  // without keys. The value is returned by value, so it outlives this local registry.
  WineRegistry registry(ParseWineRegistry(File(body)), {});
  return Read(registry, RegRoot::LocalMachine, kKey, name);
}

RegData Binary(std::uint32_t type, Bytes bytes) {
  RegData data;
  data.StoredType = type;
  // The size has to be taken before the next line moves the vector away. Text stays empty, so
  // ExpectData also checks that a value of bytes brings no text with it.
  data.Length = bytes.size();
  data.Bytes = std::move(bytes);
  return data;
}

// ASSERT_TRUE returns from this helper only, which keeps the lines below from dereferencing an
// empty optional. The calling test goes on after the failure.
void ExpectData(const std::optional<RegData>& got, const RegData& want) {
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->StoredType, want.StoredType);
  EXPECT_EQ(got->Length, want.Length);
  EXPECT_EQ(got->Text, want.Text);
  EXPECT_EQ(got->Bytes, want.Bytes);
}

struct FormCase {
  const char* What;
  std::string Line;  // one value line, or several for a continued byte list
  std::string Name;
  RegData Want;
  // GoogleTest finds this friend through its argument and prints the short description on a
  // failure, not a dump of the struct's bytes.
  friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.What; }
};

class ValueForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(ValueForms, ReadBackAsWindowsKeepsThem) {
  const FormCase& c = GetParam();
  ExpectData(ReadFromText(c.Line, c.Name), c.Want);
}

// Quoted text gains a terminator, while hex(1) and hex(2) give just the characters their bytes
// hold. In \x00e41 the escape ends after four digits, leaving U+00E4 and a plain 1; \1012\7 is
// octal 101 (A), a plain 2 and octal 7 (bell). The units d834 and dd1e are a surrogate pair and
// make U+1D11E. For hex(1):61,00,62 the first two bytes are the letter a and the lone third is
// dropped. The number in hex(b) is hexadecimal, so the type is 11.
INSTANTIATE_TEST_SUITE_P(
    WineRegistry, ValueForms,
    ::testing::Values(
        FormCase{"quoted text keeps its terminator", R"("v"="plain")", "v",
                 test::TextData(kRegSz, test::Terminated(u"plain"))},
        FormCase{"character escapes", R"("v"="a\\b\"c\n\r\t\0d")", "v",
                 test::TextData(kRegSz, test::Terminated(u"a\\b\"c\n\r\t\0d"))},
        FormCase{"hex escapes are UTF-16 code units", R"("v"="\xe4\x20ac\xd834\xdd1e")", "v",
                 test::TextData(kRegSz, test::Terminated(u"\u00e4\u20ac\U0001D11E"))},
        FormCase{"a hex escape takes at most four digits", R"("v"="\x00e41")", "v",
                 test::TextData(kRegSz, test::Terminated(u"\u00e41"))},
        FormCase{"a hex escape without digits is the letter", R"("v"="\xg")", "v",
                 test::TextData(kRegSz, test::Terminated(u"xg"))},
        FormCase{"octal escapes take at most three digits", R"("v"="\1012\7")", "v",
                 test::TextData(kRegSz, test::Terminated(u"A2\a"))},
        FormCase{"escaped key brackets and unknown escapes are the character", R"("v"="\[\]\q")",
                 "v", test::TextData(kRegSz, test::Terminated(u"[]q"))},
        FormCase{"UTF-8 written by hand", "\"v\"=\"M\xC3\xBCller\"", "v",
                 test::TextData(kRegSz, test::Terminated(u"M\u00fcller"))},
        FormCase{"str: is plain text", R"("v"=str:"x")", "v",
                 test::TextData(kRegSz, test::Terminated(u"x"))},
        FormCase{"str(2): is expandable text", R"("v"=str(2):"%windir%\\x")", "v",
                 test::TextData(kRegExpandSz, test::Terminated(u"%windir%\\x"))},
        FormCase{"str(7): is multi-text", R"("v"=str(7):"a\0b\0")", "v",
                 test::TextData(kRegMultiSz, test::Terminated(u"a\0b\0"))},
        FormCase{"dword is four bytes little-endian", "\"v\"=dword:000005df", "v",
                 Binary(kRegDword, {0xdf, 0x05, 0x00, 0x00})},
        FormCase{"dword with all bits", "\"v\"=dword:FFFFFFFF", "v",
                 Binary(kRegDword, {0xff, 0xff, 0xff, 0xff})},
        FormCase{"hex: continued over lines", "\"v\"=hex:01,02,\\\n  0a,FF,\\\n  10\n\"next\"=\"\"",
                 "v", Binary(kRegBinary, {0x01, 0x02, 0x0a, 0xff, 0x10})},
        FormCase{"hex: empty", "\"v\"=hex:", "v", Binary(kRegBinary, {})},
        FormCase{"hex(0): is REG_NONE", "\"v\"=hex(0):00,00", "v", Binary(kRegNone, {0, 0})},
        FormCase{"hex(b): any type number in hex", "\"v\"=hex(b):05,00,00,00,00,00,00,00", "v",
                 Binary(11, {5, 0, 0, 0, 0, 0, 0, 0})},
        FormCase{"hex(1): text without a terminator", "\"v\"=hex(1):61,00,62,00,63,00", "v",
                 test::TextData(kRegSz, u"abc")},
        FormCase{"hex(1): an odd last byte is no character", "\"v\"=hex(1):61,00,62", "v",
                 test::TextData(kRegSz, u"a")},
        FormCase{"hex(2): empty text", "\"v\"=hex(2):", "v", test::TextData(kRegExpandSz, u"")},
        FormCase{"@= is the default value", R"(@="default")", "",
                 test::TextData(kRegSz, test::Terminated(u"default"))},
        FormCase{"escaped value name", R"("odd \"name\" \\ here"="x")", "odd \"name\" \\ here",
                 test::TextData(kRegSz, test::Terminated(u"x"))},
        FormCase{"value names ignore case", R"("GamePath"="x")", "GAMEPATH",
                 test::TextData(kRegSz, test::Terminated(u"x"))},
        FormCase{"blanks around the equals sign", "\"v\" = dword:1", "v",
                 Binary(kRegDword, {1, 0, 0, 0})},
        FormCase{"bytes that are not UTF-8 are Latin-1, an overlong NUL too",
                 "\"v\"=\"M\xFCller \xC0\x80\"", "v",
                 test::TextData(kRegSz, test::Terminated(u"M\u00fcller \u00c0\u0080"))}),
    [](const ::testing::TestParamInfo<FormCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter's name, and the
      // descriptions contain blanks and punctuation, so the index is used. A row inserted in the
      // middle therefore renames the tests after it.
      return "Form" + std::to_string(info.index);
    });

// The lines of each row try to define a value named v in some broken way, since that is the name
// the test asks for.
struct BadCase {
  const char* What;
  std::string Lines;
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.What; }
};

class MalformedValues : public ::testing::TestWithParam<BadCase> {};

// A bad value reads as missing, and the lines after it are read as usual.
TEST_P(MalformedValues, ReadAsMissing) {
  const std::string body = GetParam().Lines + "\n\"after\"=\"ok\"";
  EXPECT_FALSE(ReadFromText(body, "v").has_value()) << GetParam().What;
  ExpectData(ReadFromText(body, "after"), test::TextData(kRegSz, test::Terminated(u"ok")));
}

// The row with nine digits goes one past the eight that fill 32 bits, and it is refused, not cut
// short. In the last row the bad second line removes the good first one: v ends up missing and
// does not fall back to "good".
INSTANTIATE_TEST_SUITE_P(
    WineRegistry, MalformedValues,
    ::testing::Values(BadCase{"unterminated text", R"("v"="open)"},
                      BadCase{"escape at the end of the line", R"("v"="a\)"},
                      BadCase{"dword without digits", "\"v\"=dword:"},
                      BadCase{"dword with nine digits", "\"v\"=dword:123456789"},
                      BadCase{"dword with junk", "\"v\"=dword:12zz"},
                      BadCase{"byte list with junk", "\"v\"=hex:01,zz"},
                      BadCase{"byte of three digits", "\"v\"=hex:1ff"},
                      BadCase{"hex( without a type", "\"v\"=hex():01"},
                      BadCase{"hex( without its closing", "\"v\"=hex(1:01"},
                      BadCase{"unknown type tag", R"("v"=wat:"x")"},
                      BadCase{"no equals sign", R"("v" "x")"},
                      BadCase{"nothing after the equals sign", R"("v"=)"},
                      BadCase{"unterminated name", R"("v=dword:1)"},
                      BadCase{"continuation into a bad line", "\"v\"=hex:01,\\\n  zz"},
                      BadCase{"a bad line replaces an earlier good one",
                              "\"v\"=\"good\"\n\"v\"=dword:"}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
      return "Bad" + std::to_string(info.index);
    });

TEST(WineRegistry, TruncatedFileKeepsWhatCameBefore) {
  const std::string full = File("\"first\"=\"1\"\n\"v\"=hex:01,02,\\\n  03,04");
  // This is the position of the backslash that continues the byte list. Nothing earlier in the
  // text matches, because the doubled backslashes in the header and in the key line are followed
  // by letters, not by a line end.
  const std::size_t continued = full.find("\\\n");
  // The first cut keeps the backslash as the very last character, the second keeps the line end
  // after it as well. In both the list announces a line that never comes.
  for (std::size_t cut : {continued + 1, continued + 2}) {  // before the list's next line
    WineRegistry registry(ParseWineRegistry(full.substr(0, cut)), {});
    EXPECT_TRUE(Read(registry, RegRoot::LocalMachine, kKey, "first").has_value());
    // The bytes 01 and 02 were read before the cut, yet they must not be handed out as a shorter
    // value: an unfinished list counts as malformed as a whole.
    EXPECT_FALSE(Read(registry, RegRoot::LocalMachine, kKey, "v").has_value()) << cut;
  }
  // Cut in a key header: that key is not there, and its values go nowhere.
  WineRegistry registry(ParseWineRegistry(File("") + "[Software\\\\Cut\n\"v\"=\"x\""), {});
  EXPECT_EQ(registry.Open(RegRoot::LocalMachine, "Software\\Cut"), nullptr);
  // Software\Test is the section just before the broken header. If the parser merely ignored that
  // header, v would land in this key and be found here.
  EXPECT_FALSE(Read(registry, RegRoot::LocalMachine, kKey, "v").has_value());
}

// Every prefix of a real file parses without harm (the sanitizer build watches the reads).
TEST(WineRegistry, EveryPrefixOfARealFileParses) {
  const std::string text = File(
      "@=\"d\"\n\"s\"=\"a\\\\b\\x20ac\\0\"\n\"d\"=dword:000005df\n"
      "\"h\"=hex(7):61,00,00,00,\\\n  00,00\n\"e\"=str(2):\"%x%\"\n[Software\\\\A\\]b] 1\n");
  // The bound is inclusive, so the run covers the empty text as well as the complete one. The cuts
  // fall inside escapes, type tags, a continued list and a key header.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const WineRegistryFile file = ParseWineRegistry(std::string_view(text).substr(0, cut));
    // The complete text yields three keys: the hive's root, Software\Test and the last one. The
    // limit is an upper bound for every cut, not an exact count.
    EXPECT_LE(file.Keys.size(), 4u);
  }
  const WineRegistryFile whole = ParseWineRegistry(text);
  // Keys is indexed by the folded, unescaped path: the header's \] has become a plain bracket and
  // the capitals are lower case. The escaped bracket must not end the header early, which would
  // leave a different name.
  EXPECT_EQ(whole.Keys.count("software\\a]b"), 1u);
}

TEST(WineRegistry, WithoutTheHeaderNothingOpens) {
  // The four texts are an empty file, another version number, a valid file behind a UTF-8 byte
  // order mark, and a file with a different first line. The mark counts as part of the first line,
  // so even that valid body is refused.
  for (const std::string& text :
       {std::string(), std::string("WINE REGISTRY Version 1\n[Software\\\\Test]\n"),
        "\xEF\xBB\xBF" + File(""), std::string("REGEDIT4\n[Software\\\\Test]\n")}) {
    WineRegistry registry(ParseWineRegistry(text), ParseWineRegistry(text));
    EXPECT_EQ(registry.Open(RegRoot::LocalMachine, kKey), nullptr);
    // The empty path names the root of the hive. That it does not open either shows that an
    // unrecognised file yields no hive at all, which is different from a hive without keys.
    EXPECT_EQ(registry.Open(RegRoot::LocalMachine, ""), nullptr);
    EXPECT_EQ(registry.Open(RegRoot::CurrentUser, kKey), nullptr);
  }
}

TEST(WineRegistry, KeysOpenWithoutRegardToCaseAndWithTheirParents) {
  WineRegistry registry(
      ParseWineRegistry(File("") + "[Software\\\\Max-Design\\\\ANNO1503] 1\n\"A\"=\"1\"\n"
                                   "[software\\\\max-design\\\\anno1503] 2\n\"B\"=\"2\"\n"),
      {});
  EXPECT_NE(registry.Open(RegRoot::LocalMachine, "SOFTWARE\\max-design\\Anno1503"), nullptr);
  // No section is written for this key. It opens because a deeper key names it as its parent.
  EXPECT_NE(registry.Open(RegRoot::LocalMachine, "Software\\Max-Design"), nullptr);
  // "Software\Max" is a prefix of "Software\Max-Design" as text but not a parent of it: a parent's
  // name has to end where a backslash follows.
  EXPECT_EQ(registry.Open(RegRoot::LocalMachine, "Software\\Max"), nullptr);
  EXPECT_EQ(registry.Open(RegRoot::CurrentUser, "Software\\Max-Design"), nullptr);
  // Two sections of one key make one key.
  EXPECT_TRUE(
      Read(registry, RegRoot::LocalMachine, "Software\\Max-Design\\ANNO1503", "a").has_value());
  // Value A comes from the first section and B from the second, each asked for in lower case. If a
  // repeated header replaced the key, A would be gone; if it were ignored, B would be.
  EXPECT_TRUE(
      Read(registry, RegRoot::LocalMachine, "Software\\Max-Design\\ANNO1503", "b").has_value());
}

TEST(WineRegistry, ValuesBeforeAnyKeyOrAfterABadHeaderBelongNowhere) {
  const std::string text =
      "WINE REGISTRY Version 2\n\"stray\"=\"x\"\n[Software\\\\Test] 1\n\"v\"=\"1\"\n"
      "[Software\\\\Broken\n\"w\"=\"2\"\n";
  WineRegistry registry(ParseWineRegistry(text), {});
  // The empty path reads the hive's root, the one place where a value without a section could have
  // ended up.
  EXPECT_FALSE(Read(registry, RegRoot::LocalMachine, "", "stray").has_value());
  EXPECT_TRUE(Read(registry, RegRoot::LocalMachine, kKey, "v").has_value());
  // The header before w lacks its bracket, so it opens no section, but it does end the previous
  // one. Otherwise w would count as a value of Software\Test.
  EXPECT_FALSE(Read(registry, RegRoot::LocalMachine, kKey, "w").has_value());
}

TEST(WineRegistry, WindowsLineEndings) {
  std::string text = File("\"v\"=hex:01,\\\n  02\n\"s\"=\"x\"");
  std::string crlf;
  // Every line end is converted, also the one inside the byte list, which becomes backslash, CR,
  // LF. The continuation has to be recognised although the backslash no longer stands right before
  // the LF.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  WineRegistry registry(ParseWineRegistry(crlf), {});
  ExpectData(Read(registry, RegRoot::LocalMachine, kKey, "v"), Binary(kRegBinary, {1, 2}));
  ExpectData(Read(registry, RegRoot::LocalMachine, kKey, "s"),
             test::TextData(kRegSz, test::Terminated(u"x")));
}

// The capacity is compared in the value's own unit. "abc" needs 4, its three characters and the
// terminator, although it takes eight bytes as UTF-16; the list of five bytes does not fit into 4,
// and a dword fits exactly.
TEST(WineRegistry, CapacityCountsCharactersForTextAndBytesOtherwise) {
  WineRegistry registry(
      ParseWineRegistry(File("\"t\"=\"abc\"\n\"d\"=dword:1\n\"b\"=hex:1,2,3,4,5")), {});
  auto key = registry.Open(RegRoot::LocalMachine, kKey);
  ASSERT_NE(key, nullptr);
  RegData data;
  EXPECT_EQ(key->Query("t", 4, data), QueryStatus::Ok);  // three letters and the terminator
  EXPECT_EQ(key->Query("t", 3, data), QueryStatus::MoreData);
  EXPECT_EQ(key->Query("d", 4, data), QueryStatus::Ok);
  EXPECT_EQ(key->Query("b", 4, data), QueryStatus::MoreData);
  // A value that is not there must report NotFound and not MoreData, so that a caller can tell it
  // from one that needs a larger buffer.
  EXPECT_EQ(key->Query("missing", 4, data), QueryStatus::NotFound);
}

struct ViewCase {
  const char* Arch;
  const char* Path;
  const char* Want;  // which section's value the 32-bit reader gets; nullptr: none
  friend void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.Arch << " " << c.Path; }
};

class MachineView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(MachineView, HklmIsReadAsThe32BitGameSeesIt) {
  const ViewCase& c = GetParam();
  // Both hives are given the same text, so HKLM and HKCU hold the same keys and differ only in how
  // a path is looked up. The stored strings name the section they came from.
  const std::string text = std::string("WINE REGISTRY Version 2\n#arch=") + c.Arch +
                           "\n[Software\\\\Game] 1\n\"v\"=\"native\"\n"
                           "[Software\\\\Wow6432Node\\\\Game] 1\n\"v\"=\"wow\"\n"
                           "[Software\\\\Only64] 1\n\"v\"=\"only64\"\n";
  WineRegistry registry(ParseWineRegistry(text), ParseWineRegistry(text));
  const auto got = Read(registry, RegRoot::LocalMachine, c.Path, "v");
  if (c.Want == nullptr) {
    EXPECT_FALSE(got.has_value());
    return;
  }
  ASSERT_TRUE(got.has_value());
  // The registry's text includes the terminator, so one is added to the expected string before
  // comparing.
  EXPECT_EQ(got->Text, platform::Utf8ToUtf16(c.Want) + u'\0');
  // HKEY_CURRENT_USER\Software is one key for both views.
  if (std::string(c.Path) == "Software\\Game") {
    // The comparison above is case-sensitive, so this runs only for the rows spelled
    // Software\Game. In the win64 row HKLM has just given "wow", while the user hive must give
    // "native" for the same path, as it is not redirected.
    const auto user = Read(registry, RegRoot::CurrentUser, c.Path, "v");
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->Text, test::Terminated(u"native"));
  }
}

// In a win64 file Software\Game is looked up as Software\Wow6432Node\Game first, which gives
// "wow". Software\Only64 has no counterpart there, so the lookup falls back to the path as given.
// In a win32 file the path is taken literally, although a Wow6432Node section is present.
INSTANTIATE_TEST_SUITE_P(WineRegistry, MachineView,
                         ::testing::Values(ViewCase{"win64", "Software\\Game", "wow"},
                                           ViewCase{"win64", "SOFTWARE\\game", "wow"},
                                           ViewCase{"win64", "Software\\Wow6432Node\\Game", "wow"},
                                           ViewCase{"win64", "Software\\Only64",
                                                    "only64"},  // then the plain path
                                           ViewCase{"win32", "Software\\Game", "native"},
                                           ViewCase{"win32", "Software\\Missing", nullptr}));

TEST(WineRegistry, AnUnknownArchitectureStopsReading) {
  const WineRegistryFile file =
      ParseWineRegistry("WINE REGISTRY Version 2\n#arch=arm\n[Software\\\\Test] 1\n");
  // An architecture that is neither win32 nor win64 leaves it unknown which view applies, so the
  // keys after that line are not taken up.
  EXPECT_EQ(file.Keys.count("software\\test"), 0u);
}

// Both files of a prefix, every key of them.
std::unique_ptr<WineRegistry> WholePrefix(const std::string& prefix) {
  // Both reads share this buffer, and it is gone once the function returns. The parsed files
  // therefore must not keep views into it, as the registry built from them lives on.
  std::string buffer;
  WineRegistryFile machine = ReadWineHive(prefix + "/system.reg", nullptr, buffer);
  return std::make_unique<WineRegistry>(std::move(machine),
                                        ReadWineHive(prefix + "/user.reg", nullptr, buffer));
}

// What `wine reg add` really wrote into a 64-bit prefix.
TEST(WineRegistry, ReadsAPrefixThatWineWrote) {
  const auto registry = WholePrefix(RealPrefix());
  const std::string key = "Software\\Max-Design\\ANNO1503";
  // The path is the plain one although the values were written with /reg:32 and lie below
  // Wow6432Node, so each of these HKLM reads also depends on the redirection.
  ExpectData(Read(*registry, RegRoot::LocalMachine, key, "GAMEPATH"),
             test::TextData(kRegSz, test::Terminated(u"C:\\Games\\ANNO1503")));
  ExpectData(Read(*registry, RegRoot::LocalMachine, key, "VERSION"),
             Binary(kRegDword, {0xdf, 0x05, 0, 0}));
  ExpectData(
      Read(*registry, RegRoot::LocalMachine, key, "LANGUAGE"),
      test::TextData(kRegSz, test::Terminated(u"Deutsch \"quoted\" \u00e4\u20ac\U0001D11E")));
  ExpectData(Read(*registry, RegRoot::LocalMachine, key, "MULTI"),
             test::TextData(kRegMultiSz, test::Terminated(u"a\0b\0")));
  ExpectData(Read(*registry, RegRoot::LocalMachine, key, "EMPTY"),
             test::TextData(kRegSz, test::Terminated(u"")));
  ExpectData(Read(*registry, RegRoot::LocalMachine, key, "Ctl"),
             test::TextData(kRegSz, test::Terminated(u"a\tb")));
  ExpectData(Read(*registry, RegRoot::LocalMachine, key, "odd \"name\" \\ here"),
             test::TextData(kRegSz, test::Terminated(u"C:\\Games\\ANNO1503\\")));
  const auto binary = Read(*registry, RegRoot::LocalMachine, key, "BIN");
  ASSERT_TRUE(binary.has_value());
  // The bytes run from hex 01 to hex 29, which is 41 of them, and one final 0x30 makes 42.
  EXPECT_EQ(binary->Length, 42u);  // 01 to 29, then 30
  EXPECT_EQ(binary->Bytes.back(), 0x30);
  // Written with /reg:64 only: the 32-bit view does not see it.
  EXPECT_FALSE(Read(*registry, RegRoot::LocalMachine, key, "NATIVE64").has_value());
  ExpectData(Read(*registry, RegRoot::CurrentUser, key, "AKTPLAYER"),
             test::TextData(kRegSz, test::Terminated(u"Spieler 1")));

  // And as the program's reader hands the values on.
  std::string result;
  EXPECT_TRUE(setup::ReadRegValue(*registry, RegRoot::LocalMachine, key, "GAMEPATH",
                                  setup::kRequestText, result, nullptr));
  // The stored text ends in a NUL, and a std::string that still held it would not equal this
  // literal. So this also checks that the reader strips the terminator.
  EXPECT_EQ(result, "C:\\Games\\ANNO1503");
  EXPECT_TRUE(setup::ReadRegValue(*registry, RegRoot::LocalMachine, key, "VERSION",
                                  setup::kRequestNumber, result, nullptr));
  // A number is handed on as decimal text: the bytes df 05 are 0x05df, that is 5 * 256 + 223 =
  // 1503.
  EXPECT_EQ(result, "1503");
  EXPECT_TRUE(setup::ReadRegValue(*registry, RegRoot::CurrentUser, key, "AKTPLAYER",
                                  setup::kRequestText, result, nullptr));
  EXPECT_EQ(result, "Spieler 1");
}

TEST(WineRegistry, APrefixWithoutRegistryFilesHasNoKeys) {
  test::TempDir empty;
  const auto registry = WholePrefix(empty.Native().string());
  // A missing file reads like one without a header: not even the root opens, and no error reaches
  // the caller.
  EXPECT_EQ(registry->Open(RegRoot::LocalMachine, ""), nullptr);
  EXPECT_EQ(registry->Open(RegRoot::CurrentUser, "Software"), nullptr);
}

// The lines of a key's section in a registry file's text, without its time stamps.
std::vector<std::string> Section(const std::string& text, const std::string& keyLine) {
  std::vector<std::string> lines;
  // The line ends on both sides make the header match as a whole line, so the time stamp after the
  // bracket must be part of `keyLine`. A header on the very first line of the text would not be
  // found.
  std::size_t at = text.find("\n" + keyLine + "\n");
  if (at == std::string::npos) return lines;
  // Skips the header together with the line end before it and the one after it, which are the two
  // extra characters.
  at += keyLine.size() + 2;
  // A section ends at the first blank line or at the end of the text. A wrapped byte list comes
  // back as several lines, so comparing sections also compares where the lists are wrapped.
  for (std::size_t end; at < text.size() && text[at] != '\n'; at = end + 1) {
    end = text.find('\n', at);
    // A last line without a line end runs to the end of the text; `at` then moves past the size
    // and the loop stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (!line.starts_with("#time=")) lines.push_back(line);
  }
  return lines;
}

// The tests' registry writer writes what Wine itself wrote for the same values: its escapes,
// its byte lists wrapped where Wine wraps them, its header and key lines.
TEST(WineRegFile, WritesValuesAsWineWroteThem) {
  std::ifstream in(RealPrefix() + "/system.reg", std::ios::binary);
  // If the fixture cannot be opened this string is empty, and the comparison of the headers below
  // fails.
  const std::string wine{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::uint8_t> bin;
  for (std::uint8_t b = 1; b <= 0x29; ++b) bin.push_back(b);
  bin.push_back(0x30);
  std::vector<std::uint8_t> link;
  // The link's target is stored as UTF-16 little-endian without a terminator. All its characters
  // are ASCII, so each one becomes its own byte followed by a zero.
  for (const char c : std::string("\\Registry\\Machine\\Software\\Microsoft\\Clients")) {
    link.insert(link.end(), {static_cast<std::uint8_t>(c), 0});
  }
  const std::uint8_t none[] = {0, 0};
  const std::uint8_t qword[] = {5, 0, 0, 0, 0, 0, 0, 0};
  test::WineRegFile file(test::WineRegFile::Hive::Machine, true, 1797437529);
  // The sections are compared line by line and in order, so these values have to come out in the
  // same order as in Wine's file. The key is written with its Wow6432Node path because that is
  // where the fixture keeps it.
  file.Key("Software\\Wow6432Node\\Max-Design\\ANNO1503")
      .Text("", "default")
      .Bytes("BIN", bin)
      .Text("Ctl", "a\tb")
      .Text("EMPTY", "")
      .ExpandableText("EXP", "%windir%\\x")
      .Text("GAMEPATH", "C:\\Games\\ANNO1503")
      .Text("LANGUAGE", "Deutsch \"quoted\" \xC3\xA4\xE2\x82\xAC\xF0\x9D\x84\x9E")
      .TextList("MULTI", {"a", "b"})
      .Dword("NEG", 0xffffffff)
      .Bytes("NONE", none, kRegNone)
      .Text("odd \"name\" \\ here", "C:\\Games\\ANNO1503\\")
      .Bytes("QW", qword, 11)
      .Dword("VERSION", 1503);
  file.Key("Software\\Wow6432Node\\Microsoft\\Clients").Bytes("SymbolicLinkValue", link, 6);
  const std::string& ours = file.Contents();

  // Compares everything before the first key, that is, up to the blank line followed by an opening
  // bracket.
  EXPECT_EQ(ours.substr(0, ours.find("\n\n[")), wine.substr(0, wine.find("\n\n[")));
  for (const std::string key : {"[Software\\\\Wow6432Node\\\\Max-Design\\\\ANNO1503] 1797437529",
                                "[Software\\\\Wow6432Node\\\\Microsoft\\\\Clients] 1797436275"}) {
    std::vector<std::string> want = Section(wine, key);
    want.erase(std::remove(want.begin(), want.end(), "#link"),
               want.end());  // an option we do not write
    // Section() returns an empty list when it does not find the key. Without this check a wrong
    // key line could make two empty lists compare equal and the test pass without comparing
    // anything.
    ASSERT_FALSE(want.empty()) << key;
    // Our writer puts one stamp on its keys, while Wine's file has a different one on the second
    // key. The header is cut after "] " and given our stamp, so that the difference in time does
    // not matter.
    std::string ourKey = key.substr(0, key.find("] ") + 2) + "1797437529";
    EXPECT_EQ(Section(ours, ourKey), want) << key;
  }
}

// A key nested so deep that storing each parent's whole path would take time and memory that
// grow with the square of the depth (gigabytes at 80,000 levels).
TEST(WineRegistry, ADeepKeyIsStoredOnceAndItsParentsOpen) {
  constexpr std::size_t kLevels = 80000;
  std::string path = "a";
  // Each step adds a doubled backslash and a letter, as a key header spells it. Unescaped, a
  // parent at level n is 2n - 1 characters long, so storing all 80,000 paths would take 80,000
  // squared, about 6.4 billion, characters.
  for (std::size_t level = 1; level < kLevels; ++level) path += "\\\\a";
  const std::string text = File("") + "[" + path + "] 1\n\"v\"=\"deep\"\n";

  const WineRegistryFile file = ParseWineRegistry(text);
  EXPECT_EQ(file.Keys.size(), 3u);  // the hive, Software\Test and the deep key
  WineRegistry registry(file, {});
  std::string parent = "a";
  // At the start of each pass `parent` has exactly `level` parts, so the checks hit the first, the
  // middle and the last parent. After the loop it has all 80,000 parts and names the deep key
  // itself.
  for (std::size_t level = 1; level < kLevels; ++level) {
    if (level == 1 || level == kLevels / 2 || level == kLevels - 1) {
      const auto key = registry.Open(RegRoot::LocalMachine, parent);
      ASSERT_NE(key, nullptr) << "level " << level;
      RegData data;
      // A parent that exists only through its child opens but has no values: the child's v must
      // not show up in it.
      EXPECT_EQ(key->Query("v", 16, data), QueryStatus::NotFound);
    }
    parent += "\\a";
  }
  ExpectData(Read(registry, RegRoot::LocalMachine, parent, "v"),
             test::TextData(kRegSz, test::Terminated(u"deep")));
  // One level below the deepest key there is nothing, so a path longer than the stored one must
  // not open.
  EXPECT_EQ(registry.Open(RegRoot::LocalMachine, parent + "\\a"), nullptr);
}

// A system.reg of a 64-bit prefix around `keys`, as Wine lays it out.
std::string Machine(const std::string& keys, const char* arch = "win64") {
  // The keys under test stand between two unrelated sections, so a filter has to find its place in
  // the middle of the file and also stop keeping values when Zed begins.
  return std::string("WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=") +
         arch + "\n\n[Software\\\\Classes\\\\A] 1\n@=\"a\"\n\n" + keys +
         "\n[Software\\\\Zed] 1\n\"V\"=\"z\"\n";
}

// This is the path in a caller's form. The two constants below are file text with doubled
// backslashes, and each ends with a line end so that they can be strung together.
constexpr const char* kGame = "Software\\Max-Design\\ANNO1503";
constexpr const char* kWowGameKey = "[Software\\\\Wow6432Node\\\\Max-Design\\\\ANNO1503] 1\n";
constexpr const char* kGameValue = "\"GAMEPATH\"=\"C:\\\\Games\\\\ANNO 1503\"\n";

// What the prefix search keeps of a system.reg: the game's folder in both views, and what the
// environment of a 64-bit prefix is read from.
std::vector<WantedKey> SearchKeys() {
  // Only GAMEPATH is asked for in the game's keys, so other values of those keys have to be
  // dropped. Both calls name the machine root, which makes this list fit a system.reg and not a
  // user.reg.
  std::vector<WantedKey> keys =
      WineRegistry::KeysOpened(RegRoot::LocalMachine, kGame, {"GAMEPATH"});
  for (WantedKey& key : WineEnvironment::KeysRead(RegRoot::LocalMachine)) keys.push_back(key);
  return keys;
}

std::string WithCrLf(std::string text) {
  // Inserting the CR moves the LF to at + 1, so the search resumes at at + 2. From at + 1 it would
  // find the same LF again and never end.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
    text.insert(at, "\r");
  }
  return text;
}

struct FilterRow {
  const char* Name;
  std::string Text;
  // Rows that give no third member get the prefix search's own list; the others state the keys
  // they need. A WantedKey without value names asks for every value of its key.
  std::vector<WantedKey> Keys = SearchKeys();
  friend void PrintTo(const FilterRow& row, std::ostream* os) { *os << row.Name; }
};

class KeyFilter : public ::testing::TestWithParam<FilterRow> {};

// Whatever the file holds, the keys and values asked for read as from the whole file, and
// nothing else is kept: the program reads only these from every prefix it looks at.
TEST_P(KeyFilter, KeepsOnlyWhatIsAskedForAndReadsItAsTheWholeFile) {
  const FilterRow& row = GetParam();
  const WineRegistryFile whole = ParseWineRegistry(row.Text);
  const WineRegistryFile kept = ParseWineRegistry(row.Text, row.Keys);

  // The flag decides which view later lookups use, so the filtered file must carry it even when
  // none of the wanted keys is present.
  EXPECT_EQ(kept.Win64, whole.Win64);
  // The root's presence shows whether the text was accepted as a registry file at all, and
  // filtering must not change that answer.
  EXPECT_EQ(kept.Keys.count(""), whole.Keys.count(""));
  // By folded path, the value names asked for; none where every value is.
  std::map<std::string, std::optional<std::set<std::string>>> asked = {
      {"", std::set<std::string>{}}};
  for (const WantedKey& key : row.Keys) {
    const std::string folded = FoldCase(key.Path);
    // Two requests that differ only in case meet in one entry, so GAMEPATH from one and version
    // from the other add up to a set of both.
    auto [it, fresh] = asked.try_emplace(folded, std::set<std::string>{});
    if (key.Values.empty()) {
      // A request for the whole key outweighs any names. Once the set is gone it stays gone,
      // because the branch below is skipped for an entry without one.
      it->second.reset();
    } else if (it->second) {
      for (const std::string& value : key.Values) it->second->insert(FoldCase(value));
    }
  }
  for (const auto& [folded, names] : asked) {
    // The root's entry is there only so that the final loop accepts it; its presence was compared
    // above.
    if (folded.empty()) continue;
    const WineRegistryValues* want = whole.Find(folded);
    const WineRegistryValues* got = kept.Find(folded);
    // The key must be found in both files or in neither. It is an ASSERT because `got` is
    // dereferenced below whenever `want` is not null.
    ASSERT_EQ(got != nullptr, want != nullptr) << folded;
    if (want == nullptr) continue;
    std::size_t wanted = 0;
    for (const auto& [name, value] : *want) {
      // Without a set of names every value of the key counts as asked for.
      if (names && names->count(name) == 0) continue;
      ++wanted;
      const auto it = got->find(name);
      ASSERT_NE(it, got->end()) << folded << " " << name;
      EXPECT_EQ(it->second.Type, value.Type) << folded << " " << name;
      EXPECT_EQ(it->second.Data, value.Data) << folded << " " << name;
    }
    // The loop proved that each wanted value is there with its type and data; the equal count
    // proves that nothing else was kept beside them.
    EXPECT_EQ(got->size(), wanted) << folded;
  }
  // No key outside the requests may remain, not even the unrelated sections that Machine() puts
  // around the tested ones.
  for (const auto& [path, values] : kept.Keys) EXPECT_EQ(asked.count(path), 1u) << path;
}

// Several rows defeat a filter that compares raw text. ANNO\061503 is the game's key, since octal
// 061 is the digit 1, and \Max-Design is just Max-Design. M\xfcller and the UTF-8 spelling name
// the same key, which one request even asks for in capitals. A matching header inside a quoted
// value or swallowed by a byte list, on the other hand, is no key.
INSTANTIATE_TEST_SUITE_P(
    WineRegistry, KeyFilter,
    ::testing::Values(
        FilterRow{"AsWineWritesIt", Machine(std::string(kWowGameKey) + kGameValue)},
        FilterRow{"WindowsLineEnds", WithCrLf(Machine(std::string(kWowGameKey) + kGameValue))},
        FilterRow{"IndentedKeyLine", Machine("  \t" + std::string(kWowGameKey) + kGameValue)},
        FilterRow{"LastKeyWithoutLineEnd", "WINE REGISTRY Version 2\n#arch=win64\n" +
                                               std::string(kWowGameKey) +
                                               "\"GAMEPATH\"=\"C:\\\\G\""},
        FilterRow{"KeyWrittenTwiceIsOneKey",
                  Machine(std::string(kWowGameKey) + "\"GAMEPATH\"=\"C:\\\\Old\"\n\"A\"=\"1\"\n\n" +
                          "[Software\\\\Other] 1\n\"GAMEPATH\"=\"C:\\\\No\"\n\n" + kWowGameKey +
                          "\"GAMEPATH\"=\"C:\\\\New\"\n")},
        FilterRow{"TheKeyOnlyInAValue",
                  Machine("[Software\\\\Notes] 1\n\"Text\"=\"see [Software\\\\Wow6432Node\\\\"
                          "Max-Design\\\\ANNO1503]\"\n" +
                          std::string(kGameValue))},
        FilterRow{
            "LongerAndShorterNamesAreOtherKeys",
            Machine("[Software\\\\Wow6432Node\\\\Max-Design\\\\XANNO1503] 1\n" +
                    std::string(kGameValue) +
                    "[Software\\\\Wow6432Node\\\\Max-Design\\\\ANNO1503 Demo] 1\n" + kGameValue +
                    "[Software\\\\Wow6432Node\\\\Max-Design\\\\ANNO] 1\n" + kGameValue)},
        FilterRow{"AnotherCase", Machine("[software\\\\WOW6432NODE\\\\max-design\\\\anno1503] 1\n" +
                                         std::string(kGameValue))},
        FilterRow{"BothViews", Machine("[Software\\\\Max-Design\\\\ANNO1503] 1\n\"A\"=\"64\"\n" +
                                       std::string(kWowGameKey) + "\"B\"=\"32\"\n")},
        // Wine writes Wow6432Node only as the parent of other keys.
        FilterRow{"KeysNamedOnlyAsParents",
                  Machine("[Software\\\\Wow6432Node\\\\Max-Design\\\\ANNO1503\\\\Sub] 1\n")},
        FilterRow{"AChildWithoutItsClosingBracketNamesNoParent",
                  Machine("[Software\\\\Wow6432Node\\\\Max-Design\\\\ANNO1503\\\\Sub 1\n" +
                          std::string(kGameValue))},
        FilterRow{"NamesWrittenWithEscapes",
                  Machine("[Software\\\\Wow6432Node\\\\\\Max-Design\\\\ANNO\\061503] 1\n" +
                          std::string(kGameValue) + "[Software\\x5cWow6432Node\\\\Other] 1\n" +
                          "[\\System\\\\CurrentControlSet\\\\Control\\\\Session Manager\\\\"
                          "Environment] 1\n\"GAMES\"=\"E:\"\n")},
        FilterRow{"KeysThatAreNotWrittenAsTheyAre",
                  Machine("[Software\\\\M\\xfcller\\\\A\\]B] 1\n\"V\"=\"1\"\n"
                          "[Software\\\\M\xC3\xBCller] 1\n\"W\"=\"2\"\n"),
                  {{"Software\\M\xC3\xBCller\\A]B"}, {"SOFTWARE\\M\xC3\x9CLLER"}}},
        // A byte list that goes on over a line takes the next line as its own, even a key's.
        FilterRow{"AByteListRunsIntoTheKeyLine",
                  Machine("[Software\\\\Other] 1\n\"v\"=hex:01,\\\n" + std::string(kWowGameKey) +
                          kGameValue)},
        FilterRow{"ABackslashOutsideAByteListEndsNothing",
                  Machine("[Software\\\\Other\n\"v\"=hex:01,\\\n" + std::string(kWowGameKey) +
                          kGameValue + "[Software\\\\Other] 1\n; comment \\ \n" + kWowGameKey +
                          "\"A\"=hex:01,\\\n  02\n")},
        // The game's key written over and over with values of its own: only the folder stays,
        // and a dropped byte list still takes its next line.
        FilterRow{"OnlyTheValuesAskedFor",
                  Machine(std::string(kWowGameKey) + "\"Junk1\"=\"x\"\n\"gamepath\"=dword:5\n" +
                          kWowGameKey + "\"Junk2\"=hex:01,\\\n\"GAMEPATH\"=\"C:\\\\No\"\n" +
                          kWowGameKey + "\"Junk3\"=str(2):\"%A%\"\n" + kGameValue)},
        FilterRow{"AKeyAskedForTwiceKeepsWhatEitherAsks",
                  Machine(std::string(kWowGameKey) + kGameValue + "\"Version\"=dword:5df\n" +
                          "\"Other\"=\"o\"\n"),
                  {{"Software\\Wow6432Node\\Max-Design\\ANNO1503", {"GAMEPATH"}},
                   {"SOFTWARE\\WOW6432NODE\\MAX-DESIGN\\ANNO1503", {"version"}}}},
        FilterRow{"AKeyAskedForWhollyOnceKeepsEveryValue",
                  Machine(std::string(kWowGameKey) + kGameValue + "\"Other\"=\"o\"\n"),
                  {{"Software\\Wow6432Node\\Max-Design\\ANNO1503", {"GAMEPATH"}},
                   {"Software\\Wow6432Node\\Max-Design\\ANNO1503"}}},
        FilterRow{"TheEnvironmentOfA32BitPrefix",
                  Machine("[System\\\\CurrentControlSet\\\\Control\\\\Session Manager\\\\"
                          "Environment] 1\n\"ProgramFiles\"=\"P:\\\\Apps\"\n",
                          "win32")},
        FilterRow{"AnUnknownArchitecture", Machine(std::string(kWowGameKey) + kGameValue, "arm")},
        FilterRow{"NotARegistryFile", std::string(kWowGameKey) + kGameValue}),
    test::RowName());

}  // namespace
}  // namespace corvanta::platform::posix
