#pragma once
// Owning pointers for C library objects: `CHandle<CURL, curl_easy_cleanup>` frees its object with that
// function when it goes, so no C handle outlives its owner or is freed twice. Thread rules are those of
// the wrapped object.

#include <memory>

namespace tarnwick::core {

template <auto free_function>
struct CDeleter {
  template <typename T>
  void operator()(T* object) const {
    if (object) free_function(object);
  }
};

template <typename T, auto free_function>
using CHandle = std::unique_ptr<T, CDeleter<free_function>>;

}  // namespace tarnwick::core
