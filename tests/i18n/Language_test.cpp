// Which language the program speaks, from the command line, the setting and the system.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "i18n/Language.h"
#include "support/RowName.h"

namespace corvanta::i18n {
namespace {

struct ParseRow {
  const char* Name;
  const char* Text;
  std::optional<Language> Expected;
};

class ParseLanguageTable : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseLanguageTable, NamesTheLanguage) {
  EXPECT_EQ(ParseLanguage(GetParam().Text), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Tags, ParseLanguageTable,
                         ::testing::Values(ParseRow{"Code", "de", Language::German},
                                           ParseRow{"UpperCase", "DE", Language::German},
                                           ParseRow{"PosixLocale", "de_AT.UTF-8", Language::German},
                                           ParseRow{"LocaleWithModifier", "de_DE@euro",
                                                    Language::German},
                                           ParseRow{"WindowsTag", "de-CH", Language::German},
                                           ParseRow{"English", "en_GB.UTF-8", Language::English},
                                           ParseRow{"OtherLanguage", "fr_FR.UTF-8", std::nullopt},
                                           ParseRow{"ThreeLetters", "deu", std::nullopt},
                                           ParseRow{"PrefixOfAnother", "den", std::nullopt},
                                           ParseRow{"CLocale", "C.UTF-8", std::nullopt},
                                           ParseRow{"Empty", "", std::nullopt}),
                         test::RowName());

struct ChooseRow {
  const char* Name;
  std::optional<std::string> CommandLine;
  std::string Setting;
  std::vector<std::string> UiLanguages;
  Language Expected;
};

class ChooseLanguageTable : public ::testing::TestWithParam<ChooseRow> {};

TEST_P(ChooseLanguageTable, FirstSourceThatNamesALanguageDecides) {
  const ChooseRow& row = GetParam();
  EXPECT_EQ(ChooseLanguage({row.CommandLine, row.Setting, row.UiLanguages}), row.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ChooseLanguageTable,
    ::testing::Values(
        ChooseRow{"NothingKnownIsEnglish", std::nullopt, "", {}, Language::English},
        ChooseRow{"GermanSystem", std::nullopt, "", {"de-DE"}, Language::German},
        ChooseRow{"AustrianSystem", std::nullopt, "", {"de_AT.UTF-8"}, Language::German},
        ChooseRow{"FrenchSystemIsEnglish", std::nullopt, "", {"fr-FR"}, Language::English},
        ChooseRow{
            "FirstSpokenLanguageOfTheList", std::nullopt, "", {"fr", "de", "en"}, Language::German},
        ChooseRow{"EnglishBeforeGerman", std::nullopt, "", {"en-US", "de-DE"}, Language::English},
        ChooseRow{"SettingOverSystem", std::nullopt, "en", {"de-DE"}, Language::English},
        ChooseRow{"SettingGerman", std::nullopt, "de", {"en-US"}, Language::German},
        ChooseRow{"BrokenSettingPassedOver", std::nullopt, "klingon", {"de-DE"}, Language::German},
        ChooseRow{"CommandLineOverSetting", "de", "en", {"en-US"}, Language::German},
        ChooseRow{"CommandLineEnglish", "en", "de", {"de-DE"}, Language::English}),
    test::RowName());

struct OptionRow {
  const char* Name;
  std::vector<std::string> Arguments;
  std::optional<std::string> Expected;
};

class LanguageOptionTable : public ::testing::TestWithParam<OptionRow> {};

TEST_P(LanguageOptionTable, FindsTheValue) {
  EXPECT_EQ(LanguageOption(GetParam().Arguments), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, LanguageOptionTable,
    ::testing::Values(OptionRow{"Absent", {"--prefix", "/p", "list"}, std::nullopt},
                      OptionRow{"SeparateValue", {"--prefix", "/p", "--lang", "de", "list"}, "de"},
                      OptionRow{"JoinedValue", {"list", "--lang=en"}, "en"},
                      OptionRow{"LastWithoutValue", {"list", "--lang"}, std::nullopt},
                      OptionRow{
                          "OnlyThisOption", {"--language=de", "--langs", "de"}, std::nullopt}),
    test::RowName());

}  // namespace
}  // namespace corvanta::i18n
