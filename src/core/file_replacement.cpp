#include "core/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/file_descriptor.h"

namespace tarnwick::core {
namespace {

core::Error io_error(const std::string& what, const std::filesystem::path& path) {
  return core::Error::from_errno("cannot " + what + " " + path.string());
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

core::Result<FileReplacement> FileReplacement::prepare(const std::filesystem::path& target, std::string_view bytes) {
  std::string pattern = target.string() + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
  if (fd.get() < 0) return io_error("create a temporary file for", target);
  FileReplacement replacement(target, std::filesystem::path(name.data()));
  // mkostemp makes the file readable by the user only, which suits the personal files this replaces.
  if (!write_all(fd.get(), bytes)) return io_error("write", replacement.m_temporary);
  if (::fsync(fd.get()) != 0) return io_error("flush", replacement.m_temporary);
  if (!fd.close()) return io_error("close", replacement.m_temporary);
  return replacement;
}

FileReplacement::FileReplacement(std::filesystem::path target, std::filesystem::path temporary)
    : m_target(std::move(target)), m_temporary(std::move(temporary)) {}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : m_target(std::move(other.m_target)), m_temporary(std::move(other.m_temporary)) {
  other.m_temporary.clear();
}

FileReplacement::~FileReplacement() {
  if (m_temporary.empty()) return;
  std::error_code ignored;  // a leftover temporary file harms nothing but its own disk space
  std::filesystem::remove(m_temporary, ignored);
}

core::Result<void> FileReplacement::commit() {
  if (m_temporary.empty()) return core::Error("the replacement of " + m_target.string() + " was already used");
  if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) return io_error("replace", m_target);
  m_temporary.clear();
  return core::ok();
}

}  // namespace tarnwick::core
