#include "commands/selector_display.h"

#include <mutex>

namespace tarnwick::commands {
namespace {

struct Slot {
  std::mutex mutex;
  std::optional<std::uint32_t> display;  // Guarded by mutex.
};

Slot& slot() {
  static Slot the_slot;
  return the_slot;
}

}  // namespace

std::optional<std::uint32_t> selector_display() {
  std::lock_guard lock(slot().mutex);
  return slot().display;
}

void set_selector_display(std::uint32_t display_id) {
  std::lock_guard lock(slot().mutex);
  slot().display = display_id;
}

void forget_selector_display() {
  std::lock_guard lock(slot().mutex);
  slot().display.reset();
}

}  // namespace tarnwick::commands
