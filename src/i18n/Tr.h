// The program's texts in the player's language. English is the source: every text is written in
// the code in English, marked for the catalogue, and looked up in the catalogue of the language
// in use (po/<language>.po, compiled into the program). A text without a translation stays
// English.
//
// Marking: Tr("...") where a text is shown, Noop("...") where a text stands in a table and is
// looked up later (xgettext takes both as keywords). Texts with parts filled in at run time use
// printf-style placeholders, "%s" in order or "%1$s" by position, and Format().
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace corvanta::i18n {

enum class Language { English, German };

// The language every later Tr() answers in; the program sets it once at start, before it shows
// anything. English until then.
void UseLanguage(Language language);
Language CurrentLanguage();

// The text in the language in use, or `english` itself when the catalogue has no translation.
// The result stays valid for the whole run.
std::string_view Tr(std::string_view english);

// Marks a text for the catalogue where it is only stored; look it up with Tr() when shown.
constexpr const char* Noop(const char* english) {
  return english;
}

// The pattern with each placeholder replaced: "%s" takes the next argument, "%N$s" the Nth
// (from 1), "%%" is a percent sign. A placeholder without its argument stays as written.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments);

// Tr() of the pattern, then Format().
std::string TrFormat(std::string_view english, std::initializer_list<std::string_view> arguments);

// The catalogue of one language: pairs of English text and translation, sorted by the English
// text's bytes. Made by the build from po/<language>.po.
struct CatalogueEntry {
  std::string_view English;
  std::string_view Translation;
};
struct Catalogue {
  const CatalogueEntry* Entries;
  std::size_t Count;
};
Catalogue CatalogueOf(Language language);

// Sets the language for the life of the object and puts the one before back; for tests and
// for a command that speaks another language than the window would.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(Language language) : Before_(CurrentLanguage()) { UseLanguage(language); }
  ~ScopedLanguage() { UseLanguage(Before_); }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  Language Before_;
};

}  // namespace corvanta::i18n
