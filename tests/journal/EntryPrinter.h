// Entries in test failures as their journal lines rather than as raw bytes.
#pragma once

#include <ostream>

#include "journal/Entry.h"

namespace corvanta::journal {

inline void PrintTo(const Entry& entry, std::ostream* os) {
  *os << FormatEntry(entry);
}

}  // namespace corvanta::journal
