// The small window that asks which Wine prefix to use when several hold the game, before the
// main window is made.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "wineprefix/GameInPrefix.h"

class QWidget;

namespace corvanta::gui::qt {

// Shows the choices (launcher, prefix folder, game folder, last change; the one changed last
// selected) and waits. The row picked with OK or a double click, or nothing when the window was
// closed without a pick.
std::optional<std::size_t> AskForPrefix(const std::vector<wineprefix::GamePrefix>& choices,
                                        QWidget* parent = nullptr);

}  // namespace corvanta::gui::qt
