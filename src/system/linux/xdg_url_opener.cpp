#include "system/linux/xdg_url_opener.h"

namespace tarnwick::system::linux_impl {

XdgUrlOpener::XdgUrlOpener(std::string program) : m_program(std::move(program)) {}

core::Result<void> XdgUrlOpener::open(const std::string& address) {
  // xdg-open reads a leading "-" as an option, and it takes no "--" to end them.
  if (address.empty() || address.front() == '-') return core::Error("this address can't be opened");
  return m_processes.start_detached({m_program, {address}, /*quiet=*/true});
}

}  // namespace tarnwick::system::linux_impl
