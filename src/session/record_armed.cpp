#include "session/record_armed.h"

#include <mutex>

namespace tarnwick::session {

namespace {

struct RecordArmedSlot {
  std::mutex mutex;
  bool armed = false;  // Guarded by mutex.
};

RecordArmedSlot& slot() {
  static RecordArmedSlot instance;
  return instance;
}

}  // namespace

void arm_record() {
  std::lock_guard lock(slot().mutex);
  slot().armed = true;
}

bool record_armed() {
  std::lock_guard lock(slot().mutex);
  return slot().armed;
}

void clear_record_armed() {
  std::lock_guard lock(slot().mutex);
  slot().armed = false;
}

}  // namespace tarnwick::session
