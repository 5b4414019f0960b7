#pragma once
// Float-to-integer conversions as the display and window geometry needs them: toward zero, saturating
// at the integer range's ends, NaN as 0. Pure functions, any thread.

#include <cmath>
#include <cstdint>
#include <limits>

namespace tarnwick::geometry {

// Toward zero into the signed 32-bit range.
inline std::int32_t truncate_to_i32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

// Toward zero into the unsigned 32-bit range; negative values become 0.
inline std::uint32_t truncate_to_u32(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

// To the nearest whole number (halves away from zero) into the unsigned 32-bit range.
inline std::uint32_t round_to_u32(double value) { return truncate_to_u32(std::round(value)); }

}  // namespace tarnwick::geometry
