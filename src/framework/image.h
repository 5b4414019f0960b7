#pragma once
// An RGBA picture the framework keeps (a tray icon, say): rows from the top, 4 bytes a pixel in the
// order red, green, blue, alpha. Plain value, any thread.

#include <cstdint>
#include <vector>

namespace tarnwick::framework {

struct Image {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool is_valid() const { return width > 0 && height > 0 && rgba.size() == std::size_t{width} * height * 4; }
  bool operator==(const Image&) const = default;
};

}  // namespace tarnwick::framework
