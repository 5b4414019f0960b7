#pragma once
// Owns one open file descriptor and closes it when dropped. Caller's thread.

#include <unistd.h>

namespace tarnwick::commands {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }

  int get() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }
  // Closes now, so that a failing close (a full disk on some file systems) is seen.
  bool close() {
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int m_fd;
};

}  // namespace tarnwick::commands
