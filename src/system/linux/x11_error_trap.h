#pragma once
// Turns X protocol errors into values. Xlib reports errors to one process-wide handler whose default
// ends the process; while an `XErrorTrap` is alive on a thread, errors on its connection are recorded
// instead. Errors on other connections go to the handler that was installed before ours (GTK's, say).
// A trap lives on the stack of the thread that owns the connection.

#include <string>

#include "core/result.h"

struct _XDisplay;

namespace tarnwick::system::linux_impl {

class XErrorTrap {
 public:
  // `SyncOnExit::No` is for a connection that carries a never-ending reply (a RECORD data stream),
  // where a round trip would wait forever.
  enum class SyncOnExit { Yes, No };

  explicit XErrorTrap(_XDisplay* display, SyncOnExit sync_on_exit = SyncOnExit::Yes);
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;
  ~XErrorTrap();

  // Waits for the server to answer every request made so far, then reports the first error seen since
  // the trap was set (or the last `check`), naming `operation`. Clears the recorded error.
  core::Result<void> check(const std::string& operation);
  // Whether an error arrived, without a round trip.
  bool failed() const { return m_error_code != 0; }

 private:
  friend int handle_x_error(_XDisplay*, void*);
  _XDisplay* m_display;
  SyncOnExit m_sync_on_exit;
  XErrorTrap* m_outer;  // the trap this one nests in, on the same thread
  unsigned char m_error_code = 0;
  unsigned char m_request_code = 0;
};

}  // namespace tarnwick::system::linux_impl
