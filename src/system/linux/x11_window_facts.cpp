#include "system/linux/x11_window_facts.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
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
  std::vector<xcb_get_property_cookie_t> properties;
};

WindowProperty property_of(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
  WindowProperty property;
  auto reply = take_reply(xcb_get_property_reply, connection, cookie);
  if (!reply) return property;
  property.type = reply->type;
  property.format = reply->format;
  const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
  property.bytes.assign(value, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
  return property;
}

}  // namespace

std::vector<unsigned long> WindowProperty::items(std::uint32_t wanted) const {
  if (type != wanted || format != 32) return {};
  std::vector<unsigned long> items(bytes.size() / 4);
  for (std::size_t index = 0; index < items.size(); ++index) {
    std::uint32_t item = 0;
    std::memcpy(&item, bytes.data() + index * 4, 4);
    items[index] = item;
  }
  return items;
}

std::vector<WindowFacts> query_window_facts(Display* display, const std::vector<std::uint32_t>& windows,
                                            const std::vector<PropertyQuery>& properties, WithChildren children) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  const xcb_window_t root = static_cast<xcb_window_t>(DefaultRootWindow(display));
  std::vector<Cookies> cookies;
  cookies.reserve(windows.size());
  for (const std::uint32_t window : windows) {
    Cookies sent{xcb_get_window_attributes(connection, window),
                 xcb_get_geometry(connection, window),
                 xcb_translate_coordinates(connection, window, root, 0, 0),
                 xcb_query_tree(connection, window),
                 {}};
    for (const PropertyQuery& query : properties)
      sent.properties.push_back(
          xcb_get_property(connection, 0, window, query.property, query.type, 0, query.max_length));
    cookies.push_back(std::move(sent));
  }
  std::vector<WindowFacts> facts(windows.size());
  for (std::size_t index = 0; index < windows.size(); ++index) {
    WindowFacts& fact = facts[index];
    fact.id = windows[index];
    auto attributes = take_reply(xcb_get_window_attributes_reply, connection, cookies[index].attributes);
    auto geometry = take_reply(xcb_get_geometry_reply, connection, cookies[index].geometry);
    auto origin = take_reply(xcb_translate_coordinates_reply, connection, cookies[index].origin);
    auto tree = take_reply(xcb_query_tree_reply, connection, cookies[index].tree);
    // Every reply is taken, also of a window that has gone: XCB keeps unread ones.
    for (const xcb_get_property_cookie_t cookie : cookies[index].properties)
      fact.properties.push_back(property_of(connection, cookie));
    if (!attributes || !geometry || !origin) continue;
    fact.known = true;
    fact.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    fact.input_output = attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
    fact.override_redirect = attributes->override_redirect != 0;
    fact.visual_id = attributes->visual;
    fact.x = geometry->x;
    fact.y = geometry->y;
    fact.border_width = geometry->border_width;
    fact.width = std::uint32_t{geometry->width} + 2u * geometry->border_width;
    fact.height = std::uint32_t{geometry->height} + 2u * geometry->border_width;
    fact.root_x = origin->dst_x;
    fact.root_y = origin->dst_y;
    if (tree) {
      fact.parent = tree->parent;
      if (children == WithChildren::Yes) {
        const xcb_window_t* listed = xcb_query_tree_children(tree.get());
        fact.children.assign(listed, listed + xcb_query_tree_children_length(tree.get()));
      }
    }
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
