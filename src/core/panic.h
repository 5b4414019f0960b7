#pragma once
// Panics: unrecoverable faults on one thread. `panic(message)` throws `Panic`, which carries the message,
// where it was raised and the backtrace captured at that moment. Every thread and task entry point the
// program starts catches it (and any other exception) and hands it to the process's panic hook, which
// by default writes "PANIC on thread {name}: {info}\n{backtrace}\n" to standard error.

#include <functional>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>

namespace tarnwick::core {

struct SourceLocation {
  std::string file;
  unsigned line = 0;
  unsigned column = 0;
};

struct PanicInfo {
  std::optional<std::string> message;  // absent when the payload was not text
  std::optional<SourceLocation> location;
  std::string backtrace;  // rendered, one numbered frame per line
};

class Panic : public std::runtime_error {
 public:
  explicit Panic(PanicInfo info);
  const PanicInfo& info() const { return m_info; }

 private:
  PanicInfo m_info;
};

[[noreturn]] void panic(std::string message, std::source_location where = std::source_location::current());

// The backtrace of the calling thread, rendered as "   0: symbol\n   1: ...".
std::string capture_backtrace();

// "panicked at file:line:col" with ":\n<message>" when the payload is text.
std::string describe_panic(const PanicInfo& info);
// The whole report: "PANIC on thread {}: {}\n{}\n".
std::string format_panic_report(const std::string& thread_name, const PanicInfo& info);

// The process-wide hook. It may run on several threads at once; it replaces any earlier hook.
using PanicHook = std::function<void(const PanicInfo&)>;
void set_panic_hook(PanicHook hook);
// Writes the report for the calling thread to standard error, reports never interleaving.
void write_panic_report(const PanicInfo& info);
// Hands `info` to the installed hook (the default writes the report).
void report_panic(const PanicInfo& info);

// Turns whatever `std::current_exception()` holds into panic information (inside a catch block).
PanicInfo panic_info_from_current_exception();

// Runs `body`; a panic or any other exception is reported and answers false. For entry points.
bool run_guarded(const std::function<void()>& body);

// Runs `body` on the calling thread; a panic is reported and the process ends with status 101. For the
// start-up, before the run loop owns the process.
void run_or_exit_101(const std::function<void()>& body);

}  // namespace tarnwick::core
