#include "framework/plugins/updater/executable_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace tarnwick::framework::updater {
namespace {

class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int fd) : m_fd(fd) {}
  ~OwnedDescriptor() { close(); }
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  int get() const { return m_fd; }
  bool close() {
    if (m_fd < 0) return true;
    int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int m_fd;
};

// Removes the new file unless it was renamed into place.
class PendingFile {
 public:
  explicit PendingFile(std::string path) : m_path(std::move(path)) {}
  ~PendingFile() {
    if (!m_committed) ::unlink(m_path.c_str());
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  const std::string& path() const { return m_path; }
  void commit() { m_committed = true; }

 private:
  std::string m_path;
  bool m_committed = false;
};

core::Error write_failure() { return core::Error("The update could not be written to disk."); }

}  // namespace

core::Result<void> replace_executable(const std::filesystem::path& target, std::string_view contents) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (::access(folder.c_str(), W_OK) != 0) return core::Error(std::string(not_writable_message));

  std::string pattern = (folder / ("." + target.filename().string() + ".update-XXXXXX")).string();
  int raw_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (raw_fd < 0)
    return errno == EACCES || errno == EPERM || errno == EROFS ? core::Error(std::string(not_writable_message))
                                                               : write_failure();
  OwnedDescriptor file(raw_fd);
  PendingFile pending(pattern);

  struct stat old_status {};
  mode_t mode = ::stat(target.c_str(), &old_status) == 0 ? (old_status.st_mode & 07777) : 0755;
  if (::fchmod(file.get(), mode | S_IRUSR | S_IXUSR) != 0) return write_failure();
  for (std::size_t written = 0; written < contents.size();) {
    ssize_t count = ::write(file.get(), contents.data() + written, contents.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return write_failure();
    }
    written += static_cast<std::size_t>(count);
  }
  if (::fsync(file.get()) != 0 || !file.close()) return write_failure();
  if (::rename(pending.path().c_str(), target.c_str()) != 0)
    return errno == EACCES || errno == EPERM || errno == EROFS ? core::Error(std::string(not_writable_message))
                                                               : write_failure();
  pending.commit();
  // The rename itself reaches the disk only once the folder is flushed.
  OwnedDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
  return core::ok();
}

}  // namespace tarnwick::framework::updater
