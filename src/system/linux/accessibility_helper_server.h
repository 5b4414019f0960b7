#pragma once
// The accessibility helper's side of the helper protocol (accessibility_helper_protocol.h): answers
// the program's requests from libatspi, on this process's main thread and GLib main loop (which also
// carries libatspi's cache updates between requests). libatspi lives only in the helper because it
// keeps one bus connection per process, shared with GTK's accessibility bridge, and can end the
// process on a failed connection: in the program's own process either would reach its GTK windows or
// the program itself.

namespace tarnwick::system::linux_impl {

// Serves requests on `socket_fd` until the program closes it (or libatspi fails for good). Answers
// the process's exit status.
int serve_accessibility_requests(int socket_fd);

}  // namespace tarnwick::system::linux_impl
