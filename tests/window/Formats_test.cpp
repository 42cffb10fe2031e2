// The two display formats: "###,###,###" and "dd.mm.yy hh:nn".
#include "window/Formats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace corvanta::window {
namespace {

TEST(FormatNumber, GroupsDigitsInThreesAndGivesNothingForZero) {
  struct Case {
    std::int64_t Value;
    std::string Separator;
    std::string Text;
  };
  const Case cases[] = {
      {0, ",", ""},
      {7, ",", "7"},
      {999, ",", "999"},
      {1000, ",", "1,000"},
      {1025, ".", "1.025"},
      {-1, ",", "-1"},
      {-1000, ",", "-1,000"},
      {-999999, ",", "-999,999"},
      {1234567890, ",", "1,234,567,890"},  // all digits, beyond nine
      {1000000, "\xC2\xA0",
       "1\xC2\xA0"
       "000\xC2\xA0"
       "000"},  // a no-break space
      {std::numeric_limits<std::int64_t>::min(), ",", "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.Value, c.Separator), c.Text) << c.Value;
  }
}

TEST(FormatDate, GivesTwoDigitsForEveryPart) {
  struct Case {
    platform::LocalDateTime Time;
    std::string Text;
  };
  const Case cases[] = {
      {{2004, 1, 5, 9, 7, 59}, "05.01.04 09:07"},
      {{1999, 12, 31, 23, 59, 0}, "31.12.99 23:59"},
      {{2000, 2, 29, 0, 0, 0}, "29.02.00 00:00"},
      {{2103, 10, 11, 12, 13, 14}, "11.10.03 12:13"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDate(c.Time), c.Text) << c.Text;
  }
}

}  // namespace
}  // namespace corvanta::window
