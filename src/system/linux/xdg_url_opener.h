#pragma once
// Opens addresses with the desktop's `xdg-open`, started directly (no shell), detached from the program
// (its own session, standard streams on /dev/null) and never waited for. Only a failure to start it is
// reported. Thread-safe.

#include <memory>
#include <string>

#include "system/linux/posix_processes.h"
#include "system/url_opener.h"

namespace tarnwick::system::linux_impl {

class XdgUrlOpener final : public UrlOpener {
 public:
  explicit XdgUrlOpener(std::string program = "/usr/bin/xdg-open");

  core::Result<void> open(const std::string& address) override;

 private:
  const std::string m_program;
  PosixProcesses m_processes;
};

}  // namespace tarnwick::system::linux_impl
