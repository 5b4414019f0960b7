#include "core/utf8.h"

#include <gtest/gtest.h>

namespace tarnwick::core::utf8 {
namespace {

TEST(Utf8, ValidatesAndReplacesMaximalIllFormedSubsequences) {
  struct Case {
    std::string bytes;
    bool valid;
    std::string lossy;
  };
  const Case cases[] = {
      {"plain é 😀", true, "plain é 😀"},
      {"", true, ""},
      {"a\xff"
       "b",
       false,
       "a\uFFFD"
       "b"},
      {"\xF0\x9F\x98", false, "\uFFFD"},                        // truncated four-byte sequence: one replacement
      {"\xC0\xAF", false, "\uFFFD\uFFFD"},                      // overlong lead byte
      {"\xED\xA0\x80", false, "\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xF4\x90\x80\x80", false, "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x82"
       "x",
       false,
       "\uFFFD"
       "x"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.bytes);
    EXPECT_EQ(is_valid(test.bytes), test.valid);
    EXPECT_EQ(decode_lossy(test.bytes), test.lossy);
  }
}

TEST(Utf8, TrimsUnicodeWhiteSpaceAndCountsScalars) {
  EXPECT_EQ(trim_white_space("\u3000\u0085 \t a b\u00A0\n\u2029"), "a b");
  EXPECT_EQ(trim_white_space(" \r\n"), "");
  EXPECT_EQ(trim_white_space("\u200Bx"), "\u200Bx");  // zero-width space is not White_Space
  EXPECT_EQ(first_scalars("éé😀a", 3), "éé😀");
  EXPECT_EQ(first_scalars("ab", 5), "ab");
}

}  // namespace
}  // namespace tarnwick::core::utf8
