// The settings file as start-up reads it, on arbitrary bytes on disk: loading must give the stored
// settings or the defaults, never crash; settings that were read must write back to a file that reads
// as the same settings and writes the same bytes again.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "commands/settings.h"
#include "commands/settings_state.h"
#include "core/file_descriptor.h"
#include "core/utf8.h"

namespace {

using namespace tarnwick;

// The file lives in memory, so that no input touches the disk and nothing is left behind; the program
// reads it through its /proc name like any other path.
class MemoryFile {
 public:
  MemoryFile() : m_fd(::memfd_create("settings.json", MFD_CLOEXEC)) {
    if (!m_fd) std::abort();
  }
  std::filesystem::path path() const { return "/proc/self/fd/" + std::to_string(m_fd.get()); }
  void replace(std::string_view bytes) const {
    if (::ftruncate(m_fd.get(), 0) != 0) std::abort();
    if (::pwrite(m_fd.get(), bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::abort();
  }

 private:
  core::FileDescriptor m_fd;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = commands::read_settings_file(text);

  static const MemoryFile file;
  file.replace(text);
  const commands::Settings loaded = commands::load_settings(file.path());
  const bool usable = read && core::utf8::is_valid(text);
  if (!(loaded == (usable ? *read : commands::Settings{}))) std::abort();
  if (!read) return 0;

  const std::string written = commands::write_settings_file(*read);
  auto again = commands::read_settings_file(written);
  if (!again || !(*again == *read)) std::abort();
  if (commands::write_settings_file(*again) != written) std::abort();
  // What the pages are sent of the saved regions must be writable JSON, whatever names were stored.
  (void)core::json::write(commands::saved_regions_json(read->savedRegions));
  return 0;
}
