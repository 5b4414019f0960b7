#include "app/stopped_requests.h"

#include <utility>

namespace tarnwick::app {
namespace {

class StoppedClient final : public system::HttpClient {
 public:
  StoppedClient(std::stop_token stop, std::shared_ptr<system::HttpClient> client)
      : m_stop(std::move(stop)), m_client(std::move(client)) {}

  core::Result<system::HttpResponse> send(const system::HttpRequest& request) override {
    if (request.stop.stop_possible()) return m_client->send(request);
    system::HttpRequest stopped = request;
    stopped.stop = m_stop;
    return m_client->send(stopped);
  }

 private:
  std::stop_token m_stop;
  std::shared_ptr<system::HttpClient> m_client;
};

class StoppedTransport final : public system::HttpTransport {
 public:
  StoppedTransport(std::stop_token stop, std::shared_ptr<system::HttpTransport> transport)
      : m_stop(std::move(stop)), m_transport(std::move(transport)) {}

  core::Result<std::shared_ptr<system::HttpClient>> make_client(const system::HttpClientOptions& options) override {
    auto client = m_transport->make_client(options);
    if (!client) return client.error();
    return std::shared_ptr<system::HttpClient>(std::make_shared<StoppedClient>(m_stop, std::move(*client)));
  }

 private:
  std::stop_token m_stop;
  std::shared_ptr<system::HttpTransport> m_transport;
};

}  // namespace

std::shared_ptr<system::HttpTransport> stopped_with(std::stop_token stop,
                                                    std::shared_ptr<system::HttpTransport> transport) {
  return std::make_shared<StoppedTransport>(std::move(stop), std::move(transport));
}

}  // namespace tarnwick::app
