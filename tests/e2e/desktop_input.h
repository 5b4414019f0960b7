#pragma once
// The user's hands on the test desktop: keys and clicks sent with xdotool (through the X server, as a
// keyboard and a mouse would), and the program's main window as X sees it. One test thread.

#include <chrono>
#include <optional>
#include <string>

#include "core/result.h"
#include "tests/support/spawned_process.h"

namespace tarnwick::test {

// xdotool's key names: "super+alt+3". Whether xdotool ran.
bool press_keys(const std::string& keys);
bool click_at(int x, int y);
// Presses the left button at (x, y), holds it for `held` as a person's press lasts, and lets go.
bool press_at(int x, int y, std::chrono::milliseconds held);
// Clicks at (x, y) again and again, every few milliseconds, as an impatient user does while a countdown
// runs, until the X server has taken `window` off the screen, and on for `after_it_went`. Each click is
// carried out before the next look, so the clicks made after the window went all lie within moments of
// its going. Fails when the window is still there after `timeout`.
core::Result<void> click_until_gone(int x, int y, unsigned long window, std::chrono::milliseconds after_it_went,
                                    std::chrono::milliseconds timeout);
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
// The countdown the program shows over what it is about to record, while it shows.
std::optional<unsigned long> countdown_window();
bool countdown_viewable();

// The frame the window manager drew around a window (its outermost ancestor below the root), on the
// root; none unless it shows.
std::optional<ScreenBox> frame_of(unsigned long window);
// Gives the window titled `title` the focus and answers once its title bar holds still. The window
// manager draws a focused window's frame apart from the others: a click that focused the window would
// have its frame drawn anew while the program grabs the screen, and the step's image would differ there
// from the screen after the capture.
core::Result<void> focus_window(const std::string& title, int min_side = 1);

// Asks the window to close, as its title bar's close button does (WM_DELETE_WINDOW).
bool request_close(unsigned long window);

}  // namespace tarnwick::test
