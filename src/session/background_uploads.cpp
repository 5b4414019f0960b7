#include "session/background_uploads.h"

#include <optional>
#include <utility>

#include "core/runtime.h"
#include "session/recorder.h"
#include "session/upload_step.h"

namespace tarnwick::session {

StartUpload start_uploads_in_background(BackendLinks links) {
  return [links = std::move(links)](UploadJob job) {
    const std::shared_ptr<Recorder> recorder = job.recorder;
    const std::string session_id = job.session_id;
    const std::uint64_t index = job.index;
    // The task keeps the owners but the runtime, which outlives it anyway.
    auto task = [account = links.account, backend = links.backend, opener = links.url_opener,
                 runtime = links.runtime.get(), job = std::make_shared<UploadJob>(std::move(job))] {
      upload_step(std::move(*job), BackendServices{*account, *backend, *runtime, *opener});
    };
    // A task that cannot start is an upload that failed: the save flow must not wait for it.
    if (!links.runtime->spawn("upload", std::move(task)))
      recorder->record_upload(session_id, index, std::nullopt, false);
  };
}

}  // namespace tarnwick::session
