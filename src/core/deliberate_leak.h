#pragma once
// Marks a heap object that is left to the end of the process on purpose, so that the leak check of a
// sanitized build does not report it, nor what it holds. Costs nothing in other builds.

#if defined(__SANITIZE_ADDRESS__)
#define TARNWICK_LEAKS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNWICK_LEAKS_CHECKED 1
#endif
#endif

#if defined(TARNWICK_LEAKS_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

namespace tarnwick::core {

inline void leak_deliberately(const void* object) {
#if defined(TARNWICK_LEAKS_CHECKED)
  __lsan_ignore_object(object);
#else
  (void)object;
#endif
}

}  // namespace tarnwick::core
