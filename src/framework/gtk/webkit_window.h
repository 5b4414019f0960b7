#pragma once
// One GTK window holding one WebKit webview: its look from the window settings, the page's bridge
// (the "tarnwick" script message handler with reply), the navigation policy that keeps it on the
// program's own pages, and close requests handed to the framework. Main thread only.

#include <memory>
#include <string>

#include "core/result.h"
#include "framework/backend.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace tarnwick::framework::gtk {

// Answers page calls: on the main thread at once, from other threads through `post`.
using MainPoster = std::function<bool(std::function<void()>)>;

core::Result<std::unique_ptr<NativeWindow>> create_webkit_window(WebKitWebContext* context,
                                                                 const WindowSettings& settings, const std::string& url,
                                                                 const std::string& init_script, PageHost& host,
                                                                 MainPoster post_to_main,
                                                                 std::function<bool()> on_main_thread);

}  // namespace tarnwick::framework::gtk
