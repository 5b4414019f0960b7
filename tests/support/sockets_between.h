#pragma once
// What the kernel tells about the Unix sockets that connect two processes directly (sock_diag): how
// many there are, and the bytes that one has sent the other and the other has not read yet. A test
// learns so that a request has reached a process that holds it unanswered (a stopped one), also on a
// peer-to-peer connection that no bus monitor sees. Any thread; fails when the kernel does not answer.

#include <sys/types.h>

#include <cstddef>

#include "core/result.h"

namespace tarnwick::test {

struct SocketsBetween {
  std::size_t connections = 0;  // sockets of the reader whose other ends belong to the writer
  std::size_t unread = 0;       // bytes waiting in them that the reader has not read
};
core::Result<SocketsBetween> sockets_between(pid_t writer, pid_t reader);

}  // namespace tarnwick::test
