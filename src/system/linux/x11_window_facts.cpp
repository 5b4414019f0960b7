#include "system/linux/x11_window_facts.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>

namespace tarnwick::system::linux_impl {
namespace {

struct FreeDeleter {
  void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbPtr = std::unique_ptr<T, FreeDeleter>;

// A reply, or null when the server answered with an error (which is dropped).
template <typename Reply, typename Cookie>
XcbPtr<Reply> take_reply(Reply* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                         xcb_connection_t* connection, Cookie cookie) {
  xcb_generic_error_t* error = nullptr;
  XcbPtr<Reply> answer(reply(connection, cookie, &error));
  std::free(error);
  return answer;
}

struct Cookies {
  xcb_get_window_attributes_cookie_t attributes;
  xcb_get_geometry_cookie_t geometry;
  xcb_translate_coordinates_cookie_t origin;
  xcb_query_tree_cookie_t tree;
};

}  // namespace

std::vector<WindowFacts> query_window_facts(Display* display, const std::vector<std::uint32_t>& windows) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  const xcb_window_t root = static_cast<xcb_window_t>(DefaultRootWindow(display));
  std::vector<Cookies> cookies;
  cookies.reserve(windows.size());
  for (const std::uint32_t window : windows) {
    cookies.push_back({xcb_get_window_attributes(connection, window), xcb_get_geometry(connection, window),
                       xcb_translate_coordinates(connection, window, root, 0, 0), xcb_query_tree(connection, window)});
  }
  std::vector<WindowFacts> facts(windows.size());
  for (std::size_t index = 0; index < windows.size(); ++index) {
    WindowFacts& fact = facts[index];
    fact.id = windows[index];
    auto attributes = take_reply(xcb_get_window_attributes_reply, connection, cookies[index].attributes);
    auto geometry = take_reply(xcb_get_geometry_reply, connection, cookies[index].geometry);
    auto origin = take_reply(xcb_translate_coordinates_reply, connection, cookies[index].origin);
    auto tree = take_reply(xcb_query_tree_reply, connection, cookies[index].tree);
    if (!attributes || !geometry || !origin) continue;
    fact.known = true;
    fact.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    fact.input_output = attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
    fact.visual_id = attributes->visual;
    fact.x = geometry->x;
    fact.y = geometry->y;
    fact.width = std::uint32_t{geometry->width} + 2u * geometry->border_width;
    fact.height = std::uint32_t{geometry->height} + 2u * geometry->border_width;
    fact.root_x = origin->dst_x;
    fact.root_y = origin->dst_y;
    if (tree) fact.parent = tree->parent;
  }
  return facts;
}

std::vector<std::uint32_t> root_children(Display* display) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  const xcb_window_t root = static_cast<xcb_window_t>(DefaultRootWindow(display));
  auto tree = take_reply(xcb_query_tree_reply, connection, xcb_query_tree(connection, root));
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return std::vector<std::uint32_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

}  // namespace tarnwick::system::linux_impl
