// UTF-8 <-> UTF-16 at the Win32 boundary.
#pragma once

#include <string>
#include <string_view>

namespace corvanta::platform::win32 {

std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
// The system's message text for a Win32 error code, without the trailing line break.
std::string ErrorText(unsigned long code);

}  // namespace corvanta::platform::win32
