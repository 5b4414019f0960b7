#include "core/log.h"

#include <cstdio>
#include <mutex>
#include <optional>

#include "core/thread.h"

namespace tarnwick::core::log {
namespace {

// The one process-wide log slot: where lines go while a test captures them.
struct Slot {
  std::mutex mutex;
  std::optional<std::vector<std::string>> captured;  // Guarded by mutex.
};

Slot& slot() {
  static Slot instance;
  return instance;
}

}  // namespace

void write(std::string_view message) {
  std::string line = "[" + thread_report_name() + "] ";
  line.append(message);
  Slot& target = slot();
  {
    std::lock_guard guard(target.mutex);
    if (target.captured) {
      target.captured->push_back(std::move(line));
      return;
    }
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

CapturedLog::CapturedLog() {
  std::lock_guard guard(slot().mutex);
  slot().captured.emplace();
}

CapturedLog::~CapturedLog() {
  std::lock_guard guard(slot().mutex);
  slot().captured.reset();
}

std::vector<std::string> CapturedLog::lines() const {
  std::lock_guard guard(slot().mutex);
  return slot().captured.value_or(std::vector<std::string>{});
}

}  // namespace tarnwick::core::log
