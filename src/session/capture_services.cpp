#include "session/capture_services.h"

#include <utility>

#include "description/app_accessibility.h"
#include "system/services.h"

namespace tarnwick::session {

CaptureServices CaptureServices::from(const system::Services& services, core::Clock& clock,
                                      std::shared_ptr<auth::Account> account,
                                      std::optional<std::filesystem::path> accessibility_marker) {
  CaptureServices built;
  built.clock = &clock;
  built.displays = services.displays;
  built.windows = services.windows;
  built.capture = services.capture;
  built.accessibility = services.accessibility;
  built.permissions = services.permissions;
  built.crypto = services.crypto;
  built.clicks = services.clicks;
  if (services.accessibility)
    built.app_accessibility =
        std::make_shared<description::AppAccessibility>(*services.accessibility, std::move(accessibility_marker));
  built.account = std::move(account);
  return built;
}

}  // namespace tarnwick::session
