// The user's thousands separator comes from LC_NUMERIC of the environment, as UTF-8.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/Locale.h"
#include "support/RowName.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace corvanta::platform {
namespace {

// Compiles a locale that defines only numbers, with the given thousands separator (a
// character name such as <U002E>), into the test's folder; false where localedef is missing.
bool MakeLocale(const test::TempDir& dir, const std::string& name, const std::string& charmap,
                const std::string& separator) {
  dir.WriteFile("numbers.src", "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"" +
                                   separator + "\"\ngrouping 3;3\nEND LC_NUMERIC\n");
  const std::string command = "localedef -c -f " + charmap + " -i '" +
                              dir.Native("numbers.src").string() + "' '" +
                              dir.Native(name).string() + "' >/dev/null 2>&1";
  std::system(command.c_str());
  return std::filesystem::exists(dir.Native(name + "\\LC_NUMERIC"));
}

TEST(Locale, ThousandsSeparatorOfTheUsersNumbers) {
  test::TempDir dir;
  if (!MakeLocale(dir, "xx_DE.UTF-8", "UTF-8", "<U002E>") ||
      !MakeLocale(dir, "xx_FR.ISO-8859-1", "ISO-8859-1", "<U00A0>")) {
    GTEST_SKIP() << "localedef cannot build locales here";
  }
  test::ScopedEnv path("LOCPATH", dir.Path());
#if defined(__SANITIZE_ADDRESS__)
  // glibc's newlocale keeps its copy of LOCPATH; that is the C library's, not ours.
  __lsan::ScopedDisabler glibcKeepsLocpath;
#endif
  {
    test::ScopedEnv all("LC_ALL", "xx_DE.UTF-8");
    EXPECT_EQ(ThousandsSeparator(), ".");
  }
  {
    // A no-break space from a Latin-1 locale arrives as UTF-8.
    test::ScopedEnv all("LC_ALL", "xx_FR.ISO-8859-1");
    EXPECT_EQ(ThousandsSeparator(), "\xC2\xA0");
  }
  {
    test::ScopedEnv all("LC_ALL", "C");
    EXPECT_EQ(ThousandsSeparator(), ",");
  }
  {
    test::ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");  // a locale that is not installed
    EXPECT_EQ(ThousandsSeparator(), ",");
  }
}

// The variables as desktop programs read them; an empty value counts as not set.
struct UiLanguageRow {
  const char* Name;
  std::string Language, All, Messages, Lang;
  std::vector<std::string> Expected;
};

class UiLanguagesTable : public ::testing::TestWithParam<UiLanguageRow> {};

TEST_P(UiLanguagesTable, FromTheEnvironment) {
  const UiLanguageRow& row = GetParam();
  const test::ScopedEnv language("LANGUAGE", row.Language);
  const test::ScopedEnv all("LC_ALL", row.All);
  const test::ScopedEnv messages("LC_MESSAGES", row.Messages);
  const test::ScopedEnv lang("LANG", row.Lang);
  EXPECT_EQ(UiLanguages(), row.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, UiLanguagesTable,
    ::testing::Values(
        UiLanguageRow{"NoneSet", "", "", "", "", {}},
        UiLanguageRow{"Lang", "", "", "", "de_DE.UTF-8", {"de_DE.UTF-8"}},
        UiLanguageRow{"MessagesOverLang", "", "", "de_AT.UTF-8", "en_US.UTF-8", {"de_AT.UTF-8"}},
        UiLanguageRow{"AllOverMessages", "", "en_GB.UTF-8", "de_DE.UTF-8", "", {"en_GB.UTF-8"}},
        UiLanguageRow{
            "LanguageListFirst", "fr:de", "", "", "en_US.UTF-8", {"fr", "de", "en_US.UTF-8"}},
        UiLanguageRow{
            "EmptyListEntriesSkipped", ":de::", "", "", "en_US.UTF-8", {"de", "en_US.UTF-8"}},
        UiLanguageRow{"LanguageIgnoredInTheCLocale", "de", "C", "", "", {}},
        UiLanguageRow{"LanguageIgnoredInCUtf8", "de", "", "", "C.UTF-8", {}},
        UiLanguageRow{"LanguageIgnoredWithoutLocale", "de", "", "", "", {}}),
    test::RowName());

}  // namespace
}  // namespace corvanta::platform
