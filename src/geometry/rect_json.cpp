#include "geometry/rect_json.h"

#include <cmath>

namespace tarnwick::core {

Result<system::Rect> JsonReader<system::Rect>::read(const json::Value& value) {
  RecordReader record(value, "Rect", {"x", "y", "w", "h"});
  system::Rect rect{record.field<double>("x"), record.field<double>("y"), record.field<double>("w"),
                    record.field<double>("h")};
  return record.finish(rect);
}

}  // namespace tarnwick::core

namespace tarnwick::geometry {
namespace {

core::json::Value number_or_null(double value) {
  if (!std::isfinite(value)) return nullptr;
  return value;
}

}  // namespace

core::json::Value write_rect(const Rect& rect) {
  core::json::Value value = core::json::Value::object();
  value["x"] = number_or_null(rect.x);
  value["y"] = number_or_null(rect.y);
  value["w"] = number_or_null(rect.w);
  value["h"] = number_or_null(rect.h);
  return value;
}

core::Result<Rect> read_rect(std::string_view text) { return core::read_json<Rect>(text); }

core::Result<Rect> read_rect(const core::json::Value& value) { return core::JsonReader<Rect>::read(value); }

}  // namespace tarnwick::geometry
