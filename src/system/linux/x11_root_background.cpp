#include "system/linux/x11_root_background.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_handles.h"
#include "system/linux/x11_properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tarnwick::system::linux_impl {
namespace {

bool inside(const PixelRect& rect, std::int64_t x, std::int64_t y) {
  return rect.x <= x && x < std::int64_t{rect.x} + rect.w && rect.y <= y && y < std::int64_t{rect.y} + rect.h;
}

// A root pixel that no window covers: a corner of the screen, or a point just beside a window.
std::optional<std::pair<int, int>> uncovered_point(const PixelRect& screen, const std::vector<PixelRect>& covered) {
  std::vector<std::pair<std::int64_t, std::int64_t>> candidates = {
      {screen.x, screen.y},
      {std::int64_t{screen.x} + screen.w - 1, screen.y},
      {screen.x, std::int64_t{screen.y} + screen.h - 1},
      {std::int64_t{screen.x} + screen.w - 1, std::int64_t{screen.y} + screen.h - 1}};
  for (const PixelRect& rect : covered) {
    const std::int64_t xs[] = {std::int64_t{rect.x} - 1, std::int64_t{rect.x} + rect.w / 2,
                               std::int64_t{rect.x} + rect.w};
    const std::int64_t ys[] = {std::int64_t{rect.y} - 1, std::int64_t{rect.y} + rect.h / 2,
                               std::int64_t{rect.y} + rect.h};
    for (const std::int64_t x : xs)
      for (const std::int64_t y : ys) candidates.emplace_back(x, y);
  }
  for (const auto& [x, y] : candidates) {
    if (!inside(screen, x, y)) continue;
    bool hidden = false;
    for (const PixelRect& rect : covered) hidden = hidden || inside(rect, x, y);
    if (!hidden) return std::pair{static_cast<int>(x), static_cast<int>(y)};
  }
  return std::nullopt;
}

// The wallpaper pixmap that the tool which set it published, if it still exists at the root's depth.
unsigned long published_wallpaper(Display* display, ::Window root) {
  for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
    const Atom property = XInternAtom(display, name, True);
    if (property == 0) continue;  // no tool ever set it on this server
    const auto items = read_property_items(display, root, property, XA_PIXMAP, 1);
    if (items.empty() || items.front() == 0) continue;
    ::Window pixmap_root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, items.front(), &pixmap_root, &x, &y, &width, &height, &border, &depth)) continue;
    if (static_cast<int>(depth) == DefaultDepth(display, DefaultScreen(display))) return items.front();
  }
  return 0;
}

}  // namespace

RootBackground find_root_background(Display* display, const std::vector<PixelRect>& covered,
                                    const std::optional<RootBackground>& otherwise) {
  const ::Window root = DefaultRootWindow(display);
  // A wallpaper freed meanwhile answers errors; the root then counts as one colour. Every request here
  // waits for its answer, so nothing arrives after the trap.
  XErrorTrap trap(display, XErrorTrap::SyncOnExit::No);
  if (const unsigned long wallpaper = published_wallpaper(display, root)) return {wallpaper, 0};
  // The server's own root background, where nothing else can be read.
  RootBackground plain{0, BlackPixel(display, DefaultScreen(display))};
  if (otherwise && !otherwise->wallpaper) plain = *otherwise;
  ::Window root_return = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, root, &root_return, &x, &y, &width, &height, &border, &depth)) return plain;
  const auto point = uncovered_point({0, 0, width, height}, covered);
  if (!point) return plain;
  ImagePtr image(XGetImage(display, root, point->first, point->second, 1, 1, AllPlanes, ZPixmap));
  if (image) plain.pixel = XGetPixel(image.get(), 0, 0);
  return plain;
}

}  // namespace tarnwick::system::linux_impl
