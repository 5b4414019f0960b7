#include "commands/selector_context.h"

#include <optional>

#include "description/unicode_text.h"
#include "geometry/rect_json.h"

namespace tarnwick::commands {
namespace {

// Nearly invisible windows are helpers (drag images, hidden pop-ups), not something to capture.
constexpr double min_window_alpha = 0.01;

std::optional<std::string> non_blank(const std::optional<std::string>& text) {
  if (!text || description::trim_white_space(*text).empty()) return std::nullopt;
  return text;
}

system::Point centre_of(const system::Rect& rect) { return {rect.x + rect.w / 2, rect.y + rect.h / 2}; }

SavedRegion made_relative(SavedRegion region, const system::Rect& display) {
  region.rect = relative_to(region.rect, display);
  return region;
}

}  // namespace

system::Rect relative_to(const system::Rect& rect, const system::Rect& display) {
  return {rect.x - display.x, rect.y - display.y, rect.w, rect.h};
}

std::vector<SelectorWindow> selector_windows(const std::vector<system::WindowInfo>& windows,
                                             const system::Rect& display, std::int32_t own_pid) {
  std::vector<SelectorWindow> offered;
  for (const system::WindowInfo& window : windows) {
    if (window.layer != system::window_layer::normal) continue;
    if (!(window.alpha > min_window_alpha)) continue;
    if (window.own_window || window.owner_pid == own_pid) continue;
    if (window.bounds.w < selector_min_window_width || window.bounds.h < selector_min_window_height) continue;
    const std::optional<std::string> owner = non_blank(window.owner_name);
    const std::optional<std::string> title = non_blank(window.title) ? window.title : owner;
    if (!title) continue;
    if (!display.contains(centre_of(window.bounds))) continue;
    offered.push_back({window.id, *title, owner.value_or(""), relative_to(window.bounds, display)});
  }
  return offered;
}

core::json::Value selector_context_json(const geometry::DisplayInfo& display,
                                        const std::vector<SelectorWindow>& windows, const Settings& settings) {
  core::json::Value listed = core::json::Value::array();
  for (const SelectorWindow& window : windows) {
    core::json::Value entry = core::json::Value::object();
    entry["id"] = window.id;
    entry["title"] = window.title;
    entry["app_name"] = window.app_name;
    entry["rect"] = geometry::write_rect(window.rect);
    listed.push_back(std::move(entry));
  }
  std::vector<SavedRegion> saved;
  for (const SavedRegion& region : listed_regions(settings.savedRegions)) {
    if (region.displayId == display.id) saved.push_back(made_relative(region, display.rect));
  }
  core::json::Value context = core::json::Value::object();
  context["display"] = geometry::write_display_info(display);
  context["windows"] = std::move(listed);
  context["savedRegions"] = saved_regions_json(saved);
  context["lastRegion"] = settings.lastRegion && settings.lastRegion->displayId == display.id
                              ? saved_region_json(made_relative(*settings.lastRegion, display.rect))
                              : core::json::Value(nullptr);
  return context;
}

}  // namespace tarnwick::commands
