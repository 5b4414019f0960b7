#include "framework/plugins/single_instance/linux/unix_socket_single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "core/file_descriptor.h"
#include "core/log.h"
#include "core/panic.h"
#include "core/thread.h"

namespace tarnwick::framework::linux_impl {
namespace {

constexpr std::size_t max_message_bytes = 1 << 20;
constexpr std::uint32_t max_arguments = 4096;
constexpr int peer_timeout_seconds = 5;

using core::FileDescriptor;

// "{operation}: {the system's text for errno}".
core::Error system_error(const std::string& operation) { return core::Error::from_errno(operation); }

void append_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

bool read_u32(const std::string& in, std::size_t& at, std::uint32_t& value) {
  if (in.size() - at < 4) return false;
  value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  at += 4;
  return true;
}

bool read_text(const std::string& in, std::size_t& at, std::string& text) {
  std::uint32_t length = 0;
  if (!read_u32(in, at, length) || in.size() - at < length) return false;
  text.assign(in, at, length);
  at += length;
  return true;
}

void set_timeouts(int fd) {
  timeval timeout{peer_timeout_seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

core::Result<void> check_peer(int fd, std::uint32_t trusted_uid) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
    return system_error("single instance: reading the peer's credentials");
  }
  if (credentials.uid != trusted_uid) {
    return core::Error("single instance: the peer runs as user " + std::to_string(credentials.uid) + ", not as user " +
                           std::to_string(trusted_uid),
                       core::ErrorCode::Unauthorized);
  }
  return core::ok();
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads until the peer shuts its side down; fails past `limit` bytes or on a timeout.
core::Result<std::string> read_to_end(int fd, std::size_t limit) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_error("single instance: reading the hand-over");
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > limit) return core::Error("single instance: the hand-over is too long");
  }
}

core::Result<sockaddr_un> socket_address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return core::Error("single instance: socket path too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// What the accepting thread uses. Shared with the lease, so that a lease let go from inside the handler
// (on the accepting thread itself) leaves the thread something to finish with.
struct AcceptLoop {
  FileDescriptor listener;
  FileDescriptor stop_read;
  FileDescriptor stop_write;
  std::uint32_t trusted_uid = 0;
  SecondLaunchHandler handler;
  std::atomic<std::thread::id> thread_id{};

  void run() {
    thread_id.store(std::this_thread::get_id());
    for (;;) {
      pollfd fds[2] = {{listener.get(), POLLIN, 0}, {stop_read.get(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        core::log::write(system_error("single instance: poll").message);
        return;
      }
      if (fds[1].revents != 0) return;
      if ((fds[0].revents & POLLIN) == 0) continue;
      FileDescriptor peer(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!peer) continue;
      serve(peer.get());
    }
  }

  void serve(int fd) {
    if (auto trusted = check_peer(fd, trusted_uid); !trusted) {
      core::log::write(trusted.error().message + "; connection refused");
      return;
    }
    set_timeouts(fd);
    auto bytes = read_to_end(fd, max_message_bytes);
    if (!bytes) return;
    auto launch = decode_launch(*bytes);
    if (!launch) {
      core::log::write(launch.error().message);
      return;
    }
    // Acknowledge before handling, so the new process can exit while the handler runs.
    static_cast<void>(write_all(fd, "\x01"));  // a peer that left early changes nothing here
    if (handler) core::run_guarded([&] { handler(std::move(*launch)); });
  }
};

// The listening end, with the thread that accepts launches.
class SocketLease final : public InstanceLease {
 public:
  SocketLease(FileDescriptor listener, std::string path, ino_t inode, std::uint32_t trusted_uid,
              SecondLaunchHandler handler)
      : m_loop(std::make_shared<AcceptLoop>()), m_path(std::move(path)), m_inode(inode) {
    m_loop->listener = std::move(listener);
    m_loop->trusted_uid = trusted_uid;
    m_loop->handler = std::move(handler);
  }

  SocketLease(const SocketLease&) = delete;
  SocketLease& operator=(const SocketLease&) = delete;
  ~SocketLease() override { release(); }

  core::Result<void> start() {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return system_error("single instance: pipe");
    m_loop->stop_read = FileDescriptor(pipe_fds[0]);
    m_loop->stop_write = FileDescriptor(pipe_fds[1]);
    auto thread = core::spawn_thread("single-instance", [loop = m_loop] { loop->run(); });
    if (!thread) return thread.error();
    m_thread = std::move(*thread);
    return core::ok();
  }

  void release() override {
    std::lock_guard guard(m_release_mutex);
    if (m_released) return;
    m_released = true;
    // Only our own socket file goes: a newer instance may already have replaced it.
    struct stat info {};
    if (::lstat(m_path.c_str(), &info) == 0 && info.st_ino == m_inode) ::unlink(m_path.c_str());
    if (m_loop->stop_write) {
      const char stop = 1;
      static_cast<void>(::write(m_loop->stop_write.get(), &stop, 1));  // an empty pipe: this cannot block
    }
    if (!m_thread.joinable()) return;
    if (std::this_thread::get_id() == m_loop->thread_id.load()) {
      m_thread.detach();  // the loop sees the stop byte once the handler returns
    } else {
      m_thread.join();
      m_loop->listener.reset();
    }
  }

 private:
  std::shared_ptr<AcceptLoop> m_loop;
  std::string m_path;
  ino_t m_inode;
  core::Thread m_thread;
  std::mutex m_release_mutex;
  bool m_released = false;  // Guarded by m_release_mutex.
};

// Hands `launch` to the instance listening on `fd`; the error says why it could not.
core::Result<void> hand_over(int fd, const LaunchRequest& launch, std::uint32_t trusted_uid) {
  if (auto trusted = check_peer(fd, trusted_uid); !trusted) return trusted.error();
  set_timeouts(fd);
  if (!write_all(fd, encode_launch(launch))) return system_error("single instance: sending the launch");
  ::shutdown(fd, SHUT_WR);
  auto answer = read_to_end(fd, 16);
  if (!answer) return answer.error();
  if (*answer != "\x01") return core::Error("single instance: the running instance did not take the launch");
  return core::ok();
}

}  // namespace

std::string encode_launch(const LaunchRequest& launch) {
  std::string out;
  append_u32(out, static_cast<std::uint32_t>(launch.working_directory.size()));
  out += launch.working_directory;
  append_u32(out, static_cast<std::uint32_t>(launch.arguments.size()));
  for (const std::string& argument : launch.arguments) {
    append_u32(out, static_cast<std::uint32_t>(argument.size()));
    out += argument;
  }
  return out;
}

core::Result<LaunchRequest> decode_launch(const std::string& bytes) {
  const core::Error malformed("single instance: malformed hand-over");
  LaunchRequest launch;
  std::size_t at = 0;
  std::uint32_t count = 0;
  if (!read_text(bytes, at, launch.working_directory) || !read_u32(bytes, at, count) || count > max_arguments) {
    return malformed;
  }
  launch.arguments.resize(count);
  for (std::string& argument : launch.arguments) {
    if (!read_text(bytes, at, argument)) return malformed;
  }
  if (at != bytes.size()) return malformed;
  return launch;
}

UnixSocketInstanceOptions default_instance_options(const system::Environment& environment) {
  return {environment.variable("XDG_RUNTIME_DIR").value_or(""), static_cast<std::uint32_t>(::geteuid())};
}

UnixSocketSingleInstance::UnixSocketSingleInstance(UnixSocketInstanceOptions options) : m_options(std::move(options)) {}

core::Result<std::string> UnixSocketSingleInstance::socket_path(const std::string& identifier) const {
  // Without a private runtime folder there is no place where only this user can put the socket.
  if (m_options.runtime_directory.empty() || m_options.runtime_directory[0] != '/') {
    return core::Error("single instance: XDG_RUNTIME_DIR is not set", core::ErrorCode::Unavailable);
  }
  if (identifier.empty() || identifier.find('/') != std::string::npos) {
    return core::Error("single instance: invalid identifier \"" + identifier + "\"");
  }
  return m_options.runtime_directory + "/" + identifier + ".instance";
}

core::Result<InstanceClaim> UnixSocketSingleInstance::claim(const std::string& identifier,
                                                            const LaunchRequest& own_launch,
                                                            SecondLaunchHandler on_second_launch) {
  auto path = socket_path(identifier);
  if (!path) return path.error();
  auto address = socket_address(*path);
  if (!address) return address.error();

  // One claimant at a time; the lock goes with the descriptor.
  const std::string lock_path = *path + ".lock";
  FileDescriptor lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock) return system_error("single instance: opening " + lock_path);
  while (::flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return system_error("single instance: locking " + lock_path);
  }

  FileDescriptor client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!client) return system_error("single instance: socket");
  if (::connect(client.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
    if (auto handed = hand_over(client.get(), own_launch, m_options.trusted_uid); !handed) return handed.error();
    return InstanceClaim{InstanceClaim::Outcome::HandedOver, nullptr};
  }
  if (errno != ECONNREFUSED && errno != ENOENT) {
    return system_error("single instance: connecting to " + *path);
  }
  client.reset();

  // Nobody listens: whatever socket file is there was left by an instance that died.
  struct stat info {};
  if (::lstat(path->c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode) || info.st_uid != m_options.trusted_uid) {
      return core::Error("single instance: " + *path + " is not a socket of this user");
    }
    if (::unlink(path->c_str()) != 0) return system_error("single instance: removing " + *path);
  }

  FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener) return system_error("single instance: socket");
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    return system_error("single instance: binding " + *path);
  }
  // The runtime folder is private already; this keeps the socket so when the folder is not.
  ::chmod(path->c_str(), 0600);
  if (::listen(listener.get(), 16) != 0) return system_error("single instance: listening");
  if (::lstat(path->c_str(), &info) != 0) return system_error("single instance: " + *path);

  auto lease = std::make_unique<SocketLease>(std::move(listener), *path, info.st_ino, m_options.trusted_uid,
                                             std::move(on_second_launch));
  if (auto started = lease->start(); !started) return started.error();
  return InstanceClaim{InstanceClaim::Outcome::Primary, std::move(lease)};
}

}  // namespace tarnwick::framework::linux_impl
