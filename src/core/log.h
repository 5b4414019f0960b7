#pragma once
// Diagnostics for whoever runs the program: one line per message on standard error, prefixed with the
// name of the thread that wrote it ("[main] global shortcut super+alt+3 not registered: ..."). Never
// for a user's text and never with a secret. A test may catch the lines with a `CapturedLog`. Any
// thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::core::log {

void write(std::string_view message);

// While alive, lines go to it instead of standard error (tests). One at a time.
class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  // Every line written so far, with its thread prefix.
  std::vector<std::string> lines() const;
};

}  // namespace tarnwick::core::log
