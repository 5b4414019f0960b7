#include "commands/capture_commands.h"

#include "commands/not_yet.h"
#include "session/record_armed.h"
#include "session/recorder_snapshot.h"

namespace tarnwick::commands {
namespace {

// Clicks right after a resume are the user reaching for the work again, not steps.
constexpr std::uint64_t resume_hold_off_milliseconds = 500;

}  // namespace

core::json::Value snapshot(session::Recorder& recorder) {
  // The writer gives compact text; parsing it back keeps one JSON form of the snapshot.
  auto value = core::json::parse_strict(session::write_snapshot(recorder.snapshot()));
  return value ? std::move(*value) : core::json::Value(nullptr);
}

core::Result<void> pause_capture(session::Recorder& recorder) {
  recorder.pause();
  return core::ok();
}

core::Result<void> resume_capture(session::Recorder& recorder) {
  recorder.hold_off(resume_hold_off_milliseconds);
  recorder.resume();
  return core::ok();
}

core::Result<void> cancel_save(session::Recorder& recorder) {
  recorder.cancel_save();
  return core::ok();
}

core::Result<void> request_save(session::Recorder& recorder) {
  recorder.request_save();
  return core::ok();
}

core::Result<void> discard_capture(session::Recorder& recorder) {
  recorder.reset();
  return core::ok();
}

// TODO: the countdown and the save flow join here as they land in overlay/ and session/.
core::Result<std::uint64_t> countdown_begin(const framework::AppHandle&, session::Recorder&, std::uint64_t) {
  return not_available_yet("countdown_begin");
}
core::Result<std::string> save_guide(session::Recorder&, const std::string&, bool, std::int64_t) {
  return not_available_yet("save_guide");
}
core::Result<bool> armed_record() { return session::record_armed(); }

core::Result<void> clear_armed_record() {
  session::clear_record_armed();
  return core::ok();
}

core::Result<void> start_capture(const framework::AppHandle&, session::Recorder& recorder, const ShellServices&,
                                 const platform::CaptureTarget& target) {
  return recorder.start(target);
}

}  // namespace tarnwick::commands
