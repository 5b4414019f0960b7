#pragma once
// A scripted screen: a root of a given size whose pixel at (x, y) is a pure function of x and y, so a
// test can tell which area was grabbed. Records every request; clamps as the real capture does.
// Thread-safe.

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "system/screen_capture.h"

namespace tarnwick::system::fake {

class FakeScreenCapture final : public ScreenCapture {
 public:
  explicit FakeScreenCapture(std::uint32_t root_width = 1920, std::uint32_t root_height = 1080)
      : m_root_width(root_width), m_root_height(root_height) {}

  // The colour the fake screen shows at a root pixel: red = x, green = y (low bytes), blue = 7.
  static std::uint32_t pixel_at(std::int64_t x, std::int64_t y) {
    return 0xff000000u | (0x07u << 16) | ((static_cast<std::uint32_t>(y) & 0xffu) << 8) |
           (static_cast<std::uint32_t>(x) & 0xffu);
  }

  void set_failure(std::optional<core::Error> failure) {
    std::lock_guard guard(m_mutex);
    m_failure = std::move(failure);
  }
  // Every area asked for, before clamping.
  std::vector<PixelRect> requests() const {
    std::lock_guard guard(m_mutex);
    return m_requests;
  }

  core::Result<RgbaImage> capture(PixelRect area) override {
    {
      std::lock_guard guard(m_mutex);
      m_requests.push_back(area);
      if (m_failure) return *m_failure;
    }
    const std::int64_t left = std::max<std::int64_t>(area.x, 0);
    const std::int64_t top = std::max<std::int64_t>(area.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{area.x} + area.w, m_root_width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{area.y} + area.h, m_root_height);
    if (right <= left || bottom <= top) return core::Error("the capture area lies outside the screen");
    RgbaImage image;
    image.width = static_cast<std::uint32_t>(right - left);
    image.height = static_cast<std::uint32_t>(bottom - top);
    image.pixels.reserve(std::size_t{image.width} * image.height * 4);
    for (std::int64_t y = top; y < bottom; ++y) {
      for (std::int64_t x = left; x < right; ++x) {
        const std::uint32_t rgba = pixel_at(x, y);
        for (int channel = 0; channel < 4; ++channel)
          image.pixels.push_back(static_cast<std::uint8_t>(rgba >> (8 * channel)));
      }
    }
    return image;
  }

 private:
  const std::uint32_t m_root_width;
  const std::uint32_t m_root_height;
  mutable std::mutex m_mutex;
  std::vector<PixelRect> m_requests;    // Guarded by m_mutex.
  std::optional<core::Error> m_failure;  // Guarded by m_mutex.
};

}  // namespace tarnwick::system::fake
