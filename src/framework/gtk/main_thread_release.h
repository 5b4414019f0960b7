#pragma once
// Shares a value whose destruction must happen on the main thread (WebKit and JavaScriptCore references,
// which an asynchronous command's reply carries onto task threads). Whichever thread drops the last
// reference, the value itself is handed to the main thread to be destroyed there; on the main thread it
// goes at once. After the main loop has ended the value is leaked on purpose: nothing may release it
// elsewhere, and the process is ending.

#include <functional>
#include <memory>
#include <utility>

#include "core/deliberate_leak.h"

namespace tarnwick::framework::gtk {

template <typename T>
std::shared_ptr<T> share_released_on_main(T value, std::function<bool()> on_main,
                                          std::function<bool(std::function<void()>)> post_to_main) {
  return std::shared_ptr<T>(new T(std::move(value)),
                            [on_main = std::move(on_main), post_to_main = std::move(post_to_main)](T* released) {
                              if (on_main()) {
                                delete released;
                                return;
                              }
                              if (!post_to_main([released] { delete released; }))
                                core::leak_deliberately(released);  // see above
                            });
}

}  // namespace tarnwick::framework::gtk
