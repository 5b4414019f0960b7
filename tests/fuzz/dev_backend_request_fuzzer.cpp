// The development back end on arbitrary request bytes, sent over loopback to a server running in this
// process, so that a fault in its request handling (form and JSON bodies, names, tokens) shows up here
// under the sanitizers. Each input is one connection: the bytes, then end of input, then the answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "tools/dev-backend/dev_backend.h"

namespace {

using tarnwick::dev_backend::DevBackend;

DevBackend& backend() {
  static std::unique_ptr<DevBackend> instance = [] {
    tarnwick::dev_backend::Options options;
    options.data_folder = std::filesystem::temp_directory_path() / ("tarnwick-fuzz-" + std::to_string(getpid()));
    options.identity_api_key = "fuzz-key";
    auto started = DevBackend::start(options);
    if (!started) std::abort();
    return std::move(*started);
  }();
  return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int port = backend().port();
  const int socket_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_fd < 0) return 0;
  timeval timeout{2, 0};
  setsockopt(socket_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    std::size_t sent = 0;
    while (sent < size) {
      const auto written = send(socket_fd, data + sent, size - sent, MSG_NOSIGNAL);
      if (written <= 0) break;
      sent += static_cast<std::size_t>(written);
    }
    shutdown(socket_fd, SHUT_WR);
    char buffer[4096];
    while (recv(socket_fd, buffer, sizeof buffer, 0) > 0) {
    }
  }
  close(socket_fd);
  return 0;
}
