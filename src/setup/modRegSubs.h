// The program's only access to the registry. It only reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Registry.h"

namespace corvanta::setup {

inline constexpr std::int32_t kRequestText = 1;    // REG_SZ
inline constexpr std::int32_t kRequestNumber = 4;  // REG_DWORD
inline constexpr std::size_t kTextBufferChars = 4096;
inline constexpr std::size_t kNumberBufferBytes = 4;

// Shows "Fehler bei Eintrag lesen: " + description for a failure inside the reader.
using ReportError = std::function<void(const std::string& message)>;

// Reads one value; true when it was read and put into `result`, which is untouched otherwise.
// The value is picked by its stored type, not by the requested one (see the callers' needs).
bool ReadRegValue(platform::IRegistry& registry, platform::RegRoot root, const std::string& keyPath,
                  const std::string& valueName, std::int32_t requestedType, std::string& result,
                  const ReportError& report);

// Reads a folder, as start-up reads the game's installation folder: a text (REG_SZ) exactly as
// ReadRegValue gives it, an expandable text (REG_EXPAND_SZ) the same way and then expanded with
// `environment`. Any other kind of value, for which ReadRegValue gives "1" or "0", is no folder
// and counts as not there, without a message. True when `result` was set; untouched otherwise.
bool ReadFolderValue(platform::IRegistry& registry, platform::IEnvironmentExpander& environment,
                     platform::RegRoot root, const std::string& keyPath,
                     const std::string& valueName, std::string& result, const ReportError& report);

}  // namespace corvanta::setup
