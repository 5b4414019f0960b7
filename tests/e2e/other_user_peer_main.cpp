// Another user's process at the program's single-instance socket, for the whole-program tests. Run as
// root, it takes another user's identity for the peer checks (effective user 65534, "nobody") while
// keeping root's file access, so that it can reach the test user's private runtime folder as that
// user's own processes can.
//   other-user-peer listen PATH       listens at PATH; prints "listening", then "connection N" with
//                                     the byte count each connection sent
//   other-user-peer connect PATH ARG  hands the launch ARG... over as a second launch would; prints
//                                     "answered N" with the byte count of the answer

#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/file_descriptor.h"
#include "framework/plugins/single_instance/linux/unix_socket_single_instance.h"

namespace {

using tarnwick::core::FileDescriptor;

constexpr uid_t other_user = 65534;

bool become_other_user() {
  if (::geteuid() != 0) return false;
  if (::seteuid(other_user) != 0) return false;
  ::setfsuid(0);  // allowed: the real user is still root
  return ::geteuid() == other_user;
}

bool socket_address(const char* path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof address.sun_path) return false;
  std::strcpy(address.sun_path, path);
  return true;
}

// What the peer sent until it shut its side or went quiet.
std::size_t drain(int fd) {
  timeval timeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::size_t total = 0;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) total += static_cast<std::size_t>(got);
  return total;
}

int listen_at(const sockaddr_un& address) {
  FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener || ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.get(), 4) != 0) {
    std::perror("listen");
    return 1;
  }
  std::printf("listening\n");
  std::fflush(stdout);
  while (true) {
    FileDescriptor peer(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!peer) continue;
    std::printf("connection %zu\n", drain(peer.get()));
    std::fflush(stdout);
  }
}

int connect_to(const sockaddr_un& address, std::vector<std::string> arguments) {
  FileDescriptor client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!client || ::connect(client.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    std::perror("connect");
    return 1;
  }
  const std::string message = tarnwick::framework::linux_impl::encode_launch({std::move(arguments), "/"});
  if (::write(client.get(), message.data(), message.size()) != static_cast<ssize_t>(message.size())) {
    std::perror("write");
  }
  ::shutdown(client.get(), SHUT_WR);
  std::printf("answered %zu\n", drain(client.get()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  sockaddr_un address{};
  if (argc < 3 || !socket_address(argv[2], address)) {
    std::fprintf(stderr, "usage: %s listen|connect PATH [ARG...]\n", argv[0]);
    return 2;
  }
  if (!become_other_user()) {
    std::fprintf(stderr, "%s: must start as root to act as another user\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  int status = 2;
  if (mode == "listen") {
    status = listen_at(address);
  } else if (mode == "connect") {
    std::vector<std::string> launch = {"tarnwick-desktop"};
    launch.insert(launch.end(), argv + 3, argv + argc);
    status = connect_to(address, std::move(launch));
  }
  // Root again for the exit: the leak check of a sanitized build traces the process, which it may not
  // while it acts as another user.
  if (::seteuid(0) != 0) std::fprintf(stderr, "%s: could not become root again\n", argv[0]);
  return status;
}
