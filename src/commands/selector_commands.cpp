#include "commands/selector_commands.h"

#include "commands/not_yet.h"

namespace tarnwick::commands {

// TODO: the region selector's window and its page's commands come with the selector itself.
core::Result<void> open_region_selector(const framework::AppHandle&, const ShellServices&,
                                        std::optional<std::uint32_t>) {
  return not_available_yet("open_region_selector");
}

core::Result<core::json::Value> selector_context(const framework::AppHandle&, SettingsState&, const ShellServices&) {
  return not_available_yet("selector_context");
}

core::Result<void> selector_confirm(const framework::AppHandle&, session::Recorder&, SettingsState&,
                                    const ShellServices&, const SelectorChoice&) {
  return not_available_yet("selector_confirm");
}

core::Result<void> selector_cancel(const framework::AppHandle&) { return not_available_yet("selector_cancel"); }

}  // namespace tarnwick::commands
