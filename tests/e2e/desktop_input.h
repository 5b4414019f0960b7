#pragma once
// The user's hands on the test desktop: keys and clicks sent with xdotool (through the X server, as a
// keyboard and a mouse would), and the program's main window as X sees it. One test thread.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/result.h"
#include "tests/support/spawned_process.h"

namespace tarnwick::test {

// xdotool's key names: "super+alt+3". Whether xdotool ran.
bool press_keys(const std::string& keys);
bool click_at(int x, int y);
// Presses the left button at (x, y), holds it for `held` as a person's press lasts, and lets go.
bool press_at(int x, int y, std::chrono::milliseconds held);
// Clicks at (x, y) again and again, every few milliseconds, while it lives (as an impatient user does
// while a countdown runs).
class RapidClicks {
 public:
  static core::Result<RapidClicks> start(int x, int y);
  RapidClicks(RapidClicks&&) = default;
  RapidClicks& operator=(RapidClicks&&) = default;
  ~RapidClicks() { stop(); }
  // Stops, and lets go of the button, which a stop between a press and its release leaves held.
  void stop();

 private:
  explicit RapidClicks(std::unique_ptr<SpawnedProcess> clicker) : m_clicker(std::move(clicker)) {}
  std::unique_ptr<SpawnedProcess> m_clicker;
};
// Turns the mouse wheel `notches` notches down (up when negative) with the pointer at (x, y).
bool scroll_at(int x, int y, int notches);
// Presses at one point, moves to the other and lets go, as a mouse drag does.
bool drag_between(int from_x, int from_y, int to_x, int to_y);
// Types `text` into whatever has the keyboard focus.
bool type_text(const std::string& text);

struct WindowView {
  unsigned long id = 0;
  ScreenBox box;
  bool viewable = false;
};
// The first window (depth first) titled `title` whose sides are at least `min_side` pixels.
std::optional<WindowView> window_titled(const std::string& title, int min_side = 1);
// The main window ("Tarnwick Desktop", the size of its page), when it exists.
std::optional<WindowView> main_window();
bool main_window_viewable();
// One line per titled window with its size and whether it shows, for failure messages.
std::string describe_windows();
// The border the program draws around what it records, once the countdown has passed.
bool capture_border_viewable();
// The countdown the program shows over what it is about to record.
bool countdown_viewable();

// Asks the window to close, as its title bar's close button does (WM_DELETE_WINDOW).
bool request_close(unsigned long window);

}  // namespace tarnwick::test
