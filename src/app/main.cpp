#include "app/run.h"

#if !TARNWICK_WEB_UI
#error "the program embeds its web UI: configure with -DTARNWICK_WEB_UI=ON (scripts/setup installs its packages)"
#endif

int main() { tarnwick::app::run(); }
