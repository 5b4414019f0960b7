#pragma once
// How the C library's allocator is set up for this program, once at start before any thread: a few
// shared arenas instead of one per thread. Every waiting upload is a thread of its own that frees a
// raw frame (8 MB at 1080p) and keeps a request body; with an arena per thread, each freed frame stays
// resident in an arena no other thread allocates from, and hundreds of waiting steps cost several times
// their bodies.

namespace tarnwick::core {

void tune_allocator();

}  // namespace tarnwick::core
