#include "savegame/modCorvanta.h"

namespace corvanta::savegame {
namespace {

template <typename T>
int Sign(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int CompareCells(const Cell& a, const Cell& b) {
  if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
  if (const auto* text = std::get_if<std::string>(&a)) {
    // std::string compares bytes as unsigned char; on UTF-8 that is code point order.
    const int order = text->compare(std::get<std::string>(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  }
  if (const auto* date = std::get_if<platform::LocalDateTime>(&a)) {
    return Sign(*date, std::get<platform::LocalDateTime>(b));
  }
  if (const auto* number = std::get_if<std::int32_t>(&a)) {
    return Sign(*number, std::get<std::int32_t>(b));
  }
  return 0;  // both empty
}

}  // namespace corvanta::savegame
