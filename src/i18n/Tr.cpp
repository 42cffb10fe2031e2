#include "i18n/Tr.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace corvanta::i18n {
namespace {

// Set once at start; atomic only so that a test's thread sees what the main thread set.
std::atomic<Language> InUse{Language::English};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

void UseLanguage(Language language) {
  InUse.store(language, std::memory_order_relaxed);
}

Language CurrentLanguage() {
  return InUse.load(std::memory_order_relaxed);
}

std::string_view Tr(std::string_view english) {
  const Catalogue catalogue = CatalogueOf(CurrentLanguage());
  const CatalogueEntry* end = catalogue.Entries + catalogue.Count;
  const CatalogueEntry* found = std::lower_bound(
      catalogue.Entries, end, english,
      [](const CatalogueEntry& entry, std::string_view text) { return entry.English < text; });
  if (found == end || found->English != english || found->Translation.empty()) return english;
  return found->Translation;
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  std::string out;
  out.reserve(pattern.size() + 32);
  std::size_t next = 0;  // the argument the next plain %s takes
  std::size_t at = 0;
  while (at < pattern.size()) {
    const std::size_t percent = pattern.find('%', at);
    if (percent == std::string_view::npos) {
      out.append(pattern.substr(at));
      break;
    }
    out.append(pattern.substr(at, percent - at));
    const std::string_view rest = pattern.substr(percent + 1);
    if (rest.starts_with('%')) {
      out += '%';
      at = percent + 2;
      continue;
    }
    if (rest.starts_with('s')) {
      if (next < arguments.size()) {
        out.append(arguments.begin()[next]);
      } else {
        out.append("%s");
      }
      ++next;
      at = percent + 2;
      continue;
    }
    // %N$s: digits, a dollar sign, then s.
    std::size_t digits = 0;
    std::size_t number = 0;
    while (digits < rest.size() && IsDigit(rest[digits]) && digits < 3) {
      number = number * 10 + static_cast<std::size_t>(rest[digits] - '0');
      ++digits;
    }
    if (digits > 0 && rest.substr(digits).starts_with("$s")) {
      const std::size_t length = 1 + digits + 2;
      if (number >= 1 && number <= arguments.size()) {
        out.append(arguments.begin()[number - 1]);
      } else {
        out.append(pattern.substr(percent, length));
      }
      at = percent + length;
      continue;
    }
    out += '%';  // not a placeholder: the sign stands for itself
    at = percent + 1;
  }
  return out;
}

std::string TrFormat(std::string_view english, std::initializer_list<std::string_view> arguments) {
  return Format(Tr(english), arguments);
}

}  // namespace corvanta::i18n
