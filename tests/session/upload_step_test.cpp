#include "session/upload_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "core/panic.h"
#include "session/background_uploads.h"
#include "session/recorder.h"
#include "session/save_flow.h"
#include "tests/session/backend_fixture.h"
#include "tests/support/eventually.h"

namespace tarnwick::session::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* uploaded_address = "https://img.test/a.png";

struct UploadStep : BackendTest {
  // Answers the uploads in turn from `script` ("200", "500", "401", "403" or "none" for no answer at
  // all), and every guide creation with a guide address; notes the clock at each upload.
  void script_backend(std::vector<std::string> script) {
    fakes.http->answer_with([this, script, next = std::make_shared<std::atomic<std::size_t>>(0)](
                                const system::HttpRequest& request) -> core::Result<system::HttpResponse> {
      if (request.url.ends_with("createguidehttp")) return answer(200, R"({"url":"https://guides.test/g"})");
      {
        std::lock_guard lock(times_mutex);
        upload_times.push_back(clock.now());
      }
      const std::string& reply = script.at(std::min(next->fetch_add(1), script.size() - 1));
      if (reply == "none") return core::Error("Couldn't connect to server");
      if (reply == "200") return answer(200, std::string(R"({"downloadUrl":")") + uploaded_address + "\"}");
      return answer(std::stoi(reply), "");
    });
  }

  // Saves the capture and answers what the guide request listed, or the save's error text.
  std::string save_and_describe() {
    recorder->request_save();
    auto saved = recorder->save(backend_services, {"Guide", false, 0});
    if (!saved) return saved.error().message;
    const auto body = core::json::parse_strict(requests_to("createguidehttp").back().body).value();
    return core::json::write(body["actions"]);
  }

  std::mutex times_mutex;
  std::vector<core::MonotonicInstant> upload_times;  // Guarded by times_mutex.
};

TEST_F(UploadStep, TheProgramsStarterUploadsEachStepOnATaskOfItsOwn) {
  start_with_steps(2);
  script_backend({"200"});
  auto tasks = std::make_shared<core::Runtime>(1);
  BackendLinks links{account,
                     std::make_shared<api::BackendClient>(fakes.http, fakes.environment,
                                                          std::make_shared<system::linux_impl::OpensslCrypto>()),
                     tasks, fakes.url_opener};
  const StartUpload start = start_uploads_in_background(links);
  start(job_for(0));
  start(job_for(1));
  tasks->wait_idle();
  EXPECT_EQ(state().pending_uploads, 0u);
  EXPECT_EQ(requests_to("uploadimage2http").size(), 2u);
  const std::string guide = save_and_describe();
  EXPECT_NE(guide.find(R"("id":"action-0")"), std::string::npos) << guide;
  EXPECT_NE(guide.find(R"("id":"action-1")"), std::string::npos) << guide;
}

TEST_F(UploadStep, EachOutcomeFillsOrLeavesTheSlotAndCountsDown) {
  const std::string filled = std::string(R"([{"description":"Step 0","id":"action-0","image":")") + uploaded_address +
                             R"(","x":10.0,"y":20.5}])";
  const std::string rejected = session_rejected_text;
  const std::string failed = nothing_uploaded_text;
  struct Case {
    const char* name;
    std::vector<std::string> script;
    std::size_t attempts;
    std::string guide;  // what the save makes of the slot
  };
  const Case cases[] = {
      {"uploaded at once", {"200"}, 1, filled},
      {"500, then uploaded", {"500", "200"}, 2, filled},
      {"no answer, then uploaded", {"none", "200"}, 2, filled},
      {"401: no second attempt", {"401"}, 1, rejected},
      {"403: no second attempt", {"403"}, 1, rejected},
      {"500, then 403", {"500", "403"}, 2, rejected},
      {"500 twice: never a third attempt", {"500", "500", "200"}, 2, failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->reset();
    events.clear();
    start_with_steps(1);
    script_backend(c.script);
    const auto before = fakes.http->requests().size();
    const auto uploads_before = requests_to("uploadimage2http").size();
    const core::MonotonicInstant started = clock.now();

    upload_step(job_for(0), backend_services);

    EXPECT_EQ(state().pending_uploads, 0u);
    EXPECT_EQ(payloads_of("app:uploads"), std::vector<core::json::Value>{0});
    auto uploads = requests_to("uploadimage2http");
    uploads.erase(uploads.begin(), uploads.begin() + static_cast<std::ptrdiff_t>(uploads_before));
    ASSERT_EQ(fakes.http->requests().size() - before, c.attempts);
    for (const auto& request : uploads) {
      EXPECT_EQ(request.body, uploads.front().body) << "both attempts send the same bytes";
      EXPECT_EQ(request.headers.at(0).value, std::string("Bearer ") + test_id_token);
    }
    {
      std::lock_guard lock(times_mutex);
      EXPECT_EQ(upload_times.front(), started);
      if (c.attempts == 2) {
        EXPECT_EQ(upload_times.back() - upload_times.front(), 2s) << "the retry waits 2 s";
      }
      upload_times.clear();
    }
    EXPECT_EQ(save_and_describe(), c.guide);
  }
}

TEST_F(UploadStep, NoTokenOrNoImageEndsAtOnceWithoutARequest) {
  struct Case {
    const char* name;
    bool signed_in;
    system::RgbaImage screenshot;
    bool panics;
  };
  Case cases[] = {
      {"signed out", false, tiny_screenshot(), false},
      {"encoder error (zero size)", true, system::RgbaImage{0, 2, {}}, false},
      {"encoder panic (short buffer)", true, tiny_screenshot(15), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->reset();
    events.clear();
    start_with_steps(1);
    script_backend({"200"});
    if (!c.signed_in) account->current_session().clear();
    std::mutex panics_mutex;
    std::vector<std::string> panics;  // Guarded by panics_mutex.
    core::set_panic_hook([&](const core::PanicInfo& info) {
      std::lock_guard lock(panics_mutex);
      panics.push_back(info.message.value_or(""));
    });

    upload_step(job_for(0, std::move(c.screenshot)), backend_services);
    // The pool reports the panic after it has answered the task.
    if (c.panics) {
      test::eventually(
          [&] {
            std::lock_guard lock(panics_mutex);
            return !panics.empty();
          },
          5s);
    }
    runtime.wait_idle();
    core::set_panic_hook(nullptr);
    std::lock_guard lock(panics_mutex);

    EXPECT_TRUE(requests_to("uploadimage2http").empty());
    EXPECT_EQ(state().pending_uploads, 0u);
    EXPECT_EQ(payloads_of("app:uploads"), std::vector<core::json::Value>{0});
    EXPECT_EQ(panics, c.panics ? std::vector<std::string>{"Invalid buffer length: expected 16 got 15 for 2x2 image"}
                               : std::vector<std::string>{});
    if (!c.signed_in) sign_in();
    EXPECT_EQ(save_and_describe(), nothing_uploaded_text);
  }
}

TEST_F(UploadStep, AResultForAnEndedCaptureChangesNothing) {
  start_with_steps(1);
  script_backend({"200"});
  const UploadJob stale = job_for(0);
  recorder->reset();
  start_with_steps(1);  // a new capture with its own pending upload
  events.clear();

  upload_step(stale, backend_services);

  EXPECT_EQ(state().pending_uploads, 1u);
  EXPECT_TRUE(payloads_of("app:uploads").empty());
}

TEST_F(UploadStep, RacingResultsCountDownToZeroAndStay) {
  start_with_steps(3);
  script_backend({"200"});
  std::vector<std::thread> tasks;
  for (std::uint64_t index = 0; index < 3; ++index)
    tasks.emplace_back([this, job = job_for(index)]() mutable { upload_step(std::move(job), backend_services); });
  for (auto& task : tasks) task.join();
  test.backend->drain();  // results from other threads reach the listeners on the main thread

  EXPECT_EQ(state().pending_uploads, 0u);
  // Each result announces the count its own look saw; the last one to look sees none left.
  const auto counts = payloads_of("app:uploads");
  ASSERT_EQ(counts.size(), 3u);
  for (const auto& count : counts) EXPECT_LE(count.get<int>(), 2);
  EXPECT_NE(std::find(counts.begin(), counts.end(), core::json::Value(0)), counts.end());
  recorder->record_upload(session_id, 2, std::nullopt, false);  // one result too many
  EXPECT_EQ(state().pending_uploads, 0u);
}

}  // namespace
}  // namespace tarnwick::session::testing
