// A capture saved as a guide on the development back end: signed in through its sign-in page, every
// step uploaded by the upload tasks over the real HTTP client (time-outs capped at 1.5 s), the guide
// created by the save flow and its page read back. Faults come from the back end's fault injection.

#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>

#include "api/backend_client.h"
#include "auth/addresses.h"
#include "auth/browser_sign_in.h"
#include "core/runtime.h"
#include "session/recorder.h"
#include "session/save_flow.h"
#include "session/upload_step.h"
#include "system/fake/fake_environment.h"
#include "system/fake/recording_url_opener.h"
#include "system/linux/curl_http_transport.h"
#include "system/linux/openssl_crypto.h"
#include "tests/session/recorder_fixture.h"
#include "tests/support/short_timeout_transport.h"
#include "tests/support/temp_folder.h"
#include "tools/dev-backend/dev_backend.h"

namespace tarnwick::session::testing {
namespace {

using namespace std::chrono_literals;

constexpr int step_count = 20;

struct GuideStep {
  std::string description;
  std::string image;
};

class GuideRoad : public RecorderTest {
 protected:
  void start_backend(int failing_upload_period = 0) {
    dev_backend::Options options;
    options.data_folder = data.path();
    options.identity_api_key = auth::identity_api_key();
    options.failing_upload_period = failing_upload_period;
    backend = dev_backend::DevBackend::start(options).value();
    environment->set("TARNWICK_WEB_BASE", backend->web_base());
    environment->set("TARNWICK_API_BASE", backend->api_base());
    environment->set("TARNWICK_IDENTITY_BASE", backend->identity_base());
    sign_in_through_the_browser();
  }

  // The user's side of the sign-in: load the page the program opened, press "Sign in", follow the link.
  void sign_in_through_the_browser() {
    ASSERT_TRUE(auth::begin_browser_sign_in(backend_account));
    const std::string page = browser_opener->opened().back().substr(backend->web_base().size());
    httplib::Client browser("127.0.0.1", backend->port());
    auto shown = browser.Get(page.c_str());
    ASSERT_TRUE(shown);
    std::smatch button;
    ASSERT_TRUE(std::regex_search(shown->body, button, std::regex("id=\"sign-in\" href=\"([^\"]+)\"")));
    auto approved = browser.Get(std::regex_replace(button[1].str(), std::regex("&amp;"), "&").c_str());
    ASSERT_TRUE(approved);
    std::smatch state;
    const std::string link = approved->get_header_value("Location");
    ASSERT_TRUE(std::regex_search(link, state, std::regex("state=([^&]+)")));
    ASSERT_TRUE(auth::complete_browser_sign_in(backend_account, state[1].str()));
  }

  // A capture of `count` steps "Step 0", ...; answers the upload jobs the worker would have made, each
  // with a screenshot of its own colour.
  std::vector<UploadJob> capture_steps(int count) {
    auto started = recorder->start(geometry::DisplayTarget{1});
    EXPECT_TRUE(started);
    std::vector<UploadJob> jobs;
    for (int index = 0; index < count; ++index) {
      record_step(20.0 + 30 * index, 40, "Step " + std::to_string(index));
      std::vector<std::uint8_t> pixels(48 * 32 * 4);
      for (std::size_t at = 0; at < pixels.size(); at += 4) {
        pixels[at] = static_cast<std::uint8_t>(index * 12);
        pixels[at + 1] = static_cast<std::uint8_t>(at / 64);
        pixels[at + 2] = 200;
        pixels[at + 3] = 255;
      }
      jobs.push_back(UploadJob{recorder, "", "", static_cast<std::uint64_t>(index), "Step " + std::to_string(index),
                               20.0 + 30 * index, 40, system::RgbaImage{48, 32, std::move(pixels)}});
    }
    clock.advance(1s);
    const std::string session_id = recorder->admit_click({1500, 900, clock.now()})->session_id;
    for (auto& job : jobs) {
      job.session_id = session_id;
      job.action_id = "a" + std::to_string(job.index) + "-" + session_id;
    }
    return jobs;
  }

  // The guide as its web page shows it.
  std::vector<GuideStep> guide_page(const std::string& address) {
    httplib::Client browser("127.0.0.1", backend->port());
    auto page = browser.Get(address.substr(backend->web_base().size()).c_str());
    EXPECT_TRUE(page && page->status == 200);
    std::vector<GuideStep> steps;
    if (!page) return steps;
    const std::regex item("<li><p class=\"description\">([^<]*)</p><img src=\"([^\"]+)\"");
    for (auto match = std::sregex_iterator(page->body.begin(), page->body.end(), item); match != std::sregex_iterator();
         ++match)
      steps.push_back({(*match)[1].str(), (*match)[2].str()});
    return steps;
  }
  void expect_every_step_in_order(const std::string& address, const std::vector<UploadJob>& jobs) {
    const auto steps = guide_page(address);
    ASSERT_EQ(steps.size(), jobs.size());
    httplib::Client images("127.0.0.1", backend->port());
    for (std::size_t index = 0; index < steps.size(); ++index) {
      SCOPED_TRACE(index);
      EXPECT_EQ(steps[index].description, "Step " + std::to_string(index));
      EXPECT_NE(steps[index].image.find(jobs[index].action_id + ".png"), std::string::npos) << steps[index].image;
      auto image = images.Get(steps[index].image.substr(backend->web_base().size()).c_str());
      ASSERT_TRUE(image);
      EXPECT_TRUE(image->body.starts_with("\x89PNG\r\n\x1a\n"));
    }
  }

  void upload_all_at_once(std::vector<UploadJob> jobs) {
    for (auto& job : jobs)
      ASSERT_TRUE(runtime.spawn(
          "upload", [this, job = std::move(job)]() mutable { upload_step(std::move(job), services_of_backend); }));
    runtime.wait_idle();
  }

  core::Result<std::string> save() {
    recorder->request_save();
    return recorder->save(services_of_backend, {"Twenty steps", true, 10});
  }

  test::TempFolder data;
  std::unique_ptr<dev_backend::DevBackend> backend;
  std::shared_ptr<system::fake::FakeEnvironment> environment = std::make_shared<system::fake::FakeEnvironment>();
  std::shared_ptr<system::fake::RecordingUrlOpener> browser_opener =
      std::make_shared<system::fake::RecordingUrlOpener>();
  std::shared_ptr<system::HttpTransport> http = std::make_shared<test::ShortTimeoutTransport>(
      std::shared_ptr<system::HttpTransport>(system::linux_impl::CurlHttpTransport::create()), 1500ms);
  std::shared_ptr<system::Crypto> real_crypto = std::make_shared<system::linux_impl::OpensslCrypto>();
  // The account the uploads and the save use, signed in at the development back end (the fixture's
  // own account only lets the capture start).
  auth::Account backend_account{
      auth::AccountServices{fakes.secrets, http, browser_opener, environment, real_crypto, &clock}};
  api::BackendClient backend_client{http, environment, real_crypto};
  core::Runtime runtime{2};
  BackendServices services_of_backend{backend_account, backend_client, runtime, *browser_opener};
};

TEST_F(GuideRoad, TwentyStepsBecomeAGuideWithTheirImagesInOrder) {
  start_backend();
  const auto jobs = capture_steps(step_count);
  upload_all_at_once(jobs);
  EXPECT_EQ(recorder->snapshot().pending_uploads, 0u);

  auto address = save();
  ASSERT_TRUE(address) << address.error().message;
  EXPECT_TRUE(address->starts_with(backend->web_base() + "/guides/"));
  EXPECT_EQ(browser_opener->opened().back(), *address);
  expect_every_step_in_order(*address, jobs);
}

TEST_F(GuideRoad, RetriesRecoverEveryStepWhenEveryThirdUploadFails) {
  start_backend(3);
  const auto jobs = capture_steps(step_count);
  // One after the other, so that each retry follows its failure and is not itself a third upload.
  for (auto job : jobs) upload_step(std::move(job), services_of_backend);
  EXPECT_EQ(std::count(clock.sleeps.begin(), clock.sleeps.end(), core::Duration(2s)), 9)
      << "uploads 3, 6, 9, ... failed and were retried";

  auto address = save();
  ASSERT_TRUE(address) << address.error().message;
  expect_every_step_in_order(*address, jobs);
}

TEST_F(GuideRoad, AStalledBackEndFailsTheSaveAndTheCaptureStaysSavable) {
  start_backend();
  const auto jobs = capture_steps(3);
  upload_all_at_once(jobs);

  backend->set_stalled(true);
  auto stalled = save();
  ASSERT_FALSE(stalled);
  EXPECT_TRUE(stalled.error().message.starts_with("Timeout was reached")) << stalled.error().message;
  EXPECT_EQ(recorder->snapshot().phase, RecorderPhase::PendingSave);

  backend->set_stalled(false);
  auto address = recorder->save(services_of_backend, {"Three steps", false, 0});
  ASSERT_TRUE(address) << address.error().message;
  expect_every_step_in_order(*address, jobs);
}

TEST_F(GuideRoad, UploadsStalledPastTheirTimeOutsLeaveNothingToSave) {
  start_backend();
  const auto jobs = capture_steps(3);
  backend->set_stalled(true);
  upload_all_at_once(jobs);  // each attempt times out, twice
  backend->set_stalled(false);

  auto saved = save();
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().message, nothing_uploaded_text);
  EXPECT_EQ(recorder->snapshot().phase, RecorderPhase::Idle);
}

}  // namespace
}  // namespace tarnwick::session::testing
