// Opening a web address for the user.
#pragma once

#include <functional>
#include <string>

#include "platform/Shell.h"

namespace corvanta::launcher {

inline constexpr const char* kOpenFailedText = "Client konnte nicht gestartet werden...";
inline constexpr const char* kOpenFailedTitle = "!!! Problem !!!";

// Beep, then an information box with text and title; returns when the user closed it.
using ReportOpenFailure = std::function<void(const std::string& text, const std::string& title)>;

// Opens the address with a fresh launcher; on failure calls `report` once.
void OpenURL(platform::IShell& shell, const std::string& address, const ReportOpenFailure& report);

}  // namespace corvanta::launcher
