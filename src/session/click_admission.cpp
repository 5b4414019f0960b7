#include "session/click_admission.h"

#include <chrono>
#include <cmath>
#include <utility>

namespace tarnwick::session {

namespace {

using namespace std::chrono_literals;

// A click this close in time and place to the last step's click repeats it.
constexpr auto repeat_window = 500ms;
constexpr double repeat_distance = 12.0;

// Recording lets every click through; a pending save only those stamped before the request.
bool phase_admits(const RecorderState& state, core::MonotonicInstant at) {
  if (state.phase == RecorderPhase::Recording) return true;
  return state.phase == RecorderPhase::PendingSave && state.save_requested_at && at < *state.save_requested_at;
}

bool repeats_last_click(const RecorderState& state, const listener::ClickEvent& click) {
  if (!state.last_click) return false;
  const core::Duration since =
      click.at < state.last_click->at ? core::Duration::zero() : click.at - state.last_click->at;
  const double distance = std::hypot(click.x - state.last_click->x, click.y - state.last_click->y);
  return since < repeat_window && distance <= repeat_distance;
}

}  // namespace

std::optional<ClickAdmission> admit_click(const RecorderState& state, const listener::ClickEvent& click) {
  if (!phase_admits(state, click.at)) return std::nullopt;
  if (click.at < state.hold_off_until) return std::nullopt;
  if (repeats_last_click(state, click)) return std::nullopt;
  if (!state.session_id || !state.target) return std::nullopt;
  return ClickAdmission{*state.session_id, *state.target, state.steps.size()};
}

std::optional<std::uint64_t> append_step(RecorderState& state, const ClickAdmission& admission,
                                         const listener::ClickEvent& click, std::string description) {
  // The hold-off and the repeat filter were the first look's; a click on its way when a save was
  // requested still counts if it came before the request.
  if (!phase_admits(state, click.at)) return std::nullopt;
  if (state.session_id != admission.session_id) return std::nullopt;
  if (state.steps.size() != admission.index) return std::nullopt;
  state.steps.push_back(StepSummary{admission.index, std::move(description)});
  state.upload_slots.emplace_back();
  ++state.pending_uploads;
  state.last_click = LastClick{click.at, click.x, click.y};
  return state.steps.size();
}

}  // namespace tarnwick::session
