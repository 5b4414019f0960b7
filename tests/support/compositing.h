#pragma once
// The two desktops the overlay tests run on: without a compositing manager (transparent windows show
// black) and with xcompmgr. Header only; its users link Xlib themselves. One test thread.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/result.h"
#include "tests/support/eventually.h"
#include "tests/support/spawned_process.h"

#include <X11/Xlib.h>

namespace tarnwick::test {

enum class Compositor { Absent, Xcompmgr };

inline std::string compositor_name(const ::testing::TestParamInfo<Compositor>& info) {
  return info.param == Compositor::Absent ? "WithoutCompositor" : "WithXcompmgr";
}

// Starts xcompmgr and waits until it holds the compositing selection of `display`'s screen 0.
inline core::Result<std::unique_ptr<SpawnedProcess>> start_xcompmgr(Display* display) {
  auto started = SpawnedProcess::start({"/usr/bin/xcompmgr"});
  if (!started) return started.error();
  const Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
  if (!eventually([&] { return XGetSelectionOwner(display, selection) != 0; }, std::chrono::seconds(5)))
    return core::Error("xcompmgr did not take the compositing selection");
  return std::move(*started);
}

// The desktop a test asks for: xcompmgr started on it, or nothing to start (null) without a compositor.
inline core::Result<std::unique_ptr<SpawnedProcess>> start_compositor(Compositor compositor) {
  if (compositor == Compositor::Absent) return std::unique_ptr<SpawnedProcess>();
  Display* display = XOpenDisplay(nullptr);
  if (!display) return core::Error("no X display for the compositing manager");
  auto started = start_xcompmgr(display);
  XCloseDisplay(display);
  return started;
}

}  // namespace tarnwick::test
