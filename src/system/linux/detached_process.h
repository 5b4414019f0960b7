#pragma once
// Starts a program directly (no shell, no PATH search), detached from ours: in its own session, with its
// standard streams on /dev/null, adopted by init so it never becomes our zombie, and never waited for.
// Only a failure to start it is reported ("could not start <program>: <reason>"). Any thread.

#include <string>
#include <vector>

#include "core/result.h"

namespace tarnwick::system::linux_impl {

// `arguments` follow the program's own name, which is `program`.
core::Result<void> start_detached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace tarnwick::system::linux_impl
