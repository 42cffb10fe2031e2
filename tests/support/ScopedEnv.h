// An environment variable set for one test, with the old value (or its absence) put back. The
// Linux tests point WINEPREFIX, XDG_CONFIG_HOME and the locale at fixtures; tests on both
// systems give the shell variables to read.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace corvanta::test {

class ScopedEnv {
 public:
  // On Windows an empty value removes the variable: the C runtime keeps no empty ones.
  ScopedEnv(const char* name, const std::string& value) : Name_(name) {
    if (const char* old = std::getenv(name)) Old_ = old;
    Set(name, value);
  }
  ~ScopedEnv() { Set(Name_, Old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Sets the variable for this process, or removes it when there is no value. One per system.
  static void Set(const char* name, const std::optional<std::string>& value);

  const char* Name_;
  std::optional<std::string> Old_;
};

}  // namespace corvanta::test
