#include "core/allocator_settings.h"

#include <malloc.h>

namespace tarnwick::core {
namespace {

// Enough for the few threads that allocate at the same time (the capture worker, the encoders, the
// main loop) to rarely wait on each other; measured with bench/upload_memory.cpp.
constexpr int arena_limit = 2;

}  // namespace

void tune_allocator() { mallopt(M_ARENA_MAX, arena_limit); }

}  // namespace tarnwick::core
