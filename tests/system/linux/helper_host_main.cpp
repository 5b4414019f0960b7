// A stand-in for the program in the helper tests: its own accessibility helper, through the same
// entry as the program's main, and otherwise a process that starts a helper of its own (the real
// backend's default) at start and again on each SIGUSR1, printing "helper PID" each time.

#include <signal.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "system/linux/accessibility_helper_server.h"
#include "system/linux/atspi_accessibility.h"

int main(int argc, char** argv) {
  using namespace tarnwick::system;
  if (auto helper_status = linux_impl::serve_if_accessibility_helper(argc, argv)) return *helper_status;
  sigset_t wake;
  sigemptyset(&wake);
  sigaddset(&wake, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &wake, nullptr);
  // Each backend keeps its helper running until this process ends.
  std::vector<std::unique_ptr<linux_impl::AtspiAccessibility>> backends;
  for (;;) {
    auto& backend = backends.emplace_back(std::make_unique<linux_impl::AtspiAccessibility>());
    // Whether the accessibility bus answers does not matter: the helper runs once it has greeted.
    (void)backend->run([](AccessibilitySession&) {});
    const auto helper = backend->helper_process_id();
    std::printf("helper %d\n", helper ? static_cast<int>(*helper) : -1);
    std::fflush(stdout);
    int signal_number = 0;
    if (sigwait(&wake, &signal_number) != 0) return 1;
  }
}
