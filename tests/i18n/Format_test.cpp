// Filling in the parts of a text: the placeholders translators may move around.
#include <gtest/gtest.h>

#include <string>

#include "i18n/Tr.h"
#include "support/RowName.h"

namespace corvanta::i18n {
namespace {

struct FormatRow {
  const char* Name;
  const char* Pattern;
  std::string Expected;
};

class FormatTable : public ::testing::TestWithParam<FormatRow> {};

TEST_P(FormatTable, FillsPlaceholders) {
  EXPECT_EQ(Format(GetParam().Pattern, {"Anna", "7"}), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatTable,
    ::testing::Values(FormatRow{"InOrder", "%s has %s ships", "Anna has 7 ships"},
                      FormatRow{"ByPosition", "%2$s Schiffe hat %1$s", "7 Schiffe hat Anna"},
                      FormatRow{"BetweenGuillemets", "\u00BB %s\u00AB...", "\u00BB Anna\u00AB..."},
                      FormatRow{"PercentSign", "%s%% read", "Anna% read"},
                      FormatRow{"MoreThanGiven", "%s %s %s", "Anna 7 %s"},
                      FormatRow{"PositionBeyondGiven", "%3$s", "%3$s"},
                      FormatRow{"PositionZero", "%0$s", "%0$s"},
                      FormatRow{"LoneSignAtEnd", "100%", "100%"},
                      FormatRow{"NotAPlaceholder", "%d and %x", "%d and %x"},
                      FormatRow{"ArgumentIsNotReadAgain", "%s", "Anna"},
                      FormatRow{"NoPlaceholder", "Done", "Done"}),
    test::RowName());

TEST(Format, AnArgumentHoldingPlaceholdersIsTakenLiterally) {
  EXPECT_EQ(Format("\u00BB %s\u00AB and %s", {"100%s", "%1$s"}), "\u00BB 100%s\u00AB and %1$s");
}

TEST(Tr, TextWithoutTranslationStaysEnglish) {
  const ScopedLanguage german(Language::German);
  const std::string text = "A text no catalogue holds \u00BB %s\u00AB";
  EXPECT_EQ(Tr(text), text);
  EXPECT_EQ(TrFormat(text, {"x"}), "A text no catalogue holds \u00BB x\u00AB");
}

}  // namespace
}  // namespace corvanta::i18n
