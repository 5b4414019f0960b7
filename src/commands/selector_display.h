#pragma once
// `selector_display`: the display the region selector was last opened on, one slot for the process
// behind its own mutex. Opening the selector sets it; nothing in the program clears it, so the page's
// commands keep answering for the last display after the window has gone. Any thread.

#include <cstdint>
#include <optional>

namespace tarnwick::commands {

std::optional<std::uint32_t> selector_display();
void set_selector_display(std::uint32_t display_id);
// Back to "never opened", for tests that need a fresh process's slot.
void forget_selector_display();

}  // namespace tarnwick::commands
