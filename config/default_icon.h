#pragma once
// The default window icon: 32 x 32 RGBA, rows from the top, a violet badge with a white pointer and
// short click rays. Constant data computed at compile time; lent to the framework without a copy.

#include <array>
#include <cstdint>

#include "framework/app_context.h"

namespace tarnwick::config {

inline constexpr std::uint32_t default_icon_size = 32;

const std::array<std::uint8_t, default_icon_size * default_icon_size * 4>& default_icon_rgba();
framework::IconView default_window_icon();

}  // namespace tarnwick::config
