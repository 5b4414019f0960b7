#pragma once
// HTTP(S) requests. A transport makes clients; a client keeps its settings (the total time-out covers
// connecting, sending and receiving the whole answer) and shares its connections among every thread
// that sends through it. Clients are thread-safe. Failures come in two kinds that callers word
// differently: no answer at all (`send` fails) and an answer whose body did not arrive whole
// (`HttpResponse::body` holds the error). A request whose `stop` is requested ends within about a
// second with a Cancelled error of the same kind. Error texts never quote a request or an answer body.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tarnwick::system {

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpRequest {
  std::string method = "POST";
  std::string url;
  std::vector<HttpHeader> headers;  // in addition to the client's own (Host, Content-Length, ...)
  std::string body;
  std::stop_token stop = {};  // lets its owner end the request early (a program that quits)
};

struct HttpResponse {
  int status = 0;
  std::vector<HttpHeader> headers;  // names in lower case
  core::Result<std::string> body = std::string();

  // The first header of that (lower-case) name.
  std::optional<std::string_view> header(std::string_view lower_case_name) const;
};

struct HttpClientOptions {
  std::chrono::milliseconds total_timeout{60'000};
  // Answers with a longer body end with a body error; keeps a hostile peer from filling memory.
  std::size_t max_body_bytes = 16 * 1024 * 1024;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // Fails only when no answer arrived: unusable address, connection or TLS failure, time-out before
  // the status line.
  virtual core::Result<HttpResponse> send(const HttpRequest& request) = 0;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;

  virtual core::Result<std::shared_ptr<HttpClient>> make_client(const HttpClientOptions& options) = 0;
};

inline std::optional<std::string_view> HttpResponse::header(std::string_view lower_case_name) const {
  for (const auto& entry : headers)
    if (entry.name == lower_case_name) return std::string_view(entry.value);
  return std::nullopt;
}

}  // namespace tarnwick::system
