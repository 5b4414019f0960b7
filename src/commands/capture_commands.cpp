#include "commands/capture_commands.h"

#include "overlay/countdown.h"
#include "session/record_armed.h"

namespace tarnwick::commands {
namespace {

// Clicks right after a resume are the user reaching for the work again, not steps.
constexpr std::uint64_t resume_hold_off_milliseconds = 500;

}  // namespace

void resume_capture(session::Recorder& recorder) {
  recorder.hold_off(resume_hold_off_milliseconds);
  recorder.resume();
}

core::Result<std::uint64_t> countdown_begin(session::Recorder& recorder, std::uint64_t secs) {
  return overlay::countdown_begin(recorder.overlays(), secs,
                                  [&recorder](std::uint64_t milliseconds) { recorder.hold_off(milliseconds); });
}

core::Result<std::string> save_guide(const std::shared_ptr<session::Recorder>& recorder,
                                     const session::BackendServices& backend, const std::string& title, bool is_public,
                                     std::int64_t team_access) {
  return recorder->save(backend, session::GuideChoices{title, is_public, team_access});
}
core::Result<bool> armed_record() { return session::record_armed(); }

core::Result<void> clear_armed_record() {
  session::clear_record_armed();
  return core::ok();
}

}  // namespace tarnwick::commands
