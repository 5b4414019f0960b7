#include "framework/last_release.h"

#include <utility>

#include "framework/app_core.h"

namespace tarnwick::framework::detail {

void LastRelease::release(AppCore* core) {
  {
    std::lock_guard guard(m_mutex);
    if (m_main_waits && !core->backend().is_main_thread()) {
      m_handed_over = core;
      m_changed.notify_all();
      return;
    }
  }
  delete core;
  std::lock_guard guard(m_mutex);
  m_destroyed = true;
  m_changed.notify_all();
}

void LastRelease::expect_on_main() {
  std::lock_guard guard(m_mutex);
  m_main_waits = true;
}

void LastRelease::wait_on_main() {
  AppCore* core = nullptr;
  {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_destroyed || m_handed_over != nullptr; });
    core = std::exchange(m_handed_over, nullptr);
  }
  delete core;  // null when the main thread let go last and the inside is gone already
}

}  // namespace tarnwick::framework::detail
