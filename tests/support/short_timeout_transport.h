#pragma once
// Wraps a real HTTP transport so that every client it makes times out after at most `cap`, while
// remembering the time-outs that were asked for. Lets tests meet a peer that never answers without
// waiting the production 30 or 60 seconds. Thread-safe.

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "system/http_transport.h"

namespace tarnwick::test {

class ShortTimeoutTransport final : public system::HttpTransport {
 public:
  ShortTimeoutTransport(std::shared_ptr<system::HttpTransport> inner, std::chrono::milliseconds cap)
      : m_inner(std::move(inner)), m_cap(cap) {}

  core::Result<std::shared_ptr<system::HttpClient>> make_client(const system::HttpClientOptions& options) override {
    system::HttpClientOptions capped = options;
    {
      std::lock_guard lock(m_mutex);
      m_requested.push_back(options.total_timeout);
      if (capped.total_timeout > m_cap) capped.total_timeout = m_cap;
    }
    return m_inner->make_client(capped);
  }

  // For the clients made from now on.
  void set_cap(std::chrono::milliseconds cap) {
    std::lock_guard lock(m_mutex);
    m_cap = cap;
  }

  std::vector<std::chrono::milliseconds> requested_timeouts() const {
    std::lock_guard lock(m_mutex);
    return m_requested;
  }

 private:
  const std::shared_ptr<system::HttpTransport> m_inner;
  mutable std::mutex m_mutex;
  std::chrono::milliseconds m_cap;                     // Guarded by m_mutex.
  std::vector<std::chrono::milliseconds> m_requested;  // Guarded by m_mutex.
};

}  // namespace tarnwick::test
