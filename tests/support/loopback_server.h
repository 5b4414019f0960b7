#pragma once
// A real HTTP server on 127.0.0.1 for tests of code that talks HTTP. It records every request and
// answers through the handler the test sets (default: 404). `hold()` makes handlers that call
// `wait_while_held()` stall until `release()` or the server's end, which lets a test keep a request in
// flight or play a peer that never answers. Runs on its own thread; thread-safe.

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarnwick::test {

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string target;  // path and query as sent
  std::multimap<std::string, std::string> params;
  std::multimap<std::string, std::string, httplib::detail::ci> headers;
  std::string body;
  int remote_port = 0;  // tells apart the connections requests came on

  std::string header(const std::string& name) const;
  bool has_header(const std::string& name) const { return headers.count(name) > 0; }
};

class LoopbackServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer();

  int port() const { return m_port; }
  std::string base_url() const;  // "http://127.0.0.1:<port>", no trailing "/"

  void respond(Handler handler);
  // Shorthand: every request gets this status, content type and body.
  void respond_with(int status, std::string body, std::string content_type = "application/json");

  std::vector<RecordedRequest> requests() const;
  std::size_t request_count() const;

  void hold();
  void release();
  // For handlers: blocks while the server is held.
  void wait_while_held();
  // Blocks until `count` requests have arrived (or a few seconds passed); answers whether they did.
  bool wait_for_requests(std::size_t count);

 private:
  void handle(const httplib::Request& request, httplib::Response& response);

  httplib::Server m_server;
  int m_port = 0;
  std::thread m_thread;

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  Handler m_handler;                        // Guarded by m_mutex.
  std::vector<RecordedRequest> m_requests;  // Guarded by m_mutex.
  bool m_held = false;                      // Guarded by m_mutex.
  bool m_stopping = false;                  // Guarded by m_mutex.
};

}  // namespace tarnwick::test
