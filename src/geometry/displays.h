#pragma once
// The program's view of the screen: the connected displays with whole-point bounds and scales, the
// display under a point, where another application's window is, and a capture target resolved to the
// region to grab now. Stateless: every call asks the system services anew, from any thread at once;
// work that asks several questions about the displays reads them once into a `DisplayListing`, so that
// every answer comes from the same layout. Failures are values; "Display not found" is the one error
// text of `resolve_capture_region`.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "geometry/capture_target.h"
#include "system/display_provider.h"
#include "system/geometry.h"

namespace tarnwick::system {
class WindowList;
}  // namespace tarnwick::system

namespace tarnwick::geometry {

inline constexpr const char* display_not_found = "Display not found";
// At most this many displays are listed (and so can be resolved), in the system's order.
inline constexpr std::size_t max_displays = 16;

struct DisplayInfo {
  std::uint32_t id = 0;
  std::string name;
  Rect rect;  // global points, whole numbers
  double scale = 1.0;
  bool is_primary = false;

  bool operator==(const DisplayInfo&) const = default;
};

core::json::Value write_display_info(const DisplayInfo& display);

// A capture target resolved at one moment. In memory only.
struct CaptureRegion {
  Rect rect;  // global points
  double scale = 1.0;
  std::uint32_t display_id = 0;

  bool operator==(const CaptureRegion&) const = default;
};

// One reading of the active displays, in the system's order, at most `max_displays`; none when they
// cannot be read. A value: it answers from what it read, for one click or one command, and is never
// kept beyond that. Any thread.
class DisplayListing {
 public:
  static DisplayListing read(system::DisplayProvider& displays);
  explicit DisplayListing(std::vector<system::DisplayDescription> displays);

  const std::vector<system::DisplayDescription>& displays() const { return m_displays; }
  const system::DisplayDescription* find(std::uint32_t id) const;
  std::vector<DisplayInfo> infos() const;
  std::optional<DisplayInfo> info(std::uint32_t id) const;
  // As `display_at_point`, `display_int_bounds` and `display_scale` below.
  std::optional<DisplayInfo> at_point(double x, double y) const;
  Rect int_bounds(std::uint32_t id) const;
  double scale(std::uint32_t id) const;

 private:
  std::vector<system::DisplayDescription> m_displays;
};

// The active displays in the system's order, at most `max_displays`; empty when they cannot be read.
std::vector<DisplayInfo> list_displays(system::DisplayProvider& displays);
// The display containing the point, else the primary display, else the first; none without displays.
std::optional<DisplayInfo> display_at_point(system::DisplayProvider& displays, double x, double y);
// The display's bounds rounded toward zero into integer ranges; a zero Rect for an unknown display.
Rect display_int_bounds(system::DisplayProvider& displays, std::uint32_t display_id);
// Pixels per point, computed in 32-bit floats; 1 when the display is unknown or has no width.
// The capture does not call it: `resolve_capture_region` takes the scale from the listing it already read.
double display_scale(system::DisplayProvider& displays, std::uint32_t display_id);

core::Result<CaptureRegion> resolve_capture_region(system::DisplayProvider& displays, system::WindowList& windows,
                                                   const CaptureTarget& target);
core::Result<CaptureRegion> resolve_capture_region(const DisplayListing& displays, system::WindowList& windows,
                                                   const CaptureTarget& target);

// The window's current bounds in whole points; none when it is not on screen, unnamed, of zero size or
// one of our overlays (excluded from capture).
std::optional<Rect> window_bounds(system::WindowList& windows, std::uint32_t window_id);
// The same, with the window's bounds in points by a reading of the displays already made.
std::optional<Rect> window_bounds(system::WindowList& windows, std::uint32_t window_id, const DisplayListing& displays);

}  // namespace tarnwick::geometry
