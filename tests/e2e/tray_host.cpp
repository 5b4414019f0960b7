#include "tests/e2e/tray_host.h"

#include <gio/gio.h>

#include <optional>
#include <vector>

#include "core/c_handle.h"
#include "system/linux/glib_handles.h"
#include "tests/e2e/session_bus_call.h"

namespace tarnwick::test {
namespace {

using system::linux_impl::GVariantPtr;
using NodeInfoPtr = core::CHandle<GDBusNodeInfo, g_dbus_node_info_unref>;

constexpr const char* menu_interface = "com.canonical.dbusmenu";

// The unique bus names that the process `program` holds.
std::vector<std::string> names_of(GDBusConnection* bus, pid_t program) {
  std::vector<std::string> found;
  auto names =
      call_session_bus(bus, {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames"},
                       nullptr, G_VARIANT_TYPE("(as)"));
  if (!names) return found;
  GVariantIter* iter = nullptr;
  g_variant_get(names->get(), "(as)", &iter);
  const gchar* name = nullptr;
  while (g_variant_iter_loop(iter, "&s", &name)) {
    if (name[0] != ':') continue;
    auto pid = call_session_bus(
        bus, {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionUnixProcessID"},
        g_variant_new("(s)", name), G_VARIANT_TYPE("(u)"));
    guint32 owner = 0;
    if (pid) g_variant_get(pid->get(), "(u)", &owner);
    if (pid && static_cast<pid_t>(owner) == program) found.emplace_back(name);
  }
  g_variant_iter_free(iter);
  return found;
}

// The first object under `path` on `name` that exports the menu interface, walking the object tree
// through its introspection data.
std::optional<std::string> find_menu(GDBusConnection* bus, const std::string& name, const std::string& path) {
  auto xml = call_session_bus(bus, {name.c_str(), path.c_str(), "org.freedesktop.DBus.Introspectable", "Introspect"},
                              nullptr, G_VARIANT_TYPE("(s)"));
  if (!xml) return std::nullopt;
  const gchar* text = nullptr;
  g_variant_get(xml->get(), "(&s)", &text);
  NodeInfoPtr node(g_dbus_node_info_new_for_xml(text, nullptr));
  if (!node) return std::nullopt;
  if (g_dbus_node_info_lookup_interface(node.get(), menu_interface)) return path;
  for (GDBusNodeInfo** child = node->nodes; child != nullptr && *child != nullptr; ++child) {
    const std::string child_path = (path == "/" ? "" : path) + "/" + (*child)->path;
    if (auto found = find_menu(bus, name, child_path)) return found;
  }
  return std::nullopt;
}

// The id of the item labelled `label` in a layout node `(ia{sv}av)` and below it.
std::optional<gint32> find_item(GVariant* node, const std::string& label) {
  gint32 id = 0;
  GVariant* properties = nullptr;
  GVariant* children = nullptr;
  g_variant_get(node, "(i@a{sv}@av)", &id, &properties, &children);
  GVariantPtr owned_properties(properties);
  GVariantPtr owned_children(children);
  const gchar* item_label = nullptr;
  if (g_variant_lookup(properties, "label", "&s", &item_label) && label == item_label) return id;
  for (gsize index = 0; index < g_variant_n_children(children); ++index) {
    GVariantPtr boxed(g_variant_get_child_value(children, index));
    GVariantPtr child(g_variant_get_variant(boxed.get()));
    if (auto found = find_item(child.get(), label)) return found;
  }
  return std::nullopt;
}

}  // namespace

core::Result<void> click_tray_item(pid_t program, const std::string& label) {
  auto bus = session_bus();
  if (!bus) return bus.error();
  for (const std::string& name : names_of(bus->get(), program)) {
    auto menu = find_menu(bus->get(), name, "/");
    if (!menu) continue;
    auto layout = call_session_bus(bus->get(), {name.c_str(), menu->c_str(), menu_interface, "GetLayout"},
                                   g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)),
                                   G_VARIANT_TYPE("(u(ia{sv}av))"));
    if (!layout) return layout.error();
    GVariantPtr root(g_variant_get_child_value(layout->get(), 1));
    auto item = find_item(root.get(), label);
    if (!item) return core::Error("the tray menu has no item \"" + label + "\"");
    auto clicked = call_session_bus(bus->get(), {name.c_str(), menu->c_str(), menu_interface, "Event"},
                                    g_variant_new("(isvu)", *item, "clicked", g_variant_new_int32(0), 0u), nullptr);
    if (!clicked) return clicked.error();
    return core::ok();
  }
  return core::Error("no tray menu of process " + std::to_string(program) + " on the session bus");
}

}  // namespace tarnwick::test
