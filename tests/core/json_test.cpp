#include "core/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarnwick::core::json {
namespace {

TEST(JsonWrite, DoublesKeepAFractionAndNonFiniteBecomesNull) {
  Value value = Value::object();
  value["whole"] = 1440.0;
  value["fraction"] = 0.5;
  value["negative"] = -3.0;
  value["nan"] = std::nan("");
  value["infinite"] = std::numeric_limits<double>::infinity();
  value["integer"] = 7;
  EXPECT_EQ(write(value), R"({"whole":1440.0,"fraction":0.5,"negative":-3.0,"nan":null,"infinite":null,"integer":7})");
}

TEST(JsonWrite, FieldOrderOrAscendingKeys) {
  Value value = Value::object();
  value["returnSecureToken"] = true;
  value["token"] = "t";
  value["Zeta"] = 1;
  value["nested"] = {{"b", 1}, {"a", 2}};
  EXPECT_EQ(write(value), R"({"returnSecureToken":true,"token":"t","Zeta":1,"nested":{"b":1,"a":2}})");
  // Byte order: upper case before lower case, nested objects too.
  EXPECT_EQ(write_sorted(value), R"({"Zeta":1,"nested":{"a":2,"b":1},"returnSecureToken":true,"token":"t"})");
}

TEST(JsonWrite, PrettyUsesTwoSpaces) {
  Value value = {{"a", Value::array({1})}};
  EXPECT_EQ(write_pretty(value), "{\n  \"a\": [\n    1\n  ]\n}");
}

TEST(JsonParseStrict, RejectsRepeatedKeysAtAnyDepth) {
  EXPECT_FALSE(parse_strict(R"({"a":1,"a":2})"));
  auto nested = parse_strict(R"({"outer":{"x":1,"x":1}})");
  ASSERT_FALSE(nested);
  EXPECT_NE(nested.error().message.find("duplicate field `x`"), std::string::npos);
  // The same key in sibling objects is fine.
  EXPECT_TRUE(parse_strict(R"([{"a":1},{"a":2}])"));
}

TEST(JsonParseStrict, KeepsFieldOrderAndValues) {
  auto value = parse_strict(R"( {"b":[1,2.5,"s",null,true],"a":{"c":-1}} )");
  ASSERT_TRUE(value);
  EXPECT_EQ(write(*value), R"({"b":[1,2.5,"s",null,true],"a":{"c":-1}})");
}

TEST(JsonParseStrict, ErrorsNeverQuoteTheInput) {
  for (const char* text : {"", "   ", "{\"token\":\"secret-123\"} trailing", "{\"token\":secret-123}",
                           "{\"token\":\"secret-123\"", "[1,2"}) {
    SCOPED_TRACE(text);
    auto value = parse_strict(text);
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().message.find("secret"), std::string::npos) << value.error().message;
    EXPECT_EQ(value.error().message.find("trailing"), std::string::npos) << value.error().message;
  }
}

}  // namespace
}  // namespace tarnwick::core::json
