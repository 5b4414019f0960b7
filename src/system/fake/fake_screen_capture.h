#pragma once
// A scripted screen: a root of a given size whose pixel at (x, y) is a pure function of x and y, so a
// test can tell which area was grabbed, with scripted windows painted over it in one flat colour each.
// Records every request; clamps as the real capture does; leaves windows out while contents are kept.
// Thread-safe.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "system/screen_capture.h"

namespace tarnwick::system::fake {

class FakeScreenCapture final : public ScreenCapture {
 public:
  explicit FakeScreenCapture(std::uint32_t root_width = 1920, std::uint32_t root_height = 1080)
      : m_state(std::make_shared<State>()), m_root_width(root_width), m_root_height(root_height) {}

  // The colour the fake screen shows at a root pixel: red = x, green = y (low bytes), blue = 7.
  static std::uint32_t pixel_at(std::int64_t x, std::int64_t y) {
    return 0xff000000u | (0x07u << 16) | ((static_cast<std::uint32_t>(y) & 0xffu) << 8) |
           (static_cast<std::uint32_t>(x) & 0xffu);
  }

  // A window on top of the screen (later ones above earlier ones), painted in `rgba` (0xAABBGGRR).
  void show_window(std::uint64_t id, PixelRect area, std::uint32_t rgba) {
    std::lock_guard guard(m_state->mutex);
    m_state->windows.push_back({id, area, rgba});
  }
  void set_failure(std::optional<core::Error> failure) {
    std::lock_guard guard(m_state->mutex);
    m_state->failure = std::move(failure);
  }
  // Runs after each grab's pixels are taken, on the grabbing thread.
  void set_after_grab(std::function<void()> after_grab) {
    std::lock_guard guard(m_state->mutex);
    m_state->after_grab = std::move(after_grab);
  }
  // Grabs still succeed, but finishing them fails (as a failed repaint over a window does).
  void set_finish_failure(std::optional<core::Error> failure) {
    std::lock_guard guard(m_state->mutex);
    m_state->finish_failure = std::move(failure);
  }
  // Every area asked for, before clamping.
  std::vector<PixelRect> requests() const {
    std::lock_guard guard(m_state->mutex);
    return m_state->requests;
  }
  // The windows left out by the latest capture that was asked to leave any out.
  std::vector<std::uint64_t> last_left_out() const {
    std::lock_guard guard(m_state->mutex);
    return m_state->last_left_out.windows;
  }
  // The places that capture was told our windows had just left (the fake screen never shows them).
  std::vector<PixelRect> last_vacated() const {
    std::lock_guard guard(m_state->mutex);
    return m_state->last_left_out.vacated;
  }
  // Every repaint prepared, with the thread that asked.
  struct RepaintPreparation {
    PixelRect area;
    std::thread::id thread;
  };
  std::vector<RepaintPreparation> repaint_preparations() const {
    std::lock_guard guard(m_state->mutex);
    return m_state->repaint_preparations;
  }
  int keepers() const {
    std::lock_guard guard(m_state->mutex);
    return m_state->keepers;
  }

  core::Result<RgbaImage> capture(PixelRect area) override { return grab(area, {}); }

  core::Result<RgbaImage> capture_leaving_out(PixelRect area, const LeftOut& left_out) override {
    bool keeping = false;
    {
      std::lock_guard guard(m_state->mutex);
      m_state->last_left_out = left_out;
      keeping = m_state->keepers > 0;
    }
    return grab(area, keeping ? left_out.windows : std::vector<std::uint64_t>{});
  }

  // The fake's pixels are ready at the grab.
  core::Result<std::unique_ptr<GrabbedScreen>> grab_leaving_out(PixelRect area, const LeftOut& left_out) override {
    auto image = capture_leaving_out(area, left_out);
    std::function<void()> after_grab;
    {
      std::lock_guard guard(m_state->mutex);
      after_grab = m_state->after_grab;
    }
    if (after_grab) after_grab();  // the desktop changes while the click is still on its way
    if (!image) return image.error();
    std::lock_guard guard(m_state->mutex);
    if (m_state->finish_failure)
      return std::unique_ptr<GrabbedScreen>(std::make_unique<FinishedScreen>(*m_state->finish_failure));
    return std::unique_ptr<GrabbedScreen>(std::make_unique<FinishedScreen>(std::move(*image)));
  }

  core::Result<void> prepare_repaint(PixelRect area) override {
    std::lock_guard guard(m_state->mutex);
    m_state->repaint_preparations.push_back({area, std::this_thread::get_id()});
    return core::ok();
  }

  // The fake screen has nothing to redraw: every watch is satisfied at once.
  core::Result<std::unique_ptr<UncoverWatch>> watch_uncovering(std::uint64_t) override {
    return std::unique_ptr<UncoverWatch>(std::make_unique<RedrawnWatch>());
  }

  core::Result<std::unique_ptr<KeptWindowContents>> keep_window_contents() override {
    std::lock_guard guard(m_state->mutex);
    ++m_state->keepers;
    return std::unique_ptr<KeptWindowContents>(std::make_unique<Keeper>(m_state));
  }

 private:
  struct ScriptedWindow {
    std::uint64_t id = 0;
    PixelRect area;
    std::uint32_t rgba = 0;
  };
  struct State {
    std::mutex mutex;
    std::vector<PixelRect> requests;                       // Guarded by mutex.
    std::optional<core::Error> failure;                    // Guarded by mutex.
    std::optional<core::Error> finish_failure;             // Guarded by mutex.
    std::vector<ScriptedWindow> windows;                   // Guarded by mutex.
    LeftOut last_left_out;                                 // Guarded by mutex.
    int keepers = 0;                                       // Guarded by mutex.
    std::vector<RepaintPreparation> repaint_preparations;  // Guarded by mutex.
    std::function<void()> after_grab;                      // Guarded by mutex.
  };
  class FinishedScreen final : public GrabbedScreen {
   public:
    explicit FinishedScreen(core::Result<RgbaImage> image) : m_image(std::move(image)) {}
    core::Result<RgbaImage> finish() override { return std::move(m_image); }

   private:
    core::Result<RgbaImage> m_image;
  };
  class RedrawnWatch final : public UncoverWatch {
   public:
    bool wait_until_redrawn(std::chrono::milliseconds) override { return true; }
  };
  class Keeper final : public KeptWindowContents {
   public:
    explicit Keeper(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    ~Keeper() override {
      std::lock_guard guard(m_state->mutex);
      --m_state->keepers;
    }

   private:
    std::shared_ptr<State> m_state;
  };

  // Red, green, blue and alpha bytes of 0xAABBGGRR.
  static void put_pixel(std::uint8_t* out, std::uint32_t rgba) {
    out[0] = static_cast<std::uint8_t>(rgba);
    out[1] = static_cast<std::uint8_t>(rgba >> 8);
    out[2] = static_cast<std::uint8_t>(rgba >> 16);
    out[3] = static_cast<std::uint8_t>(rgba >> 24);
  }

  core::Result<RgbaImage> grab(PixelRect area, const std::vector<std::uint64_t>& left_out) {
    std::vector<ScriptedWindow> windows;
    {
      std::lock_guard guard(m_state->mutex);
      m_state->requests.push_back(area);
      if (m_state->failure) return *m_state->failure;
      for (const auto& window : m_state->windows)
        if (std::find(left_out.begin(), left_out.end(), window.id) == left_out.end()) windows.push_back(window);
    }
    const std::int64_t left = std::max<std::int64_t>(area.x, 0);
    const std::int64_t top = std::max<std::int64_t>(area.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{area.x} + area.w, m_root_width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{area.y} + area.h, m_root_height);
    if (right <= left || bottom <= top) return core::Error("the capture area lies outside the screen");
    RgbaImage image;
    image.width = static_cast<std::uint32_t>(right - left);
    image.height = static_cast<std::uint32_t>(bottom - top);
    // Written in place, pixel by pixel and then window by window (later ones over earlier ones): the
    // tests' builds are unoptimised and sanitized, where a call per byte made every grab take a second.
    image.pixels.resize(std::size_t{image.width} * image.height * 4);
    std::uint8_t* const pixels = image.pixels.data();
    const auto at = [&](std::int64_t x, std::int64_t y) {
      return pixels + ((static_cast<std::size_t>(y - top) * image.width) + static_cast<std::size_t>(x - left)) * 4;
    };
    for (std::int64_t y = top; y < bottom; ++y) {
      std::uint8_t* out = at(left, y);
      for (std::int64_t x = left; x < right; ++x, out += 4) put_pixel(out, pixel_at(x, y));
    }
    for (const auto& window : windows) {
      const std::int64_t from_x = std::max<std::int64_t>(window.area.x, left);
      const std::int64_t to_x = std::min<std::int64_t>(std::int64_t{window.area.x} + window.area.w, right);
      const std::int64_t from_y = std::max<std::int64_t>(window.area.y, top);
      const std::int64_t to_y = std::min<std::int64_t>(std::int64_t{window.area.y} + window.area.h, bottom);
      for (std::int64_t y = from_y; y < to_y; ++y) {
        std::uint8_t* out = at(from_x, y);
        for (std::int64_t x = from_x; x < to_x; ++x, out += 4) put_pixel(out, window.rgba);
      }
    }
    return image;
  }

  const std::shared_ptr<State> m_state;
  const std::uint32_t m_root_width;
  const std::uint32_t m_root_height;
};

}  // namespace tarnwick::system::fake
