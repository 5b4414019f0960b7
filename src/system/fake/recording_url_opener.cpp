#include "system/fake/recording_url_opener.h"

namespace tarnwick::system::fake {

core::Result<void> RecordingUrlOpener::open(const std::string& address) {
  std::lock_guard lock(m_mutex);
  if (m_failure) return core::Error(*m_failure);
  m_opened.push_back(address);
  return core::ok();
}

void RecordingUrlOpener::fail_with(std::optional<std::string> message) {
  std::lock_guard lock(m_mutex);
  m_failure = std::move(message);
}

std::vector<std::string> RecordingUrlOpener::opened() const {
  std::lock_guard lock(m_mutex);
  return m_opened;
}

}  // namespace tarnwick::system::fake
