#pragma once
// Switches applications' accessibility on for the description of clicks, once per process, and off
// again when the capture resets or the program quits. On this desktop the switch is the desktop-wide
// toolkit setting (browsers such as Firefox register their tree only while it is on); its previous
// value is put back on deactivation because it persists in the user's settings, and while it is on a
// marker file says so, so that the next start can put back what a crash or a logout left on. A browser
// of the Chromium family cannot be switched on from outside while it runs, so it is recognised and
// reported as not switched on. Thread-safe; the mutex guards only the set of processes and the
// remembered value, never a call.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "system/accessibility.h"

namespace tarnwick::description {

// The marker's name in the application-support folder.
inline constexpr std::string_view accessibility_marker_file_name = "accessibility-switched-on";

class AppAccessibility {
 public:
  // Without a marker path, nothing outlives the process.
  explicit AppAccessibility(system::Accessibility& accessibility,
                            std::optional<std::filesystem::path> marker = std::nullopt)
      : m_accessibility(accessibility), m_marker(std::move(marker)) {}
  AppAccessibility(const AppAccessibility&) = delete;
  AppAccessibility& operator=(const AppAccessibility&) = delete;

  // True only when this call newly switched the application on: the process was not activated since
  // the last deactivation, it is not a Chromium without a tree, and this call turned the desktop-wide
  // setting on, so that it may register or show more now.
  bool activate_app_accessibility(std::int32_t pid);
  // Forgets every activated process and puts the desktop-wide setting back as it was.
  void deactivate_app_accessibility();
  // For the start: puts back the setting that an earlier run turned on and never put back, as its
  // marker says. A marker whose setting cannot be reached now stays for a later start.
  void put_back_left_setting();

 private:
  // Turns the desktop-wide setting on; true when it was off and this call turned it on.
  bool switch_toolkit_accessibility_on();
  bool leave_marker() const;
  void remove_marker() const;

  system::Accessibility& m_accessibility;
  const std::optional<std::filesystem::path> m_marker;
  std::mutex m_mutex;
  std::set<std::int32_t> m_activated_pids;   // Guarded by m_mutex.
  std::optional<bool> m_setting_to_restore;  // Guarded by m_mutex.
};

// A Chromium-family browser started without renderer accessibility: it registers, but each window
// exposes nothing below itself. Runs inside a session, on the thread that called `run`.
bool is_chromium_without_tree(system::AccessibilitySession& session, const system::Element& application);

}  // namespace tarnwick::description
