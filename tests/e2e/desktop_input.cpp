#include "tests/e2e/desktop_input.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

#include "tests/e2e/screen_picture.h"

// X11 last: its macros (None, Status, ...) clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace tarnwick::test {
namespace {

constexpr const char* main_window_title = "Tarnwick Desktop";
// The program has other windows of that name (the tray's stand-in is a small square).
constexpr int min_main_window_side = 200;
constexpr const char* border_title = "Tarnwick Capture";

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Windows come and go while the tree is walked; a request about one that just went is no failure.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

DisplayPtr open_display() {
  static const bool handler_installed = [] {
    XSetErrorHandler(ignore_x_error);
    return true;
  }();
  (void)handler_installed;
  return DisplayPtr(XOpenDisplay(nullptr));
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::optional<WindowView> search(Display* display, Window under, const std::string& title, int min_side) {
  char* name = nullptr;
  if (XFetchName(display, under, &name) && name) {
    const bool titled = name == title;
    XFree(name);
    XWindowAttributes attributes{};
    if (titled && XGetWindowAttributes(display, under, &attributes) && attributes.width >= min_side &&
        attributes.height >= min_side) {
      WindowView view{under, {0, 0, attributes.width, attributes.height}, attributes.map_state == IsViewable};
      Window child = 0;
      XTranslateCoordinates(display, under, DefaultRootWindow(display), 0, 0, &view.box.x, &view.box.y, &child);
      return view;
    }
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<WindowView> found;
  for (unsigned index = 0; index < count && !found; ++index) found = search(display, children[index], title, min_side);
  if (children) XFree(children);
  return found;
}

void describe(Display* display, Window under, std::string& out) {
  char* name = nullptr;
  XWindowAttributes attributes{};
  const bool named = XFetchName(display, under, &name) && name;
  if (XGetWindowAttributes(display, under, &attributes) && (named || attributes.map_state == IsViewable))
    out += std::string("\"") + (named ? name : "") + "\" " + std::to_string(attributes.width) + "x" +
           std::to_string(attributes.height) + (attributes.map_state == IsViewable ? " viewable" : " hidden") +
           (attributes.override_redirect ? " override-redirect" : "") + "\n";
  if (named) XFree(name);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return;
  for (unsigned index = 0; index < count; ++index) describe(display, children[index], out);
  if (children) XFree(children);
}

}  // namespace

std::string describe_windows() {
  std::string out;
  if (DisplayPtr display = open_display()) describe(display.get(), DefaultRootWindow(display.get()), out);
  return out;
}

bool press_keys(const std::string& keys) { return run("xdotool key --clearmodifiers " + keys); }

bool click_at(int x, int y) {
  return run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

bool press_at(int x, int y, std::chrono::milliseconds held) {
  // One xdotool run, so that the press lasts `held` and no process start lies between its ends.
  return run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1 sleep " +
             std::to_string(std::chrono::duration<double>(held).count()) + " mouseup 1");
}

core::Result<void> click_until_gone(int x, int y, unsigned long window, std::chrono::milliseconds after_it_went,
                                    std::chrono::milliseconds timeout) {
  DisplayPtr display = open_display();
  if (!display) return core::Error("the test cannot open the X display");
  Display* const dpy = display.get();
  XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
  const auto click = [dpy] {
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);  // carried out before the next look
  };
  const auto shown = [dpy, window] {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(dpy, window, &attributes) && attributes.map_state == IsViewable;
  };
  // The clicks' rhythm, not a wait: the loops look at the window between clicks, and a program fed
  // clicks as fast as the server takes them would be measured under a load no person makes.
  const auto pace = std::chrono::milliseconds(2);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (shown()) {
    if (std::chrono::steady_clock::now() >= deadline) return core::Error("the window did not go");
    click();
    std::this_thread::sleep_for(pace);
  }
  const auto gone_at = std::chrono::steady_clock::now();
  do {
    click();
    std::this_thread::sleep_for(pace);
  } while (std::chrono::steady_clock::now() - gone_at < after_it_went);
  return core::ok();
}

bool scroll_at(int x, int y, int notches) {
  if (notches == 0) return true;
  const int button = notches > 0 ? 5 : 4;  // X's wheel down and up
  return run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
             std::to_string(notches > 0 ? notches : -notches) + " " + std::to_string(button));
}

bool drag_between(int from_x, int from_y, int to_x, int to_y) {
  // The page sees the pointer move on its way, as a hand moves it; a jump straight to the end would be
  // one motion event the drag may not follow.
  const int middle_x = (from_x + to_x) / 2, middle_y = (from_y + to_y) / 2;
  return run("xdotool mousemove " + std::to_string(from_x) + " " + std::to_string(from_y) + " mousedown 1" +
             " mousemove " + std::to_string(middle_x) + " " + std::to_string(middle_y) + " mousemove " +
             std::to_string(to_x) + " " + std::to_string(to_y) + " mouseup 1");
}

bool type_text(const std::string& text) {
  // Single quotes keep the text as one word for the shell; a quote inside is closed, escaped and reopened.
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  return run("xdotool type --delay 20 " + quoted);
}

std::optional<WindowView> window_titled(const std::string& title, int min_side) {
  DisplayPtr display = open_display();
  if (!display) return std::nullopt;
  return search(display.get(), DefaultRootWindow(display.get()), title, min_side);
}

std::optional<WindowView> main_window() { return window_titled(main_window_title, min_main_window_side); }

bool capture_border_viewable() {
  auto border = window_titled(border_title);
  return border && border->viewable;
}

std::optional<unsigned long> countdown_window() {
  DisplayPtr display = open_display();
  if (!display) return std::nullopt;
  // An overlay, so a child of the root and no window manager's; the main window shares its title.
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count))
    return std::nullopt;
  std::optional<unsigned long> found;
  for (unsigned index = 0; index < count && !found; ++index) {
    char* name = nullptr;
    XWindowAttributes attributes{};
    if (XFetchName(display.get(), children[index], &name) && name) {
      if (name == std::string(main_window_title) && XGetWindowAttributes(display.get(), children[index], &attributes) &&
          attributes.override_redirect && attributes.map_state == IsViewable)
        found = children[index];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

bool countdown_viewable() { return countdown_window().has_value(); }

bool main_window_viewable() {
  auto window = main_window();
  return window && window->viewable;
}

std::optional<ScreenBox> frame_of(unsigned long window) {
  DisplayPtr display = open_display();
  if (!display) return std::nullopt;
  Window frame = window;
  const Window root = DefaultRootWindow(display.get());
  for (;;) {
    Window root_return = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display.get(), frame, &root_return, &parent, &children, &count)) return std::nullopt;
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    frame = parent;
  }
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display.get(), frame, &attributes) || attributes.map_state != IsViewable)
    return std::nullopt;
  return ScreenBox{attributes.x, attributes.y, attributes.width, attributes.height};
}

core::Result<void> focus_window(const std::string& title, int min_side) {
  // Taller than the window manager's title bar; a text field's cursor may blink below it.
  constexpr int title_bar_height = 24;
  auto window = window_titled(title, min_side);
  if (!window) return core::Error("no window \"" + title + "\":\n" + describe_windows());
  if (!run("xdotool windowactivate --sync " + std::to_string(window->id) + " >/dev/null 2>&1"))
    return core::Error("xdotool did not focus \"" + title + "\"");
  const auto frame = frame_of(window->id);
  if (!frame) return core::Error("\"" + title + "\" shows no frame");
  const ScreenBox title_bar{frame->x, frame->y, frame->w, title_bar_height};
  if (!grab_screen_when_still(std::chrono::seconds(10), title_bar).held_still)
    return core::Error("\"" + title + "\" did not hold still once focused");
  return core::ok();
}

bool request_close(unsigned long window) {
  DisplayPtr display = open_display();
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display.get(), window, False, NoEventMask, &event) != 0;
  XFlush(display.get());
  return sent;
}

}  // namespace tarnwick::test
