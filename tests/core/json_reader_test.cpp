#include "core/json_reader.h"

#include <gtest/gtest.h>

namespace tarnwick::core {
namespace {

struct Point {
  double x = 0;
  double y = 0;
};

struct Named {
  std::string name;
  std::optional<std::int64_t> count;
  Point point;
};

}  // namespace

template <>
struct JsonReader<Point> {
  static Result<Point> read(const json::Value& value) {
    RecordReader record(value, "Point", {"x", "y"});
    Point point{record.field<double>("x"), record.field<double>("y")};
    return record.finish(point);
  }
};

template <>
struct JsonReader<Named> {
  static Result<Named> read(const json::Value& value) {
    RecordReader record(value, "Named", {"name", "count", "point"});
    Named named{record.field<std::string>("name"), record.field<std::optional<std::int64_t>>("count"),
                record.field<Point>("point")};
    return record.finish(std::move(named));
  }
};

namespace {

TEST(RecordReader, ReadsObjectsAndTheArrayForm) {
  auto object = read_json<Named>(R"({"point":{"y":2,"x":1.5},"name":"n","count":3,"extra":[1]})");
  ASSERT_TRUE(object) << object.error().message;
  EXPECT_EQ(object->name, "n");
  EXPECT_EQ(object->count, 3);
  EXPECT_DOUBLE_EQ(object->point.x, 1.5);
  EXPECT_DOUBLE_EQ(object->point.y, 2.0);

  auto array = read_json<Named>(R"(["n",null,[1,2]])");
  ASSERT_TRUE(array) << array.error().message;
  EXPECT_EQ(array->count, std::nullopt);
  EXPECT_DOUBLE_EQ(array->point.y, 2.0);
}

TEST(RecordReader, OptionalFieldsAcceptNullOrAbsence) {
  auto absent = read_json<Named>(R"({"name":"n","point":[0,0]})");
  ASSERT_TRUE(absent);
  EXPECT_EQ(absent->count, std::nullopt);
  auto null = read_json<Named>(R"({"name":"n","count":null,"point":[0,0]})");
  ASSERT_TRUE(null);
  EXPECT_EQ(null->count, std::nullopt);
}

TEST(RecordReader, InvalidRecordsNameTheStruct) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"name":"n","point":{"x":1}})", "missing field `y` in struct Point"},
      {R"({"point":[0,0]})", "missing field `name` in struct Named"},
      {R"({"name":1,"point":[0,0]})", "invalid type: integer, expected a string at field `name` of struct Named"},
      {R"({"name":"n","count":1.5,"point":[0,0]})", "invalid type: floating point, expected i64"},
      {R"({"name":"n","point":{"x":"1","y":2}})", "invalid type: string, expected f64 at field `x` of struct Point"},
      {R"({"name":"n","point":[1]})", "invalid length 1, expected struct Point with 2 elements"},
      {R"({"name":"n","point":7})", "invalid type: integer, expected struct Point"},
      {R"("text")", "invalid type: string, expected struct Named"},
      {R"({"name":"n","name":"m","point":[0,0]})", "duplicate field `name`"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    auto named = read_json<Named>(test.text);
    ASSERT_FALSE(named);
    EXPECT_NE(named.error().message.find(test.expected), std::string::npos) << named.error().message;
  }
}

TEST(JsonReaderIntegers, RangeChecked) {
  EXPECT_EQ(*JsonReader<std::uint32_t>::read(json::Value(4294967295u)), 4294967295u);
  EXPECT_FALSE(JsonReader<std::uint32_t>::read(json::Value(4294967296u)));
  EXPECT_FALSE(JsonReader<std::uint32_t>::read(json::Value(-1)));
  EXPECT_FALSE(JsonReader<std::int64_t>::read(json::Value(18446744073709551615u)));
  EXPECT_EQ(*JsonReader<std::int64_t>::read(json::Value(-5)), -5);
}

}  // namespace
}  // namespace tarnwick::core
