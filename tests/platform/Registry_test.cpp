// Windows' rules for %NAME% references, for the environments that are not the system's own.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "support/RowName.h"

namespace corvanta::platform {
namespace {

struct ExpandCase {
  const char* Name;
  const char* Text;
  const char* Expanded;
  std::vector<std::string> Asked;  // the names looked up, in order
};

// Variables: A is "x", B is "%A%"; every other name has no value.
const ExpandCase kExpandCases[] = {
    {"NameWithAValue", "C:\\%A%\\y", "C:\\x\\y", {"A"}},
    {"NameAsWrittenIsAsked", "%a%", "%a%", {"a"}},
    {"NameWithoutValueStaysWithBothPercentSigns", "%Nope%\\y", "%Nope%\\y", {"Nope"}},
    // The second percent sign of an unknown name is not the first of the next one.
    {"ReadingGoesOnBehindAnUnknownName", "%Nope%A%", "%Nope%A%", {"Nope"}},
    {"NamesSideBySide", "%A%%A%", "xx", {"A", "A"}},
    {"LonePercentSignStays", "100%", "100%", {}},
    {"LonePercentSignBehindANameStays", "%A%%", "x%", {"A"}},
    {"EmptyNameIsNoName", "%%A", "%%A", {}},
    {"ValuesAreNotExpandedAgain", "%B%", "%A%", {"B"}},
    {"TextWithoutPercentSigns", "C:\\Games", "C:\\Games", {}},
    {"EmptyText", "", "", {}},
};

class ExpandEnvironmentNamesCases : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandEnvironmentNamesCases, FollowWindowsRules) {
  const ExpandCase& c = GetParam();
  const std::map<std::string, std::string> variables = {{"A", "x"}, {"B", "%A%"}};
  std::vector<std::string> asked;
  const std::string expanded =
      ExpandEnvironmentNames(c.Text, [&](const std::string& name) -> std::optional<std::string> {
        asked.push_back(name);
        const auto it = variables.find(name);
        if (it == variables.end()) return std::nullopt;
        return it->second;
      });
  EXPECT_EQ(expanded, c.Expanded);
  EXPECT_EQ(asked, c.Asked);
}

INSTANTIATE_TEST_SUITE_P(Registry, ExpandEnvironmentNamesCases, ::testing::ValuesIn(kExpandCases),
                         test::RowName());

}  // namespace
}  // namespace corvanta::platform
