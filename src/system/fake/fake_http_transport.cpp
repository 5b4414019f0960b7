#include "system/fake/fake_http_transport.h"

namespace tarnwick::system::fake {
namespace {

class FakeHttpClient final : public HttpClient {
 public:
  explicit FakeHttpClient(FakeHttpTransport& transport) : m_transport(transport) {}
  core::Result<HttpResponse> send(const HttpRequest& request) override { return m_transport.handle(request); }

 private:
  FakeHttpTransport& m_transport;
};

}  // namespace

core::Result<std::shared_ptr<HttpClient>> FakeHttpTransport::make_client(const HttpClientOptions& options) {
  std::lock_guard lock(m_mutex);
  if (m_fail_creation) return core::Error("http client could not be created");
  m_clients.push_back(options);
  return std::shared_ptr<HttpClient>(std::make_shared<FakeHttpClient>(*this));
}

core::Result<HttpResponse> FakeHttpTransport::handle(const HttpRequest& request) {
  Handler handler;
  {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
    handler = m_handler;
  }
  if (!handler) return core::Error("no answer");
  return handler(request);
}

void FakeHttpTransport::answer_with(Handler handler) {
  std::lock_guard lock(m_mutex);
  m_handler = std::move(handler);
}

void FakeHttpTransport::fail_client_creation(bool fail) {
  std::lock_guard lock(m_mutex);
  m_fail_creation = fail;
}

std::vector<HttpRequest> FakeHttpTransport::requests() const {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

std::vector<HttpClientOptions> FakeHttpTransport::clients_made() const {
  std::lock_guard lock(m_mutex);
  return m_clients;
}

}  // namespace tarnwick::system::fake
