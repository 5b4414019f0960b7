#pragma once
// What the sanitizers of a sanitized build had to say about one process of the program under test.
// Those runs give the sanitizers a `log_path` (scripts/test does), so each report lands in a file named
// after the path and the process id rather than on standard error. One test thread.

#include <sys/types.h>

#include <string>

namespace tarnwick::test {

// The reports that AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer left for `pid` under
// the log paths of this process's environment, one after the other; empty when there are none.
std::string sanitizer_reports(pid_t pid);

}  // namespace tarnwick::test
