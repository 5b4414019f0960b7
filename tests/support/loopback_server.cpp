#include "tests/support/loopback_server.h"

#include <chrono>
#include <stdexcept>

namespace tarnwick::test {

std::string RecordedRequest::header(const std::string& name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

LoopbackServer::LoopbackServer() {
  const auto route = [this](const httplib::Request& request, httplib::Response& response) {
    handle(request, response);
  };
  m_server.Get(".*", route);
  m_server.Post(".*", route);
  m_server.Put(".*", route);
  m_server.Delete(".*", route);
  m_port = m_server.bind_to_any_port("127.0.0.1");
  if (m_port <= 0) throw std::runtime_error("loopback server could not bind");
  m_thread = std::thread([this] { m_server.listen_after_bind(); });
  // A stop() before the listen loop runs is lost and the loop would never end: wait for it to run.
  for (int attempt = 0; attempt < 5000 && !m_server.is_running(); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_held = false;
  }
  m_changed.notify_all();
  m_server.stop();
  if (m_thread.joinable()) m_thread.join();
}

std::string LoopbackServer::base_url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

void LoopbackServer::respond(Handler handler) {
  std::lock_guard lock(m_mutex);
  m_handler = std::move(handler);
}

void LoopbackServer::respond_with(int status, std::string body, std::string content_type) {
  respond([status, body = std::move(body), content_type = std::move(content_type)](const httplib::Request&,
                                                                                   httplib::Response& response) {
    response.status = status;
    response.set_content(body, content_type.c_str());
  });
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

std::size_t LoopbackServer::request_count() const {
  std::lock_guard lock(m_mutex);
  return m_requests.size();
}

void LoopbackServer::hold() {
  std::lock_guard lock(m_mutex);
  m_held = true;
}

void LoopbackServer::release() {
  {
    std::lock_guard lock(m_mutex);
    m_held = false;
  }
  m_changed.notify_all();
}

void LoopbackServer::wait_while_held() {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return !m_held || m_stopping; });
}

bool LoopbackServer::wait_for_requests(std::size_t count) {
  std::unique_lock lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_requests.size() >= count; });
}

void LoopbackServer::handle(const httplib::Request& request, httplib::Response& response) {
  Handler handler;
  {
    std::lock_guard lock(m_mutex);
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    recorded.target = request.target;
    recorded.params.insert(request.params.begin(), request.params.end());
    recorded.headers.insert(request.headers.begin(), request.headers.end());
    recorded.body = request.body;
    recorded.remote_port = request.remote_port;
    m_requests.push_back(std::move(recorded));
    handler = m_handler;
  }
  m_changed.notify_all();
  if (handler) {
    handler(request, response);
  } else {
    response.status = 404;
  }
}

}  // namespace tarnwick::test
