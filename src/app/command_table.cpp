#include "app/command_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "auth/account.h"
#include "auth/browser_sign_in.h"
#include "auth/sign_out.h"
#include "commands/account_commands.h"
#include "commands/capture_commands.h"
#include "commands/home_context.h"
#include "commands/permission_commands.h"
#include "commands/preference_commands.h"
#include "commands/selector_choice.h"
#include "commands/selector_commands.h"
#include "commands/settings_state.h"
#include "commands/shell_services.h"
#include "commands/start_commands.h"
#include "commands/translocation.h"
#include "overlay/window_switching.h"
#include "session/backend_services.h"
#include "session/recorder.h"
#include "session/recorder_snapshot.h"

namespace tarnwick::app {
namespace {

using Answer = core::Result<core::json::Value>;
using commands::SettingsState;
using commands::ShellServices;
using session::Recorder;

constexpr const char* recorder_key = "recorder";
constexpr const char* settings_key = "state";
// Not one of the pages' inputs: the services every body works through, read after the listed inputs.
constexpr const char* services_key = "services";

Answer null_answer(const core::Result<void>& outcome) {
  if (!outcome) return outcome.error();
  return core::json::Value(nullptr);
}

core::json::Value null_value() { return core::json::Value(nullptr); }

// The commands that only move the recorder: one of its transitions, or a function of the recorder.
template <auto Transition>
Answer recorder_transition(const CommandCall& call) {
  auto recorder = call.state<Recorder>(recorder_key);
  if (!recorder) return recorder.error();
  std::invoke(Transition, **recorder);
  return null_value();
}

Answer snapshot(const CommandCall& call) {
  auto recorder = call.state<Recorder>(recorder_key);
  if (!recorder) return recorder.error();
  return session::snapshot_json((*recorder)->snapshot());
}

Answer countdown_begin(const CommandCall& call) {
  auto recorder = call.state<Recorder>(recorder_key);
  if (!recorder) return recorder.error();
  auto secs = call.argument<std::uint64_t>("secs");
  if (!secs) return secs.error();
  auto deadline = commands::countdown_begin(**recorder, *secs);
  if (!deadline) return deadline.error();
  return core::json::Value(*deadline);
}

// What the save reaches the back end and the browser through, once all of it is set up.
core::Result<session::BackendServices> backend_services(const ShellServices& services) {
  if (!services.account || !services.backend || !services.runtime || !services.system.url_opener)
    return core::Error("the back end is not set up");
  return session::BackendServices{*services.account, *services.backend, *services.runtime, *services.system.url_opener};
}

Answer save_guide(const CommandCall& call) {
  auto recorder = call.state<Recorder>(recorder_key);
  if (!recorder) return recorder.error();
  auto title = call.argument<std::string>("title");
  if (!title) return title.error();
  auto is_public = call.argument<bool>("isPublic");
  if (!is_public) return is_public.error();
  auto team_access = call.argument<std::int64_t>("teamAccess");
  if (!team_access) return team_access.error();
  auto services = call.state<ShellServices>(services_key);
  if (!services) return services.error();
  auto backend = backend_services(**services);
  if (!backend) return backend.error();
  auto address = commands::save_guide(*recorder, *backend, *title, *is_public, *team_access);
  if (!address) return address.error();
  return core::json::Value(*address);
}

// What every start command works through.
struct StartStates {
  std::shared_ptr<Recorder> recorder;
  std::shared_ptr<SettingsState> settings;
  std::shared_ptr<ShellServices> services;
};

core::Result<StartStates> start_states(const CommandCall& call) {
  auto recorder = call.state<Recorder>(recorder_key);
  if (!recorder) return recorder.error();
  auto state = call.state<SettingsState>(settings_key);
  if (!state) return state.error();
  auto services = call.state<ShellServices>(services_key);
  if (!services) return services.error();
  return StartStates{std::move(*recorder), std::move(*state), std::move(*services)};
}

Answer start_full_screen(const CommandCall& call) {
  auto states = start_states(call);
  if (!states) return states.error();
  auto display_id = call.display_id("displayId");
  if (!display_id) return display_id.error();
  return null_answer(commands::start_full_screen(*states->recorder, *states->settings,
                                                 *states->services->system.displays, *display_id));
}

Answer start_last_region(const CommandCall& call) {
  auto states = start_states(call);
  if (!states) return states.error();
  return null_answer(commands::start_last_region(*states->recorder, *states->settings));
}

Answer start_saved_region(const CommandCall& call) {
  auto states = start_states(call);
  if (!states) return states.error();
  auto name = call.argument<std::string>("name");
  if (!name) return name.error();
  return null_answer(commands::start_saved_region(*states->recorder, *states->settings, *name));
}

Answer open_region_selector(const CommandCall& call) {
  auto display_id = call.display_id("displayId");
  if (!display_id) return display_id.error();
  auto services = call.state<ShellServices>(services_key);
  if (!services) return services.error();
  const system::Services& system = (*services)->system;
  return null_answer(commands::open_region_selector(call.app(), *(*services)->account, *system.permissions,
                                                    *system.displays, *system.pointer, *system.capture, *display_id));
}

Answer selector_context(const CommandCall& call) {
  auto state = call.state<SettingsState>(settings_key);
  if (!state) return state.error();
  auto services = call.state<ShellServices>(services_key);
  if (!services) return services.error();
  const system::Services& system = (*services)->system;
  return commands::selector_context(call.app(), **state, *system.displays, *system.windows);
}

Answer selector_confirm(const CommandCall& call) {
  auto recorder = call.state<Recorder>(recorder_key);
  if (!recorder) return recorder.error();
  auto state = call.state<SettingsState>(settings_key);
  if (!state) return state.error();
  auto choice = call.argument<commands::SelectorChoice>("choice");
  if (!choice) return choice.error();
  auto services = call.state<ShellServices>(services_key);
  if (!services) return services.error();
  const system::Services& system = (*services)->system;
  return null_answer(
      commands::selector_confirm(call.app(), **recorder, **state, *system.displays, *system.windows, *choice));
}

Answer selector_cancel(const CommandCall& call) { return null_answer(commands::selector_cancel(call.app())); }

Answer begin_browser_sign_in(const CommandCall& call) {
  auto services = call.state<ShellServices>(services_key);
  if (!services) return services.error();
  return null_answer(auth::begin_browser_sign_in(*(*services)->account));
}

Answer home_context(const CommandCall& call) {
  auto state = call.state<SettingsState>(settings_key);
  if (!state) return state.error();
  auto services = call.state<ShellServices>(services_key);
  if (!services) return services.error();
  const system::Services& system = (*services)->system;
  return commands::home_context(call.app(), **state, *(*services)->account, *system.displays, *system.permissions);
}

Answer get_permissions(const CommandCall& call) {
  auto services = call.state<ShellServices>(services_key);
  if (!services) return services.error();
  return commands::get_permissions(*(*services)->system.permissions);
}

Answer request_permission(const CommandCall& call) {
  auto kind = call.argument<std::string>("kind");
  if (!kind) return kind.error();
  auto services = call.state<ShellServices>(services_key);
  if (!services) return services.error();
  commands::request_permission((*services)->system, *kind);
  return null_value();
}

Answer open_permission_settings(const CommandCall& call) {
  auto kind = call.argument<std::string>("kind");
  if (!kind) return kind.error();
  auto services = call.state<ShellServices>(services_key);
  if (!services) return services.error();
  commands::open_permission_settings((*services)->system.desktop_settings.get(), *kind);
  return null_value();
}

Answer sign_out(const CommandCall& call) {
  auto services = call.state<ShellServices>(services_key);
  if (!services) return services.error();
  auth::sign_out(*(*services)->account);
  return null_value();
}

Answer armed_record(const CommandCall&) {
  auto armed = commands::armed_record();
  if (!armed) return armed.error();
  return *armed ? core::json::Value::object() : null_value();
}

Answer clear_armed_record(const CommandCall&) { return null_answer(commands::clear_armed_record()); }

Answer get_guide_defaults(const CommandCall& call) {
  auto state = call.state<SettingsState>(settings_key);
  if (!state) return state.error();
  return commands::get_guide_defaults(**state);
}

Answer set_guide_defaults(const CommandCall& call) {
  auto state = call.state<SettingsState>(settings_key);
  if (!state) return state.error();
  auto is_public = call.argument<bool>("isPublic");
  if (!is_public) return is_public.error();
  auto team_access = call.argument<std::int64_t>("teamAccess");
  if (!team_access) return team_access.error();
  commands::set_guide_defaults(**state, *is_public, *team_access);
  return null_value();
}

Answer set_tray_visible(const CommandCall& call) {
  auto state = call.state<SettingsState>(settings_key);
  if (!state) return state.error();
  auto visible = call.argument<bool>("visible");
  if (!visible) return visible.error();
  commands::set_tray_visible(call.app(), **state, *visible);
  return null_value();
}

Answer is_translocated(const CommandCall& call) {
  auto services = call.state<ShellServices>(services_key);
  if (!services) return services.error();
  return core::json::Value(commands::is_translocated(*(*services)->system.processes));
}

Answer current_workspace(const CommandCall& call) {
  auto services = call.state<ShellServices>(services_key);
  if (!services) return services.error();
  return commands::current_workspace(*(*services)->account);
}

Answer delete_saved_region(const CommandCall& call) {
  auto state = call.state<SettingsState>(settings_key);
  if (!state) return state.error();
  auto name = call.argument<std::string>("name");
  if (!name) return name.error();
  return commands::delete_saved_region(**state, *name);
}

Answer hide_main_window(const CommandCall& call) {
  overlay::hide_main_show_border(call.app());
  return null_value();
}

constexpr auto sync = CommandMode::Synchronous;
constexpr auto task = CommandMode::Task;

constexpr std::array<CommandEntry, 30> table = {{
    {"snapshot", sync, snapshot},
    {"pause_capture", sync, recorder_transition<&Recorder::pause>},
    {"resume_capture", sync, recorder_transition<commands::resume_capture>},
    {"cancel_save", sync, recorder_transition<&Recorder::cancel_save>},
    {"request_save", sync, recorder_transition<&Recorder::request_save>},
    {"discard_capture", sync, recorder_transition<&Recorder::reset>},
    {"countdown_begin", sync, countdown_begin},
    {"save_guide", task, save_guide},
    {"start_full_screen", task, start_full_screen},
    {"start_last_region", task, start_last_region},
    {"start_saved_region", task, start_saved_region},
    {"open_region_selector", task, open_region_selector},
    {"selector_context", sync, selector_context},
    {"selector_confirm", task, selector_confirm},
    {"selector_cancel", sync, selector_cancel},
    {"begin_browser_sign_in", sync, begin_browser_sign_in},
    {"home_context", sync, home_context},
    {"get_permissions", sync, get_permissions},
    {"request_permission", sync, request_permission},
    {"open_permission_settings", sync, open_permission_settings},
    {"sign_out", sync, sign_out},
    {"armed_record", sync, armed_record},
    {"clear_armed_record", sync, clear_armed_record},
    {"get_guide_defaults", sync, get_guide_defaults},
    {"set_guide_defaults", sync, set_guide_defaults},
    {"set_tray_visible", sync, set_tray_visible},
    {"is_translocated", sync, is_translocated},
    {"current_workspace", sync, current_workspace},
    {"delete_saved_region", sync, delete_saved_region},
    {"hide_main_window", sync, hide_main_window},
}};

// Every name is 8 to 24 bytes long, so other lengths need no comparison.
constexpr std::size_t shortest_name = 8;
constexpr std::size_t longest_name = 24;

}  // namespace

std::span<const CommandEntry> command_table() { return table; }

const CommandEntry* find_command(std::string_view name) {
  if (name.size() < shortest_name || name.size() > longest_name) return nullptr;
  for (const CommandEntry& entry : table) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace tarnwick::app
