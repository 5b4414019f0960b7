#pragma once
// The services bundle built from the fakes, for tests. The typed pointers stay reachable so a test can
// script them; `services` holds the same objects behind their interfaces. Thread-safe like its parts.

#include <memory>

#include "system/fake/fake_accessibility.h"
#include "system/fake/fake_click_source.h"
#include "system/fake/fake_display_provider.h"
#include "system/fake/fake_environment.h"
#include "system/fake/fake_http_transport.h"
#include "system/fake/fake_permission_probe.h"
#include "system/fake/fake_pointer_position.h"
#include "system/fake/fake_processes.h"
#include "system/fake/fake_screen_capture.h"
#include "system/fake/fake_secret_store.h"
#include "system/fake/fake_window_list.h"
#include "system/fake/recording_desktop_settings.h"
#include "system/fake/recording_url_opener.h"
#include "system/services.h"

namespace tarnwick::system::fake {

struct FakeServices {
  std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
  std::shared_ptr<FakeHttpTransport> http = std::make_shared<FakeHttpTransport>();
  std::shared_ptr<RecordingUrlOpener> url_opener = std::make_shared<RecordingUrlOpener>();
  std::shared_ptr<FakeEnvironment> environment = std::make_shared<FakeEnvironment>();
  std::shared_ptr<FakeDisplayProvider> displays = std::make_shared<FakeDisplayProvider>();
  std::shared_ptr<FakeWindowList> windows = std::make_shared<FakeWindowList>();
  std::shared_ptr<FakeScreenCapture> capture = std::make_shared<FakeScreenCapture>();
  std::shared_ptr<FakeClickSource> clicks = std::make_shared<FakeClickSource>();
  std::shared_ptr<FakePermissionProbe> permissions = std::make_shared<FakePermissionProbe>();
  std::shared_ptr<FakeAccessibility> accessibility = std::make_shared<FakeAccessibility>();
  std::shared_ptr<FakePointerPosition> pointer = std::make_shared<FakePointerPosition>();
  std::shared_ptr<RecordingDesktopSettings> desktop_settings = std::make_shared<RecordingDesktopSettings>();
  std::shared_ptr<FakeProcesses> processes = std::make_shared<FakeProcesses>();
  Services services;
};

FakeServices make_fake_services();

}  // namespace tarnwick::system::fake
