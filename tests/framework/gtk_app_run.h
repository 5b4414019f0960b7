#pragma once
// An application on the real GTK backend for desktop tests: the GTK loop runs on the calling thread,
// the test's `body` on a thread of its own once the loop is ready, and the application ends when the
// body returns. The context's windows and pages are the test's.

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>

#include "framework/app_builder.h"
#include "framework/gtk/gtk_backend.h"

namespace tarnwick::framework::bridge_testing {

inline void run_on_gtk(AppContext context, const std::function<void(const AppHandle&)>& body) {
  auto backend = gtk::GtkBackend::create();
  ASSERT_TRUE(backend) << backend.error().message;
  auto app = AppBuilder().build(std::move(context), std::move(*backend));
  ASSERT_TRUE(app) << app.error().message;
  std::thread worker;
  const int status = app->run([&](AppHandle& handle, const RunEvent& event) {
    if (event.kind != RunEventKind::Ready) return;
    worker = std::thread([&, handle] {
      body(handle);
      handle.exit(0);
    });
  });
  if (worker.joinable()) worker.join();
  EXPECT_EQ(status, 0);
}

}  // namespace tarnwick::framework::bridge_testing
