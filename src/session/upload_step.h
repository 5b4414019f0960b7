#pragma once
// The body of one step's upload task: encodes the screenshot on the blocking pool (started at once,
// so the raw pixels are freed within milliseconds and only the encoded file waits), obtains an
// identity token, uploads the file with one retry 2 s after a failure other than a refusal, and
// reports exactly one outcome to the Recorder. Runs on its own task thread; never fails and shows the
// user nothing: a step whose upload failed is simply left out of the guide.

#include "session/backend_services.h"
#include "session/upload_job.h"

namespace tarnwick::session {

// Sent after every recorded upload result with the number of uploads still pending (a JSON integer).
inline constexpr const char* uploads_event = "app:uploads";

void upload_step(UploadJob job, const BackendServices& services);

}  // namespace tarnwick::session
