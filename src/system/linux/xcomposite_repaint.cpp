#include "system/linux/xcomposite_repaint.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_handles.h"
#include "system/linux/x11_image_conversion.h"
#include "system/linux/x11_window_facts.h"
#include "system/linux/xshm_reader.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/shape.h>

namespace tarnwick::system::linux_impl {
namespace {

struct Box {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  std::int64_t area() const { return empty() ? 0 : (right - left) * (bottom - top); }
};

Box intersect(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

Box unite(const Box& a, const Box& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// A shape is dozens of thin rows (rounded ends); composing each alone would cost a round trip per row.
// Rows close together are composed as one box, as long as the box wastes little.
std::vector<Box> cluster(const std::vector<Box>& boxes) {
  std::vector<Box> clusters;
  for (const Box& box : boxes) {
    bool merged = false;
    for (Box& cluster : clusters) {
      const Box joined = unite(cluster, box);
      if (joined.area() <= (cluster.area() + box.area()) * 2 + 4096) {
        cluster = joined;
        merged = true;
        break;
      }
    }
    if (!merged) clusters.push_back(box);
  }
  return clusters;
}

struct TopLevel {
  ::Window id = 0;
  Box bounds;  // root pixels, border included
  Visual* visual = nullptr;
};

// The root's child that holds the window (its window-manager frame, or itself); 0 if none.
::Window top_level_of(Display* display, const WindowFacts& window, ::Window root) {
  if (window.parent == root) return window.id;
  ::Window current = window.parent;
  for (int depth = 0; current != 0 && depth < 16; ++depth) {
    ::Window found_root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, current, &found_root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root) return current;
    current = parent;
  }
  return 0;
}

// The rectangles, in root pixels, that the viewable window shows on screen.
std::vector<Box> shown_rectangles(Display* display, const WindowFacts& window) {
  if (!window.known || !window.viewable) return {};
  int count = 0, ordering = 0;
  XFreePtr<XRectangle> rectangles(XShapeGetRectangles(display, window.id, ShapeBounding, &count, &ordering));
  std::vector<Box> boxes;
  for (int index = 0; index < count; ++index) {
    const XRectangle& rect = rectangles.get()[index];
    boxes.push_back({window.root_x + rect.x, window.root_y + rect.y, std::int64_t{window.root_x} + rect.x + rect.width,
                     std::int64_t{window.root_y} + rect.y + rect.height});
  }
  return boxes;
}

// The Xlib visual of a visual id; every one is known from the connection's setup, so no request.
Visual* visual_of(Display* display, std::uint32_t id) {
  for (int number = 0; number < ScreenCount(display); ++number) {
    const Screen* screen = ScreenOfDisplay(display, number);
    for (int depth = 0; depth < screen->ndepths; ++depth)
      for (int index = 0; index < screen->depths[depth].nvisuals; ++index)
        if (screen->depths[depth].visuals[index].visualid == id) return &screen->depths[depth].visuals[index];
  }
  return nullptr;
}

// Every viewable top-level but the skipped ones, bottom to top.
std::vector<TopLevel> viewable_top_levels(Display* display, const std::unordered_set<::Window>& skipped) {
  std::vector<std::uint32_t> candidates;
  for (const std::uint32_t window : root_children(display))  // bottom to top
    if (!skipped.count(window)) candidates.push_back(window);
  std::vector<TopLevel> windows;
  for (const WindowFacts& facts : query_window_facts(display, candidates)) {
    if (!facts.known || !facts.viewable || !facts.input_output) continue;  // gone meanwhile, or not shown
    const Box bounds{facts.x, facts.y, std::int64_t{facts.x} + facts.width, std::int64_t{facts.y} + facts.height};
    Visual* visual = visual_of(display, facts.visual_id);
    if (!visual) continue;
    windows.push_back({facts.id, bounds, visual});
  }
  return windows;
}

Box box_of(const PixelRect& rect) {
  return {rect.x, rect.y, std::int64_t{rect.x} + rect.w, std::int64_t{rect.y} + rect.h};
}

PixelRect pixels_of(const Box& box) {
  return {static_cast<std::int32_t>(box.left), static_cast<std::int32_t>(box.top),
          static_cast<std::uint32_t>(box.right - box.left), static_cast<std::uint32_t>(box.bottom - box.top)};
}

class OwnedPicture {
 public:
  OwnedPicture(Display* display, ::Picture picture) : m_display(display), m_picture(picture) {}
  OwnedPicture(const OwnedPicture&) = delete;
  OwnedPicture& operator=(const OwnedPicture&) = delete;
  ~OwnedPicture() {
    if (m_picture) XRenderFreePicture(m_display, m_picture);
  }
  ::Picture get() const { return m_picture; }

 private:
  Display* m_display;
  ::Picture m_picture;
};

class OwnedPixmap {
 public:
  OwnedPixmap(Display* display, ::Pixmap pixmap) : m_display(display), m_pixmap(pixmap) {}
  OwnedPixmap(const OwnedPixmap&) = delete;
  OwnedPixmap& operator=(const OwnedPixmap&) = delete;
  ~OwnedPixmap() {
    if (m_pixmap) XFreePixmap(m_display, m_pixmap);
  }
  ::Pixmap get() const { return m_pixmap; }

 private:
  Display* m_display;
  ::Pixmap m_pixmap;
};

struct GcFreer {
  Display* display;
  void operator()(_XGC* gc) const { XFreeGC(display, gc); }
};

// The first layer of a composed area: the root's background, tiled from the root's origin.
void paint_background(Display* display, const RootBackground& background, ::Pixmap canvas, ::Picture target,
                      XRenderPictFormat* root_format, const Box& box) {
  const auto width = static_cast<unsigned>(box.right - box.left);
  const auto height = static_cast<unsigned>(box.bottom - box.top);
  if (background.wallpaper) {
    XRenderPictureAttributes tiled{};
    tiled.repeat = RepeatNormal;
    OwnedPicture wallpaper(display, XRenderCreatePicture(display, background.wallpaper, root_format, CPRepeat, &tiled));
    XRenderComposite(display, PictOpSrc, wallpaper.get(), 0, target, static_cast<int>(box.left),
                     static_cast<int>(box.top), 0, 0, 0, 0, width, height);
    return;
  }
  XGCValues values{};
  values.foreground = background.pixel;
  std::unique_ptr<_XGC, GcFreer> gc(XCreateGC(display, canvas, GCForeground, &values), GcFreer{display});
  XFillRectangle(display, canvas, gc.get(), 0, 0, width, height);
}

// Composes `box` (root pixels) from the root's background and the windows, and answers its pixels.
core::Result<RgbaImage> compose(Display* display, XShmReader& reader, ::Window root, const Box& box,
                                const RootBackground& background, const std::vector<TopLevel>& windows) {
  const int screen = DefaultScreen(display);
  Visual* root_visual = DefaultVisual(display, screen);
  XRenderPictFormat* root_format = XRenderFindVisualFormat(display, root_visual);
  if (!root_format) return core::Error("the root visual has no picture format");
  const auto width = static_cast<unsigned>(box.right - box.left);
  const auto height = static_cast<unsigned>(box.bottom - box.top);
  OwnedPixmap canvas(display,
                     XCreatePixmap(display, root, width, height, static_cast<unsigned>(DefaultDepth(display, screen))));
  OwnedPicture target(display, XRenderCreatePicture(display, canvas.get(), root_format, 0, nullptr));

  paint_background(display, background, canvas.get(), target.get(), root_format, box);

  // The image request below is a round trip: errors of the requests before it have arrived by its
  // answer, so the trap needs no synchronisation of its own.
  XErrorTrap trap(display, XErrorTrap::SyncOnExit::No);
  for (const TopLevel& window : windows) {
    const Box overlap = intersect(window.bounds, box);
    if (overlap.empty()) continue;
    XRenderPictFormat* format = XRenderFindVisualFormat(display, window.visual);
    if (!format) continue;
    OwnedPixmap contents(display, XCompositeNameWindowPixmap(display, window.id));
    OwnedPicture source(display, XRenderCreatePicture(display, contents.get(), format, 0, nullptr));
    const int operation = format->type == PictTypeDirect && format->direct.alphaMask ? PictOpOver : PictOpSrc;
    XRenderComposite(display, operation, source.get(), 0, target.get(),
                     static_cast<int>(overlap.left - window.bounds.left),
                     static_cast<int>(overlap.top - window.bounds.top), 0, 0, static_cast<int>(overlap.left - box.left),
                     static_cast<int>(overlap.top - box.top), static_cast<unsigned>(overlap.right - overlap.left),
                     static_cast<unsigned>(overlap.bottom - overlap.top));
  }
  // A window that is not redirected (it appeared in a race) or went away is left as the layers beneath
  // show it: its errors are ignored.
  auto pixels = reader.read(static_cast<std::uint32_t>(canvas.get()), {0, 0, width, height});
  if (!pixels) return core::Error("reading the composed area: " + pixels.error().message);
  // An image of a pixmap carries no channel masks (a pixmap has no visual); the canvas has the root's.
  XImage* image = pixels->image();
  image->red_mask = root_visual->red_mask;
  image->green_mask = root_visual->green_mask;
  image->blue_mask = root_visual->blue_mask;
  return to_rgba(image);
}

// What a composition paints over our windows: every other viewable top-level, bottom to top, on what
// the root shows beneath everything, read where neither our windows nor the others cover it.
struct Layers {
  std::vector<TopLevel> windows;
  RootBackground background;
};

Layers layers_beneath(Display* display, const OverlaidPlaces& overlaid, const std::optional<RootBackground>& desktop) {
  const std::unordered_set<::Window> skipped(overlaid.ours.begin(), overlaid.ours.end());
  Layers layers{viewable_top_levels(display, skipped), {}};
  std::vector<PixelRect> occupied = overlaid.places;
  for (const TopLevel& window : layers.windows) occupied.push_back(pixels_of(window.bounds));
  layers.background = find_root_background(display, occupied, desktop);
  return layers;
}

void paste(const RgbaImage& from, const Box& from_box, const Box& part, RgbaImage& into, const Box& into_box) {
  const std::size_t row_bytes = static_cast<std::size_t>(part.right - part.left) * 4;
  for (std::int64_t y = part.top; y < part.bottom; ++y) {
    const std::uint8_t* source =
        from.pixels.data() +
        (static_cast<std::size_t>(y - from_box.top) * from.width + (part.left - from_box.left)) * 4;
    std::uint8_t* target = into.pixels.data() +
                           (static_cast<std::size_t>(y - into_box.top) * into.width + (part.left - into_box.left)) * 4;
    std::memcpy(target, source, row_bytes);
  }
}

}  // namespace

bool can_compose_windows(Display* display) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XCompositeQueryExtension(display, &event_base, &error_base)) return false;
  if (!XCompositeQueryVersion(display, &major, &minor) || (major == 0 && minor < 2)) return false;
  return XRenderQueryExtension(display, &event_base, &error_base) == True;
}

RootBackground read_desktop_background(Display* display) {
  XErrorTrap trap(display, XErrorTrap::SyncOnExit::No);
  std::vector<PixelRect> occupied;
  for (const TopLevel& window : viewable_top_levels(display, {})) occupied.push_back(pixels_of(window.bounds));
  return find_root_background(display, occupied);
}

bool compositing_manager_runs(Display* display) {
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

OverlaidPlaces read_overlaid_places(Display* display, const LeftOut& left_out) {
  const ::Window root = DefaultRootWindow(display);
  std::vector<std::uint32_t> ids;
  for (const std::uint64_t id : left_out.windows)
    if (id != 0 && id <= UINT32_MAX) ids.push_back(static_cast<std::uint32_t>(id));
  // Windows that vanish meanwhile answer errors; what is left still counts. Every Xlib request below
  // waits for its answer, so no error can arrive after the trap.
  XErrorTrap trap(display, XErrorTrap::SyncOnExit::No);
  OverlaidPlaces overlaid;
  for (const WindowFacts& window : query_window_facts(display, ids)) {
    const std::vector<Box> shown = shown_rectangles(display, window);
    if (shown.empty()) continue;
    if (const ::Window top = top_level_of(display, window, root))
      overlaid.ours.push_back(static_cast<std::uint32_t>(top));
    overlaid.ours.push_back(static_cast<std::uint32_t>(window.id));
    for (const Box& box : shown) overlaid.places.push_back(pixels_of(box));
  }
  // Without a compositing manager the server draws a place one of ours left again itself, from the
  // contents it keeps, as the window goes: only a compositing manager can still show the window there.
  // The root there may still hold it: it is no place to read the background from.
  if (!left_out.vacated.empty() && compositing_manager_runs(display))
    overlaid.places.insert(overlaid.places.end(), left_out.vacated.begin(), left_out.vacated.end());
  return overlaid;
}

core::Result<void> prepare_composing(Display* display, XShmReader& reader, PixelRect area) {
  if (area.w == 0 || area.h == 0) return core::Error("nothing to compose");
  XErrorTrap trap(display, XErrorTrap::SyncOnExit::No);
  auto composed = compose(display, reader, DefaultRootWindow(display), box_of(area), RootBackground{}, {});
  if (!composed) return composed.error();
  return core::ok();
}

bool paints_over_all(const OverlaidPlaces& overlaid, PixelRect grabbed) {
  const Box area = box_of(grabbed);
  return !area.empty() && std::any_of(overlaid.places.begin(), overlaid.places.end(), [&](const PixelRect& place) {
    return intersect(box_of(place), area).area() == area.area();
  });
}

core::Result<RgbaImage> compose_all_beneath(Display* display, XShmReader& reader, PixelRect grabbed,
                                            const OverlaidPlaces& overlaid,
                                            const std::optional<RootBackground>& desktop) {
  XErrorTrap trap(display, XErrorTrap::SyncOnExit::No);
  const Layers layers = layers_beneath(display, overlaid, desktop);
  return compose(display, reader, DefaultRootWindow(display), box_of(grabbed), layers.background, layers.windows);
}

core::Result<void> repaint_beneath(Display* display, XShmReader& reader, PixelRect grabbed,
                                   const OverlaidPlaces& overlaid, const std::optional<RootBackground>& desktop,
                                   RgbaImage& image) {
  const ::Window root = DefaultRootWindow(display);
  const Box area = box_of(grabbed);
  XErrorTrap trap(display, XErrorTrap::SyncOnExit::No);
  std::vector<Box> covered;
  for (const PixelRect& place : overlaid.places) {
    const Box inside = intersect(box_of(place), area);
    if (!inside.empty()) covered.push_back(inside);
  }
  if (covered.empty()) return core::ok();

  const Layers layers = layers_beneath(display, overlaid, desktop);
  for (const Box& box : cluster(covered)) {
    auto composed = compose(display, reader, root, box, layers.background, layers.windows);
    if (!composed) return composed.error();
    for (const Box& part : covered) {
      const Box inside = intersect(part, box);
      if (!inside.empty()) paste(*composed, box, inside, image, area);
    }
  }
  return core::ok();
}

}  // namespace tarnwick::system::linux_impl
