#include "core/panic.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>

#include "core/thread.h"

namespace tarnwick::core {
namespace {

std::mutex& hook_mutex() {
  static std::mutex mutex;
  return mutex;
}

PanicHook& hook_slot() {
  static PanicHook hook;  // Guarded by hook_mutex(). Empty: the default report.
  return hook;
}

std::mutex& stderr_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::string demangle(const char* symbol) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(symbol);
}

}  // namespace

Panic::Panic(PanicInfo info) : std::runtime_error(info.message.value_or("panic")), m_info(std::move(info)) {}

void panic(std::string message, std::source_location where) {
  PanicInfo info;
  info.message = std::move(message);
  info.location =
      SourceLocation{where.file_name(), static_cast<unsigned>(where.line()), static_cast<unsigned>(where.column())};
  info.backtrace = capture_backtrace();
  throw Panic(std::move(info));
}

std::string capture_backtrace() {
  constexpr int max_frames = 64;
  void* frames[max_frames];
  const int count = ::backtrace(frames, max_frames);
  std::string rendered;
  for (int index = 0; index < count; ++index) {
    Dl_info symbol{};
    std::string name;
    if (dladdr(frames[index], &symbol) && symbol.dli_sname) {
      name = demangle(symbol.dli_sname);
    } else if (symbol.dli_fname) {
      char offset[32];
      std::snprintf(offset, sizeof offset, "%p", frames[index]);
      name = std::string("<unknown> in ") + symbol.dli_fname + " at " + offset;
    } else {
      char address[32];
      std::snprintf(address, sizeof address, "%p", frames[index]);
      name = address;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%4d: ", index);
    rendered += number + name + "\n";
  }
  if (!rendered.empty()) rendered.pop_back();
  return rendered;
}

std::string describe_panic(const PanicInfo& info) {
  std::string text = "panicked at ";
  if (info.location) {
    text +=
        info.location->file + ":" + std::to_string(info.location->line) + ":" + std::to_string(info.location->column);
  } else {
    text += "<unknown>";
  }
  if (info.message) text += ":\n" + *info.message;
  return text;
}

std::string format_panic_report(const std::string& thread_name, const PanicInfo& info) {
  return "PANIC on thread " + thread_name + ": " + describe_panic(info) + "\n" + info.backtrace + "\n";
}

void set_panic_hook(PanicHook hook) {
  std::lock_guard guard(hook_mutex());
  hook_slot() = std::move(hook);
}

void write_panic_report(const PanicInfo& info) {
  const std::string report = format_panic_report(thread_report_name(), info);
  std::lock_guard guard(stderr_mutex());
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fflush(stderr);
}

void report_panic(const PanicInfo& info) {
  PanicHook hook;
  {
    std::lock_guard guard(hook_mutex());
    hook = hook_slot();
  }
  if (hook) {
    hook(info);
  } else {
    write_panic_report(info);
  }
}

PanicInfo panic_info_from_current_exception() {
  try {
    throw;
  } catch (const Panic& panic) {
    return panic.info();
  } catch (const std::exception& error) {
    PanicInfo info;
    info.message = error.what();
    info.backtrace = capture_backtrace();
    return info;
  } catch (...) {
    PanicInfo info;
    info.backtrace = capture_backtrace();
    return info;
  }
}

bool run_guarded(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (...) {
    report_panic(panic_info_from_current_exception());
    return false;
  }
}

void run_or_exit_101(const std::function<void()>& body) {
  if (!run_guarded(body)) std::_Exit(101);
}

}  // namespace tarnwick::core
