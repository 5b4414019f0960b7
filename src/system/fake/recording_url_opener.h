#pragma once
// A URL opener for tests that records every address instead of starting a program;
// `fail_with(text)` makes the following calls fail with that text. Thread-safe.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "system/url_opener.h"

namespace tarnwick::system::fake {

class RecordingUrlOpener final : public UrlOpener {
 public:
  core::Result<void> open(const std::string& address) override;

  void fail_with(std::optional<std::string> message);
  std::vector<std::string> opened() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<std::string> m_opened;     // Guarded by m_mutex.
  std::optional<std::string> m_failure;  // Guarded by m_mutex.
};

}  // namespace tarnwick::system::fake
