#include "app/run.h"
#include "system/linux/accessibility_helper_server.h"

#if !TARNWICK_WEB_UI
#error "the program embeds its web UI: configure with -DTARNWICK_WEB_UI=ON (scripts/setup installs its packages)"
#endif

int main(int argc, char** argv) {
  // The program's executable is also its accessibility helper, so the two are always one build.
  if (auto helper_status = tarnwick::system::linux_impl::serve_if_accessibility_helper(argc, argv))
    return *helper_status;
  tarnwick::app::run();
}
