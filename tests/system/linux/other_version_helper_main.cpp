// A helper of another build, for the helper tests: it greets with the next protocol version, then
// answers every request with one zero byte (what a status answer looks like), as a helper that did
// not check would go on doing.

#include <chrono>
#include <cstdint>
#include <string>

#include "system/linux/accessibility_helper_protocol.h"

int main() {
  using namespace tarnwick::system::linux_impl::helper;
  constexpr int kSocketFd = 3;
  const auto patience = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(30); };
  if (!receive_message(kSocketFd, patience())) return 1;
  if (!send_message(kSocketFd, hello_message(protocol_version + 1), patience())) return 1;
  while (receive_message(kSocketFd, patience())) {
    if (!send_message(kSocketFd, std::string(1, '\0'), patience())) return 1;
  }
  return 0;
}
