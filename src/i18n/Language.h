// Which language the program speaks: the player's own when the catalogue has it, else English.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/Tr.h"

namespace corvanta::i18n {

// The setting that overrides the system's choice, stored like the other settings.
inline constexpr const char* kSettingLanguage = "Language";

// "de" or "en", in any letter case, with or without a region or encoding ("de_AT.UTF-8",
// "de-CH", "en_GB"); nothing for any other text.
std::optional<Language> ParseLanguage(std::string_view text);

// The code stored in the setting and accepted by --lang.
std::string_view LanguageCode(Language language);

// The value of --lang among the program's arguments ("--lang de" or "--lang=de"); nothing when
// --lang is not there or has no value. The other arguments are left to their own readers.
std::optional<std::string> LanguageOption(const std::vector<std::string>& arguments);

// What decides, first match wins: --lang, then the Language setting, then the first of the
// user's interface languages (most preferred first, as the system lists them) that the program
// speaks. English when none of them gives one. A value that names no language the program
// speaks is passed over as if it were not there.
struct LanguageSources {
  std::optional<std::string> CommandLine;
  std::string Setting;
  std::vector<std::string> UiLanguages;
};
Language ChooseLanguage(const LanguageSources& sources);

}  // namespace corvanta::i18n
