#include "tests/e2e/screen_picture.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "tests/support/eventually.h"

// X11 last: its macros (None, Status, ...) clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tarnwick::test {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
struct SpngFree {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// The shift that brings a colour mask's channel down to its lowest 8 bits.
int channel_shift(unsigned long mask) {
  int shift = 0;
  while (mask > 0xFF) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

bool alike(const std::uint8_t* a, const std::uint8_t* b, int tolerance) {
  for (int channel = 0; channel < 3; ++channel)
    if (std::abs(int{a[channel]} - int{b[channel]}) > tolerance) return false;
  return true;
}

// Whether two grabs of one area hold the same pixels over `box` (in the grabs' coordinates, clipped to
// them); false when none of the box lies in them. Grabs are opaque, so bytes compare as colours.
bool agree_over(const Picture& a, const Picture& b, ScreenBox box) {
  if (a.width != b.width || a.height != b.height) return false;
  const int left = std::max(box.x, 0), right = std::min(box.x + box.w, a.width);
  const int top = std::max(box.y, 0), bottom = std::min(box.y + box.h, a.height);
  if (left >= right || top >= bottom) return false;
  for (int y = top; y < bottom; ++y)
    if (!std::equal(a.rgba.begin() + static_cast<std::ptrdiff_t>(a.offset(left, y)),
                    a.rgba.begin() + static_cast<std::ptrdiff_t>(a.offset(right, y)),
                    b.rgba.begin() + static_cast<std::ptrdiff_t>(b.offset(left, y))))
      return false;
  return true;
}

// `grab` again and again until two grabs in a row agree over `watched` (in the grabs' coordinates).
template <class Grab>
StillScreen grab_until_still(Grab&& grab, std::chrono::milliseconds patience, std::optional<ScreenBox> watched) {
  StillScreen still;
  std::optional<Picture> last;
  still.held_still = eventually(
      [&] {
        last = std::move(still.picture);
        still.picture = grab();
        if (!last || !still.picture) return false;
        return agree_over(*last, *still.picture, watched.value_or(ScreenBox{0, 0, last->width, last->height}));
      },
      patience);
  return still;
}

}  // namespace

std::optional<Picture> grab_screen(ScreenBox area) {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display || area.w <= 0 || area.h <= 0) return std::nullopt;
  std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(display.get(), DefaultRootWindow(display.get()), area.x,
                                                          area.y, static_cast<unsigned>(area.w),
                                                          static_cast<unsigned>(area.h), AllPlanes, ZPixmap));
  if (!image) return std::nullopt;
  const int red = channel_shift(image->red_mask), green = channel_shift(image->green_mask),
            blue = channel_shift(image->blue_mask);
  Picture picture{area.w, area.h, std::vector<std::uint8_t>(static_cast<std::size_t>(area.w) * area.h * 4)};
  for (int y = 0; y < area.h; ++y) {
    for (int x = 0; x < area.w; ++x) {
      const unsigned long value = XGetPixel(image.get(), x, y);
      std::uint8_t* out = picture.pixel(x, y);
      out[0] = static_cast<std::uint8_t>((value & image->red_mask) >> red);
      out[1] = static_cast<std::uint8_t>((value & image->green_mask) >> green);
      out[2] = static_cast<std::uint8_t>((value & image->blue_mask) >> blue);
      out[3] = 0xFF;
    }
  }
  return picture;
}

std::optional<Picture> grab_screen() {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return std::nullopt;
  const int screen = DefaultScreen(display.get());
  const ScreenBox whole{0, 0, DisplayWidth(display.get(), screen), DisplayHeight(display.get(), screen)};
  display.reset();
  return grab_screen(whole);
}

StillScreen grab_screen_when_still(ScreenBox area, std::chrono::milliseconds patience,
                                   std::optional<ScreenBox> watched) {
  if (watched) watched = ScreenBox{watched->x - area.x, watched->y - area.y, watched->w, watched->h};
  return grab_until_still([&] { return grab_screen(area); }, patience, watched);
}

StillScreen grab_screen_when_still(std::chrono::milliseconds patience, std::optional<ScreenBox> watched) {
  return grab_until_still([] { return grab_screen(); }, patience, watched);
}

core::Result<Picture> decode_png_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return core::Error("no file " + file.string());
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 8 || std::string_view(bytes.data(), 8) != "\x89PNG\r\n\x1a\n")
    return core::Error(file.string() + " is no PNG file");
  std::unique_ptr<spng_ctx, SpngFree> context(spng_ctx_new(0));
  if (!context) return core::Error("libspng could not start");
  spng_ihdr header{};
  std::size_t size = 0;
  if (spng_set_png_buffer(context.get(), bytes.data(), bytes.size()) != 0 ||
      spng_get_ihdr(context.get(), &header) != 0 || spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &size) != 0)
    return core::Error(file.string() + " has no readable header");
  Picture picture{static_cast<int>(header.width), static_cast<int>(header.height), std::vector<std::uint8_t>(size)};
  if (const int failed = spng_decode_image(context.get(), picture.rgba.data(), size, SPNG_FMT_RGBA8, 0))
    return core::Error(file.string() + " does not decode: " + spng_strerror(failed));
  return picture;
}

double share_alike(const Picture& shown, const Picture& shot, ScreenBox box, int shot_origin_x, int shot_origin_y,
                   int tolerance) {
  std::size_t same = 0, compared = 0;
  for (int y = box.y; y < box.y + box.h; ++y) {
    for (int x = box.x; x < box.x + box.w; ++x) {
      const int sx = x - shot_origin_x, sy = y - shot_origin_y;
      if (x < 0 || y < 0 || x >= shown.width || y >= shown.height) continue;
      if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) continue;
      ++compared;
      if (alike(shown.pixel(x, y), shot.pixel(sx, sy), tolerance)) ++same;
    }
  }
  return compared == 0 ? 0.0 : static_cast<double>(same) / static_cast<double>(compared);
}

}  // namespace tarnwick::test
