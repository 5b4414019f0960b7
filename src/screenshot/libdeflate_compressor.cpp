#include "screenshot/libdeflate_compressor.h"

#include <libdeflate.h>

namespace tarnwick::screenshot {

void DeflateCompressorFree::operator()(libdeflate_compressor* compressor) const {
  libdeflate_free_compressor(compressor);
}

DeflateCompressorPtr make_deflate_compressor(int level) {
  return DeflateCompressorPtr(libdeflate_alloc_compressor(level));
}

}  // namespace tarnwick::screenshot
