#pragma once
// Scripted displays for tests: whatever list was set, or a scripted failure. Thread-safe; script it
// from the test thread while code under test reads it from any thread.

#include <mutex>
#include <optional>
#include <vector>

#include "system/display_provider.h"

namespace tarnwick::system::fake {

class FakeDisplayProvider final : public DisplayProvider {
 public:
  void set_displays(std::vector<DisplayDescription> displays) {
    std::lock_guard guard(m_mutex);
    m_displays = std::move(displays);
  }
  // Every call fails until cleared with std::nullopt.
  void set_failure(std::optional<core::Error> failure) {
    std::lock_guard guard(m_mutex);
    m_failure = std::move(failure);
  }

  // How many times the displays were listed.
  int reads() const {
    std::lock_guard guard(m_mutex);
    return m_reads;
  }

  core::Result<std::vector<DisplayDescription>> list_displays() override {
    std::lock_guard guard(m_mutex);
    ++m_reads;
    if (m_failure) return *m_failure;
    return m_displays;
  }

  // A display with bounds in points at the given pixel density, as tests most often need one.
  static DisplayDescription display(std::uint32_t id, Rect bounds, double scale = 1.0, bool is_primary = false,
                                    std::optional<std::string> name = std::nullopt) {
    const PixelRect pixels{static_cast<std::int32_t>(bounds.x * scale), static_cast<std::int32_t>(bounds.y * scale),
                           static_cast<std::uint32_t>(bounds.w * scale), static_cast<std::uint32_t>(bounds.h * scale)};
    return {id, std::move(name), bounds, pixels, is_primary};
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<DisplayDescription> m_displays;  // Guarded by m_mutex.
  std::optional<core::Error> m_failure;        // Guarded by m_mutex.
  int m_reads = 0;                             // Guarded by m_mutex.
};

}  // namespace tarnwick::system::fake
