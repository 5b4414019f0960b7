// tarnwick-accessibility-helper: the program's helper mode as a program of its own, for the tests and
// tools of the build tree, which have no helper mode in their own executables. The program is its
// own helper (src/app/main.cpp) and never starts this one.

#include <cstdio>

#include "system/linux/accessibility_helper_server.h"

int main(int argc, char** argv) {
  if (auto status = tarnwick::system::linux_impl::serve_if_accessibility_helper(argc, argv)) return *status;
  std::fputs("the accessibility helper is started by Tarnwick Desktop only\n", stderr);
  return 2;
}
