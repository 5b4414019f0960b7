#include "system/iconv_converter.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::system {
namespace {

// Output many times the converter's working buffer, with malformed bytes on both sides of its edges.
TEST(IconvConverter, ConvertsLongTextAcrossItsBufferAndStepsOverEachMalformedByte) {
  std::string bytes;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    bytes += i % 1000 == 999 ? "\xFF" : "\x82\xA0";  // "あ", or a byte that starts nothing
    expected += i % 1000 == 999 ? "\uFFFD" : "\u3042";
  }
  const auto text = convert_to_utf8(bytes, "CP932");
  ASSERT_TRUE(text) << text.error().message;
  EXPECT_EQ(*text, expected);
}

TEST(IconvConverter, ACharsetWithoutConverterFails) { EXPECT_FALSE(convert_to_utf8("x", "X-NO-SUCH-CHARSET")); }

}  // namespace
}  // namespace tarnwick::system
