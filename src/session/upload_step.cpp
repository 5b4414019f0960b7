#include "session/upload_step.h"

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "api/backend_client.h"
#include "auth/token_refresh.h"
#include "core/runtime.h"
#include "screenshot/encode_screenshot.h"
#include "session/recorder.h"

namespace tarnwick::session {
namespace {

constexpr auto retry_delay = std::chrono::seconds(2);
using EncodeResult = core::Result<screenshot::EncodedScreenshot>;

// Starts encoding on the blocking pool and answers its future result. A panic inside (a buffer of the
// wrong length) is reported by the pool as that task's failure and answers an error here.
std::future<EncodeResult> start_encoding(core::Runtime& runtime, system::RgbaImage image) {
  auto promise = std::make_shared<std::promise<EncodeResult>>();
  auto result = promise->get_future();
  auto pixels = std::make_shared<system::RgbaImage>(std::move(image));
  runtime.spawn_blocking([promise, pixels, &runtime] {
    try {
      promise->set_value(screenshot::encode_screenshot(std::move(*pixels), runtime));
    } catch (...) {
      promise->set_value(core::Error("the encoding task failed"));
      throw;  // for the pool's panic report
    }
  });
  return result;
}

enum class Attempt { Uploaded, Refused, Failed };

}  // namespace

void upload_step(UploadJob job, const BackendServices& services) {
  Recorder& recorder = *job.recorder;
  const auto report = [&](std::optional<UploadedStep> step, bool rejected) {
    recorder.record_upload(job.session_id, job.index, std::move(step), rejected);
  };

  std::future<EncodeResult> encoding = start_encoding(services.runtime, std::move(job.screenshot));

  // One token serves both attempts.
  const std::optional<std::string> token = auth::valid_id_token(services.account);
  if (!token) return report(std::nullopt, false);

  std::string body;
  {
    EncodeResult encoded = encoding.get();
    if (!encoded) return report(std::nullopt, false);  // the encoder's text is not shown to anyone
    body = services.backend.prepare_upload(
        job.session_id, job.action_id,
        std::string_view(reinterpret_cast<const char*>(encoded->data()), encoded->size()));
  }  // the encoded file is freed: the body holds it

  std::string address;
  const auto attempt = [&] {
    auto answer = services.backend.send_upload(*token, body);
    if (answer) {
      address = std::move(*answer);
      return Attempt::Uploaded;
    }
    return api::is_unauthorized(answer.error()) ? Attempt::Refused : Attempt::Failed;
  };

  Attempt outcome = attempt();
  if (outcome == Attempt::Failed) {
    recorder.clock().sleep_for(retry_delay);
    outcome = attempt();
  }
  if (outcome != Attempt::Uploaded) return report(std::nullopt, outcome == Attempt::Refused);
  body = std::string();
  report(UploadedStep{job.action_id, std::move(address), std::move(job.description), job.x, job.y}, false);
}

}  // namespace tarnwick::session
