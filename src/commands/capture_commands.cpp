#include "commands/capture_commands.h"

#include "commands/not_yet.h"
#include "session/recorder_snapshot.h"

namespace tarnwick::commands {

core::json::Value snapshot(session::Recorder& recorder) {
  // The writer gives compact text; parsing it back keeps one JSON form of the snapshot.
  auto value = core::json::parse_strict(session::write_snapshot(recorder.snapshot()));
  return value ? std::move(*value) : core::json::Value(nullptr);
}

// TODO: the recorder's transitions, its start, the countdown, the save flow and the record-armed flag
// join here as they land in session/ and overlay/.
core::Result<void> pause_capture(session::Recorder&) { return not_available_yet("pause_capture"); }
core::Result<void> resume_capture(session::Recorder&) { return not_available_yet("resume_capture"); }
core::Result<void> cancel_save(session::Recorder&) { return not_available_yet("cancel_save"); }
core::Result<void> request_save(session::Recorder&) { return not_available_yet("request_save"); }
core::Result<void> discard_capture(session::Recorder&) { return not_available_yet("discard_capture"); }

core::Result<std::uint64_t> countdown_begin(const framework::AppHandle&, session::Recorder&, std::uint64_t) {
  return not_available_yet("countdown_begin");
}
core::Result<std::string> save_guide(session::Recorder&, const std::string&, bool, std::int64_t) {
  return not_available_yet("save_guide");
}
core::Result<bool> armed_record() { return not_available_yet("armed_record"); }
core::Result<void> clear_armed_record() { return not_available_yet("clear_armed_record"); }

core::Result<void> start_capture(const framework::AppHandle&, session::Recorder&, const ShellServices&,
                                 const platform::CaptureTarget&) {
  return not_available_yet("Starting a capture");
}

}  // namespace tarnwick::commands
