#pragma once
// A benchmark's desktop, set up on first use and kept in a slot that main resets before it returns
// (so the border closes and the fixture application ends). A set-up that fails stops the run with
// its message.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace tarnwick::bench {

template <typename T, typename SetUp>
T& set_up_once(std::unique_ptr<T>& slot, SetUp set_up) {
  if (!slot) {
    auto made = set_up();  // on failure, whatever was started ends with `made`
    if (!made) {
      std::fprintf(stderr, "%s\n", made.error().message.c_str());
      std::exit(1);
    }
    slot = std::move(*made);
  }
  return *slot;
}

}  // namespace tarnwick::bench
