#include "i18n/Language.h"

namespace corvanta::i18n {
namespace {

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::optional<Language> ParseLanguage(std::string_view text) {
  // The primary language: up to the first region, script or encoding separator.
  const std::size_t end = text.find_first_of("_-.@");
  const std::string_view primary = text.substr(0, end);
  if (primary.size() != 2) return std::nullopt;
  const char code[] = {Lower(primary[0]), Lower(primary[1])};
  const std::string_view lower(code, 2);
  if (lower == "de") return Language::German;
  if (lower == "en") return Language::English;
  return std::nullopt;
}

std::string_view LanguageCode(Language language) {
  return language == Language::German ? "de" : "en";
}

std::optional<std::string> LanguageOption(const std::vector<std::string>& arguments) {
  constexpr std::string_view kOption = "--lang";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == kOption) {
      if (i + 1 < arguments.size()) return arguments[i + 1];
      return std::nullopt;
    }
    if (argument.starts_with(kOption) && argument.size() > kOption.size() &&
        argument[kOption.size()] == '=') {
      return argument.substr(kOption.size() + 1);
    }
  }
  return std::nullopt;
}

Language ChooseLanguage(const LanguageSources& sources) {
  if (sources.CommandLine) {
    if (const auto language = ParseLanguage(*sources.CommandLine)) return *language;
  }
  if (const auto language = ParseLanguage(sources.Setting)) return *language;
  for (const std::string& tag : sources.UiLanguages) {
    if (const auto language = ParseLanguage(tag)) return *language;
  }
  return Language::English;
}

}  // namespace corvanta::i18n
