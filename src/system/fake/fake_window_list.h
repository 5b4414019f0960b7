#pragma once
// Scripted windows for tests, held front to back, with their bounds in points whatever displays a walk
// is given. `windows_at` filters them by their bounds exactly as the real list does. Thread-safe.

#include <mutex>
#include <optional>
#include <vector>

#include "system/window_list.h"

namespace tarnwick::system::fake {

class FakeWindowList final : public WindowList {
 public:
  // Front to back.
  void set_windows(std::vector<WindowInfo> windows) {
    std::lock_guard guard(m_mutex);
    m_windows = std::move(windows);
  }
  void set_failure(std::optional<core::Error> failure) {
    std::lock_guard guard(m_mutex);
    m_failure = std::move(failure);
  }

  // How many walks read the displays themselves, as the real list does when it is given none.
  int own_display_readings() const {
    std::lock_guard guard(m_mutex);
    return m_own_display_readings;
  }

  core::Result<std::vector<WindowInfo>> list_windows() override {
    count_own_display_reading();
    return list_windows(std::vector<DisplayDescription>{});
  }
  core::Result<std::vector<WindowInfo>> windows_at(Point point) override {
    count_own_display_reading();
    return windows_at(point, {});
  }

  core::Result<std::vector<WindowInfo>> list_windows(const std::vector<DisplayDescription>&) override {
    std::lock_guard guard(m_mutex);
    if (m_failure) return *m_failure;
    return m_windows;
  }

  core::Result<std::vector<WindowInfo>> windows_at(Point point, const std::vector<DisplayDescription>&) override {
    std::lock_guard guard(m_mutex);
    if (m_failure) return *m_failure;
    std::vector<WindowInfo> hits;
    for (const auto& window : m_windows) {
      if (window.bounds.contains(point)) hits.push_back(window);
    }
    return hits;
  }

  // A normal window of another process, as tests most often need one.
  static WindowInfo window(std::uint32_t id, std::int32_t pid, Rect bounds, std::string owner_name = "app",
                           std::int64_t layer = window_layer::normal) {
    WindowInfo info;
    info.id = id;
    info.owner_pid = pid;
    info.owner_name = std::move(owner_name);
    info.title = "window " + std::to_string(id);
    info.bounds = bounds;
    info.layer = layer;
    return info;
  }

 private:
  void count_own_display_reading() {
    std::lock_guard guard(m_mutex);
    ++m_own_display_readings;
  }

  mutable std::mutex m_mutex;
  std::vector<WindowInfo> m_windows;     // Guarded by m_mutex.
  std::optional<core::Error> m_failure;  // Guarded by m_mutex.
  int m_own_display_readings = 0;        // Guarded by m_mutex.
};

}  // namespace tarnwick::system::fake
