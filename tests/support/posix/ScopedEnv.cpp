#include "support/ScopedEnv.h"

#include <stdlib.h>

namespace corvanta::test {

void ScopedEnv::Set(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

}  // namespace corvanta::test
