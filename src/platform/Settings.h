// The per-user settings store: texts by application, section and key.
#pragma once

#include <string>

namespace corvanta::platform {

class ISettingsStore {
 public:
  virtual ~ISettingsStore() = default;
  // The stored text, or `fallback` when the key is not there.
  virtual std::string Read(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& fallback) = 0;
  // Stores the text so that the next run of the program reads it back.
  virtual void Write(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& value) = 0;
};

}  // namespace corvanta::platform
