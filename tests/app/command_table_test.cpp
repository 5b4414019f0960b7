#include "app/command_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "app/dispatcher.h"
#include "tests/commands/shell_fixture.h"
#include "tests/support/eventually.h"

namespace tarnwick::app {
namespace {

using core::json::Value;

struct CommandTable : commands::testing::ShellFixture {
  CommandTable() : ShellFixture([](framework::AppBuilder& builder) { builder.invoke_handler(dispatch_command); }) {}

  // Dispatches like the framework does and waits for the answer, draining the main thread meanwhile.
  // "ok <json>", "error <text>", or "declined" for a name that is not a command.
  std::string call(const std::string& name, Value payload = Value::object()) {
    struct Box {
      std::mutex mutex;
      std::optional<core::Result<Value>> answer;  // Guarded by mutex.
    };
    auto box = std::make_shared<Box>();
    framework::InvokeReply reply([box](core::Result<Value> outcome) {
      std::lock_guard lock(box->mutex);
      box->answer = std::move(outcome);
    });
    framework::InvokeRequest request{name, std::move(payload), {"main", "main", framework::PageOrigin::local()}};
    if (!dispatch_command(app, request, reply)) return "declined";
    test::eventually_serving([&] { test.backend->drain(); },
                             [&] {
                               std::lock_guard lock(box->mutex);
                               return box->answer.has_value();
                             });
    std::lock_guard lock(box->mutex);
    if (!box->answer) return "<no answer>";
    if (!*box->answer) return "error " + box->answer->error().message;
    return "ok " + core::json::write(**box->answer);
  }

  static Value json(std::string_view text) { return *core::json::parse_strict(text); }
};

std::string missing(const std::string& command, const std::string& key) {
  return "error invalid args `" + key + "` for command `" + command + "`: command " + command +
         " missing required key " + key;
}

std::string invalid(const std::string& command, const std::string& key, const std::string& reason) {
  return "error invalid args `" + key + "` for command `" + command + "`: " + reason;
}

TEST_F(CommandTable, FindsEachCommandByItsNameAndRunsTheLongOnesAsTasks) {
  std::set<std::string_view> tasks;
  for (const CommandEntry& entry : command_table()) {
    if (entry.mode == CommandMode::Task) tasks.insert(entry.name);
    EXPECT_EQ(find_command(entry.name), &entry) << "listed twice: " << entry.name;
  }
  EXPECT_EQ(find_command("not_a_command"), nullptr);
  EXPECT_EQ(tasks, (std::set<std::string_view>{"save_guide", "start_full_screen", "start_last_region",
                                               "start_saved_region", "selector_confirm", "open_region_selector"}));
}

TEST_F(CommandTable, EveryCommandReachesItsBody) {
  struct Case {
    const char* name;
    const char* payload;
    std::string answer;
  };
  const Case cases[] = {
      {"snapshot", "{\"ignored\":1}",
       "ok {\"phase\":\"idle\",\"stepCount\":0,\"pendingUploads\":0,\"target\":null,\"steps\":[]}"},
      {"pause_capture", "{}", "ok null"},
      {"resume_capture", "{}", "ok null"},
      {"cancel_save", "{}", "ok null"},
      {"request_save", "{}", "ok null"},
      {"discard_capture", "{}", "ok null"},
      {"countdown_begin", "{\"secs\":3}", "ok " + std::to_string(overlay_threads.clock().wall_milliseconds() + 3000)},
      {"save_guide", "{\"title\":\"T\",\"isPublic\":true,\"teamAccess\":20}", "error Nothing to save"},
      {"start_full_screen", "{\"displayId\":2}", "error not_signed_in"},
      {"start_last_region", "{}", "error No previous region"},
      {"start_saved_region", "{\"name\":\"Desk\"}", "error Saved region not found"},
      {"open_region_selector", "{}", "error not_signed_in"},
      {"selector_context", "{}", "error Selector is not open"},
      {"selector_confirm", "{\"choice\":{\"rect\":[0,0,50,50]}}", "error Selector is not open"},
      {"selector_cancel", "{}", "ok null"},
      {"begin_browser_sign_in", "{}", "ok null"},
      {"get_permissions", "{}", "ok {\"accessibility\":true,\"screenRecording\":true}"},
      {"request_permission", "{\"kind\":\"accessibility\"}", "ok null"},
      {"open_permission_settings", "{\"kind\":\"accessibility\"}", "ok null"},
      {"sign_out", "{}", "ok null"},
      {"armed_record", "{}", "ok null"},
      {"clear_armed_record", "{}", "ok null"},
      {"get_guide_defaults", "{}", "ok {\"isPublic\":true,\"teamAccess\":20}"},
      {"set_guide_defaults", "{\"isPublic\":false,\"teamAccess\":-5}", "ok null"},
      {"set_tray_visible", "{\"visible\":false}", "ok null"},
      {"is_translocated", "{}", "ok false"},
      {"current_workspace", "{}", "ok null"},
      {"delete_saved_region", "{\"name\":\"Desk\"}", "ok []"},
      {"hide_main_window", "{}", "ok null"},
  };
  std::set<std::string> covered{"home_context"};
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.name, json(c.payload)), c.answer) << c.name;
    covered.insert(c.name);
  }
  EXPECT_EQ(call("home_context").rfind("ok {\"account\":null,\"permissions\":", 0), 0u);
  std::set<std::string> listed;
  for (const CommandEntry& entry : command_table()) listed.insert(std::string(entry.name));
  EXPECT_EQ(covered, listed) << "a command of the table without a case here, or a case without its command";

  // What the bodies did.
  EXPECT_EQ(fakes.url_opener->opened().size(), 1u);
  EXPECT_EQ(fakes.permissions->request_count(), 1);
  EXPECT_EQ(fakes.desktop_settings->open_count(), 1);
  const commands::Settings stored = commands::load_settings(settings_path);
  EXPECT_FALSE(stored.defaultIsPublic);
  EXPECT_EQ(stored.defaultTeamAccess, 20);
  EXPECT_FALSE(stored.showTrayIcon);
  EXPECT_EQ(stored.selectedDisplay, 2u);
}

TEST_F(CommandTable, MissingAndMistypedArgumentsAnswerTheArgumentErrors) {
  struct Case {
    const char* name;
    const char* payload;
    std::string answer;
  };
  const std::string not_a_string = "invalid type: integer, expected a string";
  const Case cases[] = {
      {"countdown_begin", "{}", missing("countdown_begin", "secs")},
      {"countdown_begin", "{\"secs\":-3}",
       invalid("countdown_begin", "secs", "invalid value: integer out of range, expected u64")},
      {"countdown_begin", "{\"secs\":2.5}",
       invalid("countdown_begin", "secs", "invalid type: floating point, expected u64")},
      {"save_guide", "{}", missing("save_guide", "title")},
      {"save_guide", "{\"title\":7,\"isPublic\":true,\"teamAccess\":0}", invalid("save_guide", "title", not_a_string)},
      {"save_guide", "{\"title\":\"T\"}", missing("save_guide", "isPublic")},
      {"save_guide", "{\"title\":\"T\",\"isPublic\":\"yes\"}",
       invalid("save_guide", "isPublic", "invalid type: string, expected a boolean")},
      {"save_guide", "{\"title\":\"T\",\"isPublic\":true}", missing("save_guide", "teamAccess")},
      {"save_guide", "{\"title\":\"T\",\"isPublic\":true,\"teamAccess\":10.0}",
       invalid("save_guide", "teamAccess", "invalid type: floating point, expected i64")},
      {"save_guide", "{\"title\":\"T\",\"isPublic\":true,\"teamAccess\":9223372036854775808}",
       invalid("save_guide", "teamAccess", "invalid value: integer out of range, expected i64")},
      {"start_full_screen", "{\"displayId\":-1}",
       invalid("start_full_screen", "displayId", "invalid value: integer out of range, expected u32")},
      {"start_full_screen", "{\"displayId\":4294967296}",
       invalid("start_full_screen", "displayId", "invalid value: integer out of range, expected u32")},
      {"start_full_screen", "{\"displayId\":1.5}",
       invalid("start_full_screen", "displayId", "invalid type: floating point, expected u32")},
      {"start_full_screen", "{\"displayId\":\"2\"}",
       invalid("start_full_screen", "displayId", "invalid type: string, expected u32")},
      {"start_saved_region", "{}", missing("start_saved_region", "name")},
      {"start_saved_region", "{\"name\":null}",
       invalid("start_saved_region", "name", "invalid type: null, expected a string")},
      {"open_region_selector", "{\"displayId\":-1}",
       invalid("open_region_selector", "displayId", "invalid value: integer out of range, expected u32")},
      {"selector_confirm", "{}", missing("selector_confirm", "choice")},
      {"selector_confirm", "{\"choice\":{\"windowId\":3}}",
       invalid("selector_confirm", "choice", "missing field `rect` in struct SelectorChoice")},
      {"selector_confirm", "{\"choice\":[[0,0,50,50],null]}",
       invalid("selector_confirm", "choice", "invalid length 2, expected struct SelectorChoice with 3 elements")},
      {"request_permission", "{}", missing("request_permission", "kind")},
      {"request_permission", "{\"kind\":1}", invalid("request_permission", "kind", not_a_string)},
      {"open_permission_settings", "{}", missing("open_permission_settings", "kind")},
      {"open_permission_settings", "{\"kind\":[]}",
       invalid("open_permission_settings", "kind", "invalid type: sequence, expected a string")},
      {"set_guide_defaults", "{\"isPublic\":true}", missing("set_guide_defaults", "teamAccess")},
      {"set_guide_defaults", "{\"isPublic\":\"true\"}",
       invalid("set_guide_defaults", "isPublic", "invalid type: string, expected a boolean")},
      {"set_guide_defaults", "{\"teamAccess\":10}", missing("set_guide_defaults", "isPublic")},
      {"set_tray_visible", "{}", missing("set_tray_visible", "visible")},
      {"set_tray_visible", "{\"visible\":1}",
       invalid("set_tray_visible", "visible", "invalid type: integer, expected a boolean")},
      {"delete_saved_region", "{}", missing("delete_saved_region", "name")},
      {"delete_saved_region", "{\"name\":5}", invalid("delete_saved_region", "name", not_a_string)},
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.name, json(c.payload)), c.answer) << c.name << " " << c.payload;
  EXPECT_FALSE(std::filesystem::exists(settings_path)) << "a refused call changed the settings";
}

TEST_F(CommandTable, AnAbsentOrNullDisplayIdIsNoDisplay) {
  const std::string answer = "error not_signed_in";
  EXPECT_EQ(call("start_full_screen", json("{}")), answer);
  EXPECT_EQ(call("start_full_screen", json("{\"displayId\":null}")), answer);
  EXPECT_EQ(call("open_region_selector", json("{\"displayId\":null}")), "error not_signed_in");
  EXPECT_EQ(commands::load_settings(settings_path).selectedDisplay, std::nullopt);
}

TEST_F(CommandTable, APayloadThatIsNotAnObjectHasNoArguments) {
  for (const char* payload : {"[true]", "\"visible\"", "null", "3"}) {
    EXPECT_EQ(call("set_tray_visible", json(payload)), missing("set_tray_visible", "visible")) << payload;
    EXPECT_EQ(call("sign_out", json(payload)), "ok null");
    EXPECT_EQ(call("start_full_screen", json(payload)), "error not_signed_in");
  }
  // The same through the page bridge, which keeps objects only for the framework's own commands.
  EXPECT_EQ(test.raw_call("main", "{\"cmd\":\"set_tray_visible\",\"args\":[true]}").error().message,
            missing("set_tray_visible", "visible").substr(6));
  EXPECT_TRUE(test.raw_call("main", "{\"cmd\":\"get_guide_defaults\",\"args\":\"x\"}"));
  EXPECT_EQ(test.raw_call("main", "{\"cmd\":\"plugin:event|listen\",\"args\":[]}").error().message,
            "Invalid command call: \"args\" of plugin:event|listen must be an object");
}

TEST_F(CommandTable, OtherNamesAreDeclinedAndTheFrameworkAnswersNotFound) {
  for (const char* name : {"Snapshot", "snap", "snapshot ", " snapshot", "snapshots", "home-context", "",
                           "open_permission_settings_", "plugin_event"}) {
    EXPECT_EQ(call(name), "declined") << name;
  }
  const auto answer = test.call("main", "Snapshot");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message, "Command Snapshot not found");
  test.open("selector");
  EXPECT_TRUE(test.call("selector", "get_guide_defaults")) << "own commands serve every local window";
}

TEST_F(CommandTable, ATaskIsHandedBackAtOnceAndAnswersWhenItEnds) {
  std::optional<core::Result<Value>> answer;
  framework::InvokeReply reply([&](core::Result<Value> outcome) { answer = std::move(outcome); });
  framework::InvokeRequest request{"start_full_screen", json("{\"displayId\":2}"), {}};
  // The task waits for the settings lock that this test holds while the dispatcher returns.
  settings->with_settings([&](commands::Settings&) {
    EXPECT_TRUE(dispatch_command(app, request, reply));
    EXPECT_FALSE(reply.answered());
  });
  runtime->wait_idle();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->error().message, "not_signed_in");
}

TEST(CommandDispatch, AStateThatIsNotManagedIsNamedInTheAnswer) {
  auto test = framework::bridge_testing::BridgeApp::build(
      [](framework::AppBuilder& builder) { builder.invoke_handler(dispatch_command); });
  test.open("main");
  EXPECT_EQ(test.call("main", "snapshot").error().message, "the state `recorder` of command `snapshot` is not managed");
  EXPECT_EQ(test.call("main", "get_permissions").error().message,
            "the state `services` of command `get_permissions` is not managed");
  EXPECT_EQ(test.call("main", "sign_out").error().message, "the state `services` of command `sign_out` is not managed");
}

}  // namespace
}  // namespace tarnwick::app
