#include "screenshot/png_row_filter.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnwick::screenshot {
namespace {

constexpr std::size_t bytes_per_pixel = 4;

// The filters are written as plain loops over independent bytes (the predictors read raw pixels, never
// filtered ones), so that the compiler vectorises them.

void filter_sub(const std::uint8_t* row, std::size_t length, std::uint8_t* out) {
  for (std::size_t i = 0; i < bytes_per_pixel && i < length; ++i) out[i] = row[i];
  for (std::size_t i = bytes_per_pixel; i < length; ++i)
    out[i] = static_cast<std::uint8_t>(row[i] - row[i - bytes_per_pixel]);
}

void filter_up(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, std::uint8_t* out) {
  for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
}

void filter_average(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, std::uint8_t* out) {
  for (std::size_t i = 0; i < bytes_per_pixel && i < length; ++i)
    out[i] = static_cast<std::uint8_t>(row[i] - (above[i] >> 1));
  for (std::size_t i = bytes_per_pixel; i < length; ++i)
    out[i] = static_cast<std::uint8_t>(row[i] - ((row[i - bytes_per_pixel] + above[i]) >> 1));
}

inline std::uint8_t paeth_predictor(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  const int best_ab = pb < pa ? b : a;
  const int best_abs = pb < pa ? pb : pa;
  return static_cast<std::uint8_t>(pc < best_abs ? c : best_ab);
}

void filter_paeth(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, std::uint8_t* out) {
  // Left and upper-left are zero for the first pixel, so the predictor is the byte above.
  for (std::size_t i = 0; i < bytes_per_pixel && i < length; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
  for (std::size_t i = bytes_per_pixel; i < length; ++i)
    out[i] = static_cast<std::uint8_t>(row[i] -
                                       paeth_predictor(row[i - bytes_per_pixel], above[i], above[i - bytes_per_pixel]));
}

inline std::uint32_t magnitude(int residual) {
  const int value = static_cast<std::int8_t>(static_cast<std::uint8_t>(residual));
  return static_cast<std::uint32_t>(value < 0 ? -value : value);
}

#if defined(__SSE2__)
// The filter choice runs over every byte five times, so it is written for SSE2 (every x86-64 has it):
// 16 bytes per step, magnitudes summed with PSADBW.

__m128i byte_magnitudes(__m128i residuals) {
  return _mm_min_epu8(residuals, _mm_sub_epi8(_mm_setzero_si128(), residuals));
}
__m128i add_magnitudes(__m128i sums, __m128i residuals) {
  return _mm_add_epi64(sums, _mm_sad_epu8(byte_magnitudes(residuals), _mm_setzero_si128()));
}
__m128i select(__m128i mask, __m128i when_set, __m128i otherwise) {
  return _mm_or_si128(_mm_and_si128(mask, when_set), _mm_andnot_si128(mask, otherwise));
}
__m128i abs_epi16(__m128i value) { return _mm_max_epi16(value, _mm_sub_epi16(_mm_setzero_si128(), value)); }
// Paeth's predictor on eight 16-bit lanes holding bytes.
__m128i paeth_epi16(__m128i a, __m128i b, __m128i c) {
  const __m128i to_a = _mm_sub_epi16(b, c);
  const __m128i to_b = _mm_sub_epi16(a, c);
  const __m128i pc = abs_epi16(_mm_add_epi16(to_a, to_b));
  const __m128i pa = abs_epi16(to_a), pb = abs_epi16(to_b);
  const __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  return select(not_a, select(_mm_cmpgt_epi16(pb, pc), c, b), a);
}
__m128i paeth_epi8(__m128i a, __m128i b, __m128i c) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = paeth_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
  const __m128i high = paeth_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
  return _mm_packus_epi16(low, high);
}
std::uint64_t lane_total(__m128i sums) {
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}
#endif

// The filter whose residuals have the smallest sum of magnitudes; ties go to the simpler filter. The
// first pixel's bytes are left out of every sum: they differ little between filters.
PngFilter choose_filter(const std::uint8_t* row, const std::uint8_t* above, std::size_t length) {
  std::uint64_t totals[5] = {0, 0, 0, 0, 0};
  std::size_t i = bytes_per_pixel;
#if defined(__SSE2__)
  __m128i none = _mm_setzero_si128(), sub = none, up = none, average = none, paeth = none;
  const __m128i one = _mm_set1_epi8(1);
  for (; i + 16 <= length; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - bytes_per_pixel));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i - bytes_per_pixel));
    // PAVGB rounds up; the filter rounds down.
    const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
    none = add_magnitudes(none, x);
    sub = add_magnitudes(sub, _mm_sub_epi8(x, a));
    up = add_magnitudes(up, _mm_sub_epi8(x, b));
    average = add_magnitudes(average, _mm_sub_epi8(x, mean));
    paeth = add_magnitudes(paeth, _mm_sub_epi8(x, paeth_epi8(a, b, c)));
  }
  totals[0] = lane_total(none);
  totals[1] = lane_total(sub);
  totals[2] = lane_total(up);
  totals[3] = lane_total(average);
  totals[4] = lane_total(paeth);
#endif
  for (; i < length; ++i) {
    const int x = row[i], a = row[i - bytes_per_pixel], b = above[i], c = above[i - bytes_per_pixel];
    totals[0] += magnitude(x);
    totals[1] += magnitude(x - a);
    totals[2] += magnitude(x - b);
    totals[3] += magnitude(x - ((a + b) >> 1));
    totals[4] += magnitude(x - paeth_predictor(a, b, c));
  }
  std::size_t best = 0;
  for (std::size_t index = 1; index < 5; ++index)
    if (totals[index] < totals[best]) best = index;
  return static_cast<PngFilter>(best);
}

}  // namespace

void filter_row(PngFilter filter, const std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
                std::uint8_t* out) {
  if (previous == nullptr) {
    // Against a row of zeros Up is None, Average halves the left byte and Paeth becomes Sub.
    switch (filter) {
      case PngFilter::None:
      case PngFilter::Up:
        std::memcpy(out, row, length);
        return;
      case PngFilter::Sub:
      case PngFilter::Paeth:
        filter_sub(row, length, out);
        return;
      case PngFilter::Average:
        for (std::size_t i = 0; i < bytes_per_pixel && i < length; ++i) out[i] = row[i];
        for (std::size_t i = bytes_per_pixel; i < length; ++i)
          out[i] = static_cast<std::uint8_t>(row[i] - (row[i - bytes_per_pixel] >> 1));
        return;
    }
    return;
  }
  switch (filter) {
    case PngFilter::None:
      std::memcpy(out, row, length);
      return;
    case PngFilter::Sub:
      filter_sub(row, length, out);
      return;
    case PngFilter::Up:
      filter_up(row, previous, length, out);
      return;
    case PngFilter::Average:
      filter_average(row, previous, length, out);
      return;
    case PngFilter::Paeth:
      filter_paeth(row, previous, length, out);
      return;
  }
}

void filter_rgba_rows(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t first_row, std::uint32_t rows,
                      std::uint8_t* out) {
  const std::size_t length = static_cast<std::size_t>(width) * bytes_per_pixel;
  for (std::uint32_t y = first_row; y < first_row + rows; ++y) {
    const std::uint8_t* row = rgba + length * y;
    const std::uint8_t* previous = y == 0 ? nullptr : row - length;
    std::uint8_t* target = out + (length + 1) * (y - first_row);
    // Against the zero row above the first one, Sub is the only prediction worth having.
    const PngFilter best = previous == nullptr ? PngFilter::Sub : choose_filter(row, previous, length);
    target[0] = static_cast<std::uint8_t>(best);
    filter_row(best, row, previous, length, target + 1);
  }
}

}  // namespace tarnwick::screenshot
