#include "i18n/Tr.h"

namespace corvanta::i18n {

// Made by the build from po/de.po.
Catalogue GermanCatalogue();

Catalogue CatalogueOf(Language language) {
  switch (language) {
    case Language::German:
      return GermanCatalogue();
    case Language::English:
      break;
  }
  return {nullptr, 0};  // the source language: every text is its own
}

}  // namespace corvanta::i18n
