#pragma once
// Builds the application context on a thread of its own with an 8 MiB stack and waits for it. A
// builder that panics has its report written by the hook; then one fixed line follows on standard
// error and the process ends with status 101. Called once, from the main thread, before the loop.

#include <cstddef>
#include <functional>

#include "framework/app_context.h"

namespace tarnwick::app {

inline constexpr std::size_t config_thread_stack_size = 8 * 1024 * 1024;
inline constexpr const char* context_panicked_line =
    "error: the generated application context panicked during its creation\n";

framework::AppContext build_context_on_config_thread(const std::function<framework::AppContext()>& build);

}  // namespace tarnwick::app
