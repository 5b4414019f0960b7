#pragma once
// What the Recorder and the capture worker work through besides the application: the clock, the
// desktop services they ask (displays, windows, screen pixels, accessibility, permissions, random ids,
// the click source), the switch for applications' accessibility and the account whose
// `current_session` decides whether a capture may start. Built once by setup; every member is
// thread-safe and outlives the Recorder.

#include <filesystem>
#include <memory>
#include <optional>

#include "core/clock.h"

namespace tarnwick::auth {
class Account;
}
namespace tarnwick::description {
class AppAccessibility;
}
namespace tarnwick::system {
class Accessibility;
class ClickSource;
class Crypto;
class DisplayProvider;
class PermissionProbe;
class ScreenCapture;
class WindowList;
struct Services;
}  // namespace tarnwick::system

namespace tarnwick::session {

struct CaptureServices {
  core::Clock* clock = nullptr;  // never null once built
  std::shared_ptr<system::DisplayProvider> displays;
  std::shared_ptr<system::WindowList> windows;
  std::shared_ptr<system::ScreenCapture> capture;
  std::shared_ptr<system::Accessibility> accessibility;
  std::shared_ptr<system::PermissionProbe> permissions;
  std::shared_ptr<system::Crypto> crypto;
  std::shared_ptr<description::AppAccessibility> app_accessibility;
  // Asked whether clicks can be recorded at all. Weak: the source holds the click channel's sending
  // end, and the capture worker, which shares the Recorder, ends only when that end goes.
  std::weak_ptr<system::ClickSource> clicks;
  std::shared_ptr<auth::Account> account;

  // Takes the desktop services from the bundle and makes the accessibility switch over them, with its
  // marker at `accessibility_marker` (none: a switch that leaves nothing behind).
  static CaptureServices from(const system::Services& services, core::Clock& clock,
                              std::shared_ptr<auth::Account> account,
                              std::optional<std::filesystem::path> accessibility_marker = std::nullopt);
};

}  // namespace tarnwick::session
