#include "support/ScopedEnv.h"

#include <stdlib.h>

namespace corvanta::test {

// _putenv_s updates the process environment that GetEnvironmentVariable reads as well, and an
// empty value removes the variable.
void ScopedEnv::Set(const char* name, const std::optional<std::string>& value) {
  _putenv_s(name, value ? value->c_str() : "");
}

}  // namespace corvanta::test
