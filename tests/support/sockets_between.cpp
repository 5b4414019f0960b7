#include "tests/support/sockets_between.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "core/file_descriptor.h"

namespace tarnwick::test {
namespace {

// The inodes of the sockets that `pid` holds open, read from its descriptors' links ("socket:[123]").
std::set<std::uint32_t> socket_inodes_of(pid_t pid) {
  std::set<std::uint32_t> inodes;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", failed)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), failed).string();
    if (failed || !target.starts_with("socket:[")) continue;
    inodes.insert(static_cast<std::uint32_t>(std::stoul(target.substr(8))));
  }
  return inodes;
}

}  // namespace

core::Result<SocketsBetween> sockets_between(pid_t writer, pid_t reader) {
  const std::set<std::uint32_t> writer_sockets = socket_inodes_of(writer);
  const std::set<std::uint32_t> reader_sockets = socket_inodes_of(reader);
  if (writer_sockets.empty() || reader_sockets.empty()) return core::Error("the processes hold no sockets");

  core::FileDescriptor diag(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (!diag) return core::Error("no sock_diag socket: " + std::string(std::strerror(errno)));
  struct {
    nlmsghdr header;
    unix_diag_req request;
  } ask{};
  ask.header.nlmsg_len = sizeof(ask);
  ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  ask.request.sdiag_family = AF_UNIX;
  ask.request.udiag_states = ~0u;
  ask.request.udiag_show = UDIAG_SHOW_PEER | UDIAG_SHOW_RQLEN;
  if (send(diag.get(), &ask, sizeof(ask), 0) != static_cast<ssize_t>(sizeof(ask)))
    return core::Error("sock_diag took no request: " + std::string(std::strerror(errno)));

  SocketsBetween between;
  alignas(nlmsghdr) char buffer[32768];
  for (;;) {
    const ssize_t length = recv(diag.get(), buffer, sizeof(buffer), 0);
    if (length < 0) return core::Error("sock_diag did not answer: " + std::string(std::strerror(errno)));
    int left = static_cast<int>(length);
    for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, left);
         message = NLMSG_NEXT(message, left)) {
      if (message->nlmsg_type == NLMSG_DONE) return between;
      if (message->nlmsg_type == NLMSG_ERROR) return core::Error("sock_diag refused the request");
      auto* facts = static_cast<char*>(NLMSG_DATA(message));
      if (!reader_sockets.contains(reinterpret_cast<const unix_diag_msg*>(facts)->udiag_ino)) continue;
      std::uint32_t peer = 0;
      unix_diag_rqlen queues{};
      int attributes_left = static_cast<int>(message->nlmsg_len - NLMSG_LENGTH(sizeof(unix_diag_msg)));
      for (auto* attribute = reinterpret_cast<rtattr*>(facts + NLMSG_ALIGN(sizeof(unix_diag_msg)));
           RTA_OK(attribute, attributes_left); attribute = RTA_NEXT(attribute, attributes_left)) {
        if (attribute->rta_type == UNIX_DIAG_PEER) std::memcpy(&peer, RTA_DATA(attribute), sizeof(peer));
        if (attribute->rta_type == UNIX_DIAG_RQLEN) std::memcpy(&queues, RTA_DATA(attribute), sizeof(queues));
      }
      if (!writer_sockets.contains(peer)) continue;
      ++between.connections;
      between.unread += queues.udiag_rqueue;
    }
  }
}

}  // namespace tarnwick::test
