#include "geometry/displays.h"

#include <algorithm>
#include <type_traits>

#include "geometry/rect_json.h"
#include "geometry/saturating_round.h"
#include "system/window_list.h"

namespace tarnwick::geometry {
namespace {

using system::DisplayDescription;

Rect whole_bounds(const Rect& bounds) {
  return {static_cast<double>(truncate_to_i32(bounds.x)), static_cast<double>(truncate_to_i32(bounds.y)),
          static_cast<double>(truncate_to_u32(bounds.w)), static_cast<double>(truncate_to_u32(bounds.h))};
}

double scale_of(const DisplayDescription& display) {
  const float pixel_width = static_cast<float>(display.pixels.w);
  const float point_width = static_cast<float>(truncate_to_u32(display.bounds.w));
  // A display without width has no meaningful density; the common one keeps points and pixels equal.
  if (point_width == 0.0f) return 1.0;
  return static_cast<double>(pixel_width / point_width);
}

DisplayInfo info_of(const DisplayDescription& display) {
  DisplayInfo info;
  info.id = display.id;
  info.name = display.name && !display.name->empty() ? *display.name : "Unknown Monitor " + std::to_string(display.id);
  info.rect = whole_bounds(display.bounds);
  info.scale = scale_of(display);
  info.is_primary = display.is_primary;
  return info;
}

// The bounds of the window `window_bounds` looks for, in a listing of the windows.
std::optional<Rect> bounds_of_listed(const core::Result<std::vector<system::WindowInfo>>& listed,
                                     std::uint32_t window_id) {
  if (!listed) return std::nullopt;
  auto found = std::find_if(listed->begin(), listed->end(), [&](const auto& window) { return window.id == window_id; });
  // Our overlays are left out like every window that screenshots leave out; the main window stays in.
  if (found == listed->end() || !found->title || found->excluded_from_capture) return std::nullopt;
  const Rect rect = whole_bounds(found->bounds);
  if (rect.w == 0 || rect.h == 0) return std::nullopt;
  return rect;
}

}  // namespace

core::json::Value write_display_info(const DisplayInfo& display) {
  core::json::Value value = core::json::Value::object();
  value["id"] = display.id;
  value["name"] = display.name;
  value["rect"] = write_rect(display.rect);
  value["scale"] = display.scale;
  value["is_primary"] = display.is_primary;
  return value;
}

DisplayListing DisplayListing::read(system::DisplayProvider& displays) {
  auto listed = displays.list_displays();
  if (!listed) return DisplayListing({});
  return DisplayListing(std::move(*listed));
}

DisplayListing::DisplayListing(std::vector<DisplayDescription> displays) : m_displays(std::move(displays)) {
  if (m_displays.size() > max_displays) m_displays.resize(max_displays);
}

const DisplayDescription* DisplayListing::find(std::uint32_t id) const {
  auto found =
      std::find_if(m_displays.begin(), m_displays.end(), [&](const auto& display) { return display.id == id; });
  return found == m_displays.end() ? nullptr : &*found;
}

std::vector<DisplayInfo> DisplayListing::infos() const {
  std::vector<DisplayInfo> infos;
  infos.reserve(m_displays.size());
  for (const auto& display : m_displays) infos.push_back(info_of(display));
  return infos;
}

std::optional<DisplayInfo> DisplayListing::info(std::uint32_t id) const {
  const DisplayDescription* display = find(id);
  if (!display) return std::nullopt;
  return info_of(*display);
}

std::optional<DisplayInfo> DisplayListing::at_point(double x, double y) const {
  const auto all = infos();
  for (const auto& info : all) {
    if (info.rect.contains({x, y})) return info;
  }
  for (const auto& info : all) {
    if (info.is_primary) return info;
  }
  if (!all.empty()) return all.front();
  return std::nullopt;
}

Rect DisplayListing::int_bounds(std::uint32_t id) const {
  const DisplayDescription* display = find(id);
  return display ? whole_bounds(display->bounds) : Rect{};
}

double DisplayListing::scale(std::uint32_t id) const {
  const DisplayDescription* display = find(id);
  return display ? scale_of(*display) : 1.0;
}

std::vector<DisplayInfo> list_displays(system::DisplayProvider& displays) {
  return DisplayListing::read(displays).infos();
}

std::optional<DisplayInfo> display_at_point(system::DisplayProvider& displays, double x, double y) {
  return DisplayListing::read(displays).at_point(x, y);
}

Rect display_int_bounds(system::DisplayProvider& displays, std::uint32_t display_id) {
  return DisplayListing::read(displays).int_bounds(display_id);
}

double display_scale(system::DisplayProvider& displays, std::uint32_t display_id) {
  return DisplayListing::read(displays).scale(display_id);
}

core::Result<CaptureRegion> resolve_capture_region(system::DisplayProvider& displays, system::WindowList& windows,
                                                   const CaptureTarget& target) {
  return resolve_capture_region(DisplayListing::read(displays), windows, target);
}

core::Result<CaptureRegion> resolve_capture_region(const DisplayListing& displays, system::WindowList& windows,
                                                   const CaptureTarget& target) {
  return std::visit(
      [&](const auto& kind) -> core::Result<CaptureRegion> {
        using Kind = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<Kind, WindowTarget>) {
          const Rect rect = window_bounds(windows, kind.window_id, displays).value_or(kind.fallback);
          const auto display = displays.at_point(rect.x + rect.w / 2, rect.y + rect.h / 2);
          if (!display) return core::Error(display_not_found, core::ErrorCode::NotFound);
          return CaptureRegion{rect, display->scale, display->id};
        } else {
          const DisplayDescription* display = displays.find(kind.display_id);
          if (!display) return core::Error(display_not_found, core::ErrorCode::NotFound);
          if constexpr (std::is_same_v<Kind, DisplayTarget>)
            return CaptureRegion{whole_bounds(display->bounds), scale_of(*display), kind.display_id};
          else
            return CaptureRegion{kind.rect, scale_of(*display), kind.display_id};
        }
      },
      target);
}

std::optional<Rect> window_bounds(system::WindowList& windows, std::uint32_t window_id) {
  return bounds_of_listed(windows.list_windows(), window_id);
}

std::optional<Rect> window_bounds(system::WindowList& windows, std::uint32_t window_id,
                                  const DisplayListing& displays) {
  return bounds_of_listed(windows.list_windows(displays.displays()), window_id);
}

}  // namespace tarnwick::geometry
