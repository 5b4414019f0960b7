// A helper of another build, for the helper tests: it greets with the next protocol version, then
// answers every request with one zero byte (what a status answer looks like), as a helper that did
// not check would go on doing.

#include <chrono>
#include <cstdint>
#include <string>

#include "system/linux/accessibility_helper_protocol.h"

int main() {
  using namespace tarnwick::system::linux_impl::helper;
  constexpr int socket_fd = 3;
  const auto patience = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(30); };
  if (!receive_message(socket_fd, patience())) return 1;
  if (!send_message(socket_fd, hello_message(protocol_version + 1), patience())) return 1;
  while (receive_message(socket_fd, patience())) {
    if (!send_message(socket_fd, std::string(1, '\0'), patience())) return 1;
  }
  return 0;
}
