#pragma once
// The zlib stream a PNG's IDAT chunks carry for an 8-bit RGBA image: the rows filtered adaptively and
// deflated at libdeflate's fastest level. A large image is cut into bands of rows that are filtered and
// deflated at once, on the runtime's blocking pool and the calling thread, and joined into one stream at
// byte-aligned block boundaries; a band never refers back into the one before, which costs a fraction of
// a percent in size. The bands depend on the image's size only, never on who encodes them. Any thread.
// Null only when memory runs out.

#include <cstdint>
#include <optional>
#include <vector>

namespace tarnwick::core {
class Runtime;
}

namespace tarnwick::screenshot {

// `rgba` holds exactly width * height * 4 bytes, rows packed top to bottom; width and height are not 0.
std::optional<std::vector<std::uint8_t>> compress_png_image_data(const std::uint8_t* rgba, std::uint32_t width,
                                                                 std::uint32_t height, core::Runtime& runtime);

}  // namespace tarnwick::screenshot
