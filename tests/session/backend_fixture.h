#pragma once
// The Recorder fixture with the back end scripted: the real back-end client over the fake HTTP
// transport (a handler per test answers the upload and guide requests), a signed-in account whose
// identity token is good for an hour, a small runtime for the encoder, and the upload and guide events
// kept beside the others.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/backend_client.h"
#include "core/json.h"
#include "core/runtime.h"
#include "session/backend_services.h"
#include "session/upload_job.h"
#include "system/fake/fake_http_transport.h"
#include "system/fake/recording_url_opener.h"
#include "system/linux/openssl_crypto.h"
#include "tests/session/recorder_fixture.h"

namespace tarnwick::session::testing {

inline constexpr const char* test_id_token = "id-token-1";

// A scripted answer of the back end.
inline core::Result<system::HttpResponse> answer(int status, std::string body) {
  system::HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  return response;
}

class BackendTest : public RecorderTest {
 protected:
  BackendTest() {
    sign_in();
    fakes.environment->set("TARNWICK_API_BASE", "https://api.test/");
    for (const char* name : {"app:uploads", "app:guide-created"}) {
      app.listen(name, [this, name](const core::json::Value& payload) { events.push_back({name, payload}); });
    }
  }

  // A session whose identity token stays good for an hour: no refresh request is made.
  void sign_in() {
    auth::AuthSession session;
    session.refresh_token = "refresh-1";
    session.id_token = test_id_token;
    session.expires_at = clock.boot_now() + std::chrono::hours(1);
    account->current_session().install(session);
  }

  std::vector<system::HttpRequest> requests_to(const std::string& endpoint) const {
    std::vector<system::HttpRequest> found;
    for (auto& request : fakes.http->requests())
      if (request.url == "https://api.test/" + endpoint) found.push_back(request);
    return found;
  }
  std::vector<core::json::Value> payloads_of(const std::string& name) const {
    std::vector<core::json::Value> found;
    for (const auto& event : events)
      if (event.name == name) found.push_back(event.payload);
    return found;
  }

  // A 2 x 2 screenshot; `length` other than 16 breaks the encoder's invariant.
  static system::RgbaImage tiny_screenshot(std::size_t length = 16) {
    return system::RgbaImage{2, 2, std::vector<std::uint8_t>(length, 0x7f)};
  }

  // A display capture with `count` steps ("Step 0", ...), each with its upload pending.
  void start_with_steps(int count, geometry::CaptureTarget target = geometry::DisplayTarget{1}) {
    auto started = recorder->start(target);
    ASSERT_TRUE(started) << started.error().message;
    for (int index = 0; index < count; ++index) record_step(100.0 + 40 * index, 200, "Step " + std::to_string(index));
    clock.advance(std::chrono::seconds(1));
    session_id = recorder->admit_click({1500, 900, clock.now()})->session_id;
  }
  UploadJob job_for(std::uint64_t index, system::RgbaImage screenshot = tiny_screenshot()) {
    return UploadJob{recorder,
                     session_id,
                     "action-" + std::to_string(index),
                     index,
                     "Step " + std::to_string(index),
                     10.0 + index,
                     20.5,
                     std::move(screenshot)};
  }
  // The state as the pages last saw it.
  RecorderSnapshot state() const { return recorder->snapshot(); }

  std::string session_id;

  core::Runtime runtime{2};
  // Real base64: the fixture's counting crypto hands bytes back unchanged.
  api::BackendClient backend{fakes.http, fakes.environment, std::make_shared<system::linux_impl::OpensslCrypto>()};
  BackendServices backend_services{*account, backend, runtime, *fakes.url_opener};
};

}  // namespace tarnwick::session::testing
