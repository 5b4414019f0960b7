// tarnwick-accessibility-helper: answers the program's accessibility requests from libatspi, in a
// process of its own (system/linux/atspi_accessibility.h says why). Started by the program with its
// socket as descriptor 3; ends when the program closes it or goes.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>

#include <cstdio>

#include "system/linux/accessibility_helper_server.h"

int main() {
  constexpr int kSocketFd = 3;
  struct stat socket_status {};
  if (fstat(kSocketFd, &socket_status) != 0 || !S_ISSOCK(socket_status.st_mode)) {
    std::fprintf(stderr, "tarnwick-accessibility-helper: started by Tarnwick Desktop only\n");
    return 2;
  }
  // Never outlive the program, even when it ends without closing the socket (it is killed).
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A write to a program that has gone reports an error instead of ending the helper.
  signal(SIGPIPE, SIG_IGN);
  return tarnwick::system::linux_impl::serve_accessibility_requests(kSocketFd);
}
