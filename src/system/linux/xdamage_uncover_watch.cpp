#include "system/linux/xdamage_uncover_watch.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_handles.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

namespace tarnwick::system::linux_impl {
namespace {

struct RegionDestroyer {
  void operator()(_XRegion* region) const { XDestroyRegion(region); }
};
using RegionPtr = std::unique_ptr<_XRegion, RegionDestroyer>;

// The child of the root that holds `window`; 0 when the window is gone.
Window top_level_of(Display* display, Window window) {
  const Window root = DefaultRootWindow(display);
  while (window != 0 && window != root) {
    Window root_return = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root_return, &parent, &children, &count)) return 0;
    XFreePtr<Window> owned(children);
    if (parent == root) return window;
    window = parent;
  }
  return 0;
}

class XDamageUncoverWatch final : public UncoverWatch {
 public:
  XDamageUncoverWatch(DisplayPtr display, int damage_event)
      : m_display(std::move(display)), m_damage_event(damage_event) {}
  XDamageUncoverWatch(const XDamageUncoverWatch&) = delete;
  XDamageUncoverWatch& operator=(const XDamageUncoverWatch&) = delete;
  ~XDamageUncoverWatch() override {
    if (m_damage == 0) return;
    XErrorTrap trap(m_display.get());
    XDamageDestroy(m_display.get(), m_damage);
    // Closing the connection destroys it anyway.
    (void)trap.check("XDamageDestroy");
  }

  // Starts watching; a window that is not on screen leaves nothing to watch.
  void start(Window window) {
    Display* display = m_display.get();
    XErrorTrap trap(display);
    m_top_level = window == 0 ? 0 : top_level_of(display, window);
    XWindowAttributes attributes{};
    if (m_top_level == 0 || !XGetWindowAttributes(display, m_top_level, &attributes) ||
        attributes.map_state != IsViewable) {
      m_top_level = 0;
      return;
    }
    const int border = attributes.border_width;
    const int left = std::max(attributes.x, 0), top = std::max(attributes.y, 0);
    const int right =
        std::min(attributes.x + attributes.width + 2 * border, DisplayWidth(display, DefaultScreen(display)));
    const int bottom =
        std::min(attributes.y + attributes.height + 2 * border, DisplayHeight(display, DefaultScreen(display)));
    if (right <= left || bottom <= top) {
      m_top_level = 0;
      return;
    }
    m_place = {left, top, right - left, bottom - top};
    XSelectInput(display, m_top_level, StructureNotifyMask);
    m_damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    // The round trip also makes sure both are in place before the window is taken away.
    // Gone meanwhile: nothing left to watch.
    if (!trap.check("watching a window's place")) m_top_level = 0;
  }

  bool wait_until_redrawn(std::chrono::milliseconds limit) override {
    if (m_top_level == 0) return true;
    Display* display = m_display.get();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if ((event.type == UnmapNotify && event.xunmap.window == m_top_level) ||
            (event.type == DestroyNotify && event.xdestroywindow.window == m_top_level)) {
          m_gone = true;
        } else if (event.type == m_damage_event + XDamageNotify && m_gone) {
          // Drawing before the window went is the window itself, or hidden beneath it.
          auto& drawn = reinterpret_cast<XDamageNotifyEvent&>(event);
          XUnionRectWithRegion(&drawn.area, m_drawn.get(), m_drawn.get());
        }
      }
      if (m_gone && XRectInRegion(m_drawn.get(), m_place.x, m_place.y, static_cast<unsigned>(m_place.w),
                                  static_cast<unsigned>(m_place.h)) == RectangleIn)
        return true;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd readable{ConnectionNumber(display), POLLIN, 0};
      (void)poll(&readable, 1, static_cast<int>(std::min<long long>(left.count(), 100)) + 1);
    }
  }

 private:
  struct Place {
    int x = 0, y = 0, w = 0, h = 0;
  };

  DisplayPtr m_display;
  int m_damage_event = 0;
  Window m_top_level = 0;  // 0: nothing to watch
  Place m_place;           // the top-level's area, clamped to the screen
  Damage m_damage = 0;
  bool m_gone = false;
  RegionPtr m_drawn{XCreateRegion()};
};

}  // namespace

core::Result<std::unique_ptr<UncoverWatch>> make_xdamage_uncover_watch(std::uint64_t window) {
  DisplayPtr display = open_display();
  if (!display) return core::Error("cannot open the X display", core::ErrorCode::Unavailable);
  int event_base = 0, error_base = 0;
  if (!XDamageQueryExtension(display.get(), &event_base, &error_base))
    return core::Error("the X server does not report drawing (Damage)", core::ErrorCode::Unavailable);
  int major = 1, minor = 1;
  if (!XDamageQueryVersion(display.get(), &major, &minor))
    return core::Error("the X server does not report drawing (Damage)", core::ErrorCode::Unavailable);
  auto watch = std::make_unique<XDamageUncoverWatch>(std::move(display), event_base);
  watch->start(static_cast<Window>(window));
  return std::unique_ptr<UncoverWatch>(std::move(watch));
}

}  // namespace tarnwick::system::linux_impl
