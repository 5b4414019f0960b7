#pragma once
// An HTTP transport for tests of code that only needs canned answers: every request is recorded and
// answered by the handler the test installed (by default: no answer). Code whose wire behaviour
// matters is tested against a real loopback server instead. Thread-safe.

#include <functional>
#include <mutex>
#include <vector>

#include "system/http_transport.h"

namespace tarnwick::system::fake {

class FakeHttpTransport final : public HttpTransport {
 public:
  using Handler = std::function<core::Result<HttpResponse>(const HttpRequest&)>;

  core::Result<std::shared_ptr<HttpClient>> make_client(const HttpClientOptions& options) override;

  void answer_with(Handler handler);
  void fail_client_creation(bool fail = true);
  std::vector<HttpRequest> requests() const;
  std::vector<HttpClientOptions> clients_made() const;

  core::Result<HttpResponse> handle(const HttpRequest& request);

 private:
  mutable std::mutex m_mutex;
  Handler m_handler;                         // Guarded by m_mutex.
  bool m_fail_creation = false;              // Guarded by m_mutex.
  std::vector<HttpRequest> m_requests;       // Guarded by m_mutex.
  std::vector<HttpClientOptions> m_clients;  // Guarded by m_mutex.
};

}  // namespace tarnwick::system::fake
