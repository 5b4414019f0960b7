#include "description/app_accessibility.h"

#include <utility>

#include "core/file_replacement.h"
#include "description/element_label.h"

namespace tarnwick::description {

bool AppAccessibility::activate_app_accessibility(std::int32_t pid) {
  {
    std::lock_guard lock(m_mutex);
    if (!m_activated_pids.insert(pid).second) return false;
  }
  bool chromium_without_tree = false;
  // Without a bus the application cannot be reached; only a fresh switch could still help.
  (void)m_accessibility.run([&](system::AccessibilitySession& session) {
    const system::Element application = session.application(pid);
    chromium_without_tree = application && is_chromium_without_tree(session, application);
  });
  // Nothing from outside switches such a browser on; leave the desktop setting alone for it.
  if (chromium_without_tree) return false;
  // Only a setting that this call turned on can change what the application shows: an application
  // that is registered with the setting already on shows all it ever will, so waiting for it to
  // show more would only delay the click's fallback text.
  return switch_toolkit_accessibility_on();
}

void AppAccessibility::deactivate_app_accessibility() {
  std::optional<bool> restore;
  {
    std::lock_guard lock(m_mutex);
    m_activated_pids.clear();
    restore = std::exchange(m_setting_to_restore, std::nullopt);
  }
  if (!restore) return;
  // A failed restore leaves the setting on, and its marker for the next start; the capture goes on.
  if (m_accessibility.set_toolkit_accessibility_enabled(*restore)) remove_marker();
}

void AppAccessibility::put_back_left_setting() {
  std::error_code failed;
  if (!m_marker || !std::filesystem::exists(*m_marker, failed)) return;
  // Only this program's marker says the setting was off before: it is the one value to put back.
  core::Result<bool> enabled = m_accessibility.toolkit_accessibility_enabled();
  if (!enabled) return;
  if (*enabled && !m_accessibility.set_toolkit_accessibility_enabled(false)) return;
  remove_marker();
}

bool AppAccessibility::switch_toolkit_accessibility_on() {
  core::Result<bool> enabled = m_accessibility.toolkit_accessibility_enabled();
  if (!enabled || *enabled) return false;
  // The marker comes first, so that no moment has the setting on without it. Without a marker (a
  // folder that can't be written) only a crash or a logout would leave the setting on.
  const bool marked = leave_marker();
  if (!m_accessibility.set_toolkit_accessibility_enabled(true)) {
    if (marked) remove_marker();
    return false;
  }
  std::lock_guard lock(m_mutex);
  if (!m_setting_to_restore) m_setting_to_restore = false;
  return true;
}

bool AppAccessibility::leave_marker() const {
  if (!m_marker) return false;
  std::error_code ignored;  // a folder that can't be made shows up as a failed write below
  if (m_marker->has_parent_path()) std::filesystem::create_directories(m_marker->parent_path(), ignored);
  auto replacement = core::FileReplacement::prepare(*m_marker, "org.a11y.Status IsEnabled was false\n");
  return replacement && replacement->commit();
}

void AppAccessibility::remove_marker() const {
  if (!m_marker) return;
  std::error_code ignored;  // a marker that stays only makes the next start put the setting back again
  std::filesystem::remove(*m_marker, ignored);
}

bool is_chromium_without_tree(system::AccessibilitySession& session, const system::Element& application) {
  if (session.toolkit_name(application) != "Chromium") return false;
  // Its windows count children, but every one of them is a null object. An application may report
  // thousands of either: the look reads no more children than a label search does, and what it has
  // seen by then decides.
  std::size_t budget = descendant_budget;
  const std::size_t windows = session.child_count(application);
  for (std::size_t window_index = 0; window_index < windows && budget > 0; ++window_index) {
    --budget;
    const system::Element window = session.child_at(application, window_index);
    if (!window) continue;
    const std::size_t count = session.child_count(window);
    for (std::size_t index = 0; index < count && budget > 0; ++index) {
      --budget;
      if (session.child_at(window, index)) return false;
    }
  }
  return true;
}

}  // namespace tarnwick::description
