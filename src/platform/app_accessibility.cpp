#include "platform/app_accessibility.h"

#include <utility>
#include <variant>
#include <vector>

#include "platform/element_label.h"

namespace tarnwick::platform {

bool AppAccessibility::activate_app_accessibility(std::int32_t pid) {
  {
    std::lock_guard lock(m_mutex);
    if (!m_activated_pids.insert(pid).second) return false;
  }
  bool registered = false;
  bool chromium_without_tree = false;
  // Without a bus the application cannot be reached; only a fresh switch could still help.
  (void)m_accessibility.run([&](system::AccessibilitySession& session) {
    const system::Element application = session.application(pid);
    registered = application != nullptr;
    chromium_without_tree = registered && is_chromium_without_tree(session, application);
  });
  // Nothing from outside switches such a browser on; leave the desktop setting alone for it.
  if (chromium_without_tree) return false;
  const bool switched_on = switch_toolkit_accessibility_on();
  return registered || switched_on;
}

void AppAccessibility::deactivate_app_accessibility() {
  std::optional<bool> restore;
  {
    std::lock_guard lock(m_mutex);
    m_activated_pids.clear();
    restore = std::exchange(m_setting_to_restore, std::nullopt);
  }
  // A failed restore leaves the setting on; nothing better can be done, and the capture goes on.
  if (restore) (void)m_accessibility.set_toolkit_accessibility_enabled(*restore);
}

bool AppAccessibility::switch_toolkit_accessibility_on() {
  core::Result<bool> enabled = m_accessibility.toolkit_accessibility_enabled();
  if (!enabled || *enabled) return false;
  if (!m_accessibility.set_toolkit_accessibility_enabled(true)) return false;
  std::lock_guard lock(m_mutex);
  if (!m_setting_to_restore) m_setting_to_restore = false;
  return true;
}

bool is_chromium_without_tree(system::AccessibilitySession& session, const system::Element& application) {
  if (session.toolkit_name(application) != "Chromium") return false;
  system::AxValue windows_value = session.attribute(application, system::ax::kChildren);
  const auto* windows = std::get_if<std::vector<system::Element>>(&windows_value);
  if (!windows || windows->empty()) return true;
  for (const system::Element& window : *windows) {
    system::AxValue children = session.attribute(window, system::ax::kChildren);
    const auto* list = std::get_if<std::vector<system::Element>>(&children);
    if (list && !list->empty()) return false;
  }
  return true;
}

}  // namespace tarnwick::platform
