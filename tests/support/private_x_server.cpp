#include "tests/support/private_x_server.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

constexpr auto start_limit = 10s;

}  // namespace

core::Result<std::unique_ptr<PrivateXServer>> PrivateXServer::start(const std::vector<std::string>& options) {
  // Far above the numbers that test desktops take (the lowest free ones), where servers come and go all
  // the time; two tests that pick the same number at once find out when the second server gives up.
  for (int number = 150; number < 200; ++number) {
    const std::string name = ":" + std::to_string(number);
    const std::string digits = std::to_string(number);
    if (std::filesystem::exists("/tmp/.X" + digits + "-lock") || std::filesystem::exists("/tmp/.X11-unix/X" + digits))
      continue;
    // -displayfd: the server writes its number down once it accepts connections. -noreset: otherwise
    // it resets whenever its last client goes, and a client connecting meanwhile is turned away.
    std::vector<std::string> command = {"/usr/bin/Xvfb", name,        "-displayfd", "1",       "-screen", "0",
                                        "800x600x24",    "-nolisten", "tcp",        "-noreset"};
    command.insert(command.end(), options.begin(), options.end());
    auto process = SpawnedProcess::start(command);
    if (!process) return process.error();
    auto written = (*process)->read_line(start_limit);
    if (written && *written == digits)
      return std::unique_ptr<PrivateXServer>(new PrivateXServer(std::move(*process), name));
  }
  return core::Error("no private X server started on :150 to :199");
}

PrivateXServer::~PrivateXServer() {
  kill(m_process->pid(), SIGTERM);
  // Killed and reaped with the process if it is still there by then.
  (void)m_process->wait_exit(start_limit);
}

}  // namespace tarnwick::test
