#include "session/recorder_snapshot.h"

#include <variant>

#include "geometry/rect_json.h"

namespace tarnwick::session {

namespace {

template <typename... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

core::json::Value capture_target_json(const geometry::CaptureTarget& target) {
  core::json::Value out = core::json::Value::object();
  std::visit(Overloaded{
                 [&](const geometry::DisplayTarget& display) {
                   out["kind"] = "display";
                   out["display_id"] = display.display_id;
                 },
                 [&](const geometry::RegionTarget& region) {
                   out["kind"] = "region";
                   out["display_id"] = region.display_id;
                   out["rect"] = geometry::write_rect(region.rect);
                 },
                 [&](const geometry::WindowTarget& window) {
                   out["kind"] = "window";
                   out["window_id"] = window.window_id;
                   out["fallback"] = geometry::write_rect(window.fallback);
                 },
             },
             target);
  return out;
}

core::json::Value step_summary_json(const StepSummary& step) {
  core::json::Value out = core::json::Value::object();
  out["index"] = step.index;
  out["description"] = step.description;
  return out;
}

core::json::Value snapshot_json(const RecorderSnapshot& snapshot) {
  core::json::Value out = core::json::Value::object();
  out["phase"] = std::string(phase_json_name(snapshot.phase));
  out["stepCount"] = snapshot.step_count;
  out["pendingUploads"] = snapshot.pending_uploads;
  out["target"] = snapshot.target ? capture_target_json(*snapshot.target) : core::json::Value(nullptr);
  core::json::Value steps = core::json::Value::array();
  for (const StepSummary& step : snapshot.steps) steps.push_back(step_summary_json(step));
  out["steps"] = std::move(steps);
  return out;
}

std::string write_snapshot(const RecorderSnapshot& snapshot) { return core::json::write(snapshot_json(snapshot)); }

}  // namespace tarnwick::session
