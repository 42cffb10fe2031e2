// An environment variable set for one test, with the old value (or its absence) put back.
// POSIX only: the Linux tests point WINEPREFIX, XDG_CONFIG_HOME and the locale at fixtures.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace corvanta::test {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : Name_(name) {
    if (const char* old = std::getenv(name)) Old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (Old_) {
      setenv(Name_, Old_->c_str(), 1);
    } else {
      unsetenv(Name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* Name_;
  std::optional<std::string> Old_;
};

}  // namespace corvanta::test
