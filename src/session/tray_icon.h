#pragma once
// The tray's two pictures: the program's own icon (a PNG built into the program, drawn by the desktop
// in the panel's colour) shown while idle, and the recording picture, computed, shown while a capture
// exists: a white disc with a red square. 32 x 32 RGBA. Pure; any thread.

#include <cstdint>
#include <span>

#include "core/result.h"
#include "framework/image.h"

namespace tarnwick::session {

inline constexpr std::uint32_t tray_icon_side = 32;

// The embedded PNG file.
std::span<const std::uint8_t> tray_icon_png();
// The embedded PNG decoded.
core::Result<framework::Image> tray_icon_image();
framework::Image recording_tray_icon();

}  // namespace tarnwick::session
