#pragma once
// The accessibility helper's side of the helper protocol (accessibility_helper_protocol.h): answers
// the program's requests from libatspi, on this process's main thread and GLib main loop (which also
// carries libatspi's cache updates between requests). libatspi lives only in the helper because it
// keeps one bus connection per process, shared with GTK's accessibility bridge, and can end the
// process on a failed connection: in the program's own process either would reach its GTK windows or
// the program itself.

#include <optional>

namespace tarnwick::system::linux_impl {

// The helper is the program's own executable started in its helper mode (accessibility_helper_process.h),
// so an update, which replaces the executable, replaces the helper with it. A program's main calls
// this first: when the process was started as the helper it serves the program's requests on
// descriptor 3 until the program closes it, and answers the exit status; otherwise it answers none at
// once and changes nothing.
std::optional<int> serve_if_accessibility_helper(int argc, char** argv);

// Serves requests on `socket_fd` until the program closes it (or libatspi fails for good). Answers
// the process's exit status.
int serve_accessibility_requests(int socket_fd);

}  // namespace tarnwick::system::linux_impl
