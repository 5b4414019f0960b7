#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/app_core.h"
#include "framework/app_handle.h"
#include "tests/framework/bridge_test_app.h"
#include "tests/framework/plugin_test_app.h"

namespace tarnwick::framework {
namespace {

using bridge_testing::BridgeApp;
using core::json::Value;

// The main and border windows open, both allowed to call the framework's event commands.
BridgeApp main_and_border_may_listen() {
  auto context = bridge_testing::bridge_context();
  context.authority = std::make_shared<testing_support::AllowFrameworkCommands>();
  auto test = BridgeApp::build({}, std::move(context));
  test.open("main");
  test.open("border");
  return test;
}

// A plugin with one command, "plugin:sample|ping".
class SamplePlugin final : public Plugin {
 public:
  std::string name() const override { return "sample"; }
  bool handle_command(AppHandle&, const PluginCall& call, InvokeReply reply) override {
    if (call.command != "ping") return false;
    reply.resolve(Value{{"pong", call.args}, {"window", call.source.window_label}});
    return true;
  }
};

TEST(Bridge, ProgramCommandsReachTheInvokeHandlerWithArgumentsAndSource) {
  std::optional<InvokeRequest> seen;
  auto test = BridgeApp::build([&](AppBuilder& builder) {
    builder.invoke_handler([&](AppHandle&, const InvokeRequest& request, InvokeReply reply) {
      if (request.command != "snapshot") return false;
      seen = request;
      reply.resolve(Value{{"phase", "idle"}});
      return true;
    });
  });
  test.open("border");

  auto answer = test.call("border", "snapshot", Value{{"x", 1}});
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ(*answer, (Value{{"phase", "idle"}}));
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->args, (Value{{"x", 1}}));
  EXPECT_EQ(seen->source.window_label, "border");
  EXPECT_EQ(seen->source.webview_label, "border");
  EXPECT_TRUE(seen->source.origin.is_local());

  auto unknown = test.call("border", "no_such_command");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message, "Command no_such_command not found");
}

TEST(Bridge, MalformedAndRefusedCallsAreAnsweredWithTheirErrorTexts) {
  bool handler_ran = false;
  auto test = BridgeApp::build([&](AppBuilder& builder) {
    builder.plugin(std::make_shared<SamplePlugin>());
    builder.invoke_handler([&](AppHandle&, const InvokeRequest&, InvokeReply) { return handler_ran = true; });
  });
  test.open("main");
  test.open("selector");

  struct Case {
    const char* label;
    std::string message;
    std::optional<std::string> page;
    const char* error_start;
  };
  const Case cases[] = {
      {"main", "\"not an object\"", std::nullopt, "Invalid command call"},
      {"main", "[1,2]", std::nullopt, "Invalid command call"},
      {"main", "{not json", std::nullopt, "Invalid command call"},
      {"main", R"({"cmd":42})", std::nullopt, "Invalid command call"},
      {"main", R"({"cmd":"plugin:sample|ping","args":[1]})", std::nullopt, "Invalid command call"},
      {"main", R"({"cmd":"snapshot"})", "https://evil.example/", "Command snapshot not allowed by ACL"},
      {"main", R"({"cmd":"snapshot"})", "app://localhost.evil.example/", "Command snapshot not allowed by ACL"},
      {"selector", R"({"cmd":"plugin:sample|ping"})", std::nullopt, "Command plugin:sample|ping not allowed by ACL"},
      {"main", R"({"cmd":"plugin:updater|check"})", std::nullopt, "plugin updater not found"},
      {"main", R"({"cmd":"plugin:sample"})", std::nullopt, "plugin sample not found"},
      {"main", R"({"cmd":"plugin:sample|fly"})", std::nullopt, "Command fly not found"},
      {"main", R"({"cmd":"plugin:event|listen","args":{"event":"app:x","handler":"7"}})", std::nullopt,
       "invalid args `handler` for command `listen`"},
      {"main", R"({"cmd":"plugin:event|listen","args":{"event":"bad name!","handler":7}})", std::nullopt,
       "invalid args `event` for command `listen`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto answer = test.raw_call(c.label, c.message, c.page);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message.rfind(c.error_start, 0), 0u) << answer.error().message;
  }
  EXPECT_FALSE(handler_ran);

  auto ping = test.call("main", "plugin:sample|ping", Value{{"n", 1}});
  ASSERT_TRUE(ping) << ping.error().message;
  EXPECT_EQ((*ping)["window"], "main");
}

TEST(Bridge, AsynchronousCommandsAnswerLaterFromAnotherThread) {
  std::thread worker;
  auto test = BridgeApp::build([&](AppBuilder& builder) {
    builder.invoke_handler([&](AppHandle&, const InvokeRequest& request, InvokeReply reply) {
      if (request.command == "save_guide") {
        worker = std::thread([reply] { reply.resolve("https://guide.example/1"); });
        return true;
      }
      if (request.command == "forgotten") return true;  // drops its reply unanswered
      if (request.command == "throws") throw std::runtime_error("boom");
      return false;
    });
  });
  test.open("main");

  std::optional<core::Result<Value>> answer;
  InvokeReply reply([&](core::Result<Value> outcome) { answer = std::move(outcome); });
  test.app->handle().core()->on_page_message("main", "app://localhost/index.html", R"({"cmd":"save_guide"})", reply);
  worker.join();
  ASSERT_TRUE(answer);
  EXPECT_EQ(**answer, "https://guide.example/1");

  auto forgotten = test.call("main", "forgotten");
  ASSERT_FALSE(forgotten);
  EXPECT_EQ(forgotten.error().message, unanswered_call_text);

  auto thrown = test.call("main", "throws");
  ASSERT_FALSE(thrown);
  EXPECT_EQ(thrown.error().message, "Command throws failed");
}

TEST(Bridge, EventsReachListeningPagesAndProgramListenersFromAnyThread) {
  auto test = BridgeApp::build();
  test.open("main");
  test.open("border");

  auto listened = test.call("main", "plugin:event|listen",
                            Value{{"event", "app:state"}, {"target", {{"kind", "Any"}}}, {"handler", 12}});
  ASSERT_TRUE(listened) << listened.error().message;
  ASSERT_TRUE(listened->is_number_unsigned());
  std::vector<Value> heard;
  test.handle().listen("app:state", [&](const Value& payload) { heard.push_back(payload); });

  std::thread worker([app = test.handle()] { ASSERT_TRUE(app.emit("app:state", Value{{"phase", "recording"}})); });
  worker.join();
  EXPECT_TRUE(test.backend->window("main")->scripts.empty()) << "delivered before the main thread ran it";
  test.backend->drain();

  const auto& scripts = test.backend->window("main")->scripts;
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_NE(scripts[0].find(R"({"event":"app:state","id":12,"payload":{"phase":"recording"}})"), std::string::npos);
  EXPECT_NE(scripts[0].find("window.__TARNWICK__"), std::string::npos);
  EXPECT_TRUE(test.backend->window("border")->scripts.empty()) << "the border page does not listen";
  EXPECT_EQ(heard, std::vector<Value>{(Value{{"phase", "recording"}})});

  auto unlistened = test.call("main", "plugin:event|unlisten", Value{{"event", "app:state"}, {"eventId", *listened}});
  ASSERT_TRUE(unlistened) << unlistened.error().message;
  ASSERT_TRUE(test.handle().emit("app:state", nullptr));
  EXPECT_EQ(test.backend->window("main")->scripts.size(), 1u);
  EXPECT_FALSE(test.handle().emit("bad name", nullptr));
}

TEST(Bridge, APageEndsOnlyItsOwnSubscriptions) {
  auto test = main_and_border_may_listen();
  int program_heard = 0;
  const EventId program_listener = test.handle().listen("app:state", [&](const Value&) { ++program_heard; });
  auto border_listener = test.call("border", "plugin:event|listen", Value{{"event", "app:state"}, {"handler", 1}});
  ASSERT_TRUE(border_listener) << border_listener.error().message;

  // Event ids share one counter: a page can name ids that are not its own.
  for (const auto& id : {Value(program_listener), *border_listener}) {
    auto answer = test.call("main", "plugin:event|unlisten", Value{{"event", "app:state"}, {"eventId", id}});
    ASSERT_TRUE(answer) << answer.error().message;
  }
  auto wrong_event =
      test.call("border", "plugin:event|unlisten", Value{{"event", "app:error"}, {"eventId", *border_listener}});
  ASSERT_TRUE(wrong_event) << wrong_event.error().message;

  ASSERT_TRUE(test.handle().emit("app:state", nullptr));
  EXPECT_EQ(program_heard, 1);
  EXPECT_EQ(test.backend->window("border")->scripts.size(), 1u);
}

TEST(Bridge, APageThatStartsListeningIsToldTheCurrentPayloadAloneAndOnce) {
  auto test = main_and_border_may_listen();
  ASSERT_TRUE(test.call("main", "plugin:event|listen", Value{{"event", "app:state"}, {"handler", 3}}));
  EXPECT_TRUE(test.backend->window("main")->scripts.empty()) << "an event without a source tells nothing";
  int program_heard = 0;
  test.handle().listen("app:state", [&](const Value&) { ++program_heard; });

  int asked = 0;
  const Value current{{"phase", "recording"}, {"stepCount", 1}};
  test.handle().tell_new_page_listeners("app:state", [&]() -> std::optional<Value> {
    ++asked;
    return current;
  });
  ASSERT_TRUE(test.call("border", "plugin:event|listen", Value{{"event", "app:error"}, {"handler", 4}}));
  ASSERT_TRUE(test.call("border", "plugin:event|listen", Value{{"event", "app:state"}, {"handler", 5}}));

  EXPECT_EQ(asked, 1);
  EXPECT_EQ(test.backend->window("border")->scripts,
            std::vector<std::string>{detail::event_dispatch_script("app:state", 5, current)});
  EXPECT_TRUE(test.backend->window("main")->scripts.empty()) << "the window already listening hears nothing extra";
  EXPECT_EQ(program_heard, 0);

  // A later source replaces the first; one with nothing to tell sends nothing.
  test.handle().tell_new_page_listeners("app:state", [] { return std::optional<Value>(); });
  test.backend->reload_page("main");
  ASSERT_TRUE(test.call("main", "plugin:event|listen", Value{{"event", "app:state"}, {"handler", 1}}));
  EXPECT_TRUE(test.backend->window("main")->scripts.empty());
  EXPECT_EQ(asked, 1);
}

TEST(Bridge, TheCurrentPayloadFollowsTheListensAnswerAndSkipsAListenerGoneMeanwhile) {
  auto test = BridgeApp::build();
  test.open("main");
  test.handle().tell_new_page_listeners("app:state", [] { return std::optional<Value>(Value{{"stepCount", 2}}); });
  const std::string listen = R"({"cmd":"plugin:event|listen","args":{"event":"app:state","handler":7}})";
  for (const bool page_replaced : {false, true}) {
    SCOPED_TRACE(page_replaced ? "the page is replaced before the payload goes out" : "the page stays");
    test.backend->window("main")->scripts.clear();
    bool answered = false;
    test.handle().core()->on_page_message(
        "main", test.backend->window("main")->url, listen,
        InvokeReply([&](const core::Result<Value>& answer) { answered = answer.has_value(); }));
    ASSERT_TRUE(answered);
    EXPECT_TRUE(test.backend->window("main")->scripts.empty()) << "told only once the answer is on its way";
    if (page_replaced) test.backend->reload_page("main");
    test.backend->drain();
    EXPECT_EQ(test.backend->window("main")->scripts.size(), page_replaced ? 0u : 1u);
  }
}

TEST(Bridge, ANewPageDoesNotInheritTheOldPagesSubscriptions) {
  auto test = BridgeApp::build();
  test.open("main");
  ASSERT_TRUE(test.call("main", "plugin:event|listen", Value{{"event", "app:state"}, {"handler", 1}}));
  test.backend->reload_page("main");
  // The new page numbers its handlers from 1 again: handler 1 is now another event's.
  ASSERT_TRUE(test.call("main", "plugin:event|listen", Value{{"event", "app:error"}, {"handler", 1}}));

  ASSERT_TRUE(test.handle().emit("app:state", Value{{"phase", "idle"}}));
  EXPECT_TRUE(test.backend->window("main")->scripts.empty());
  ASSERT_TRUE(test.handle().emit("app:error", "failed"));
  EXPECT_EQ(test.backend->window("main")->scripts.size(), 1u);
}

TEST(Windows, LabelsAreUniqueAndFreeAgainOnceClosed) {
  auto test = BridgeApp::build();
  test.open("border");
  auto listened = test.call("border", "plugin:event|listen", Value{{"event", "app:state"}, {"handler", 1}});
  ASSERT_FALSE(listened);  // only "main" may call framework commands here

  WindowSettings settings;
  settings.label = "border";
  auto duplicate = test.handle().create_window(settings);
  ASSERT_FALSE(duplicate);
  EXPECT_EQ(duplicate.error().message, "A window with the label border already exists");

  auto border = test.handle().get_window("border");
  ASSERT_TRUE(border);
  ASSERT_TRUE(border->close());
  EXPECT_FALSE(test.handle().get_window("border"));
  EXPECT_TRUE(test.backend->window("border")->destroyed);
  EXPECT_FALSE(border->show()) << "a handle to a closed window answers an error";
  EXPECT_TRUE(test.handle().create_window(settings));

  for (const char* url : {"https://evil.example/", "file:///etc/passwd", "app://other/index.html"}) {
    settings.label = "remote";
    settings.url = url;
    EXPECT_FALSE(test.handle().create_window(settings)) << url;
  }
  settings.label = "bad label!";
  settings.url = "index.html";
  EXPECT_FALSE(test.handle().create_window(settings));
}

TEST(Windows, PagesLoadLocalAddressesAndKnowTheirLabel) {
  auto test = BridgeApp::build();
  WindowSettings settings;
  settings.label = "countdown";
  settings.url = "index.html#/countdown?secs=3&radius=13";
  ASSERT_TRUE(test.handle().create_window(settings));
  auto window = test.backend->window("countdown");
  EXPECT_EQ(window->url, "app://localhost/index.html#/countdown?secs=3&radius=13");
  EXPECT_EQ(window->init_script,
            R"(window.__TARNWICK__ = Object.assign(window.__TARNWICK__ || {}, {windowLabel: "countdown"});)");
  EXPECT_TRUE(test.backend->allows_navigation("countdown", "app://localhost/index.html#/main"));
  EXPECT_FALSE(test.backend->allows_navigation("countdown", "https://evil.example/"));
  EXPECT_FALSE(test.backend->allows_navigation("countdown", "app://localhost.evil.example/"));
  auto entry = test.backend->request_asset("/assets/unknown.js");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->body, "<html>entry</html>");
}

TEST(Windows, APageAsksTheProgramToMoveItsOwnWindow) {
  auto test = BridgeApp::build();
  test.open("main");
  test.open("selector");
  auto moved = test.call("main", "plugin:window|start_dragging");
  ASSERT_TRUE(moved) << moved.error().message;
  EXPECT_TRUE(moved->is_null());
  EXPECT_EQ(test.backend->window("main")->drags, 1);
  EXPECT_EQ(test.backend->window("selector")->drags, 0);

  test.backend->window("main")->fail_next = "start_dragging";
  auto refused = test.call("main", "plugin:window|start_dragging");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "fake start_dragging failure");
  auto unknown = test.call("main", "plugin:window|set_size");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message, "Command set_size not found");
}

TEST(Windows, CloseRequestsCloseUnlessAHandlerKeepsTheWindow) {
  auto test = BridgeApp::build([](AppBuilder& builder) {
    builder.on_window_event([](AppHandle&, WindowEvent& event) {
      if (event.kind() == WindowEventKind::CloseRequested && event.label() == "main") event.prevent_close();
    });
  });
  test.open("main");
  test.open("selector");
  test.backend->request_close("main");
  test.backend->request_close("selector");
  EXPECT_TRUE(test.handle().get_window("main"));
  EXPECT_FALSE(test.handle().get_window("selector"));
}

TEST(Windows, ShownFramesLeaveOutHiddenMinimisedAndClosedWindows) {
  auto test = BridgeApp::build();
  for (const char* label : {"main", "border", "selector", "countdown"}) {
    test.open(label);
    auto window = test.backend->window(label);
    window->visible = true;
    window->position = {10, 20};
    window->size = {300, 200};
  }
  test.backend->window("border")->visible = false;
  test.backend->window("selector")->minimized = true;
  ASSERT_TRUE(test.handle().get_window("countdown")->close());

  auto frames = test.handle().shown_window_frames();
  ASSERT_TRUE(frames) << frames.error().message;
  EXPECT_EQ(*frames, (std::vector<WindowFrame>{{"main", {10, 20, 300, 200}}}));
  auto passing_over_main = test.handle().shown_window_frames({"main"});
  ASSERT_TRUE(passing_over_main) << passing_over_main.error().message;
  EXPECT_EQ(*passing_over_main, std::vector<WindowFrame>{}) << "a window passed over was read";
}

TEST(MainThread, RunOnMainIsInlineOnMainQueuedElsewhereAndFailsAfterTheLoop) {
  auto test = BridgeApp::build();
  auto app = test.handle();
  auto inline_value = app.run_on_main([] { return 41 + 1; });
  ASSERT_TRUE(inline_value);
  EXPECT_EQ(*inline_value, 42);

  std::atomic<bool> done{false};
  std::optional<core::Result<std::thread::id>> from_worker;
  std::thread worker([&] {
    from_worker = app.run_on_main([] { return std::this_thread::get_id(); });
    done = true;
  });
  while (!done) test.backend->drain();
  worker.join();
  ASSERT_TRUE(from_worker && *from_worker);
  EXPECT_EQ(**from_worker, std::this_thread::get_id());

  // The loop runs, is asked to exit from a worker, and ends; afterwards main-thread work fails at once.
  std::thread quitter([app] { app.exit(3); });
  EXPECT_EQ(test.app->run({}), 3);
  quitter.join();
  std::thread late([&] {
    auto refused = app.run_on_main([] { return 1; });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, main_loop_ended_text);
  });
  late.join();
}

TEST(RunSequence, CreatesConfiguredWindowsThenSetupThenReady) {
  std::vector<std::string> order;
  auto test = BridgeApp::build([&](AppBuilder& builder) {
    builder.setup([&](AppHandle& app) -> core::Result<void> {
      order.push_back(app.get_window("main") ? "setup with main" : "setup without main");
      return core::ok();
    });
  });
  const int status = test.app->run([&](AppHandle& app, const RunEvent& event) {
    if (event.kind == RunEventKind::Ready) {
      order.push_back("ready");
      app.exit(0);
    }
    if (event.kind == RunEventKind::Exit) order.push_back("exit");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"setup with main", "ready", "exit"}));
  EXPECT_EQ(test.backend->window("main")->size, (system::Size{404, 668}));
}

TEST(RunSequence, ASetupErrorEndsTheLoopWithStatus101) {
  auto test = BridgeApp::build([](AppBuilder& builder) {
    builder.setup([](AppHandle&) -> core::Result<void> { return core::Error("no tray"); });
  });
  bool ready = false;
  testing::internal::CaptureStderr();
  const int status =
      test.app->run([&](AppHandle&, const RunEvent& event) { ready |= event.kind == RunEventKind::Ready; });
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 101);
  EXPECT_FALSE(ready);
  EXPECT_NE(report.find("setup failed: no tray"), std::string::npos) << report;
}

// Assets go with the application's inside: where they end tells on which thread that was.
class AssetsThatTellTheirEnd final : public AssetSource {
 public:
  explicit AssetsThatTellTheirEnd(std::thread::id& ended_on) : m_ended_on(ended_on) {}
  ~AssetsThatTellTheirEnd() override { m_ended_on = std::this_thread::get_id(); }
  std::optional<std::string> lookup_asset(std::string_view) const override { return std::nullopt; }
  std::vector<std::pair<std::string, std::size_t>> list_assets() const override { return {}; }
  std::vector<std::string> asset_script_hashes(std::string_view) const override { return {}; }

 private:
  std::thread::id& m_ended_on;
};

// The application's inside holds the toolkit's objects: once the main thread releases the application
// after its loop, the inside is destroyed there, also when a worker thread lets go of it last.
TEST(RunSequence, ReleaseDestroysTheApplicationOnTheMainThreadWhoeverLetsGoLast) {
  for (const bool worker_last : {true, false}) {
    SCOPED_TRACE(worker_last ? "a worker lets go last" : "the main thread lets go last");
    std::thread::id ended_on;
    auto context = bridge_testing::bridge_context();
    context.assets = std::make_shared<AssetsThatTellTheirEnd>(ended_on);
    auto test = bridge_testing::BridgeApp::build({}, std::move(context));
    std::thread quitter([app = test.handle()] { app.exit(0); });
    EXPECT_EQ(test.app->run({}), 0);
    quitter.join();

    std::optional<AppHandle> held = test.handle();
    std::thread worker([&held, worker_last] {
      // Lets go once it holds the only reference left, that is once the main thread waits in release.
      while (worker_last && held->core().use_count() > 1) std::this_thread::yield();
      held.reset();
    });
    if (!worker_last) worker.join();
    test.app->release();
    if (worker_last) worker.join();
    EXPECT_EQ(ended_on, std::this_thread::get_id());
  }
}

TEST(Builder, RegistersPluginsInOrderAndRefusesDuplicates) {
  struct Named final : Plugin {
    explicit Named(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    std::string name() const override { return m_name; }
    core::Result<void> setup(AppHandle&) override {
      m_log->push_back(m_name);
      return core::ok();
    }
    std::string m_name;
    std::vector<std::string>* m_log;
  };
  std::vector<std::string> log;
  AppBuilder builder;
  builder.plugin(std::make_shared<Named>("single-instance", &log)).plugin(std::make_shared<Named>("deep-link", &log));
  EXPECT_EQ(builder.plugin_names(), (std::vector<std::string>{"single-instance", "deep-link"}));
  ASSERT_TRUE(builder.build(bridge_testing::bridge_context(), std::make_unique<fake::FakeBackend>()));
  EXPECT_EQ(log, (std::vector<std::string>{"single-instance", "deep-link"}));

  builder.plugin(std::make_shared<Named>("deep-link", &log));
  EXPECT_FALSE(builder.build(bridge_testing::bridge_context(), std::make_unique<fake::FakeBackend>()));
  AppContext no_assets = bridge_testing::bridge_context();
  no_assets.assets.reset();
  EXPECT_FALSE(AppBuilder().build(std::move(no_assets), std::make_unique<fake::FakeBackend>()));
}

}  // namespace
}  // namespace tarnwick::framework
