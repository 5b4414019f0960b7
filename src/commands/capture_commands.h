#pragma once
// The capture commands that do more than call the `Recorder`: the resume's hold-off, the countdown, the
// save through the back end, the "record" link's mark. Any thread; the recorder's own rules decide
// what each does in each phase.

#include <cstdint>
#include <memory>
#include <string>

#include "core/result.h"
#include "session/backend_services.h"
#include "session/recorder.h"

namespace tarnwick::commands {

// Resumes a paused capture; the clicks of the first moments after it are not steps.
void resume_capture(session::Recorder& recorder);

// The countdown's deadline (wall-clock epoch milliseconds) for a countdown page of `secs` seconds.
// The countdown runs on the Recorder's overlays.
core::Result<std::uint64_t> countdown_begin(session::Recorder& recorder, std::uint64_t secs);
// Saves the capture waiting for it as a guide; answers the guide's address. Waits up to minutes: an
// asynchronous command.
core::Result<std::string> save_guide(const std::shared_ptr<session::Recorder>& recorder,
                                     const session::BackendServices& backend, const std::string& title, bool is_public,
                                     std::int64_t team_access);
// Whether a "record" link arrived since the last start; and its clearing.
core::Result<bool> armed_record();
core::Result<void> clear_armed_record();

}  // namespace tarnwick::commands
