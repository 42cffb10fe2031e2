// The two display formats of the window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace corvanta::window {

// "###,###,###": digits grouped in threes by `separator`, a leading minus for negatives, and
// the empty text for 0.
std::string FormatNumber(std::int64_t value, const std::string& separator);
// "dd.mm.yy hh:nn".
std::string FormatDate(const platform::LocalDateTime& time);

}  // namespace corvanta::window
