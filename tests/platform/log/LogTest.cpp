// Quoting bad input in log and error lines.
#include <gtest/gtest.h>

#include "platform/log/Log.h"

namespace {

TEST(LogTest, QuotesAreShortAndPrintable) {
  struct Case {
    // A view with an explicit length lets a case hold a zero byte. Text of exactly max characters
    // stays whole; only longer text is cut and gets dots.
    std::string_view text;
    size_t max;
    std::string quoted;
  };
  const Case cases[] = {
      {"wiggle", 24, "'wiggle'"},   {"", 24, "''"},        {std::string_view("a\0b\n\x7f\xff", 6), 24, "'a?b\?\?\?'"},
      {"abcdefgh", 4, "'abcd...'"}, {"abcd", 4, "'abcd'"},
  };
  for (const Case& c : cases) EXPECT_EQ(tc::log::quote(c.text, c.max), c.quoted);
}

}  // namespace
