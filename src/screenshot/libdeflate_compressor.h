#pragma once
// Owns a libdeflate compressor (libdeflate_free_compressor), so no raw handle outlives a return.
// A compressor serves one thread at a time.

#include <memory>

struct libdeflate_compressor;

namespace tarnwick::screenshot {

struct DeflateCompressorFree {
  void operator()(libdeflate_compressor* compressor) const;
};
using DeflateCompressorPtr = std::unique_ptr<libdeflate_compressor, DeflateCompressorFree>;

// Null when libdeflate cannot allocate one.
DeflateCompressorPtr make_deflate_compressor(int level);

}  // namespace tarnwick::screenshot
