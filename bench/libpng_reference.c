#include "bench/libpng_reference.h"

#include <png.h>
#include <stdlib.h>
#include <string.h>

struct Output {
  uint8_t* bytes;
  size_t length;
  size_t capacity;
  int failed;
};

static void write_bytes(png_structp png, png_bytep data, png_size_t length) {
  struct Output* output = (struct Output*)png_get_io_ptr(png);
  if (output->failed) return;
  if (output->length + length > output->capacity) {
    size_t capacity = output->capacity ? output->capacity * 2 : 1 << 20;
    while (capacity < output->length + length) capacity *= 2;
    uint8_t* grown = (uint8_t*)realloc(output->bytes, capacity);
    if (!grown) {
      output->failed = 1;
      return;
    }
    output->bytes = grown;
    output->capacity = capacity;
  }
  memcpy(output->bytes + output->length, data, length);
  output->length += length;
}

static void flush_nothing(png_structp png) { (void)png; }

uint8_t* libpng_encode_rgba(const uint8_t* rgba, uint32_t width, uint32_t height, size_t* length) {
  struct Output output = {0, 0, 0, 0};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  if (!png) return NULL;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    free(output.bytes);
    return NULL;
  }
  png_set_write_fn(png, &output, write_bytes, flush_nothing);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (uint32_t y = 0; y < height; ++y) png_write_row(png, rgba + (size_t)y * width * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (output.failed) {
    free(output.bytes);
    return NULL;
  }
  *length = output.length;
  return output.bytes;
}
