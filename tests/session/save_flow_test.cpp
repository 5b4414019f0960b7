#include "session/save_flow.h"

#include <gtest/gtest.h>

#include <future>

#include "api/app_version.h"
#include "session/recorder.h"
#include "tests/session/backend_fixture.h"

namespace tarnwick::session::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* guide_address = "https://guides.test/g-1";

struct SaveFlow : BackendTest {
  // A capture with `count` steps and the upload of each step in `uploaded` already recorded.
  void pending_save_with(int count, const std::vector<int>& uploaded, bool rejected = false,
                         geometry::CaptureTarget target = geometry::DisplayTarget{1}) {
    start_with_steps(count, target);
    for (const int index : uploaded)
      recorder->record_upload(
          session_id, index,
          UploadedStep{"action-" + std::to_string(index), "https://img.test/" + std::to_string(index),
                       "Step " + std::to_string(index), 1.5 * index, 2.0},
          false);
    for (int index = 0; rejected && index < count; ++index)
      recorder->record_upload(session_id, index, std::nullopt, true);
    recorder->request_save();
    events.clear();
  }
  // Every guide creation answers `status` with `body`; `during` runs inside the request first.
  void creation_answers(int status, std::string body, std::function<void()> during = {}) {
    fakes.http->answer_with([=](const system::HttpRequest&) {
      if (during) during();
      return answer(status, body);
    });
  }

  // Runs the save on a task while this (the main) thread drives the manual clock: whenever the flow
  // is seen waiting, `on_wait` runs with the number of times it ran before (by default time moves on
  // by the poll interval). Answers the save's result and how much virtual time it took.
  std::pair<core::Result<std::string>, core::Duration> save_in_virtual_time(GuideChoices choices = {"Title", true, 20},
                                                                            std::function<void(int)> on_wait = {}) {
    const core::MonotonicInstant started = clock.now();
    auto saving = std::async(std::launch::async, [&] { return recorder->save(backend_services, choices); });
    int waits = 0;
    while (saving.wait_for(0s) != std::future_status::ready) {
      if (clock.waiter_count() > 0) {
        if (on_wait)
          on_wait(waits++);
        else
          clock.advance(upload_poll_interval);
      }
      test.backend->drain();
    }
    auto result = saving.get();
    test.backend->drain();
    return {std::move(result), clock.now() - started};
  }

  std::vector<std::string> guide_ids_sent() const {
    std::vector<std::string> ids;
    for (const auto& request : requests_to("createguidehttp"))
      ids.push_back(core::json::parse_strict(request.body).value()["id"].get<std::string>());
    return ids;
  }
};

TEST_F(SaveFlow, AllUploadedSendsTheGuideAtOnceResetsAnnouncesAndOpensIt) {
  fakes.displays->set_displays({system::fake::FakeDisplayProvider::display(1, {0, 0, 1920, 1080}, 2.0, true)});
  pending_save_with(2, {0, 1}, false, geometry::RegionTarget{1, {0, 0, 1439.5, 900.4}});
  creation_answers(200, std::string(R"({"url":")") + guide_address + R"(","other":1})");

  auto [result, waited] = save_in_virtual_time({"My \"guide\"", false, 0});

  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(*result, guide_address);
  EXPECT_EQ(waited, 0s);
  const auto requests = requests_to("createguidehttp");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].headers.at(0).value, std::string("Bearer ") + test_id_token);
  EXPECT_EQ(requests[0].body,
            R"({"actions":[)"
            R"({"description":"Step 0","id":"action-0","image":"https://img.test/0","x":0.0,"y":2.0},)"
            R"({"description":"Step 1","id":"action-1","image":"https://img.test/1","x":1.5,"y":2.0}],)"
            R"("appVersion":")" +
                api::app_version() + R"(","devicePixelRatio":2.0,"id":")" + session_id +
                R"(","permission":{"level":"private","teamAccess":0},"title":"My \"guide\"",)"
                R"("totalH":900.0,"totalW":1440.0})");
  EXPECT_EQ(event_names(), (std::vector<std::string>{"app:state", "app:state", "app:guide-created"}));
  EXPECT_EQ(events[0].payload["phase"], "saving");
  EXPECT_EQ(events[1].payload["phase"], "idle");
  EXPECT_EQ(events[2].payload, guide_address);
  EXPECT_EQ(fakes.url_opener->opened(), std::vector<std::string>{guide_address});
  EXPECT_EQ(state().phase, RecorderPhase::Idle);
}

TEST_F(SaveFlow, WaitsForUploadsWakingOnEachResultAndGivesUpAfter180Seconds) {
  pending_save_with(3, {0});
  creation_answers(200, std::string(R"({"url":")") + guide_address + "\"}");
  // One upload ends while the flow waits, without time passing; the other never ends.
  const core::MonotonicInstant limit = clock.now() + upload_wait_limit;
  auto [result, waited] = save_in_virtual_time({"Title", true, 20}, [&](int nth) {
    if (nth == 0) {
      recorder->record_upload(session_id, 1, UploadedStep{"action-1", "https://img.test/1", "Step 1", 0, 0}, false);
    } else if (clock.now() < limit) {
      clock.advance(limit - clock.now());
    }
  });

  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(waited, 180s);
  const auto body = core::json::parse_strict(requests_to("createguidehttp").at(0).body).value();
  ASSERT_EQ(body["actions"].size(), 2u) << "the step still uploading is left out";
  EXPECT_EQ(body["actions"][0]["id"], "action-0");
  EXPECT_EQ(body["actions"][1]["id"], "action-1");
  EXPECT_EQ(body["permission"], (core::json::Value{{"level", "public"}, {"teamAccess", 20}}));
}

TEST_F(SaveFlow, NothingUploadedDiscardsTheCaptureWithTheReason) {
  struct Case {
    const char* name;
    bool rejected;
    const char* message;
  };
  for (const Case& c :
       {Case{"all rejected", true, session_rejected_text}, Case{"all failed", false, nothing_uploaded_text}}) {
    SCOPED_TRACE(c.name);
    recorder->reset();
    pending_save_with(2, {}, c.rejected);
    if (!c.rejected)
      for (int index = 0; index < 2; ++index) recorder->record_upload(session_id, index, std::nullopt, false);
    events.clear();

    auto [result, waited] = save_in_virtual_time();

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, c.message);
    EXPECT_TRUE(requests_to("createguidehttp").empty());
    EXPECT_EQ(event_names(), (std::vector<std::string>{"app:state", "app:state", "app:error"}));
    EXPECT_EQ(events[1].payload["phase"], "idle");
    EXPECT_EQ(events[2].payload, c.message);
    EXPECT_EQ(state().phase, RecorderPhase::Idle);
  }
}

TEST_F(SaveFlow, FailuresAfterSavingBeganReturnTheCaptureToPendingSave) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string message;
  };
  const Case cases[] = {
      {"creation answered 500", [&] { creation_answers(500, "  boom \n"); },
       "Request failed with status 500 Internal Server Error: boom"},
      {"creation answered 401", [&] { creation_answers(401, "no"); }, session_rejected_text},
      {"creation not reachable",
       [&] { fakes.http->answer_with([](const system::HttpRequest&) { return core::Error("Couldn't connect"); }); },
       "Couldn't connect"},
      {"answer without url", [&] { creation_answers(200, R"({"address":"x"})"); }, "Guide response missing url"},
      {"no identity token", [&] { account->current_session().clear(); }, not_signed_in_code},
      {"display gone", [&] { fakes.displays->set_displays({}); }, "Display not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->reset();
    fakes.displays->set_displays({system::fake::FakeDisplayProvider::display(1, {0, 0, 1920, 1080}, 1.0, true)});
    sign_in();
    pending_save_with(1, {0});
    c.arrange();

    auto [result, waited] = save_in_virtual_time();

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, c.message);
    EXPECT_EQ(state().phase, RecorderPhase::PendingSave);
    EXPECT_EQ(state().step_count, 1u);
    EXPECT_EQ(last_state_phase(), "pendingSave");
    EXPECT_TRUE(payloads_of("app:guide-created").empty());
    EXPECT_TRUE(fakes.url_opener->opened().empty());
  }
}

TEST_F(SaveFlow, ASecondSaveAfterAFailedCreationSendsTheSameGuide) {
  pending_save_with(1, {0});
  creation_answers(500, "");
  auto [first, first_wait] = save_in_virtual_time();
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().message, "Request failed with status 500 Internal Server Error");

  creation_answers(200, std::string(R"({"url":")") + guide_address + "\"}");
  auto [second, second_wait] = save_in_virtual_time();
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_EQ(guide_ids_sent(), (std::vector<std::string>{session_id, session_id}));
  EXPECT_EQ(requests_to("createguidehttp")[0].body, requests_to("createguidehttp")[1].body);
  EXPECT_EQ(state().phase, RecorderPhase::Idle);
}

TEST_F(SaveFlow, OnlyAPendingSaveIsSaved) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    RecorderPhase phase;
  };
  const Case cases[] = {
      {"idle", [] {}, RecorderPhase::Idle},
      {"recording", [&] { start_with_steps(1); }, RecorderPhase::Recording},
      {"paused",
       [&] {
         start_with_steps(1);
         recorder->pause();
       },
       RecorderPhase::Paused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->reset();
    c.arrange();
    events.clear();
    auto result = recorder->save(backend_services, {"Title", true, 20});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, nothing_to_save_text);
    EXPECT_EQ(state().phase, c.phase);
    EXPECT_TRUE(events.empty());
  }
}

TEST_F(SaveFlow, ADiscardWhileWaitingEndsTheFlowAndLeavesTheRecorderAlone) {
  for (const bool new_capture : {false, true}) {
    SCOPED_TRACE(new_capture ? "then a new capture" : "discard only");
    recorder->reset();
    pending_save_with(2, {0});  // step 1 never finishes
    // The discard raises no upload signal: the flow notices it at its next look, 2 s later.
    auto [result, waited] = save_in_virtual_time({"Title", true, 20}, [&](int nth) {
      if (nth == 0) {
        recorder->reset();
        if (new_capture) start_display_capture();
      } else {
        clock.advance(upload_poll_interval);
      }
    });

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, capture_discarded_text);
    EXPECT_EQ(state().phase, new_capture ? RecorderPhase::Recording : RecorderPhase::Idle);
    EXPECT_TRUE(requests_to("createguidehttp").empty());
  }
}

TEST_F(SaveFlow, ADiscardDuringTheCreationIsNeitherRevivedNorWipesANewCapture) {
  struct Case {
    const char* name;
    int status;
    bool answered;  // the guide exists, so its address is still given
  };
  for (const Case& c : {Case{"creation fails", 500, false}, Case{"creation succeeds", 200, true}}) {
    SCOPED_TRACE(c.name);
    recorder->reset();
    pending_save_with(1, {0});
    creation_answers(c.status, std::string(R"({"url":")") + guide_address + "\"}", [&] {
      recorder->reset();
      start_display_capture();
    });

    auto [result, waited] = save_in_virtual_time();

    EXPECT_EQ(result.has_value(), c.answered);
    if (!result) {
      EXPECT_EQ(result.error().message, capture_discarded_text);
    }
    EXPECT_EQ(state().phase, RecorderPhase::Recording) << "the new capture is untouched";
  }
}

TEST_F(SaveFlow, OnlyAWebAddressIsOpened) {
  const std::pair<const char*, bool> cases[] = {{"https://guides.test/1", true},
                                                {"HTTP://guides.test/1", true},
                                                {"file:///etc/passwd", false},
                                                {"javascript:alert(1)", false},
                                                {"httpx://guides.test", false}};
  for (const auto& [address, opened] : cases) {
    SCOPED_TRACE(address);
    recorder->reset();
    const std::size_t opened_before = fakes.url_opener->opened().size();
    pending_save_with(1, {0});
    creation_answers(200, std::string(R"({"url":")") + address + "\"}");
    auto [result, waited] = save_in_virtual_time();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, address);
    EXPECT_EQ(payloads_of("app:guide-created").back(), address);
    EXPECT_EQ(fakes.url_opener->opened().size() - opened_before, opened ? 1u : 0u);
  }
}

}  // namespace
}  // namespace tarnwick::session::testing
