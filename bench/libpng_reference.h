#pragma once
/* The reference PNG encoders of the benchmark: libpng at compression level 1 with every row filter
   tried, and libspng with the same settings. The libpng part is plain C, so its error longjmp never
   crosses a C++ frame. Each answers a malloc'd buffer (free it) or null. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint8_t* libpng_encode_rgba(const uint8_t* rgba, uint32_t width, uint32_t height, size_t* length);

#ifdef __cplusplus
}
#endif
