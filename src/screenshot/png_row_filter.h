#pragma once
// PNG's per-row prediction for 8-bit RGBA images, chosen adaptively: every row is tried with the five
// standard filters and the one whose output bytes, read as signed values, have the smallest sum of
// magnitudes is kept (small residuals deflate best). Pure; any thread.

#include <cstddef>
#include <cstdint>

namespace tarnwick::screenshot {

enum class PngFilter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// Writes the filtered rows `first_row` to `first_row + rows - 1` of the image `rgba` (rows of width * 4
// bytes, packed) to `out`, each one filter-type byte followed by `width * 4` bytes: `out` holds
// rows * (1 + width * 4) bytes. A band's first row is predicted from the image's row above it, so
// bands filtered apart join into the same data as the whole image filtered at once.
void filter_rgba_rows(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t first_row, std::uint32_t rows,
                      std::uint8_t* out);

// One row with one filter; `previous` is null for the first row (PNG treats it as zeros).
void filter_row(PngFilter filter, const std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
                std::uint8_t* out);

}  // namespace tarnwick::screenshot
