// Names the instances of a parameterised test after its rows: every row type of the tests'
// tables carries a `Name` that is a valid gtest name (letters, digits, underscores).
#pragma once

#include <string>

namespace corvanta::test {

struct RowName {
  template <typename ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return std::string(info.param.Name);
  }
};

}  // namespace corvanta::test
