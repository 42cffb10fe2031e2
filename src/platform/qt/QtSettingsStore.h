// The per-user settings store on Linux: one INI file per application under the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), e.g. Corvanta/Corvanta.ini with
// the section as its group. Whatever else stands at the file's place — a folder, a pipe, a
// device, a file that cannot be read — reads as no settings at all and is never written over.
#pragma once

#include <QString>
#include <cstddef>
#include <string>

#include "platform/Settings.h"

namespace corvanta::platform::qt {

// A real settings file holds two paths; a file beyond this is none of ours.
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{16} << 20;

class QtSettingsStore final : public ISettingsStore {
 public:
  std::string Read(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& fallback) override;
  // Written through to the file before returning; where that cannot be done, nothing is stored
  // and the call returns all the same.
  void Write(const std::string& app, const std::string& section, const std::string& key,
             const std::string& value) override;

  // The file that holds `app`'s settings; the configuration folder is looked up on every
  // call, so a changed XDG_CONFIG_HOME takes effect at once.
  static QString FilePath(const std::string& app);
};

}  // namespace corvanta::platform::qt
